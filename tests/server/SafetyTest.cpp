/*
 * Checks a live test server on privacy choices, player blocking, reports and account erasure. Most
 * tests register players, post JSON with a player's token and read the result back through another
 * request, so they see what a client would see. Where a request can't set up or show the state,
 * they reach into the running server through `game`, for its database, clock and account book. The
 * erasure tests build on each other's idea: one walks the deletion requests, one watches the ids,
 * and one compares the live database schema with the list of columns that erasure handles.
 */
#include "ServerFixture.h"
#include "protocol/Cloud.h"
#include "protocol/Community.h"
#include "protocol/Safety.h"
#include "server/Store.h"
#include "server/safety/Safety.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using protocol::SafetyPost020;
using protocol::SafetyReply020;
using testing_support::ServerTest;

// Adds two shorthands for the safety message types to the server fixture. Both sign the request
// with the given token, which decides the player it acts for.
class SafetyTest : public ServerTest {
protected:
    // Returns the raw reply, so a test can check a refusal's status as well as a body. Fields that
    // a caller leaves out of the post keep their defaults.
    testing_support::LoopbackReply Send(const std::string& path, const SafetyPost020& post, const std::string& token) {
        const std::string body = base::ToJson(post);
        return testing_support::Fetch(api + path, &body, token);
    }
    // Parses the body without looking at the status, so it suits reads that are expected to
    // succeed.
    SafetyReply020 Read(const std::string& path, const std::string& token) {
        return base::FromJson<SafetyReply020>(Get(path, token).body);
    }
};

TEST_F(SafetyTest, PreferencesChangeOnlyWhatTheyAskFor) {
    const auto mira = Register("Mira", "mira@example.org");
    auto privacy = Read("/privacy", mira.token);
    EXPECT_FALSE(privacy.accepted);
    EXPECT_FALSE(privacy.analyticsChosen);
    // Sends analytics without analyticsChoice: the language must change while the analytics value
    // is ignored.
    ASSERT_EQ(Send("/privacy/preferences", {.language = "fr", .analytics = true}, mira.token).status, 200);
    privacy = Read("/privacy", mira.token);
    EXPECT_EQ(privacy.language, "fr");
    EXPECT_FALSE(privacy.analytics);  // taken only with the choice flag
    // Leaves the language out. The "fr" set above must survive, which shows that an absent field
    // doesn't reset a stored one.
    Send("/privacy/preferences", {.accept = true, .analytics = true, .analyticsChoice = true}, mira.token);
    privacy = Read("/privacy", mira.token);
    EXPECT_TRUE(privacy.accepted);
    EXPECT_TRUE(privacy.analytics);
    EXPECT_TRUE(privacy.analyticsChosen);
    EXPECT_EQ(privacy.language, "fr");
    // A language the server doesn't know is refused with 400 instead of being stored.
    EXPECT_EQ(Send("/privacy/preferences", {.language = "xx"}, mira.token).status, 400);
}

TEST_F(SafetyTest, BlockingHidesChatAndChangesTheScope) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    // The message is posted before the block, so the later read proves that blocking hides
    // messages that already exist, not just new ones.
    Post("/messages", {.channel = "world", .body = "hello", .nonce = base::NewGuid()}, owen.token);
    const auto before = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", mira.token).body);
    ASSERT_EQ(before.messages.size(), 1u);
    const auto blocked = Send("/safety/block", {.player = owen.profile->id, .blocked = true}, mira.token);
    ASSERT_EQ(blocked.status, 200) << blocked.body;
    EXPECT_EQ(base::FromJson<SafetyReply020>(blocked.body).blocks.at(0).name, "Owen");
    const auto after = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", mira.token).body);
    EXPECT_TRUE(after.messages.empty());
    // The scope has to differ once the visible set of messages does. It is compared for inequality
    // alone, so its format is free to change.
    EXPECT_NE(after.messageScope, before.messageScope);
    // Blocking oneself is refused with 400.
    EXPECT_EQ(Send("/safety/block", {.player = mira.profile->id, .blocked = true}, mira.token).status, 400);
    // The same path undoes a block when `blocked` is false, and the entry leaves the list.
    Send("/safety/block", {.player = owen.profile->id, .blocked = false}, mira.token);
    EXPECT_TRUE(Read("/safety", mira.token).blocks.empty());
}

