#include "server/Store.h"

#include "base/Files.h"

#include <SQLiteCpp/VariadicBind.h>
#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace server {
namespace {

std::atomic<unsigned> nextStoreId{1};

// Beyond this many kept statements a connection prepares each further text afresh every time. The writing
// connection runs the writes of every feature, and so keeps more.
constexpr std::size_t kKeptStatements = 128;
constexpr std::size_t kWriterKeptStatements = 1024;

// The writing connection keeps this much of the file in its cache (KiB): the rows that the turns read and
// change stay there from one turn to the next. A thread's own connection keeps SQLite's default.
constexpr std::size_t kWriterCacheKiB = 64 * 1024;

}  // namespace

struct Store::Link {
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        bool inUse = false;
    };
    std::unique_ptr<SQLite::Database> db;
    std::unordered_map<std::string, Kept> statements;  // declared after `db`: finalised before it closes
    std::size_t keeps = kKeptStatements;
};

namespace {

using Link = Store::Link;

struct Connection {
    std::weak_ptr<const bool> store;
    Link writable;
    // Opened read-only, for the looks that must not write: SQLite itself refuses their writes. A flag set on the
    // writable connection instead (query_only) would make every statement kept with it be prepared afresh each
    // time the flag changes.
    Link readOnly;
    bool reading = false;    // a look runs on `readOnly`, and so does every statement of this thread until it ends
    Link* writer = nullptr;  // on the store's writer thread: its writing connection, for every statement
};

// The deferral standing on this thread: its store's id (0: none) and the last commit its writes made or read.
struct DeferredSyncs {
    unsigned store = 0;
    std::uint64_t needed = 0;
    std::shared_ptr<Store::Posting> posted;
};
thread_local DeferredSyncs deferred;

// This thread's connections, by store. A thread that outlives a store (the one that opened it, or a caller's) closes
// its connections to closed stores as soon as it asks for any connection, so their files are not held open for the
// life of the process.
thread_local std::map<unsigned, Connection> connections;

// SQLite counts every allocation of every connection under one process-wide lock unless told not to; the server
// never reads those counts. Only possible before SQLite's first use in the process, and harmless when too late.
void StopMemoryCounts() {
    static const bool stopped = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)stopped;
}

}  // namespace

Prepared::Prepared(Prepared&& other) noexcept
    : statement_(other.statement_), inUse_(std::exchange(other.inUse_, nullptr)), own_(std::move(other.own_)) {
    other.statement_ = nullptr;
}

Prepared::~Prepared() {
    if (!inUse_) return;
    statement_->tryReset();
    try {
        statement_->clearBindings();
    } catch (const SQLite::Exception&) {
        // clearing bindings does not fail; the statement stays usable either way
    }
    *inUse_ = false;
}

Prepared Store::Prepare(SQLite::Database& db, const std::string& sql) {
    for (auto& [id, connection] : connections)
        for (Link* link : {&connection.writable, &connection.readOnly, connection.writer}) {
            if (!link || link->db.get() != &db) continue;
            auto& statements = link->statements;
            auto kept = statements.find(sql);
            if (kept == statements.end() && statements.size() < link->keeps)
                kept = statements.emplace(sql, Link::Kept{std::make_unique<SQLite::Statement>(db, sql)}).first;
            if (kept == statements.end() || kept->second.inUse) break;  // one made for this call alone
            kept->second.inUse = true;
            return Prepared(*kept->second.statement, kept->second.inUse);
        }
    return Prepared(std::make_unique<SQLite::Statement>(db, sql));
}

Store::ReadTransaction::ReadTransaction(SQLite::Database& db) : db(db) {
    if (sqlite3_get_autocommit(db.getHandle()) == 0) return;  // joins the transaction already open
    Prepare(db, "BEGIN")->exec();
    began = true;
}

Store::ReadTransaction::~ReadTransaction() {
    if (!began || sqlite3_get_autocommit(db.getHandle()) != 0) return;
    // A read changed nothing, so ending it either way is the same; ROLLBACK cannot fail for want of a lock.
    try {
        Prepare(db, "ROLLBACK")->exec();
    } catch (const SQLite::Exception&) {
        // a failed statement already ended the transaction
    }
}

