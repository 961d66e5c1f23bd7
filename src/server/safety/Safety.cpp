/*
 * Answers a signed-in player's privacy and safety requests from the database and erases accounts.
 * Two reads return Privacy or State; the changes to preferences, blocks and warnings run inside
 * store_.Write and then read the same snapshot again, so the reply shows the stored result.
 * Account erasure takes two requests in order: Challenge checks the password and stores the hash
 * of a random string, and Delete must bring that string back before it runs EraseAccount in the
 * same write. EraseAccount handles guilds, rallies and copied names by hand, then walks the list
 * from AccountColumns, and removes the account row last.
 */
#include "server/safety/Safety.h"

#include "base/Crypto.h"
#include "server/Fields.h"
#include "server/Store.h"
#include "server/account/Accounts.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <array>

namespace server {
namespace {

using protocol::SafetyPost020;
using protocol::SafetyReply020;

// Preferences compares whole strings, so "pt-BR" passes while "pt" or "pt-br" is refused.
constexpr std::array<std::string_view, 12> kInterfaceLanguages = {"en", "es",    "pt-BR", "fr", "de", "ja",
                                                                  "ko", "zh-CN", "zh-TW", "ru", "id", "ar"};
// Report picks its evidence by kind: "world" and "guild" quote a row of messages, "private" a row
// of private_messages, and "profile" stores none.
constexpr std::array<std::string_view, 4> kReportKinds = {"world", "guild", "profile", "private"};

void Run(SQLite::Database& db, const char* sql, int a, int b = 0) {
    SQLite::Statement statement(db, sql);
    statement.bind(1, a);
    // SQLite reports the highest parameter index, so a statement that repeats ?1 counts as one and
    // b is left out. Binding an index the statement does not have would throw.
    if (statement.getBindParameterCount() > 1) statement.bind(2, b);
    statement.exec();
}

}  // namespace

// Access::SignedIn on each path is what lets the handlers use call.account without a check of
// their own. The lambdas hold a plain this pointer, so this object must live as long as they can
// be called.
void Safety::Register(Api& api) const {
    api.Get("/privacy", Access::SignedIn, [this](const Call& c) { return PrivacyRecord(c); });
    api.Get("/safety", Access::SignedIn, [this](const Call& c) { return SafetyRecord(c); });
    api.Post("/privacy/preferences", Access::SignedIn, [this](const Call& c) { return Preferences(c); });
    api.Post("/safety/block", Access::SignedIn, [this](const Call& c) { return Block(c); });
    api.Post("/safety/report", Access::SignedIn, [this](const Call& c) { return Report(c); });
    api.Post("/safety/warnings/read", Access::SignedIn, [this](const Call& c) { return ReadWarning(c); });
    api.Post("/private/delete", Access::SignedIn, [this](const Call& c) { return DeleteConversation(c); });
    api.Post("/privacy/delete-challenge", Access::SignedIn, [this](const Call& c) { return Challenge(c); });
    api.Post("/privacy/delete", Access::SignedIn, [this](const Call& c) { return Delete(c); });
}

// An account with no privacy row is not an error: the reply keeps its default values, with ok,
// player and policyVersion set.
SafetyReply020 Safety::Privacy(int account) const {
    SafetyReply020 reply;
    reply.ok = true;
    reply.player = account;
    reply.policyVersion = std::string(kPolicyVersion);
    SQLite::Statement query(
        store_.Db(), "SELECT accepted, analytics, analytics_chosen, language, policy FROM privacy WHERE account = ?");
    query.bind(1, account);
    if (query.executeStep()) {
        // Acceptance is tied to the policy version stored with it. When kPolicyVersion changes,
        // rows with an older string read as not accepted, without an update to the table.
        reply.accepted = query.getColumn(0).getInt() != 0 && query.getColumn(4).getString() == kPolicyVersion;
        reply.analytics = query.getColumn(1).getInt() != 0;
        reply.analyticsChosen = query.getColumn(2).getInt() != 0;
        reply.language = query.getColumn(3).getString();
    }
    return reply;
}

// Shows the player's own side: whom they blocked, what they were warned about and what they
// reported. Being blocked or reported by others does not appear.
SafetyReply020 Safety::State(int account, double now) const {
    SafetyReply020 reply;
    reply.ok = true;
    reply.player = account;
    auto& db = store_.Db();
    // The LEFT JOIN keeps a block whose account has no row; COALESCE then gives it an empty name,
    // where a plain join would hide the block.
    SQLite::Statement blocks(db,
                             "SELECT b.blocked, COALESCE(a.name, '') FROM blocks b LEFT JOIN accounts a "
                             "ON a.id = b.blocked WHERE b.player = ? ORDER BY b.created");
    blocks.bind(1, account);
    while (blocks.executeStep())
        reply.blocks.push_back({blocks.getColumn(0).getInt(), blocks.getColumn(1).getString()});
    SQLite::Statement warnings(db, "SELECT id, seen, body, created FROM warnings WHERE account = ? ORDER BY id");
    warnings.bind(1, account);
    while (warnings.executeStep())
        reply.warnings.push_back({warnings.getColumn(0).getInt(), warnings.getColumn(1).getInt(),
                                  warnings.getColumn(2).getString(), warnings.getColumn(3).getDouble()});
    SQLite::Statement reports(db, "SELECT id, kind, status, created FROM reports WHERE reporter = ? ORDER BY id");
    reports.bind(1, account);
    while (reports.executeStep())
        reply.reports.push_back({reports.getColumn(0).getInt(), reports.getColumn(1).getString(),
                                 reports.getColumn(2).getString(), reports.getColumn(3).getDouble()});
    SQLite::Statement suspension(db, "SELECT until, reason FROM suspensions WHERE account = ?");
    suspension.bind(1, account);
    if (suspension.executeStep()) {
        const double until = suspension.getColumn(0).getDouble();
        // A value of 0 or less means a suspension without an end. Otherwise it lasts while until
        // is greater than now: with until at 1000 the player is suspended at 999 and free at 1000,
        // although the row stays in the table.
        if (until <= 0 || until > now) {
            reply.suspended = true;
            reply.suspension = protocol::SafetySanction020{until, suspension.getColumn(1).getString()};
        }
    }
    return reply;
}

HttpReply Safety::PrivacyRecord(const Call& call) const { return Reply(Privacy(call.account)); }
HttpReply Safety::SafetyRecord(const Call& call) const { return Reply(State(call.account, call.now)); }

// The three settings are independent: one request can change the language, the acceptance and the
// analytics choice together, and what it leaves out keeps its stored value.
HttpReply Safety::Preferences(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    // An empty language means no change. The check runs before the write, so a refused language
    // also stops the acceptance and analytics sent with it.
    if (!post.language.empty() &&
        std::find(kInterfaceLanguages.begin(), kInterfaceLanguages.end(), post.language) == kInterfaceLanguages.end())
        throw ApiError(400, "That language is not offered.");
    store_.Write([&](SQLite::Database& db) {
        // The updates below would match nothing for an account without a row, so one is made
        // first; OR IGNORE leaves an existing row as it is.
        Run(db, "INSERT OR IGNORE INTO privacy (account) VALUES (?)", call.account);
        if (!post.language.empty()) {
            SQLite::Statement language(db, "UPDATE privacy SET language = ? WHERE account = ?");
            language.bind(1, post.language);
            language.bind(2, call.account);
            language.exec();
        }
        // The version stored is the server's own, not one sent by the client. A request without
        // accept does not withdraw an earlier acceptance.
        if (post.accept) {
            SQLite::Statement accept(db, "UPDATE privacy SET accepted = 1, policy = ? WHERE account = ?");
            accept.bind(1, std::string(kPolicyVersion));
            accept.bind(2, call.account);
            accept.exec();
        }
        // analytics_chosen separates a refusal from a question not yet answered: a choice of false
        // stores 0 for analytics and 1 for chosen.
        if (post.analyticsChoice)
            Run(db, "UPDATE privacy SET analytics = ?, analytics_chosen = 1 WHERE account = ?", post.analytics ? 1 : 0,
                call.account);
    });
    return Reply(Privacy(call.account));
}

// One path serves both directions: post.blocked true adds the block, false lifts it. Both answer
// with the full safety state.
HttpReply Safety::Block(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    if (post.player <= 0 || post.player == call.account) throw ApiError(400, "Choose another player.");
    if (!accounts_.Profile(post.player)) throw ApiError(404, "That player does not exist.");
    store_.Write([&](SQLite::Database& db) {
        if (post.blocked) {
            // OR IGNORE skips a row that breaks a uniqueness rule instead of raising an error, so
            // blocking the same player again does not fail the request.
            SQLite::Statement block(db, "INSERT OR IGNORE INTO blocks (player, blocked, created) VALUES (?, ?, ?)");
            SQLite::bind(block, call.account, post.player, call.now);
            block.exec();
            // The blocked player's messages leave the updates list along with the conversation.
            Run(db, "DELETE FROM notifications WHERE account = ? AND kind = 'private' AND route = 'Private:' || ?",
                call.account, post.player);
        } else {
            // Lifting a block does not bring back the notifications that were removed when it was
            // set.
            Run(db, "DELETE FROM blocks WHERE player = ? AND blocked = ?", call.account, post.player);
        }
        // What chat may show this player changed: a new scope makes the client drop its list.
        Run(db, "UPDATE accounts SET chat_scope = chat_scope + 1 WHERE id = ?", call.account);
    });
    return Reply(State(call.account, call.now));
}

HttpReply Safety::Report(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    if (std::find(kReportKinds.begin(), kReportKinds.end(), post.kind) == kReportKinds.end())
        throw ApiError(400, "Choose what you are reporting.");
    const auto length = Length(post.reason);
    if (length < 3 || length > 1000) throw ApiError(400, "Describe the problem in 3 to 1000 characters.");
    if (post.nonce.empty() || post.nonce.size() > 64 || post.reference <= 0)
        throw ApiError(400, "The request is not valid.");
    store_.Write([&](SQLite::Database& db) {
        // A nonce that was already claimed ends the write here, and the client still gets ok, so a
        // repeated request adds no second report. The claim comes before the daily count, so such
        // a repeat is not answered with 429 either.
        if (!ClaimNonce(db, call.account, "report", post.nonce, call.now)) return;
        SQLite::Statement today(db, "SELECT COUNT(*) FROM reports WHERE reporter = ? AND created > ?");
        today.bind(1, call.account);
        // The window is the last 86400 seconds, not a calendar day. With 29 reports in it one more
        // passes; with 30 the next is refused.
        today.bind(2, call.now - 86400);
        today.executeStep();
        if (today.getColumn(0).getInt() >= kReportsPerDay)
            throw ApiError(429, "You have sent many reports today. Please try again tomorrow.");
        // Reported content is kept apart, so that deleting it elsewhere does not remove the evidence.
        std::string evidence;
        // Evidence stays empty when the referenced message is gone, and the report is stored all
        // the same.
        if (post.kind == "world" || post.kind == "guild") {
            SQLite::Statement message(db, "SELECT name || ': ' || body FROM messages WHERE id = ?");
            message.bind(1, post.reference);
            if (message.executeStep()) evidence = message.getColumn(0).getString();
        } else if (post.kind == "private") {
            // The recipient condition limits the quote to messages the reporter received. With the
            // id alone, a report could copy a message between two other players.
            SQLite::Statement message(db, "SELECT body FROM private_messages WHERE id = ? AND recipient = ?");
            message.bind(1, post.reference);
            message.bind(2, call.account);
            if (message.executeStep()) evidence = message.getColumn(0).getString();
        }
        SQLite::Statement insert(db,
                                 "INSERT INTO reports (reporter, kind, reference, reason, evidence, created) "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        // The values fill the placeholders from left to right, so their order must follow the
        // column list. The status that State reads is not set here and comes from the table's
        // default.
        SQLite::bind(insert, call.account, post.kind, post.reference, post.reason, evidence, call.now);
        insert.exec();
    });
    SafetyReply020 reply;
    reply.ok = true;
    return Reply(reply);
}

HttpReply Safety::ReadWarning(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    // The account in the condition keeps a player from marking another's warning; that case
    // changes no row and gets the same 404 as an unknown id. SQLite counts matched rows, so
    // marking a warning already seen still succeeds.
    const int changed = store_.Write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE warnings SET seen = 1 WHERE id = ? AND account = ?");
        update.bind(1, post.id);
        update.bind(2, call.account);
        return update.exec();
    });
    if (changed == 0) throw ApiError(404, "That warning does not exist.");
    return Reply(State(call.account, call.now));
}