TEST_F(SafetyTest, ReportsAreKeptOncePerNonce) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const std::string nonce = base::NewGuid();
    // Both rounds send the same nonce and both must answer 200, so a client that lost the first
    // reply can retry. The count below shows that one report was stored.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            Send("/safety/report",
                 {.reference = owen.profile->id, .kind = "profile", .reason = "rude name", .nonce = nonce}, mira.token)
                .status,
            200);
    EXPECT_EQ(Read("/safety", mira.token).reports.size(), 1u);
    // A day holds a limited number of reports; a repeat is not one more.
    game->Storage().Db().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(server::Safety::kReportsPerDay - 1) +
        ") INSERT INTO reports (reporter, kind, reference, reason, created) SELECT " +
        std::to_string(mira.profile->id) + ", 'profile', 1, 'spam', " + std::to_string(game->Clock().Now() - 60) +
        " FROM n");
    // Kept in a variable because it is sent twice: refused now with 429, accepted once the day has
    // passed.
    const SafetyPost020 another{.reference = owen.profile->id, .kind = "profile", .reason = "rude name",
                                .nonce = base::NewGuid()};
    EXPECT_EQ(Send("/safety/report", another, mira.token).status, 429);
    // Has the first report's nonce but a different reason. It is still a repeat, so the nonce
    // decides and not the text, and it gets 200 even though the day is full.
    const SafetyPost020 repeat{.reference = owen.profile->id, .kind = "profile", .reason = "rude", .nonce = nonce};
    EXPECT_EQ(Send("/safety/report", repeat, mira.token).status, 200) << "a repeat";
    // Moves the server's clock by 86400 seconds, one day, so the reports made so far no longer
    // count against the limit.
    game->Clock().Set(game->Clock().Now() + 86400);
    EXPECT_EQ(Send("/safety/report", another, mira.token).status, 200);
    EXPECT_EQ(
        Send("/safety/report", {.reference = 1, .kind = "profile", .reason = "x", .nonce = base::NewGuid()}, mira.token)
            .status,
        400);
    // An unknown kind gets 400, which a client can tell apart from the 429 of a full day.
    EXPECT_EQ(Send("/safety/report", {.reference = 1, .kind = "elsewhere", .reason = "rude", .nonce = base::NewGuid()},
                   mira.token)
                  .status,
              400);
}

TEST_F(SafetyTest, DeletionNeedsAFreshChallengeAndErasesTheAccount) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    // Mira founds the guild and so owns it. Owen joins with the invite from her profile, which
    // leaves a member to take over when she is gone.
    Post("/guild/create", {.name = "Moonwardens"}, mira.token);
    const auto code = base::FromJson<protocol::ChatReply>(Get("/profile", mira.token).body).profile->guild->invite;
    Post("/guild/join", {.code = code}, owen.token);
    Post("/messages", {.channel = "world", .body = "bye", .nonce = base::NewGuid()}, mira.token);

    // The confirming word is right here, so the 403 comes from the challenge, which the server
    // hasn't issued.
    EXPECT_EQ(Send("/privacy/delete", {.confirm = "DELETE", .challenge = "guess"}, mira.token).status, 403);
    // A valid token isn't enough to get a challenge; the account's password is needed too.
    EXPECT_EQ(Send("/privacy/delete-challenge", {.password = "wrong-pass"}, mira.token).status, 403);
    const auto challenge =
        base::FromJson<SafetyReply020>(Send("/privacy/delete-challenge", {.password = "moonlit-pass"}, mira.token).body)
            .challenge;
    ASSERT_FALSE(challenge.empty());
    // The confirming word is case-sensitive. This failed try must not use up the challenge, since
    // the next request succeeds with the same one.
    EXPECT_EQ(Send("/privacy/delete", {.confirm = "delete", .challenge = challenge}, mira.token).status, 400);
    const auto deleted = Send("/privacy/delete", {.confirm = "DELETE", .challenge = challenge}, mira.token);
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_TRUE(base::FromJson<SafetyReply020>(deleted.body).deleted);

    // The token stops working along with the account, and the next line shows that the old email
    // and password no longer sign in.
    EXPECT_EQ(Get("/profile", mira.token).status, 401);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 401);
    const auto owenNow = base::FromJson<protocol::ChatReply>(Get("/profile", owen.token).body).profile;
    // Ownership passed to the remaining member, so the guild isn't left with an owner who doesn't
    // exist.
    EXPECT_EQ(owenNow->guild->owner, owen.profile->id);
    const auto world = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", owen.token).body);
    ASSERT_EQ(world.messages.size(), 1u);
    // The message stays in the shared channel under player 0 and without the old name, so others
    // keep their history but can't see who wrote it.
    EXPECT_EQ(world.messages[0].player, 0);
    EXPECT_NE(world.messages[0].name, "Mira");
}