const std::vector<std::string>& Store::Schema() {
    static const std::vector<std::string> steps = {
        // 1: accounts, sign-ins and the nonces of applied actions
        R"(CREATE TABLE accounts (
               id INTEGER PRIMARY KEY,
               email TEXT NOT NULL UNIQUE COLLATE NOCASE,
               name TEXT NOT NULL,
               password TEXT NOT NULL DEFAULT '',
               role TEXT NOT NULL DEFAULT '',
               language TEXT NOT NULL DEFAULT 'en',
               realm INTEGER NOT NULL DEFAULT 1,
               created REAL NOT NULL);
           CREATE TABLE tokens (
               hash TEXT PRIMARY KEY,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               created REAL NOT NULL);
           CREATE INDEX tokens_account ON tokens(account);
           CREATE TABLE sign_in_failures (
               email TEXT NOT NULL COLLATE NOCASE,
               at REAL NOT NULL);
           CREATE INDEX sign_in_failures_email ON sign_in_failures(email, at);
           CREATE TABLE nonces (
               account INTEGER NOT NULL,
               kind TEXT NOT NULL,
               nonce TEXT NOT NULL,
               at REAL NOT NULL,
               PRIMARY KEY (account, kind, nonce));)",
        // 2: chat and guilds
        R"(ALTER TABLE accounts ADD COLUMN chat_scope INTEGER NOT NULL DEFAULT 0;
           CREATE TABLE messages (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               channel TEXT NOT NULL,
               player INTEGER NOT NULL,
               name TEXT NOT NULL,
               body TEXT NOT NULL,
               guild_invite TEXT NOT NULL DEFAULT '',
               guild_name TEXT NOT NULL DEFAULT '',
               created REAL NOT NULL);
           CREATE INDEX messages_channel ON messages(channel, id);
           CREATE TABLE guilds (
               id INTEGER PRIMARY KEY,
               name TEXT NOT NULL UNIQUE COLLATE NOCASE,
               tag TEXT NOT NULL DEFAULT '',
               badge INTEGER NOT NULL DEFAULT 0,
               minimum INTEGER NOT NULL DEFAULT 1,
               approval INTEGER NOT NULL DEFAULT 0,
               language TEXT NOT NULL DEFAULT 'All languages',
               invite TEXT NOT NULL UNIQUE,
               owner INTEGER NOT NULL,
               bulletin TEXT NOT NULL DEFAULT '',
               created REAL NOT NULL);
           CREATE TABLE guild_members (
               player INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               guild INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,
               rank INTEGER NOT NULL DEFAULT 0,
               joined REAL NOT NULL);
           CREATE INDEX guild_members_guild ON guild_members(guild, joined);
           CREATE TABLE guild_requests (
               guild INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,
               player INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               created REAL NOT NULL,
               PRIMARY KEY (guild, player));
           CREATE TABLE blocks (
               player INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               blocked INTEGER NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (player, blocked));
           CREATE TABLE guild_shares (
               guild INTEGER NOT NULL,
               day INTEGER NOT NULL,
               count INTEGER NOT NULL,
               PRIMARY KEY (guild, day));)",
        // 3: privacy and safety
        R"(CREATE TABLE privacy (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               accepted INTEGER NOT NULL DEFAULT 0,
               analytics INTEGER NOT NULL DEFAULT 0,
               analytics_chosen INTEGER NOT NULL DEFAULT 0,
               language TEXT NOT NULL DEFAULT '',
               policy TEXT NOT NULL DEFAULT '');
           CREATE TABLE warnings (
               id INTEGER PRIMARY KEY,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               body TEXT NOT NULL,
               seen INTEGER NOT NULL DEFAULT 0,
               created REAL NOT NULL);
           CREATE TABLE suspensions (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               until REAL NOT NULL,
               reason TEXT NOT NULL);
           CREATE TABLE reports (
               id INTEGER PRIMARY KEY,
               reporter INTEGER NOT NULL,
               kind TEXT NOT NULL,
               reference INTEGER NOT NULL,
               reason TEXT NOT NULL,
               evidence TEXT NOT NULL DEFAULT '',
               status TEXT NOT NULL DEFAULT 'open',
               created REAL NOT NULL);
           CREATE INDEX reports_reporter ON reports(reporter);
           CREATE TABLE private_messages (
               id INTEGER PRIMARY KEY,
               sender INTEGER NOT NULL,
               recipient INTEGER NOT NULL,
               body TEXT NOT NULL,
               created REAL NOT NULL);
           CREATE INDEX private_messages_pair ON private_messages(sender, recipient);
           CREATE TABLE deletion_challenges (
               hash TEXT PRIMARY KEY,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               expires REAL NOT NULL);)",
        // 4: profile photos and test-mode backups
        R"(CREATE TABLE avatars (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               image BLOB NOT NULL,
               digest TEXT NOT NULL);
           CREATE TABLE upload_chunks (
               id TEXT NOT NULL,
               owner INTEGER NOT NULL,
               part INTEGER NOT NULL,
               total INTEGER NOT NULL,
               body TEXT NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (owner, id, part));
           CREATE TABLE backups (
               owner INTEGER PRIMARY KEY,
               revision INTEGER NOT NULL,
               device TEXT NOT NULL,
               nonce TEXT NOT NULL,
               updated REAL NOT NULL,
               state TEXT NOT NULL);)",
        // 5: the server-owned settlements and the nonces of their actions
        R"(CREATE TABLE settlements (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               revision INTEGER NOT NULL,
               manor INTEGER NOT NULL DEFAULT 1,
               power INTEGER NOT NULL DEFAULT 0,
               state TEXT NOT NULL);
           CREATE TABLE settlement_actions (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               nonce TEXT NOT NULL,
               revision INTEGER NOT NULL,
               PRIMARY KEY (account, nonce));)",
        // 6: updates, reminders, devices, read marks of private messages, guild advancement and feature requests
        R"(ALTER TABLE private_messages ADD COLUMN seen INTEGER NOT NULL DEFAULT 0;
           CREATE INDEX private_messages_recipient ON private_messages(recipient, seen);
           CREATE TABLE notifications (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               kind TEXT NOT NULL,
               title TEXT NOT NULL,
               body TEXT NOT NULL,
               route TEXT NOT NULL,
               seen INTEGER NOT NULL DEFAULT 0,
               created REAL NOT NULL);
           CREATE INDEX notifications_account ON notifications(account, id);
           CREATE TABLE reminders (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               key TEXT NOT NULL,
               due REAL NOT NULL,
               fired INTEGER NOT NULL DEFAULT 0,
               PRIMARY KEY (account, key));
           CREATE TABLE devices (
               token TEXT PRIMARY KEY,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               updated REAL NOT NULL);
           CREATE TABLE guild_research (
               guild INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,
               tech TEXT NOT NULL,
               level INTEGER NOT NULL DEFAULT 0,
               xp INTEGER NOT NULL DEFAULT 0,
               PRIMARY KEY (guild, tech));
           CREATE TABLE guild_progress (
               guild INTEGER PRIMARY KEY REFERENCES guilds(id) ON DELETE CASCADE,
               selected TEXT NOT NULL DEFAULT '',
               chest_points INTEGER NOT NULL DEFAULT 0,
               chest_opened INTEGER NOT NULL DEFAULT 0);
           CREATE TABLE guild_wallets (
               player INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               credits INTEGER NOT NULL DEFAULT 0,
               teleports INTEGER NOT NULL DEFAULT 0,
               training_tokens INTEGER NOT NULL DEFAULT 0,
               healing_tokens INTEGER NOT NULL DEFAULT 0);
           CREATE TABLE guild_donations (
               player INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               day INTEGER NOT NULL,
               count INTEGER NOT NULL,
               PRIMARY KEY (player, day));
           CREATE TABLE guild_purchases (
               player INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               item TEXT NOT NULL,
               day INTEGER NOT NULL,
               count INTEGER NOT NULL,
               PRIMARY KEY (player, item, day));
           CREATE TABLE guild_gifts (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               player INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               credits INTEGER NOT NULL,
               label TEXT NOT NULL,
               created REAL NOT NULL,
               claimed INTEGER NOT NULL DEFAULT 0);
           CREATE INDEX guild_gifts_player ON guild_gifts(player, claimed);
           CREATE TABLE feedback_images (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               owner INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               nonce TEXT NOT NULL,
               mime TEXT NOT NULL,
               image BLOB NOT NULL,
               created REAL NOT NULL);
           CREATE INDEX feedback_images_nonce ON feedback_images(owner, nonce);
           CREATE TABLE feedback_requests (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               nonce TEXT NOT NULL,
               kind TEXT NOT NULL,
               title TEXT NOT NULL,
               description TEXT NOT NULL,
               version TEXT NOT NULL,
               status TEXT NOT NULL DEFAULT 'Open',
               images TEXT NOT NULL DEFAULT '',
               created REAL NOT NULL,
               UNIQUE (account, nonce));)",
        // 7: the shared realm: settlements on the map, marches of every kind with their reports, raid profiles,
        // frontier sites, the legend, the world boss and the realm's guild economy
        R"(CREATE TABLE realm_meta (
               key TEXT PRIMARY KEY,
               value TEXT NOT NULL);
           CREATE TABLE realm_bases (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               x INTEGER NOT NULL,
               y INTEGER NOT NULL,
               moved REAL NOT NULL DEFAULT 0,
               UNIQUE (x, y));
           CREATE TABLE marches (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               kind TEXT NOT NULL,
               owner INTEGER NOT NULL,
               guild INTEGER NOT NULL DEFAULT 0,
               target INTEGER NOT NULL DEFAULT 0,
               tier INTEGER NOT NULL DEFAULT 0,
               site_kind INTEGER NOT NULL DEFAULT 0,
               ax INTEGER NOT NULL, ay INTEGER NOT NULL, dx INTEGER NOT NULL, dy INTEGER NOT NULL,
               created REAL NOT NULL,
               arrival REAL NOT NULL,
               travel_end REAL NOT NULL DEFAULT 0,
               return_at REAL NOT NULL DEFAULT 0,
               owner_name TEXT NOT NULL DEFAULT '',
               target_name TEXT NOT NULL DEFAULT '',
               squads TEXT NOT NULL,
               resolved INTEGER NOT NULL DEFAULT 0);
           CREATE INDEX marches_open ON marches(resolved, arrival);
           CREATE TABLE march_squads (
               march INTEGER NOT NULL REFERENCES marches(id) ON DELETE CASCADE,
               account INTEGER NOT NULL,
               slot INTEGER NOT NULL,
               open INTEGER NOT NULL DEFAULT 1,
               PRIMARY KEY (march, account));
           CREATE INDEX march_squads_lodge ON march_squads(account, slot, open);
           CREATE TABLE march_reports (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               kind TEXT NOT NULL,
               body TEXT NOT NULL,
               replay TEXT NOT NULL DEFAULT '');
           CREATE TABLE march_report_readers (
               report INTEGER NOT NULL REFERENCES march_reports(id) ON DELETE CASCADE,
               account INTEGER NOT NULL,
               kind TEXT NOT NULL,
               PRIMARY KEY (account, report));
           CREATE INDEX march_report_readers_kind ON march_report_readers(account, kind, report);
           CREATE TABLE raid_profiles (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               stream TEXT NOT NULL DEFAULT '',
               seq INTEGER NOT NULL DEFAULT 0,
               nonce TEXT NOT NULL DEFAULT '',
               manor INTEGER NOT NULL DEFAULT 1,
               balance TEXT NOT NULL DEFAULT '[0,0,0,0]',
               team TEXT NOT NULL DEFAULT '[]',
               ready INTEGER NOT NULL DEFAULT 0,
               practice INTEGER NOT NULL DEFAULT 0,
               protected_until REAL NOT NULL DEFAULT 0,
               recovered INTEGER NOT NULL DEFAULT 0);
           CREATE TABLE frontier_sites (
               id INTEGER PRIMARY KEY,
               kind INTEGER NOT NULL,
               tier INTEGER NOT NULL,
               x INTEGER NOT NULL,
               y INTEGER NOT NULL,
               stock INTEGER NOT NULL,
               respawn REAL NOT NULL DEFAULT 0);
           CREATE TABLE legend_progress (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               creature INTEGER NOT NULL,
               meter INTEGER NOT NULL DEFAULT 0,
               shards INTEGER NOT NULL DEFAULT 0,
               used INTEGER NOT NULL DEFAULT 0,
               day INTEGER NOT NULL DEFAULT 0,
               last_win INTEGER NOT NULL DEFAULT 0,
               PRIMARY KEY (account, creature));
           CREATE TABLE bosses (
               id INTEGER PRIMARY KEY,
               slot REAL NOT NULL,
               maximum INTEGER NOT NULL,
               damage REAL NOT NULL DEFAULT 0,
               defeated REAL NOT NULL DEFAULT 0,
               x INTEGER NOT NULL,
               y INTEGER NOT NULL);
           CREATE TABLE boss_damage (
               boss INTEGER NOT NULL REFERENCES bosses(id) ON DELETE CASCADE,
               account INTEGER NOT NULL,
               damage REAL NOT NULL DEFAULT 0,
               PRIMARY KEY (boss, account));
           CREATE TABLE boss_rewards (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               boss INTEGER NOT NULL,
               account INTEGER NOT NULL,
               UNIQUE (boss, account));
           CREATE TABLE realm_players (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               daily INTEGER NOT NULL DEFAULT 0,
               hunts INTEGER NOT NULL DEFAULT 0,
               hunt_day INTEGER NOT NULL DEFAULT 0);
           CREATE TABLE realm_jobs (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               id TEXT NOT NULL,
               building INTEGER NOT NULL,
               target INTEGER NOT NULL,
               duration REAL NOT NULL,
               finish REAL NOT NULL,
               saved REAL NOT NULL DEFAULT 0,
               events TEXT NOT NULL DEFAULT '[]',
               PRIMARY KEY (account, id));
           CREATE TABLE realm_gifts (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               guild INTEGER NOT NULL,
               credits INTEGER NOT NULL,
               label TEXT NOT NULL,
               created REAL NOT NULL);
           CREATE TABLE realm_gift_claims (
               gift INTEGER NOT NULL REFERENCES realm_gifts(id) ON DELETE CASCADE,
               account INTEGER NOT NULL,
               PRIMARY KEY (gift, account));
           CREATE TABLE realm_anchors (
               guild INTEGER PRIMARY KEY,
               x INTEGER NOT NULL,
               y INTEGER NOT NULL,
               radius INTEGER NOT NULL,
               moved REAL NOT NULL);)",
        // 8: sentinel troops, objective progress and campaign rewards
        R"(CREATE TABLE sentinels (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               book TEXT NOT NULL);
           CREATE TABLE objective_progress (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               period TEXT NOT NULL,
               key INTEGER NOT NULL,
               quest INTEGER NOT NULL,
               progress INTEGER NOT NULL DEFAULT 0,
               claimed INTEGER NOT NULL DEFAULT 0,
               PRIMARY KEY (account, period, key, quest));
           CREATE TABLE campaign_rewards (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               resource INTEGER NOT NULL,
               amount INTEGER NOT NULL,
               creature INTEGER NOT NULL,
               copies INTEGER NOT NULL,
               created REAL NOT NULL);
           CREATE INDEX campaign_rewards_account ON campaign_rewards(account, id);)",
        // 9: the commerce record of each account (inventory, passes, research, voyages, VIP)
        R"(CREATE TABLE commerce (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               state TEXT NOT NULL);)",
        // 10: pacts, talents, the seasonal event and the climb
        R"(CREATE TABLE pact_shards (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               creature INTEGER NOT NULL,
               amount INTEGER NOT NULL,
               PRIMARY KEY (account, creature));
           CREATE TABLE pact_receipts (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               id INTEGER NOT NULL,
               nonce TEXT NOT NULL,
               cost INTEGER NOT NULL,
               creature INTEGER NOT NULL,
               kind TEXT NOT NULL,
               result TEXT NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (account, id),
               UNIQUE (account, nonce));
           CREATE TABLE mastery_receipts (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               id INTEGER NOT NULL,
               creature INTEGER NOT NULL,
               level INTEGER NOT NULL,
               resource_cost INTEGER NOT NULL,
               charms INTEGER NOT NULL,
               slot TEXT NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (account, id));
           CREATE TABLE event_progress (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               season INTEGER NOT NULL,
               metric TEXT NOT NULL,
               amount INTEGER NOT NULL,
               PRIMARY KEY (account, season, metric));
           CREATE TABLE event_claims (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               season INTEGER NOT NULL,
               task INTEGER NOT NULL,
               PRIMARY KEY (account, season, task));
           CREATE TABLE event_players (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               season INTEGER NOT NULL,
               stars INTEGER NOT NULL DEFAULT 0,
               PRIMARY KEY (account, season));
           CREATE TABLE climb_players (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               cleared INTEGER NOT NULL,
               reached REAL NOT NULL);
           CREATE INDEX climb_players_order ON climb_players(cleared DESC, reached);
           CREATE TABLE climb_firsts (
               stage INTEGER PRIMARY KEY,
               player INTEGER NOT NULL,
               at REAL NOT NULL);
           CREATE TABLE climb_claims (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               stage INTEGER NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (account, stage));
           CREATE TABLE climb_reserves (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               item TEXT NOT NULL,
               amount INTEGER NOT NULL,
               PRIMARY KEY (account, item));
           CREATE TABLE climb_auto (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               active INTEGER NOT NULL,
               team TEXT NOT NULL,
               last_stage INTEGER NOT NULL,
               last_win INTEGER NOT NULL,
               next_at REAL NOT NULL,
               reason TEXT NOT NULL);
           CREATE TABLE climb_battles (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               nonce TEXT NOT NULL,
               reply TEXT NOT NULL,
               created REAL NOT NULL,
               PRIMARY KEY (account, nonce));
           CREATE TABLE speedups (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               item TEXT NOT NULL,
               amount INTEGER NOT NULL,
               PRIMARY KEY (account, item));)",
        // 11: the guild helps a player gave today, of which the first ones pay credits
        R"(ALTER TABLE realm_players ADD COLUMN helps INTEGER NOT NULL DEFAULT 0;
           ALTER TABLE realm_players ADD COLUMN help_day INTEGER NOT NULL DEFAULT 0;)",
        // 12: each guild's combined tallory power, kept up to date as members come and go and settlements change
        R"(ALTER TABLE guilds ADD COLUMN power INTEGER NOT NULL DEFAULT 0;
           UPDATE guilds SET power = (SELECT COALESCE(SUM(s.power), 0) FROM guild_members m
               JOIN settlements s ON s.account = m.player WHERE m.guild = guilds.id);
           CREATE INDEX guilds_power ON guilds(power DESC, id);
           CREATE TRIGGER guild_power_joined AFTER INSERT ON guild_members BEGIN
               UPDATE guilds SET power = power + COALESCE((SELECT power FROM settlements WHERE account = NEW.player), 0)
                   WHERE id = NEW.guild;
           END;
           CREATE TRIGGER guild_power_left AFTER DELETE ON guild_members BEGIN
               UPDATE guilds SET power = power - COALESCE((SELECT power FROM settlements WHERE account = OLD.player), 0)
                   WHERE id = OLD.guild;
           END;
           CREATE TRIGGER guild_power_moved AFTER UPDATE OF guild, player ON guild_members BEGIN
               UPDATE guilds SET power = power - COALESCE((SELECT power FROM settlements WHERE account = OLD.player), 0)
                   WHERE id = OLD.guild;
               UPDATE guilds SET power = power + COALESCE((SELECT power FROM settlements WHERE account = NEW.player), 0)
                   WHERE id = NEW.guild;
           END;
           CREATE TRIGGER guild_power_settled AFTER INSERT ON settlements BEGIN
               UPDATE guilds SET power = power + NEW.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = NEW.account);
           END;
           CREATE TRIGGER guild_power_changed AFTER UPDATE OF account, power ON settlements BEGIN
               UPDATE guilds SET power = power - OLD.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = OLD.account);
               UPDATE guilds SET power = power + NEW.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = NEW.account);
           END;
           CREATE TRIGGER guild_power_unsettled AFTER DELETE ON settlements BEGIN
               UPDATE guilds SET power = power - OLD.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = OLD.account);
           END;)",
        // 13: what the realm map shows of each settlement, kept beside it; the map's settlements by row as well as
        // by column, for windows of the map; open marches by the players and guilds they concern; the number of
        // settlements; and the innermost ring around the middle of the land that may have a free tile
        R"(CREATE TABLE IF NOT EXISTS realm_summaries (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               manor INTEGER NOT NULL,
               defence INTEGER NOT NULL,
               defenders INTEGER NOT NULL,
               base_power INTEGER NOT NULL,
               fresh_until REAL NOT NULL);
           CREATE INDEX IF NOT EXISTS realm_bases_rows ON realm_bases(y, x);
           CREATE INDEX IF NOT EXISTS marches_owner ON marches(owner, resolved);
           CREATE INDEX IF NOT EXISTS marches_target ON marches(target, resolved);
           CREATE INDEX IF NOT EXISTS marches_guild ON marches(guild, resolved);
           CREATE INDEX IF NOT EXISTS marches_kind ON marches(kind, resolved, guild);
           CREATE TABLE IF NOT EXISTS realm_counts (
               id INTEGER PRIMARY KEY CHECK (id = 1),
               population INTEGER NOT NULL,
               open_ring INTEGER NOT NULL);
           INSERT OR IGNORE INTO realm_counts (id, population, open_ring) SELECT 1, COUNT(*), 0 FROM realm_bases;
           CREATE TRIGGER IF NOT EXISTS realm_base_placed AFTER INSERT ON realm_bases BEGIN
               UPDATE realm_counts SET population = population + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_base_removed AFTER DELETE ON realm_bases BEGIN
               UPDATE realm_counts SET population = population - 1,
                   open_ring = MIN(open_ring, MAX(ABS(OLD.x - 62), ABS(OLD.y - 62)) / 2);
           END;
           CREATE TRIGGER IF NOT EXISTS realm_base_moved AFTER UPDATE OF x, y ON realm_bases BEGIN
               UPDATE realm_counts SET open_ring = MIN(open_ring, MAX(ABS(OLD.x - 62), ABS(OLD.y - 62)) / 2);
           END;)",
        // 14: the chat language each message was written in (earlier ones count as English), and one kept
        // translation per message and language, which leaves with its message or a change of its text
        R"(ALTER TABLE messages ADD COLUMN language TEXT NOT NULL DEFAULT 'en';
           ALTER TABLE private_messages ADD COLUMN language TEXT NOT NULL DEFAULT 'en';
           CREATE TABLE translations (
               kind TEXT NOT NULL,
               message INTEGER NOT NULL,
               language TEXT NOT NULL,
               text TEXT NOT NULL,
               PRIMARY KEY (kind, message, language));
           CREATE TRIGGER translations_of_message_gone AFTER DELETE ON messages BEGIN
               DELETE FROM translations WHERE kind = 'chat' AND message = OLD.id;
           END;
           CREATE TRIGGER translations_of_message_changed AFTER UPDATE OF body, language ON messages BEGIN
               DELETE FROM translations WHERE kind = 'chat' AND message = OLD.id;
           END;
           CREATE TRIGGER translations_of_private_gone AFTER DELETE ON private_messages BEGIN
               DELETE FROM translations WHERE kind = 'private' AND message = OLD.id;
           END;
           CREATE TRIGGER translations_of_private_changed AFTER UPDATE OF body, language ON private_messages BEGIN
               DELETE FROM translations WHERE kind = 'private' AND message = OLD.id;
           END;)",
        // 15: failed sign-ins counted per address, so that nobody elsewhere can lock a player out. The failures of
        // the last minutes are all the table holds, so it starts afresh.
        R"(DROP TABLE IF EXISTS sign_in_failures;
           CREATE TABLE sign_in_failures (
               email TEXT NOT NULL COLLATE NOCASE,
               address TEXT NOT NULL DEFAULT '',
               at REAL NOT NULL);
           CREATE INDEX sign_in_failures_email ON sign_in_failures(email, address, at);
           CREATE INDEX sign_in_failures_address ON sign_in_failures(address, at);)",
        // 16: account ids are never handed out twice. The table is rebuilt with AUTOINCREMENT (foreign keys are off
        // while steps run, so the rebuild deletes nothing that refers to it), and its counter starts past every id
        // that any row still names, rows left by an account erased before this step included.
        R"(CREATE TABLE accounts_rebuilt (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               email TEXT NOT NULL UNIQUE COLLATE NOCASE,
               name TEXT NOT NULL,
               password TEXT NOT NULL DEFAULT '',
               role TEXT NOT NULL DEFAULT '',
               language TEXT NOT NULL DEFAULT 'en',
               realm INTEGER NOT NULL DEFAULT 1,
               created REAL NOT NULL,
               chat_scope INTEGER NOT NULL DEFAULT 0);
           INSERT INTO accounts_rebuilt (id, email, name, password, role, language, realm, created, chat_scope)
               SELECT id, email, name, password, role, language, realm, created, chat_scope FROM accounts;
           DROP TABLE accounts;
           ALTER TABLE accounts_rebuilt RENAME TO accounts;
           DELETE FROM sqlite_sequence WHERE name = 'accounts';
           INSERT INTO sqlite_sequence (name, seq) SELECT 'accounts', MAX(
               (SELECT COALESCE(MAX(id), 0) FROM accounts), (SELECT COALESCE(MAX(owner), 0) FROM backups),
               (SELECT COALESCE(MAX(owner), 0) FROM upload_chunks), (SELECT COALESCE(MAX(account), 0) FROM nonces),
               (SELECT COALESCE(MAX(account), 0) FROM boss_damage), (SELECT COALESCE(MAX(account), 0) FROM boss_rewards),
               (SELECT COALESCE(MAX(account), 0) FROM realm_gift_claims),
               (SELECT COALESCE(MAX(account), 0) FROM march_report_readers),
               (SELECT COALESCE(MAX(account), 0) FROM march_squads), (SELECT COALESCE(MAX(owner), 0) FROM marches),
               (SELECT COALESCE(MAX(target), 0) FROM marches), (SELECT COALESCE(MAX(player), 0) FROM messages),
               (SELECT COALESCE(MAX(sender), 0) FROM private_messages),
               (SELECT COALESCE(MAX(recipient), 0) FROM private_messages),
               (SELECT COALESCE(MAX(player), 0) FROM climb_firsts), (SELECT COALESCE(MAX(reporter), 0) FROM reports),
               (SELECT COALESCE(MAX(blocked), 0) FROM blocks), (SELECT COALESCE(MAX(owner), 0) FROM guilds));)",
        // 17: updates that fall due at a stored time (constructions, sentinel training and healing)
        R"(CREATE TABLE timed_updates (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               key TEXT NOT NULL,
               due REAL NOT NULL,
               kind TEXT NOT NULL,
               title TEXT NOT NULL,
               body TEXT NOT NULL,
               route TEXT NOT NULL,
               PRIMARY KEY (account, key));
           CREATE INDEX timed_updates_due ON timed_updates(account, due);)",
        // 18: a version for each 16-tile cell of the realm map, raised whenever anything that the map shows of a
        // settlement in it changes, so that a poll tells whether its window changed from a few rows
        R"(CREATE TABLE IF NOT EXISTS realm_cells (
               cx INTEGER NOT NULL,
               cy INTEGER NOT NULL,
               version INTEGER NOT NULL,
               PRIMARY KEY (cx, cy)) WITHOUT ROWID;
           INSERT OR IGNORE INTO realm_cells (cx, cy, version) SELECT DISTINCT x / 16, y / 16, 1 FROM realm_bases WHERE true;
           CREATE INDEX IF NOT EXISTS realm_summaries_due ON realm_summaries(fresh_until);
           CREATE TRIGGER IF NOT EXISTS realm_cell_placed AFTER INSERT ON realm_bases BEGIN
               INSERT INTO realm_cells (cx, cy, version) VALUES (NEW.x / 16, NEW.y / 16, 1)
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_removed AFTER DELETE ON realm_bases BEGIN
               INSERT INTO realm_cells (cx, cy, version) VALUES (OLD.x / 16, OLD.y / 16, 1)
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_moved AFTER UPDATE OF x, y ON realm_bases BEGIN
               INSERT INTO realm_cells (cx, cy, version) VALUES (OLD.x / 16, OLD.y / 16, 1)
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
               INSERT INTO realm_cells (cx, cy, version) VALUES (NEW.x / 16, NEW.y / 16, 1)
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_summed AFTER INSERT ON realm_summaries BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.account ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_resummed AFTER UPDATE ON realm_summaries WHEN OLD.manor <> NEW.manor
               OR OLD.defence <> NEW.defence OR OLD.defenders <> NEW.defenders OR OLD.base_power <> NEW.base_power BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.account ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_shielded AFTER UPDATE OF protected_until, practice ON raid_profiles
               WHEN OLD.protected_until IS NOT NEW.protected_until OR OLD.practice IS NOT NEW.practice BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.account ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_renamed AFTER UPDATE OF name ON accounts WHEN OLD.name IS NOT NEW.name BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.id ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_joined AFTER INSERT ON guild_members BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.player ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_left AFTER DELETE ON guild_members BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = OLD.player ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_ranked AFTER UPDATE ON guild_members BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = OLD.player ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
               INSERT INTO realm_cells (cx, cy, version) SELECT x / 16, y / 16, 1 FROM realm_bases
                   WHERE account = NEW.player ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS realm_cell_guild AFTER UPDATE OF name, tag, owner ON guilds BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT DISTINCT b.x / 16, b.y / 16, 1 FROM guild_members m
                   JOIN realm_bases b ON b.account = m.player WHERE m.guild = NEW.id
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;)",
        // 19: the number of players who struck each world boss, kept as they join and leave, so that a view of the
        // boss does not count them
        R"(CREATE TABLE IF NOT EXISTS boss_participants (
               boss INTEGER PRIMARY KEY REFERENCES bosses(id) ON DELETE CASCADE,
               count INTEGER NOT NULL);
           INSERT OR REPLACE INTO boss_participants (boss, count) SELECT boss, COUNT(*) FROM boss_damage GROUP BY boss;
           CREATE TRIGGER IF NOT EXISTS boss_participant_joined AFTER INSERT ON boss_damage BEGIN
               INSERT INTO boss_participants (boss, count) VALUES (NEW.boss, 1)
                   ON CONFLICT (boss) DO UPDATE SET count = count + 1;
           END;
           CREATE TRIGGER IF NOT EXISTS boss_participant_left AFTER DELETE ON boss_damage BEGIN
               UPDATE boss_participants SET count = count - 1 WHERE boss = OLD.boss;
           END;)",
        // 20: the rows of an account (or a report) found through an index, so that a page's look-up, trimming a
        // player's phones and deleting an account or a report read those rows, not the whole table
        R"(CREATE INDEX IF NOT EXISTS devices_account ON devices(account, updated);
           CREATE INDEX IF NOT EXISTS warnings_account ON warnings(account);
           CREATE INDEX IF NOT EXISTS guild_requests_player ON guild_requests(player);
           CREATE INDEX IF NOT EXISTS deletion_challenges_account ON deletion_challenges(account);
           CREATE INDEX IF NOT EXISTS march_report_readers_report ON march_report_readers(report);)",
        // 21: a version of each settlement's row, raised by the statement that stores it (or else by a trigger), so
        // that an action's write tells from a number whether the row changed since its snapshot read it. It stands
        // before the text, so that reading it reads only the row's first page. The nonces of settlement actions are
        // kept in their key's order alone, so that claiming one writes one tree instead of a table and its index.
        R"(CREATE TEMP TABLE settlements_before AS SELECT account, revision, manor, power, state FROM settlements;
           DROP TABLE settlements;
           CREATE TABLE settlements (
               account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
               revision INTEGER NOT NULL,
               manor INTEGER NOT NULL DEFAULT 1,
               power INTEGER NOT NULL DEFAULT 0,
               version INTEGER NOT NULL DEFAULT 1,
               state TEXT NOT NULL);
           INSERT INTO settlements (account, revision, manor, power, version, state)
               SELECT account, revision, manor, power, 1, state FROM settlements_before ORDER BY account;
           DROP TABLE settlements_before;
           CREATE TRIGGER settlement_versioned AFTER UPDATE OF state ON settlements WHEN NEW.version = OLD.version BEGIN
               UPDATE settlements SET version = OLD.version + 1 WHERE account = NEW.account;
           END;
           CREATE TRIGGER guild_power_settled AFTER INSERT ON settlements BEGIN
               UPDATE guilds SET power = power + NEW.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = NEW.account);
           END;
           CREATE TRIGGER guild_power_changed AFTER UPDATE OF account, power ON settlements
               WHEN OLD.account IS NOT NEW.account OR OLD.power IS NOT NEW.power BEGIN
               UPDATE guilds SET power = power - OLD.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = OLD.account);
               UPDATE guilds SET power = power + NEW.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = NEW.account);
           END;
           CREATE TRIGGER guild_power_unsettled AFTER DELETE ON settlements BEGIN
               UPDATE guilds SET power = power - OLD.power
                   WHERE id = (SELECT guild FROM guild_members WHERE player = OLD.account);
           END;
           CREATE TEMP TABLE settlement_actions_before AS SELECT account, nonce, revision FROM settlement_actions;
           DROP TABLE settlement_actions;
           CREATE TABLE settlement_actions (
               account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
               nonce TEXT NOT NULL,
               revision INTEGER NOT NULL,
               PRIMARY KEY (account, nonce)) WITHOUT ROWID;
           INSERT INTO settlement_actions (account, nonce, revision)
               SELECT account, nonce, revision FROM settlement_actions_before ORDER BY account, nonce;
           DROP TABLE settlement_actions_before;)",
        // 22: guild numbers are never handed out twice, so that a guild founded after one was dissolved reads
        // nothing that still names the old one (a hunt in flight, a gift, a line of its chat) as its own. The
        // table is rebuilt with AUTOINCREMENT, its index and trigger with it (the triggers of other tables find it
        // again by its name), and its counter starts past every number that any row still names.
        R"(CREATE TEMP TABLE guilds_before AS SELECT id, name, tag, badge, minimum, approval, language, invite, owner,
               bulletin, created, power FROM guilds;
           DROP TABLE guilds;
           CREATE TABLE guilds (
               id INTEGER PRIMARY KEY AUTOINCREMENT,
               name TEXT NOT NULL UNIQUE COLLATE NOCASE,
               tag TEXT NOT NULL DEFAULT '',
               badge INTEGER NOT NULL DEFAULT 0,
               minimum INTEGER NOT NULL DEFAULT 1,
               approval INTEGER NOT NULL DEFAULT 0,
               language TEXT NOT NULL DEFAULT 'All languages',
               invite TEXT NOT NULL UNIQUE,
               owner INTEGER NOT NULL,
               bulletin TEXT NOT NULL DEFAULT '',
               created REAL NOT NULL,
               power INTEGER NOT NULL DEFAULT 0);
           INSERT INTO guilds (id, name, tag, badge, minimum, approval, language, invite, owner, bulletin, created, power)
               SELECT id, name, tag, badge, minimum, approval, language, invite, owner, bulletin, created, power
               FROM guilds_before ORDER BY id;
           DROP TABLE guilds_before;
           CREATE INDEX guilds_power ON guilds(power DESC, id);
           CREATE TRIGGER realm_cell_guild AFTER UPDATE OF name, tag, owner ON guilds BEGIN
               INSERT INTO realm_cells (cx, cy, version) SELECT DISTINCT b.x / 16, b.y / 16, 1 FROM guild_members m
                   JOIN realm_bases b ON b.account = m.player WHERE m.guild = NEW.id
                   ON CONFLICT (cx, cy) DO UPDATE SET version = version + 1;
           END;
           DELETE FROM sqlite_sequence WHERE name = 'guilds';
           INSERT INTO sqlite_sequence (name, seq) SELECT 'guilds', MAX(
               (SELECT COALESCE(MAX(id), 0) FROM guilds), (SELECT COALESCE(MAX(guild), 0) FROM guild_members),
               (SELECT COALESCE(MAX(guild), 0) FROM guild_requests), (SELECT COALESCE(MAX(guild), 0) FROM guild_shares),
               (SELECT COALESCE(MAX(guild), 0) FROM guild_research), (SELECT COALESCE(MAX(guild), 0) FROM guild_progress),
               (SELECT COALESCE(MAX(guild), 0) FROM marches), (SELECT COALESCE(MAX(guild), 0) FROM realm_gifts),
               (SELECT COALESCE(MAX(guild), 0) FROM realm_anchors),
               (SELECT COALESCE(MAX(CAST(SUBSTR(channel, 7) AS INTEGER)), 0) FROM messages WHERE channel LIKE 'guild:%'));)",
        // 23: each nonce is numbered among those of its account and kind, so that claiming one lets go of those
        // past the newest few through an index instead of counting them. An older database numbers its rows in
        // the order they were claimed.
        R"(CREATE TEMP TABLE nonces_before AS SELECT rowid AS claimed, account, kind, nonce, at FROM nonces;
           DROP TABLE nonces;
           CREATE TABLE nonces (
               account INTEGER NOT NULL,
               kind TEXT NOT NULL,
               nonce TEXT NOT NULL,
               at REAL NOT NULL,
               seq INTEGER NOT NULL,
               PRIMARY KEY (account, kind, nonce));
           INSERT INTO nonces (account, kind, nonce, at, seq) SELECT account, kind, nonce, at,
               ROW_NUMBER() OVER (PARTITION BY account, kind ORDER BY claimed) FROM nonces_before ORDER BY claimed;
           DROP TABLE nonces_before;
           CREATE INDEX nonces_order ON nonces(account, kind, seq);)",
        // 24: a guild's shared gifts found by the guild and the time they came, so that the gift list and letting
        // the expired ones go read that guild's rows alone
        R"(CREATE INDEX IF NOT EXISTS realm_gifts_guild ON realm_gifts(guild, created);)",
        // 25: research level gifts and opened shared chests are the guild's, listed and claimed with its battle
        // gifts, instead of a copy for each member that nothing showed. Each unclaimed, unexpired copy becomes one
        // gift of the guild its player still belongs to since before it came (copies of one gift made at the same
        // moment are told apart by their order); the members of that time who hold no unclaimed copy of it count
        // as having claimed it. Run again on a database that has been through it, it finds no copies.
        R"(CREATE TABLE IF NOT EXISTS guild_gifts (id INTEGER PRIMARY KEY, player INTEGER NOT NULL,
               credits INTEGER NOT NULL, label TEXT NOT NULL, created REAL NOT NULL,
               claimed INTEGER NOT NULL DEFAULT 0);
           CREATE TEMP TABLE gift_copies AS SELECT m.guild, g.player, g.credits, g.label, g.created, g.id,
               ROW_NUMBER() OVER (PARTITION BY g.player, g.credits, g.label, g.created ORDER BY g.id) AS copy
               FROM guild_gifts g JOIN guild_members m ON m.player = g.player AND m.joined <= g.created
               WHERE g.claimed = 0 AND g.created > (julianday('now') - 2440587.5) * 86400.0 - 604800.0;
           CREATE TEMP TABLE gifts_moved AS SELECT guild, credits, label, created, copy, MIN(id) AS first
               FROM gift_copies GROUP BY guild, credits, label, created, copy;
           CREATE TEMP TABLE gifts_numbered AS SELECT guild, credits, label, created, copy, MAX(
               (SELECT COALESCE(MAX(id), 0) FROM realm_gifts),
               (SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'realm_gifts')) +
               ROW_NUMBER() OVER (ORDER BY created, first) AS id FROM gifts_moved;
           INSERT INTO realm_gifts (id, guild, credits, label, created)
               SELECT id, guild, credits, label, created FROM gifts_numbered ORDER BY id;
           INSERT INTO realm_gift_claims (gift, account) SELECT n.id, m.player FROM gifts_numbered n
               JOIN guild_members m ON m.guild = n.guild AND m.joined <= n.created
               WHERE NOT EXISTS (SELECT 1 FROM gift_copies c WHERE c.player = m.player AND c.credits = n.credits
                   AND c.label = n.label AND c.created = n.created AND c.copy = n.copy);
           DROP TABLE gift_copies;
           DROP TABLE gifts_moved;
           DROP TABLE gifts_numbered;
           DROP TABLE guild_gifts;)",
    };
    return steps;
}