// Either of the two players can do this alone, and the messages go for both. A pair without
// messages also gets ok, since the number of deleted rows is not checked.
HttpReply Safety::DeleteConversation(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    if (post.confirm != "DELETE") throw ApiError(400, "Type DELETE to confirm.");
    if (post.player <= 0) throw ApiError(400, "Choose a conversation.");
    store_.Write([&](SQLite::Database& db) {
        Run(db,
            "DELETE FROM private_messages WHERE (sender = ?1 AND recipient = ?2) OR (sender = ?2 AND recipient = ?1)",
            call.account, post.player);
        // The updates that announced its messages quote them.
        Run(db,
            "DELETE FROM notifications WHERE kind = 'private' AND ((account = ?1 AND route = 'Private:' || ?2) OR "
            "(account = ?2 AND route = 'Private:' || ?1))",
            call.account, post.player);
    });
    SafetyReply020 reply;
    reply.ok = true;
    return Reply(reply);
}

// First step of erasure: exchanges the password for a short-lived challenge that Delete accepts in
// its place.
HttpReply Safety::Challenge(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    if (!accounts_.PasswordMatches(call.account, post.password, call.http.peer, call.now))
        throw ApiError(403, "The password is not right.");
    // The 24 random bytes become 48 hex characters, which can travel in JSON as plain text.
    const std::string raw = base::RandomBytes(24);
    const std::string challenge = base::HexEncode({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
    store_.Write([&](SQLite::Database& db) {
        // Removing the earlier challenge leaves the newest one as the account's single valid one.
        Run(db, "DELETE FROM deletion_challenges WHERE account = ?", call.account);
        SQLite::Statement insert(db, "INSERT INTO deletion_challenges (hash, account, expires) VALUES (?, ?, ?)");
        // The table gets the hash and the reply carries the string itself, so the stored row
        // cannot be sent back as a challenge. It lapses after 600 seconds.
        SQLite::bind(insert, base::Sha256Hex(challenge), call.account, call.now + kChallengeSeconds);
        insert.exec();
    });
    SafetyReply020 reply;
    reply.ok = true;
    reply.challenge = challenge;
    return Reply(reply);
}

HttpReply Safety::Delete(const Call& call) const {
    const auto post = call.Body<SafetyPost020>();
    if (post.confirm != "DELETE") throw ApiError(400, "Type DELETE to confirm.");
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement challenge(db,
                                    "SELECT 1 FROM deletion_challenges WHERE hash = ? AND account = ? AND expires > ?");
        // The hash, the account and the time must all fit: a challenge issued to another account
        // does not match, and one made at 1000 stops working at 1600.
        SQLite::bind(challenge, base::Sha256Hex(post.challenge), call.account, call.now);
        // An empty challenge is refused before the query is stepped. The check and the erasure
        // share one write, so nothing comes between them.
        if (post.challenge.empty() || !challenge.executeStep())
            throw ApiError(403, "Verify your identity again before deleting the account.");
        EraseAccount(db, call.account);
    });
    SafetyReply020 reply;
    reply.ok = true;
    reply.deleted = true;
    return Reply(reply);
}