// Deleting the newest account used to hand its id, and with it rows it left behind, to the next player to sign up.
TEST_F(SafetyTest, AnErasedAccountsIdIsNeverHandedOutAgain) {
    // SQLite without AUTOINCREMENT gives a new row the largest id in the table plus one. If Mira
    // held the highest id, say 5, erasing her would give 5 to the next player, together with rows
    // still stored under it.
    const auto mira = Register("Mira", "mira@example.org");
    const std::string encoded =
        base::Base64Encode(base::ToJson(protocol::ProgressUpload{.device = "desk", .nonce = "n1"}));
    // Rounds up to whole chunks of 2600 characters: 2600 characters give 5199 / 2600 = 1 chunk,
    // 2601 give 5200 / 2600 = 2. Parts count from 0, and the last one may be shorter.
    const int total = static_cast<int>((encoded.size() + 2599) / 2600);
    for (int part = 0; part < total; ++part) {
        const std::string slice =
            base::ToJson(protocol::UploadChunk{.id = "ab",
                                               .body = encoded.substr(static_cast<std::size_t>(part) * 2600, 2600),
                                               .part = part,
                                               .total = total});
        ASSERT_EQ(testing_support::Fetch(api + "/transfer/chunk", &slice, mira.token).status, 200);
    }
    // The digest covers the Base64 text that was cut into chunks, not the JSON inside it. The id
    // must match the chunks' id, and the path says which request the joined upload is meant for.
    const std::string finish = base::ToJson(
        protocol::UploadFinish{.id = "ab", .digest = base::Sha256Hex(encoded), .path = "/progress/upload"});
    ASSERT_EQ(testing_support::Fetch(api + "/transfer/finish", &finish, mira.token).status, 200);
    // Makes sure there is stored progress to leak. Without it, the empty progress checked for the
    // next players would prove nothing.
    ASSERT_TRUE(base::FromJson<protocol::ProgressReply>(Get("/progress", mira.token).body).state);
    const auto challenge =
        base::FromJson<SafetyReply020>(Send("/privacy/delete-challenge", {.password = "moonlit-pass"}, mira.token).body)
            .challenge;
    ASSERT_EQ(Send("/privacy/delete", {.confirm = "DELETE", .challenge = challenge}, mira.token).status, 200);

    // The first round registers on the server that did the erasing, the second after a restart, so
    // the id counter must be kept in the database and not just in memory. The round number keeps
    // the two emails distinct.
    for (int restart = 0; restart < 2; ++restart) {  // also once the server has started again
        const auto next = Register("Nia" + std::to_string(restart), "nia" + std::to_string(restart) + "@example.org");
        EXPECT_GT(next.profile->id, mira.profile->id);
        const auto progress = base::FromJson<protocol::ProgressReply>(Get("/progress", next.token).body);
        EXPECT_FALSE(progress.state);
        EXPECT_EQ(progress.revision, 0);
        // The old server is destroyed before Start makes the next one, so the two don't run side
        // by side.
        game.reset();
        Start();
    }
}