// A statement of a connection that stands on a row holds the read snapshot it began with, and so does an open Read.
// A write begun on that connection from that snapshot would be refused at once ("database is locked", with no busy
// wait) whenever another connection had committed after it began, and a write on the writer's connection would
// not see what the look read. The store refuses it always, naming the statement, so that the fault shows in the
// first test that runs it and not under load.
void Store::RefuseOpenLooks() const {
    const auto connection = connections.find(id_);
    if (connection == connections.end()) return;
    for (const Link* link : {&connection->second.writable, &connection->second.readOnly}) {
        if (!link->db) continue;
        sqlite3* handle = link->db->getHandle();
        if (sqlite3_get_autocommit(handle) == 0)
            throw std::logic_error("a write was begun inside an open transaction of the same thread");
        for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
             statement = sqlite3_next_stmt(handle, statement))
            if (sqlite3_stmt_busy(statement))
                throw std::logic_error(std::string("a write was begun while this statement still stands on a row: ") +
                                       sqlite3_sql(statement));
    }
}

namespace {

// This thread's entry for `store`, marked with it so that it stays while the store lives.
Connection& ConnectionOf(unsigned id, const std::shared_ptr<const bool>& open) {
    auto& connection = connections[id];
    connection.store = open;
    return connection;
}

void Rollback(SQLite::Database& db) {
    if (sqlite3_get_autocommit(db.getHandle()) != 0) return;
    try {
        Store::Prepare(db, "ROLLBACK")->exec();
    } catch (const SQLite::Exception&) {
        // a failed statement already ended the transaction
    }
}

}  // namespace