// EraseAccount runs one statement per entry, in this order. A new table that stores an account id
// without a cascade needs an entry here, or its rows outlive the account.
const std::vector<Safety::AccountColumn>& Safety::AccountColumns() {
    static const std::vector<AccountColumn> columns = {
        {"backups", "owner"},
        {"upload_chunks", "owner"},
        {"nonces", "account"},
        {"blocks", "blocked"},
        {"boss_damage", "account"},
        {"boss_rewards", "account"},
        {"realm_gift_claims", "account"},
        {"march_report_readers", "account"},
        {"march_squads", "account"},
        {"marches", "owner"},
        {"private_messages", "sender"},
        {"private_messages", "recipient"},
        {"guilds", "owner", true},  // passed on first; a guild with nobody left to lead ends
        {"messages", "player", true},
        {"climb_firsts", "player", true},
        {"reports", "reporter", true},
    };
    return columns;
}

// Opens no write of its own, so the caller must wrap it in one, as Delete does. The order matters:
// the steps that find rows by the account's id or email come before those that clear them. In the
// rally update, json(value) keeps each remaining squad a JSON object; without it the array would
// hold quoted strings.
void Safety::EraseAccount(SQLite::Database& db, int account) {
    // A guild it leads passes to its longest-standing other member, or ends.
    SQLite::Statement led(db, "SELECT id FROM guilds WHERE owner = ?");
    led.bind(1, account);
    while (led.executeStep()) {
        const int guild = led.getColumn(0).getInt();
        // The account is still a member at this point, so it has to be excluded by id or it could
        // inherit its own guild.
        SQLite::Statement heir(db,
                               "SELECT player FROM guild_members WHERE guild = ? AND player <> ? "
                               "ORDER BY joined ASC LIMIT 1");
        heir.bind(1, guild);
        heir.bind(2, account);
        if (heir.executeStep()) {
            Run(db, "UPDATE guilds SET owner = ? WHERE id = ?", heir.getColumn(0).getInt(), guild);
            // The new owner's member row is raised along with the guild's owner column, so the two
            // agree.
            Run(db, "UPDATE guild_members SET rank = 3 WHERE player = ?", heir.getColumn(0).getInt());
        } else {
            Run(db, "DELETE FROM guilds WHERE id = ?", guild);
        }
    }
    // Its squads leave the rallies of others that are still on their way; its own marches end.
    Run(db,
        "UPDATE marches SET squads = (SELECT json_group_array(json(value)) FROM json_each(marches.squads) "
        "WHERE json_extract(value, '$.account') <> ?1) WHERE resolved = 0 AND owner <> ?1 AND EXISTS "
        "(SELECT 1 FROM json_each(marches.squads) WHERE json_extract(value, '$.account') = ?1)",
        account);
    // This concerns raids by others against this account, which stay under a neutral name; the
    // account's own marches are deleted in the loop below.
    Run(db, "UPDATE marches SET target_name = 'Former keeper' WHERE kind = 'raid' AND target = ?", account);
    // Must come before the loop, which sets messages.player to 0; after that this condition would
    // no longer find the rows.
    Run(db, "UPDATE messages SET name = 'Former keeper' WHERE player = ?", account);
    // These are notifications held by other players that lead to a conversation with this account.
    // For account 42 the route is 'Private:42'.
    Run(db, "DELETE FROM notifications WHERE kind = 'private' AND route = 'Private:' || ?", account);
    // The email is read from the accounts row, so this has to run before that row is deleted.
    Run(db, "DELETE FROM sign_in_failures WHERE email = (SELECT email FROM accounts WHERE id = ?)", account);
    for (const auto& [table, column, kept] : AccountColumns()) {
        const std::string where = " WHERE " + std::string(column) + " = ?";
        // Table and column names cannot be bound as parameters, so they are joined into the text;
        // they come from the fixed list, not from a request. The messages entry, which is kept,
        // gives "UPDATE messages SET player = 0 WHERE player = ?".
        const std::string sql = kept ? "UPDATE " + std::string(table) + " SET " + std::string(column) + " = 0" + where
                                     : "DELETE FROM " + std::string(table) + where;
        Run(db, sql.c_str(), account);
    }
    Run(db, "DELETE FROM accounts WHERE id = ?", account);  // sign-ins, membership, privacy... cascade
}

}  // namespace server