// A database made before ids were kept from reuse keeps every account and every row that refers to one, and its
// counter starts past the ids that rows still name, also that of an account erased before the step.
TEST_F(SafetyTest, AnOlderDatabaseKeepsItsAccountsAndReusesNoId) {
    // The fixture's server already made a current database. It is stopped and its folder emptied
    // so that an older one can be built by hand in its place.
    game.reset();
    base::files::DeleteTree(folder);
    base::files::MakeFolders(folder);
    const auto& steps = server::Store::Schema();
    // Finds the step that rebuilds the accounts table by a name in its SQL, not by a fixed
    // position, so steps may be added around it. Renaming that table in the schema means changing
    // this text too.
    const auto rebuild = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.find("accounts_rebuilt") != std::string::npos;
    });
    ASSERT_NE(rebuild, steps.end());
    {
        // The enclosing block closes this connection before Start opens the same file.
        SQLite::Database old((folder / "quillmoor.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec("PRAGMA foreign_keys=ON");
        for (auto step = steps.begin(); step != rebuild; ++step) old.exec(*step);
        // Records how many steps have run, so that the server goes on with the rebuild. If the
        // rebuild is at index 5, steps 0 to 4 have run and the version is 5.
        old.exec("PRAGMA user_version = " + std::to_string(rebuild - steps.begin()));
        old.exec(
            "INSERT INTO accounts (id, email, name, created) VALUES (1, 'mira@example.org', 'Mira', 0), "
            "(2, 'owen@example.org', 'Owen', 0), (3, 'gone@example.org', 'Gone', 0)");
        // Tokens are stored as hashes. Storing the hash of a known text lets the request below
        // sign in as Mira without registering.
        old.exec("INSERT INTO tokens (hash, account, created) VALUES ('" + base::Sha256Hex("mira-token") + "', 1, 0)");
        old.exec("INSERT INTO privacy (account, accepted) VALUES (2, 1)");
        old.exec(
            "INSERT INTO backups (owner, revision, device, nonce, updated, state) VALUES (3, 1, 'd', 'n', 0, '{}')");
        // Account 3 goes before the rebuild runs, which sets up the case of an id that was used
        // once but is no longer in the accounts table.
        old.exec("DELETE FROM accounts WHERE id = 3");
    }
    Start();
    EXPECT_EQ(Get("/profile", "mira-token").status, 200) << "sign-ins survive the rebuild";
    auto& db = game->Storage().Db();
    // Rows that refer to an account are at risk in a rebuild: with foreign keys on, SQLite's DROP
    // TABLE first deletes the table's rows, which sets off their cascades.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM privacy WHERE account = 2").getInt(), 1);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM accounts WHERE id = 3").getInt(), 0);
    EXPECT_NE(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'accounts'").getString().find("AUTOINCREMENT"),
              std::string::npos);
    // SQLite keeps this setting per connection, so this checks the connection the server really
    // uses. If it were left off, later deletions would not cascade.
    EXPECT_EQ(db.execAndGet("PRAGMA foreign_keys").getInt(), 1);
    const auto next = Register("Nia", "nia@example.org");
    // Accounts 1 and 2 are left, so a counter started from that table alone would give 3, the id
    // the backup was stored under. The new id must be past it.
    EXPECT_GT(next.profile->id, 3);
    EXPECT_FALSE(base::FromJson<protocol::ProgressReply>(Get("/progress", next.token).body).state);
}

// Every column of the live schema that names an account, by a reference to `accounts` or by its name.
struct NamingColumn {
    std::string table, column;
    // True when the column refers to `accounts` with ON DELETE CASCADE, so that deleting the
    // account removes the row without further code.
    bool cascades = false;
};

// Reads the schema from the database itself, so a new table is picked up without a change here. A
// column counts if it is a cascading reference to `accounts`, whatever its name, or if it has one
// of the names below. A new name for an account column has to be added to that set.
std::vector<NamingColumn> ColumnsNamingAnAccount(SQLite::Database& db) {
    static const std::set<std::string> kNames = {"account", "player",    "owner",  "reporter",
                                                 "sender",  "recipient", "blocked"};
    std::vector<std::string> tables;
    // Leaves out `accounts`, which holds the id itself, and `sqlite_sequence`, SQLite's own table
    // of AUTOINCREMENT counters.
    SQLite::Statement list(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('accounts', "
                           "'sqlite_sequence') ORDER BY name");
    while (list.executeStep()) tables.push_back(list.getColumn(0).getString());
    std::vector<NamingColumn> found;
    for (const auto& table : tables) {
        std::set<std::string> cascading;
        SQLite::Statement keys(db, "SELECT \"from\", \"table\", on_delete FROM pragma_foreign_key_list(?)");
        keys.bind(1, table);
        while (keys.executeStep())
            if (keys.getColumn(1).getString() == "accounts" && keys.getColumn(2).getString() == "CASCADE")
                cascading.insert(keys.getColumn(0).getString());
        SQLite::Statement columns(db, "SELECT name FROM pragma_table_info(?)");
        columns.bind(1, table);
        while (columns.executeStep()) {
            const std::string column = columns.getColumn(0).getString();
            if (cascading.contains(column) || kNames.contains(column))
                found.push_back({table, column, cascading.contains(column)});
        }
    }
    return found;
}

// Erasure reaches every row of every table that names the account: each such column either goes with the account
// by its reference, or erasure names it. A row is made for each of them, and afterwards none holds the erased id,
// while shared history stays under id 0. A new table that names accounts fails here until erasure handles it.
TEST_F(SafetyTest, ErasureLeavesNoRowThatNamesTheAccount) {
    auto& db = game->Storage().Db();
    const auto columns = ColumnsNamingAnAccount(db);
    // Guards against a search that finds too little: with an empty list, the loops below would
    // pass without checking anything.
    ASSERT_GT(columns.size(), 40u);
    const auto& erased = server::Safety::AccountColumns();
    const auto listed = [&](const NamingColumn& c) {
        return std::find_if(erased.begin(), erased.end(),
                            [&](const auto& e) { return e.table == c.table && e.column == c.column; }) != erased.end();
    };
    // Compares the schema with erasure's list before any row exists, so a failure names the column
    // that nobody handles.
    for (const auto& column : columns)
        EXPECT_TRUE(column.cascades || listed(column))
            << column.table << "." << column.column << " names an account, but erasure leaves it";

    const int victim = game->AccountBook().Create("Mira", "mira@example.org", "", 0).first;
    const int bystander = game->AccountBook().Create("Owen", "owen@example.org", "", 0).first;
    // One row a column, holding the erased id there and made-up values elsewhere.
    db.exec("PRAGMA foreign_keys=OFF");
    // The first value used is 5000001, and each further one is higher, so made-up values don't
    // clash in unique columns or match the two small account ids. Foreign keys are off meanwhile
    // because these numbers refer to no real rows.
    long long filler = 5'000'000;
    for (const auto& naming : columns) {
        std::vector<std::string> names, values;
        SQLite::Statement info(db, "SELECT name, type FROM pragma_table_info(?)");
        info.bind(1, naming.table);
        while (info.executeStep()) {
            const std::string name = info.getColumn(0).getString(), type = info.getColumn(1).getString();
            names.push_back("\"" + name + "\"");
            const auto n = std::to_string(++filler);
            // The column under test gets the erased id; the others get filler by declared type.
            // Text is a small JSON object such as {"x":5000001}, so it still parses where a column
            // is read as JSON. A table with two naming columns gets two rows, one for each.
            values.push_back(name == naming.column ? std::to_string(victim)
                             : type == "TEXT"      ? "'{\"x\":" + n + "}'"
                             : type == "BLOB"      ? "x'00'"
                                                   : n);
        }
        const auto join = [](const std::vector<std::string>& items) {
            std::string text;
            for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
            return text;
        };
        db.exec("INSERT INTO " + naming.table + " (" + join(names) + ") VALUES (" + join(values) + ")");
    }
    // A rally of another player that the erased one's squad had joined.
    db.exec(
        "INSERT INTO marches (kind, owner, guild, target, ax, ay, dx, dy, created, arrival, squads) VALUES "
        "('rally', " +
        std::to_string(bystander) + ", 0, 0, 0, 0, 0, 0, 0, 1, '[{\"account\":" + std::to_string(victim) +
        "},{\"account\":" + std::to_string(bystander) + "}]')");
    // Has to be on again before the erasure, since SQLite runs no cascades while it is off.
    db.exec("PRAGMA foreign_keys=ON");

    game->Storage().Write([&](SQLite::Database& write) { server::Safety::EraseAccount(write, victim); });
    // The check by effect: whether the row was deleted or its column rewritten, the old id must be
    // gone from that column.
    for (const auto& naming : columns) {
        SQLite::Statement left(db, "SELECT COUNT(*) FROM " + naming.table + " WHERE \"" + naming.column + "\" = ?");
        left.bind(1, victim);
        ASSERT_TRUE(left.executeStep());
        EXPECT_EQ(left.getColumn(0).getInt(), 0) << naming.table << "." << naming.column;
    }
    // Columns marked as kept must still have a row, now under id 0, so deleting the shared rows
    // would fail here. `guilds` is left out because a guild's owner can pass to another member, as
    // in the deletion test above.
    for (const auto& kept : erased)
        if (kept.kept && kept.table != "guilds") {
            SQLite::Statement anonymous(
                db, "SELECT COUNT(*) FROM " + std::string(kept.table) + " WHERE " + std::string(kept.column) + " = 0");
            ASSERT_TRUE(anonymous.executeStep());
            EXPECT_GE(anonymous.getColumn(0).getInt(), 1) << kept.table << " keeps its shared history";
        }
    // The erased id was inside the JSON of another player's row, where the column checks can't see
    // it. The rally must stay with just the bystander's squad. The comparison is on exact text, so
    // a change in how the JSON is written also fails here.
    SQLite::Statement rally(db, "SELECT squads FROM marches WHERE owner = ?");
    rally.bind(1, bystander);
    ASSERT_TRUE(rally.executeStep());
    EXPECT_EQ(rally.getColumn(0).getString(), "[{\"account\":" + std::to_string(bystander) + "}]");
}

TEST_F(SafetyTest, DeletedAndBlockedConversationsLeaveNoPreviewInTheUpdates) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto kai = Register("Kai", "kai@example.org");
    // Each message gets a new nonce, so none is taken for a repeat. A failed ASSERT leaves just
    // this lambda, and the test goes on after it.
    const auto message = [&](const protocol::ChatReply& from, const protocol::ChatReply& to, const std::string& body) {
        const std::string json =
            base::ToJson(protocol::CommunityPost{.player = to.profile->id, .body = body, .nonce = base::NewGuid()});
        ASSERT_EQ(testing_support::Fetch(api + "/private/send", &json, from.token).status, 200);
    };
    // Collects the message texts a player would see in the live updates, in the order the server
    // sends them.
    const auto updates = [&](const protocol::ChatReply& who) {
        const auto live = base::FromJson<protocol::CommunityReply>(Get("/live", who.token).body);
        std::vector<std::string> bodies;
        for (const auto& n : *live.notifications) bodies.push_back(n.body);
        return bodies;
    };
    message(mira, owen, "My gate code is 4417");
    message(owen, mira, "Thanks");
    message(kai, owen, "Meet me at the well");
    // Owen has one update from Mira and one from Kai; his own "Thanks" belongs to Mira's updates.
    ASSERT_EQ(updates(owen).size(), 2u);

    ASSERT_EQ(Send("/private/delete", {.player = mira.profile->id, .confirm = "DELETE"}, owen.token).status, 200);
    EXPECT_EQ(updates(owen), std::vector<std::string>{"Meet me at the well"});
    // Owen deleted the conversation, yet his "Thanks" also leaves Mira's updates: the previews go
    // on both sides.
    EXPECT_TRUE(updates(mira).empty());
    // Blocking a player takes their messages out of the blocker's updates.
    message(mira, kai, "Hello Kai");
    ASSERT_EQ(Send("/safety/block", {.player = mira.profile->id, .blocked = true}, kai.token).status, 200);
    EXPECT_TRUE(updates(kai).empty());

    // An erased account's messages go from the others' updates too.
    game->Storage().Write([&](SQLite::Database& db) { server::Safety::EraseAccount(db, kai.profile->id); });
    // Kai's "Meet me at the well" was the one update Owen had left, so the list is now empty.
    EXPECT_TRUE(updates(owen).empty());
}

}  // namespace