// A write handed to the writer without waiting for it, and what is to be told once it has run.
struct Store::Posting {
    std::function<void(SQLite::Database&)> work;
    std::mutex mutex;
    bool ended = false;
    std::uint64_t commit = 0;
    std::exception_ptr failure;
    std::function<void(std::exception_ptr, bool ran)> then;  // given before it ended
};

class Store::Writer {
public:
    // Writes after which a transaction commits even while more wait, and the time after which it takes no further
    // write, so that the first of them does not wait long for the others before its sync. What is left waits for
    // the next transaction, first in line.
    static constexpr std::size_t kGroup = 64;
    static constexpr std::chrono::microseconds kGroupTime{1000};

    explicit Writer(const Store& store)
        : store_(store), syncer_([this] { SyncCommits(); }), thread_([this] { Run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        // Every write has been handed to the syncer by now.
        {
            const std::lock_guard lock(mutex_);
            syncerStopping_ = true;
        }
        syncWake_.notify_one();
        syncer_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Runs `work` and returns the number of the commit that it made or read: once that commit is on disk, or with
    // `early` once it is made.
    std::uint64_t Submit(const std::function<void(SQLite::Database&)>& work, bool early) {
        if (std::this_thread::get_id() == thread_.get_id())
            throw std::logic_error("a write was begun inside another write");
        Job job{.work = &work, .early = early, .failure = {}, .commit = 0, .done = false, .finished = {}, .posted = {}};
        std::unique_lock lock(mutex_);
        waiting_.push_back(&job);
        wake_.notify_one();
        job.finished.wait(lock, [&] { return job.done; });
        lock.unlock();
        if (job.failure) std::rethrow_exception(job.failure);
        return job.commit;
    }

    // Queues the posted write and returns; the writer owns its job.
    void Post(const std::shared_ptr<Posting>& posted) {
        if (std::this_thread::get_id() == thread_.get_id())
            throw std::logic_error("a write was begun inside another write");
        auto* job = new Job{.work = &posted->work,
                            .early = true,
                            .failure = {},
                            .commit = 0,
                            .done = false,
                            .finished = {},
                            .posted = posted};
        const std::lock_guard lock(mutex_);
        waiting_.push_back(job);
        wake_.notify_one();
    }

    void WhenDurable(std::uint64_t commit, std::function<void(std::exception_ptr)> then) {
        {
            const std::lock_guard lock(mutex_);
            if (commit > store_.durable_->Synced()) {
                syncing_.push_back({.commit = commit, .job = nullptr, .then = std::move(then)});
                syncWake_.notify_one();
                return;
            }
        }
        then(nullptr);
    }

private:
    struct Job {
        const std::function<void(SQLite::Database&)>* work;
        bool early = false;  // answered once its commit is made, not once it is on disk
        std::exception_ptr failure;
        std::uint64_t commit = 0;
        bool done = false;
        std::condition_variable finished;
        std::shared_ptr<Posting> posted;  // a posted write's: nobody waits for the job, which the writer deletes
    };

    // What waits for the syncer: a write to wake, a caller's `then` to call, or (neither) a commit whose write was
    // answered early, which only needs the sync.
    struct Waiter {
        std::uint64_t commit = 0;
        Job* job = nullptr;
        std::function<void(std::exception_ptr)> then;
    };

    // Called with the lock held: each job, and with it its condition, lives until its thread has the lock again.
    static void Finish(Job* job) {
        job->done = true;
        job->finished.notify_one();
    }

    void Run() {
        pthread_setname_np(pthread_self(), "store-writer");
        // Every statement of this thread goes to the writing connection.
        ConnectionOf(store_.id_, store_.open_).writer = store_.writing_.get();
        std::vector<Job*> group;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
            if (waiting_.empty()) return;
            group.clear();
            while (!waiting_.empty() && group.size() < kGroup) {
                group.push_back(waiting_.front());
                waiting_.pop_front();
            }
            lock.unlock();
            const std::size_t ran = Commit(group);
            const std::uint64_t synced = store_.durable_->Synced();
            lock.lock();
            waiting_.insert(waiting_.begin(), group.begin() + static_cast<std::ptrdiff_t>(ran), group.end());
            group.resize(ran);
            // A write that failed, or whose commit is on disk already, is answered now; the others wake once the
            // syncer has put their commit on disk, so that each waiting thread is woken once.
            bool toSync = false;
            std::vector<std::function<void()>> calls;
            for (Job* job : group) {
                if (job->posted) {
                    Ended(job, synced, calls, toSync);
                    continue;
                }
                if (job->failure || job->commit <= synced) {
                    Finish(job);
                    continue;
                }
                syncing_.push_back({.commit = job->commit, .job = job->early ? nullptr : job, .then = {}});
                toSync = true;
                if (job->early) Finish(job);
            }
            if (toSync) syncWake_.notify_one();
            if (calls.empty()) continue;
            lock.unlock();
            for (const auto& call : calls) call();
            lock.lock();
        }
    }

    // A posted write has run (its commit made, or its failure known): tells whoever waits for it, or hands its
    // commit to the syncer. Called with the lock held; what is to be called without it goes to `calls`.
    void Ended(Job* job, std::uint64_t synced, std::vector<std::function<void()>>& calls, bool& toSync) {
        const std::unique_ptr<Job> owned(job);
        Posting& posted = *job->posted;
        std::function<void(std::exception_ptr, bool)> then;
        {
            const std::lock_guard lock(posted.mutex);
            posted.ended = true;
            posted.commit = job->commit;
            posted.failure = job->failure;
            then = std::move(posted.then);
        }
        if (job->failure) {
            if (then) calls.emplace_back([then = std::move(then), failure = job->failure] { then(failure, false); });
            return;
        }
        if (job->commit <= synced) {
            if (then) calls.emplace_back([then = std::move(then)] { then(nullptr, true); });
            return;
        }
        Waiter waiter{.commit = job->commit, .job = nullptr, .then = {}};
        if (then) waiter.then = [then = std::move(then)](std::exception_ptr failure) { then(failure, true); };
        syncing_.push_back(std::move(waiter));
        toSync = true;
    }

    // Syncs the log for every write committed and not yet on disk, while the writer goes on with the next
    // transaction; the commits made during a sync share the next one.
    void SyncCommits() {
        pthread_setname_np(pthread_self(), "store-sync");
        std::vector<Waiter> batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            syncWake_.wait(lock, [this] { return !syncing_.empty() || syncerStopping_; });
            if (syncing_.empty()) return;
            batch.swap(syncing_);
            lock.unlock();
            // Every commit of the batch was counted before it was handed over, so one sync covers them all; a
            // caller's `then` may name a commit that a sync since its hand-over has covered already.
            const std::uint64_t synced = store_.durable_->Synced();
            std::exception_ptr failure;
            if (std::any_of(batch.begin(), batch.end(), [&](const Waiter& waiter) { return waiter.commit > synced; })) {
                try {
                    store_.durable_->Sync();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            const auto outcome = [&](const Waiter& waiter) { return waiter.commit > synced ? failure : nullptr; };
            for (const Waiter& waiter : batch)
                if (waiter.then) waiter.then(outcome(waiter));
            lock.lock();
            for (const Waiter& waiter : batch) {
                if (!waiter.job) continue;
                waiter.job->failure = outcome(waiter);
                Finish(waiter.job);
            }
            batch.clear();
        }
    }

    // The jobs in order inside one transaction, each under a savepoint, and the commit; how many of them ran.
    std::size_t Commit(const std::vector<Job*>& group) {
        SQLite::Database& db = *store_.writing_->db;
        const auto began = std::chrono::steady_clock::now();
        std::size_t ran = 0;
        std::vector<Job*> done;  // jobs whose work stands in the transaction open now
        std::uint64_t writes = 0;
        const auto failAll = [&](const std::exception_ptr& failure) {
            for (Job* job : done) job->failure = failure;
            done.clear();
            writes = 0;
        };
        for (Job* job : group) {
            if (ran > 0 && std::chrono::steady_clock::now() - began > kGroupTime) break;
            ++ran;
            try {
                if (sqlite3_get_autocommit(db.getHandle()) != 0) Prepare(db, "BEGIN IMMEDIATE")->exec();
                Prepare(db, "SAVEPOINT write")->exec();
            } catch (...) {
                job->failure = std::current_exception();
                continue;
            }
            const int before = db.getTotalChanges();
            try {
                (*job->work)(db);
                Prepare(db, "RELEASE write")->exec();
                if (db.getTotalChanges() != before) ++writes;
                done.push_back(job);
            } catch (...) {
                job->failure = std::current_exception();
                if (sqlite3_get_autocommit(db.getHandle()) != 0) {
                    // SQLite ended the whole transaction (the disk took no write): nothing done in it stands.
                    failAll(job->failure);
                    continue;
                }
                try {
                    Prepare(db, "ROLLBACK TO write")->exec();
                    Prepare(db, "RELEASE write")->exec();
                } catch (...) {
                    failAll(std::current_exception());
                    Rollback(db);
                }
            }
        }
        if (sqlite3_get_autocommit(db.getHandle()) != 0) return ran;
        try {
            Prepare(db, "COMMIT")->exec();
        } catch (...) {
            failAll(std::current_exception());
            Rollback(db);
            return ran;
        }
        int pages = 0, highest = 0;
        sqlite3_db_status(db.getHandle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highest, 1);
        const std::uint64_t commit = writes > 0 ? store_.durable_->Committed(writes, static_cast<std::uint64_t>(pages))
                                                : store_.durable_->Last();
        for (Job* job : done) job->commit = commit;
        return ran;
    }

    const Store& store_;
    std::mutex mutex_;
    std::condition_variable wake_, syncWake_;
    std::deque<Job*> waiting_;     // for the writer
    std::vector<Waiter> syncing_;  // committed, for the syncer
    bool stopping_ = false, syncerStopping_ = false;
    std::thread syncer_;
    std::thread thread_;  // last: starts once the rest is ready
};

void Store::Submit(const std::function<void(SQLite::Database&)>& work) const {
    RefuseOpenLooks();
    const bool early = deferred.store == id_;
    const std::uint64_t commit = writer_->Submit(work, early);
    if (early) deferred.needed = std::max(deferred.needed, commit);
}

Store::Deferral::Deferral(const Store& store) : outer_(deferred.store == 0) {
    if (outer_) deferred = {.store = store.id_, .needed = 0};
}

Store::Deferral::~Deferral() {
    if (outer_) deferred = {};
}

std::uint64_t Store::Deferral::Needed() const { return deferred.needed; }

Store::Deferral::Held Store::Deferral::Take() const { return {.commit = deferred.needed, .posted = deferred.posted}; }

void Store::Post(std::function<void(SQLite::Database&)> work) const {
    if (deferred.store != id_ || deferred.posted) {
        Write(work);
        return;
    }
    RefuseOpenLooks();
    auto posted = std::make_shared<Posting>();
    posted->work = std::move(work);
    writer_->Post(posted);
    deferred.posted = std::move(posted);
}

void Store::WhenDurable(const Deferral::Held& held, std::function<void(std::exception_ptr, bool ran)> then) const {
    std::uint64_t commit = held.commit;
    if (held.posted) {
        Posting& posted = *held.posted;
        std::unique_lock lock(posted.mutex);
        // The thread's writes before the posted one committed before it, and any after it waited for it to run:
        // until it has run, its commit is the last one needed.
        if (!posted.ended) {
            posted.then = std::move(then);
            return;
        }
        if (posted.failure) {
            const auto failure = posted.failure;
            lock.unlock();
            then(failure, false);
            return;
        }
        commit = std::max(commit, posted.commit);
    }
    WhenDurable(commit, [then = std::move(then)](std::exception_ptr failure) { then(failure, true); });
}

void Store::WhenDurable(std::uint64_t commit, std::function<void(std::exception_ptr)> then) const {
    writer_->WhenDurable(commit, std::move(then));
}

bool ClaimNonce(SQLite::Database& db, int account, const std::string& kind, const std::string& nonce, double now) {
    auto insert = Store::Prepare(db,
                                 "INSERT OR IGNORE INTO nonces (account, kind, nonce, at, seq) SELECT ?1, ?2, ?3, ?4, "
                                 "COALESCE(MAX(seq), 0) + 1 FROM nonces WHERE account = ?1 AND kind = ?2");
    SQLite::bind(*insert, account, kind, nonce, now);
    if (insert->exec() == 0) return false;
    auto older = Store::Prepare(db,
                                "DELETE FROM nonces WHERE account = ?1 AND kind = ?2 AND seq <= "
                                "(SELECT MAX(seq) FROM nonces WHERE account = ?1 AND kind = ?2) - ?3");
    SQLite::bind(*older, account, kind, kKeptNonces);
    older->exec();
    return true;
}

class Store::Checkpoints {
public:
    // Frames of the log after which it is copied back, as SQLite's own automatic checkpoint does.
    static constexpr int kFrames = 1000;

    explicit Checkpoints(const Store& store) : thread_([this, &store] { Run(store); }) {}
    ~Checkpoints() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpoints(const Checkpoints&) = delete;
    Checkpoints& operator=(const Checkpoints&) = delete;

    // Told by each commit, inside the writer's turn, how long the log is.
    void Grown(int frames) {
        if (frames < kFrames) return;
        {
            const std::lock_guard lock(mutex_);
            due_ = true;
        }
        wake_.notify_one();
    }

private:
    void Run(const Store& store) {
        pthread_setname_np(pthread_self(), "store-checkpt");
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stopping_; });
            if (stopping_) return;
            due_ = false;
            lock.unlock();
            // A passive checkpoint copies what no reader still needs and waits for no one; what it leaves, the next
            // one copies.
            sqlite3_wal_checkpoint_v2(store.Db().getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false, stopping_ = false;
    std::thread thread_;
};

Store::Store(std::string file, LogSync syncLog)
    : file_(std::move(file)), id_(nextStoreId++), durable_(std::make_unique<Durability>(file_ + "-wal", std::move(syncLog))) {
    StopMemoryCounts();
    writing_ = std::make_unique<Link>();
    writing_->db = OpenWritable(kWriterCacheKiB);
    writing_->keeps = kWriterKeptStatements;
    writer_ = std::make_unique<Writer>(*this);
    Migrate();
    // The log and the database file are new names in the folder only once.
    const auto folder = base::Path(file_).parent_path();
    base::files::SyncFolder(folder.empty() ? base::Path(".") : folder);
    checkpoints_ = std::make_unique<Checkpoints>(*this);
}

Store::~Store() {
    // The writes end first, then the copies of the log, both before the store's connections close.
    writer_.reset();
    checkpoints_.reset();
}

void Store::SyncLogFile(const std::string& log) { base::files::SyncFile(log); }

std::uint64_t Store::Durability::Committed(std::uint64_t writes, std::uint64_t pages) {
    const std::lock_guard lock(mutex_);
    writes_ += writes;
    pages_ += pages;
    return ++committed_;
}

std::uint64_t Store::Durability::Last() {
    const std::lock_guard lock(mutex_);
    return committed_;
}

std::uint64_t Store::Durability::Commits() {
    const std::lock_guard lock(mutex_);
    return writes_;
}

std::uint64_t Store::Durability::Pages() {
    const std::lock_guard lock(mutex_);
    return pages_;
}

std::uint64_t Store::Durability::Syncs() {
    const std::lock_guard lock(mutex_);
    return syncs_;
}

std::uint64_t Store::Durability::Synced() {
    const std::lock_guard lock(mutex_);
    return synced_;
}

void Store::Durability::Sync() {
    const std::uint64_t through = Last();
    sync_(log_);
    const std::lock_guard lock(mutex_);
    ++syncs_;
    synced_ = std::max(synced_, through);
}

bool Store::TryRead(const std::function<void(SQLite::Database&)>& work) const {
    SQLite::Database& db = Db();
    if (sqlite3_get_autocommit(db.getHandle()) == 0) {  // inside a transaction already: it decides
        work(db);
        return true;
    }
    auto& connection = connections[id_];  // made by Db(), whose connection keeps the log files open
    if (!connection.readOnly.db) {
        connection.readOnly.db = std::make_unique<SQLite::Database>(file_, SQLite::OPEN_READONLY);
        connection.readOnly.db->setBusyTimeout(10000);
    }
    struct Reading {
        explicit Reading(bool& flag) : flag(flag) { flag = true; }
        ~Reading() { flag = false; }
        bool& flag;
    };
    try {
        SQLite::Database& look = *connection.readOnly.db;
        const Reading reading(connection.reading);
        const ReadTransaction transaction(look);
        work(look);
        return true;
    } catch (const SQLite::Exception& refused) {
        if ((refused.getErrorCode() & 0xff) != SQLITE_READONLY) throw;
        return false;
    }
}

std::unique_ptr<SQLite::Database> Store::OpenWritable(std::size_t cacheKiB) const {
    auto db = std::make_unique<SQLite::Database>(file_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->setBusyTimeout(10000);
    // Commits are synced by Write, which lets commits that end together share one sync of the log.
    db->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    if (cacheKiB > 0) db->exec("PRAGMA cache_size=-" + std::to_string(cacheKiB));
    // The log is copied back by the store's own checkpoint thread, not by the commit that finds it long.
    sqlite3_wal_hook(
        db->getHandle(),
        [](void* store, sqlite3*, const char*, int frames) {
            const auto* self = static_cast<const Store*>(store);
            if (self->checkpoints_) self->checkpoints_->Grown(frames);
            return SQLITE_OK;
        },
        const_cast<Store*>(this));
    return db;
}

SQLite::Database& Store::Db() const {
    std::erase_if(connections, [](const auto& entry) { return entry.second.store.expired(); });
    auto& connection = connections[id_];
    if (connection.reading) return *connection.readOnly.db;
    if (connection.writer) return *connection.writer->db;
    if (!connection.writable.db) {
        connection.store = open_;
        connection.writable.db = OpenWritable(0);
    }
    return *connection.writable.db;
}

void Store::Migrate() const {
    // A step that rebuilds a table drops the old one, and with foreign keys on, that drop would first delete every
    // row that refers to it. Steps therefore run with them off (which only works outside a transaction).
    auto& connection = *writing_->db;
    connection.exec("PRAGMA foreign_keys=OFF");
    try {
        Write([](SQLite::Database& db) {
            const int version = db.execAndGet("PRAGMA user_version").getInt();
            const auto& steps = Schema();
            for (int step = version; step < static_cast<int>(steps.size()); ++step) db.exec(steps[step]);
            if (version < static_cast<int>(steps.size()))
                db.exec("PRAGMA user_version = " + std::to_string(steps.size()));
        });
    } catch (...) {
        connection.exec("PRAGMA foreign_keys=ON");
        throw;
    }
    connection.exec("PRAGMA foreign_keys=ON");
}

}  // namespace server
