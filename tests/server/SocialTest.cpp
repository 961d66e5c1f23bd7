/*
 * Drives a running game server through its requests and checks what players get back from chat,
 * guilds, guild gifts and suspensions. Tests register players, post and get with their tokens, and
 * read the reply bodies through Parse. Where no request can bring about a state, they write to the
 * server's own database or close the server, edit or build the file as an older version held it,
 * and start again so that opening upgrades it. The order matters there: the server is closed
 * before its file is touched, and the test's own connection is closed before Start.
 */
#include "ServerFixture.h"
#include "protocol/Realm.h"
#include "server/Store.h"
#include "server/safety/Safety.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <thread>

namespace {

using protocol::ChatReply;
using protocol::ChatRequest;
using testing_support::ServerTest;

// Reads the body alone. The status is lost here, so a test that depends on it has to check the
// reply before parsing.
ChatReply Parse(const testing_support::LoopbackReply& reply) { return base::FromJson<ChatReply>(reply.body); }

// Pages are cut from 105 lines, five more than one reply holds, so that both the full page and the
// remainder have a known size.
TEST_F(ServerTest, WorldChatPagesDeltasAndScopes) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    for (int i = 0; i < 105; ++i) {
        game->Clock().Skip(10);  // as a person types, below the allowance of chat lines
        // The body is sent with a space on either side and comes back as "hello 104", so the
        // server trims it. Each line has a nonce of its own, as a repeated one would not be
        // stored.
        ASSERT_EQ(Post("/messages",
                       {.channel = "world", .body = " hello " + std::to_string(i) + " ", .nonce = base::NewGuid()},
                       mira.token)
                      .status,
                  200);
    }
    // With neither a delta nor a position asked for, the reply holds the newest 100 lines, oldest
    // first: "hello 5" to "hello 104".
    const auto full = Parse(Get("/messages?channel=world", owen.token));
    ASSERT_EQ(full.messages.size(), 100u);
    EXPECT_EQ(full.messages.back().body, "hello 104");
    EXPECT_LT(full.messages.front().id, full.messages.back().id);
    EXPECT_FALSE(full.delta);
    ASSERT_TRUE(full.profile);

    // The front of the full page is "hello 5", so asking for what came before it leaves "hello 0"
    // to "hello 4", five lines. The line named by "before" is not sent again.
    const auto older =
        Parse(Get("/messages?channel=world&before=" + std::to_string(full.messages.front().id), owen.token));
    EXPECT_EQ(older.messages.size(), 5u);
    EXPECT_EQ(older.messageScope, full.messageScope);

    const std::string nonce = base::NewGuid();
    for (int i = 0; i < 2; ++i)  // a repeated nonce posts once
        Post("/messages", {.channel = "world", .body = "late", .nonce = nonce}, owen.token);
    // A delta hands back the scope of the earlier reply together with its last id. The scope still
    // fits, so just the lines after that id come, and the single "late" shows that the second post
    // of the nonce stored nothing.
    const auto delta = Parse(Get("/messages?channel=world&delta=1&after=" + std::to_string(full.messages.back().id) +
                                     "&scope=" + full.messageScope,
                                 owen.token));
    EXPECT_TRUE(delta.delta);
    ASSERT_EQ(delta.messages.size(), 1u);
    EXPECT_EQ(delta.messages[0].name, "Owen");

    // A scope that is not the reader's current one makes the position meaningless. The server then
    // sends a whole page and sets resetMessages, which tells the client to drop the lines it holds
    // instead of appending.
    const auto otherScope = Parse(Get("/messages?channel=world&delta=1&after=0&scope=guild:7.0", owen.token));
    EXPECT_TRUE(otherScope.resetMessages);
    EXPECT_EQ(otherScope.messages.size(), 100u);

    // Length is judged after trimming: three spaces leave an empty line, which is refused like one
    // of 281 characters.
    EXPECT_EQ(Post("/messages", {.channel = "world", .body = "   ", .nonce = base::NewGuid()}, owen.token).status, 400);
    EXPECT_EQ(
        Post("/messages", {.channel = "world", .body = std::string(281, 'x'), .nonce = base::NewGuid()}, owen.token)
            .status,
        400);
    // Owen has no guild yet, so the channel is forbidden to him (403), whereas a negative position
    // is a malformed request (400).
    EXPECT_EQ(Post("/messages", {.channel = "guild", .body = "hi", .nonce = base::NewGuid()}, owen.token).status, 403);
    EXPECT_EQ(Get("/messages?channel=world&after=-4&delta=1", owen.token).status, 400);
}

// Follows one guild from founding to its end. The steps build on each other: approval must be
// switched on before Owen applies, and he must be accepted before he can chat, be promoted and
// inherit.
TEST_F(ServerTest, GuildFoundJoinShareAndHandOverLeadership) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto created = Post("/guild/create", {.name = " Moonwardens ", .code = " Moonwardens "}, mira.token);
    ASSERT_EQ(created.status, 200) << created.body;
    // Copies the guild out of the parsed reply, which is gone at the end of the statement; a
    // reference into it would dangle. Later steps need its invite and name.
    const auto guild = *Parse(created).profile->guild;
    EXPECT_EQ(guild.name, "Moonwardens");
    EXPECT_EQ(guild.invite.size(), 10u);
    EXPECT_EQ(guild.owner, mira.profile->id);
    // Names are compared without regard to case, so "moonwardens" collides with "Moonwardens". The
    // line break in the next name makes it invalid, not taken.
    EXPECT_EQ(Post("/guild/create", {.name = "moonwardens"}, owen.token).status, 409);
    EXPECT_EQ(Post("/guild/create", {.name = "Moon\nwardens"}, owen.token).status, 400);

    const auto found = Parse(Get("/guild/browse?q=moon&offset=0", owen.token));
    ASSERT_EQ(found.guilds.size(), 1u);
    EXPECT_EQ(found.guilds[0].leader, "Mira");
    EXPECT_EQ(Get("/guild/preview?code=NOPE", owen.token).status, 404);
    EXPECT_EQ(Parse(Get("/guild/preview?code=" + guild.invite, owen.token)).publicGuild->size, 1);
    // A guild's world rank is its place among all guilds, in a narrowed search and on its card alike.
    const auto kai = Register("Kai", "kai@example.org");
    // Neither founder has gained any power, so the two guilds tie and age decides. Lanternfolk
    // keeps rank 2 even in a search that lists it alone, which a rank counted within the results
    // would get wrong.
    const auto second = *Parse(Post("/guild/create", {.name = "Lanternfolk"}, kai.token)).profile->guild;
    const auto narrowed = Parse(Get("/guild/browse?q=Lantern&offset=0", owen.token));
    ASSERT_EQ(narrowed.guilds.size(), 1u);
    EXPECT_EQ(narrowed.guilds[0].rank, 2) << "equal power: the older guild ranks first";
    EXPECT_EQ(Parse(Get("/guild/preview?code=" + second.invite, owen.token)).publicGuild->rank, 2);
    EXPECT_EQ(Parse(Get("/guild/preview?code=" + guild.invite, owen.token)).publicGuild->rank, 1);

    // The same settings are sent twice, first by Owen and then by the leader, so the sender alone
    // accounts for the 403.
    EXPECT_EQ(Post("/guild/settings",
                   {.name = "Moonwardens",
                    .body = "Welcome!",
                    .tag = "MOON",
                    .language = "English",
                    .badge = 2,
                    .minimum = 1,
                    .approval = true},
                   owen.token)
                  .status,
              403);
    ASSERT_EQ(Post("/guild/settings",
                   {.name = "Moonwardens",
                    .body = "Welcome!",
                    .tag = "MOON",
                    .language = "English",
                    .badge = 2,
                    .minimum = 1,
                    .approval = true},
                   mira.token)
                  .status,
              200);
    // The settings just stored ask for approval, so a join with a valid code becomes a request:
    // the reply says pending and Owen's profile still has no guild until the leader accepts.
    const auto applied = Parse(Post("/guild/join", {.code = guild.invite}, owen.token));
    EXPECT_TRUE(applied.pending);
    EXPECT_FALSE(applied.profile->InGuild());
    const auto details = Parse(Get("/guild/details", mira.token));
    ASSERT_EQ(details.requests.size(), 1u);
    EXPECT_EQ(*details.bulletin, "Welcome!");
    ASSERT_EQ(Post("/guild/request", {.player = owen.profile->id, .accept = true}, mira.token).status, 200);
    // The profile is fetched anew because the acceptance was Mira's request; the one Owen got with
    // his application still shows him outside the guild.
    const auto owenNow = Parse(Get("/profile", owen.token)).profile;
    ASSERT_TRUE(owenNow->InGuild());
    EXPECT_EQ(owenNow->DisplayName(), "Owen - {MOON}");

    ASSERT_EQ(
        Post("/messages", {.channel = "guild", .body = "for the moon", .nonce = base::NewGuid()}, owen.token).status,
        200);
    EXPECT_EQ(Parse(Get("/messages?channel=guild", mira.token)).messages.size(), 1u);

    const std::string nonce = base::NewGuid();
    // The first share leaves 4, and repeating its nonce leaves 4 again: a retried request uses up
    // no further share. Owen's refusal comes with a fresh nonce, so it rests on his standing in
    // the guild.
    EXPECT_EQ(Parse(Post("/guild/share", {.nonce = nonce}, mira.token)).sharesRemaining, 4);
    EXPECT_EQ(Parse(Post("/guild/share", {.nonce = nonce}, mira.token)).sharesRemaining, 4);
    EXPECT_EQ(Post("/guild/share", {.nonce = base::NewGuid()}, owen.token).status, 403);
    // One line proves two things: the repeated share posted once, and Owen's guild line did not
    // leak into the world channel.
    const auto world = Parse(Get("/messages?channel=world", owen.token));
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0].guildInvite, guild.invite);

    // Rank 4 is refused as invalid, while 2 can be given. Owen is then the one member left, so the
    // guild passes to him when Mira leaves.
    EXPECT_EQ(Post("/guild/rank", {.player = owen.profile->id, .rank = 4}, mira.token).status, 400);
    EXPECT_EQ(Post("/guild/rank", {.player = owen.profile->id, .rank = 2}, mira.token).status, 200);
    ASSERT_EQ(Post("/guild/leave", {}, mira.token).status, 200);
    EXPECT_EQ(Parse(Get("/profile", owen.token)).profile->guild->owner, owen.profile->id);
    // Owen is the last member, so his leaving dissolves the guild. The shared line stays in the
    // world chat, but is marked as expired because its invite leads nowhere.
    ASSERT_EQ(Post("/guild/leave", {}, owen.token).status, 200);
    EXPECT_TRUE(Parse(Get("/messages?channel=world", mira.token)).messages[0].inviteExpired);

    // A guild that its last member leaves takes what it kept along: one founded later reads none of its lines and
    // has all of the day's shares.
    ASSERT_EQ(Post("/guild/leave", {}, kai.token).status, 200);
    // Mira has already shared once for Moonwardens, so 4 remaining after a share here shows that
    // the allowance is counted for the guild and not for the player.
    const auto next = Parse(Post("/guild/create", {.name = "Starwatch"}, mira.token));
    ASSERT_TRUE(next.profile && next.profile->InGuild());
    EXPECT_TRUE(Parse(Get("/messages?channel=guild", mira.token)).messages.empty());
    EXPECT_EQ(Parse(Post("/guild/share", {.nonce = base::NewGuid()}, mira.token)).sharesRemaining, 4);
}

// The directory ranks guilds by their members' combined tallory power, which follows joins, departures, changed
// settlements and erased accounts, and which an older database gets on opening.
TEST_F(ServerTest, TheDirectoryRanksGuildsByTheirMembersCombinedPower) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto kai = Register("Kai", "kai@example.org");
    // Writes the power straight into the table, past the game's own code, so the guild's sum can
    // follow only through the database's triggers. The update inserts nothing, hence the request
    // beforehand and the check that exactly one row changed. A failed ASSERT leaves this lambda
    // alone; the test goes on.
    const auto power = [&](const ChatReply& keeper, long long value) {
        ASSERT_EQ(Get("/tallory", keeper.token).status, 200);
        SQLite::Statement set(game->Storage().Db(), "UPDATE settlements SET power = ? WHERE account = ?");
        set.bind(1, static_cast<int64_t>(value));
        set.bind(2, keeper.profile->id);
        ASSERT_EQ(set.exec(), 1);
    };
    // Returns the guilds in the order the server lists them and checks on the way that the ranks
    // run 1, 2, 3 without gaps. It reads as Owen, whose account has to last through the whole
    // test.
    const auto directory = [&] {
        std::vector<std::pair<std::string, long long>> listed;
        for (const auto& guild : Parse(Get("/guild/browse?q=&offset=0", owen.token)).guilds) {
            EXPECT_EQ(guild.rank, static_cast<int>(listed.size()) + 1) << guild.name;
            listed.emplace_back(guild.name, guild.power);
        }
        return listed;
    };
    using Listed = std::vector<std::pair<std::string, long long>>;
    // The powers are set before any guild exists, so founding itself must count the founder's: 100
    // for Moonwardens and 120 for Lanternfolk.
    power(mira, 100);
    power(owen, 50);
    power(kai, 120);
    const auto moon = *Parse(Post("/guild/create", {.name = "Moonwardens"}, mira.token)).profile->guild;
    const auto lantern = *Parse(Post("/guild/create", {.name = "Lanternfolk"}, kai.token)).profile->guild;
    EXPECT_EQ(directory(), (Listed{{"Lanternfolk", 120}, {"Moonwardens", 100}}));

    // Owen brings 50, so Moonwardens goes from 100 to 150 and overtakes the 120 of Lanternfolk.
    ASSERT_EQ(Post("/guild/join", {.code = moon.invite}, owen.token).status, 200);
    EXPECT_EQ(directory(), (Listed{{"Moonwardens", 150}, {"Lanternfolk", 120}}));
    power(kai, 200);
    EXPECT_EQ(directory(), (Listed{{"Lanternfolk", 200}, {"Moonwardens", 150}}));
    // Leaving takes Owen's 50 from Moonwardens, back to 100, and joining adds it to Lanternfolk,
    // 200 + 50 = 250.
    ASSERT_EQ(Post("/guild/leave", {}, owen.token).status, 200);
    ASSERT_EQ(Post("/guild/join", {.code = lantern.invite}, owen.token).status, 200);
    EXPECT_EQ(directory(), (Listed{{"Lanternfolk", 250}, {"Moonwardens", 100}}));
    // Erasing Kai takes his 200 out of the 250. The guild lives on because Owen is still a member.
    game->Storage().Write([&](SQLite::Database& db) { server::Safety::EraseAccount(db, kai.profile->id); });
    EXPECT_EQ(directory(), (Listed{{"Moonwardens", 100}, {"Lanternfolk", 50}})) << "Owen leads what Kai left";

    // A database from before guilds kept their power adds it up once when it opens.
    game.reset();
    {
        SQLite::Database db((folder / "quillmoor.db").string(), SQLite::OPEN_READWRITE);
        // SQLite refuses to drop a column that a trigger or an index still uses, so the triggers
        // go first, and the index on power goes just before its column.
        for (const char* trigger : {"joined", "left", "moved", "settled", "changed", "unsettled"})
            db.exec(std::string("DROP TRIGGER guild_power_") + trigger);
        // Nor has it what later versions added: the messages' languages, their translations, timed updates.
        for (const char* trigger : {"message_gone", "message_changed", "private_gone", "private_changed"})
            db.exec(std::string("DROP TRIGGER translations_of_") + trigger);
        db.exec("DROP TABLE translations; DROP TABLE timed_updates; ALTER TABLE messages DROP COLUMN language; "
                "ALTER TABLE private_messages DROP COLUMN language");
        // With the triggers gone, Mira's change from 100 to 70 reaches no guild. The directory can
        // show 70 only if opening adds the power up from the settlements. The lowered user_version
        // is what makes the store run the later schema steps again.
        db.exec("DROP INDEX guilds_power; ALTER TABLE guilds DROP COLUMN power; UPDATE settlements SET power = 70 "
                "WHERE account = " + std::to_string(mira.profile->id) + "; PRAGMA user_version = 11");
    }
    Start();
    EXPECT_EQ(directory(), (Listed{{"Moonwardens", 70}, {"Lanternfolk", 50}}));
}

// A dissolved guild's number is never given to a guild founded after it, also once the server has started again.
TEST_F(ServerTest, AGuildFoundedAfterADissolvedOneGetsANewNumber) {
    // Mira is the sole member each time, so leaving dissolves the guild and frees the highest
    // number in the table. SQLite would hand that number out again for a plain integer key.
    const auto mira = Register("Mira", "mira@example.org");
    int last = Parse(Post("/guild/create", {.name = "Moonwardens"}, mira.token)).profile->guild->id;
    for (const char* name : {"Starwatch", "Lanternfolk"}) {
        ASSERT_EQ(Post("/guild/leave", {}, mira.token).status, 200);
        const auto founded = Parse(Post("/guild/create", {.name = name}, mira.token));
        ASSERT_TRUE(founded.profile && founded.profile->InGuild());
        EXPECT_GT(founded.profile->guild->id, last) << name;
        last = founded.profile->guild->id;
        // Restarting at the end of a round makes the second founding the one that follows a
        // restart; the first one happens without it. Mira's token stays valid across it.
        game.reset();
        Start();
    }
}

// A database made before guild numbers were kept from reuse keeps its guilds, their power and the triggers that
// keep it, and its counter starts past every number that a row still names: here a hunt and a chat line of guilds
// deleted before the step.
TEST_F(ServerTest, AnOlderDatabaseKeepsItsGuildsAndReusesNoGuildNumber) {
    // The fixture's server holds the database open, so it is closed before the folder is emptied
    // for a file built by hand.
    game.reset();
    base::files::DeleteTree(folder);
    base::files::MakeFolders(folder);
    const auto& steps = server::Store::Schema();
    // Looks the step up by a name in its SQL instead of by a fixed number. If its text stops
    // naming guilds_before, the check below fails before anything is built.
    const auto rebuild = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.find("guilds_before") != std::string::npos;
    });
    ASSERT_NE(rebuild, steps.end());
    {
        SQLite::Database old((folder / "quillmoor.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // SQLite keeps this setting per connection, so this one needs it for the schema's
        // references to hold while the old rows are written and deleted.
        old.exec("PRAGMA foreign_keys=ON");
        for (auto step = steps.begin(); step != rebuild; ++step) old.exec(*step);
        // The version is the number of steps already run, so Start goes on with the rebuild step
        // itself.
        old.exec("PRAGMA user_version = " + std::to_string(rebuild - steps.begin()));
        old.exec(
            "INSERT INTO accounts (id, email, name, created) VALUES (1, 'mira@example.org', 'Mira', 0), "
            "(2, 'owen@example.org', 'Owen', 0), (3, 'kai@example.org', 'Kai', 0)");
        // The table holds the hash of a token, so the test can later send "mira-token" as Mira's
        // without registering her.
        old.exec("INSERT INTO tokens (hash, account, created) VALUES ('" + base::Sha256Hex("mira-token") + "', 1, 0)");
        old.exec("INSERT INTO realm_bases (account, x, y) VALUES (2, 40, 40)");
        old.exec("INSERT INTO settlements (account, revision, power, state) VALUES (2, 1, 30, '{}')");
        old.exec(
            "INSERT INTO guilds (id, name, tag, invite, owner, bulletin, created) VALUES "
            "(1, 'Moonwardens', 'MOON', 'MOONCODE', 2, 'Gather at dusk', 0), (4, 'Gone', '', 'GONECODE', 3, '', 0), "
            "(6, 'Also gone', '', 'ALSOCODE', 3, '', 0)");
        old.exec("INSERT INTO guild_members (player, guild, rank, joined) VALUES (2, 1, 3, 0)");
        // The march names guild 4 in a column, the chat line names guild 6 inside its channel's
        // text. Both guilds are then deleted, so the highest number left in guilds is 1, and a
        // counter started from that table alone would give out 4 and 6 again.
        old.exec(
            "INSERT INTO marches (kind, owner, guild, ax, ay, dx, dy, created, arrival, squads) "
            "VALUES ('hunt', 3, 4, 0, 0, 1, 1, 0, 100, '[]')");
        old.exec("INSERT INTO messages (channel, player, name, body, created) VALUES ('guild:6', 3, 'Kai', 'hi', 0)");
        old.exec("DELETE FROM guilds WHERE id IN (4, 6)");
    }
    Start();
    auto& db = game->Storage().Db();
    // AUTOINCREMENT is what keeps SQLite from giving a deleted row's number to a new one, so the
    // rebuilt table must carry the word in its definition.
    EXPECT_NE(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'guilds'").getString().find("AUTOINCREMENT"),
              std::string::npos);
    // Joins the guild's kept columns into one string; the 30 at its end is the power of Owen's
    // settlement.
    EXPECT_EQ(db.execAndGet("SELECT name || tag || invite || bulletin || power FROM guilds WHERE id = 1").getString(),
              "MoonwardensMOONMOONCODEGather at dusk30");
    // Dropping a table while foreign keys are enforced first deletes its rows, which can reach
    // rows that refer to them. The membership must outlive the rebuild, and enforcement must be on
    // afterwards.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM guild_members WHERE guild = 1").getInt(), 1);
    EXPECT_EQ(db.execAndGet("PRAGMA foreign_keys").getInt(), 1);

    // The triggers of other tables that keep a guild's power, and the guild's own one that marks the map, still run.
    db.exec("INSERT INTO guild_members (player, guild, joined) VALUES (3, 1, 0)");
    // Kai is a member before he has a settlement, so his 20 arrives with this insert. Owen's then
    // rises from 30 to 35, and 35 + 20 gives the 55 expected.
    db.exec("INSERT INTO settlements (account, revision, power, state) VALUES (3, 1, 20, '{}')");
    db.exec("UPDATE settlements SET power = 35 WHERE account = 2");
    EXPECT_EQ(db.execAndGet("SELECT power FROM guilds WHERE id = 1").getInt(), 55);
    // Owen's base at 40, 40 lies in this cell. Changing his guild's tag has to raise the cell's
    // version, exactly once.
    const auto cell = [&] { return db.execAndGet("SELECT version FROM realm_cells WHERE cx = 2 AND cy = 2").getInt(); };
    const int before = cell();
    db.exec("UPDATE guilds SET tag = 'MW' WHERE id = 1");
    EXPECT_EQ(cell(), before + 1);

    const auto founded = Parse(Post("/guild/create", {.name = "Starwatch"}, "mira-token"));
    ASSERT_TRUE(founded.profile && founded.profile->InGuild());
    EXPECT_GT(founded.profile->guild->id, 6);
}

// A database from before research and chest gifts were the guild's kept a copy of each for every member. The
// unclaimed, unexpired copies become the guild's gifts, listed and claimable by those who still hold one: two chests
// opened at one moment stay two gifts, a copy already claimed or of a member who joined after it came is not handed
// out, and the guild's gifts are numbered past every gift it had before.
TEST_F(ServerTest, AnOlderDatabaseKeepsItsMembersUnclaimedGuildGifts) {
    game.reset();
    base::files::DeleteTree(folder);
    base::files::MakeFolders(folder);
    const auto& steps = server::Store::Schema();
    // The step that drops guild_gifts is the one under test; running all steps before it leaves
    // the table in place to be filled with the members' copies.
    const auto moved = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.find("DROP TABLE guild_gifts") != std::string::npos;
    });
    ASSERT_NE(moved, steps.end());
    // Ages decide which gifts have expired and which came before a member joined, so all times are
    // set relative to the present. For example, at(-2) is the moment two days ago, written as a
    // number for the SQL.
    const double now = static_cast<double>(std::time(nullptr)), day = 86400;
    const auto at = [&](double days) { return std::to_string(now + days * day); };
    {
        SQLite::Database old((folder / "quillmoor.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec("PRAGMA foreign_keys=ON");
        for (auto step = steps.begin(); step != moved; ++step) old.exec(*step);
        old.exec("PRAGMA user_version = " + std::to_string(moved - steps.begin()));
        old.exec(
            "INSERT INTO accounts (id, email, name, created) VALUES (1, 'mira@example.org', 'Mira', 0), "
            "(2, 'owen@example.org', 'Owen', 0), (3, 'kai@example.org', 'Kai', 0)");
        for (const auto& [account, name] :
             std::array<std::pair<int, std::string>, 3>{{{1, "mira"}, {2, "owen"}, {3, "kai"}}})
            old.exec("INSERT INTO tokens (hash, account, created) VALUES ('" + base::Sha256Hex(name + "-token") +
                     "', " + std::to_string(account) + ", 0)");
        old.exec("INSERT INTO guilds (id, name, invite, owner, created) VALUES (1, 'Moonwardens', 'MOONCODE', 1, 0)");
        old.exec(
            "INSERT INTO guild_members (player, guild, rank, joined) VALUES (1, 1, 3, 0), (2, 1, 0, 0), (3, 1, 0, " +
            at(-2) + ")");
        // A raven hunt's gift, and one that has gone since, as the guild's own.
        old.exec(
            "INSERT INTO realm_gifts (id, guild, credits, label, created) VALUES (5, 1, 30, 'Raven hunt · Tier 1', " +
            at(-2.5) + "), (7, 1, 30, 'Raven hunt · Tier 1', " + at(-1) + ")");
        // The table now holds gift 5 alone, although 7 was once given out. The converted gifts
        // must therefore be numbered from 8 on, which the check on each listed id confirms.
        old.exec("DELETE FROM realm_gifts WHERE id = 7");
        // Writes one member's copy of a gift in the old form. Copies of the same gift share their
        // label, credits and time; nothing else ties them together.
        const auto copy = [&](int player, int credits, const char* label, double days, int claimed) {
            old.exec("INSERT INTO guild_gifts (player, credits, label, created, claimed) VALUES (" +
                     std::to_string(player) + ", " + std::to_string(credits) + ", '" + label + "', " + at(days) + ", " +
                     std::to_string(claimed) + ")");
        };
        // Mira's copy is open and Owen's is claimed, so the upgraded gift must be offered to Mira
        // and not to Owen. Kai joined a day later and has no copy.
        copy(1, 40, "Research breakthrough: Rally", -3, 0);
        copy(2, 40, "Research breakthrough: Rally", -3, 1);
        for (const int player : {1, 2, 3})
            for (int chest = 0; chest < 2; ++chest) copy(player, 80, "Shared chest", -1, player == 3 && chest == 0);
        copy(1, 80, "Shared chest", -8, 0);  // expired
    }
    Start();
    // Lists the gifts a player is offered as label and credits. Two chests with equal text stay
    // two entries, so merging them would shorten the list.
    const auto gifts = [&](const std::string& token) {
        const auto reply = Get("/world", token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto realm = base::FromJson<protocol::RealmReply>(reply.body);
        std::vector<std::string> labels;
        if (realm.guild)
            for (const auto& gift : realm.guild->gifts) {
                labels.push_back(gift.label + " " + std::to_string(gift.credits));
                EXPECT_TRUE(gift.id == 5 || gift.id > 7) << "a number the guild's gifts had before: " << gift.id;
            }
        return labels;
    };
    using Labels = std::vector<std::string>;
    EXPECT_EQ(gifts("mira-token"), (Labels{"Raven hunt · Tier 1 30", "Research breakthrough: Rally 40",
                                           "Shared chest 80", "Shared chest 80"}));
    EXPECT_EQ(gifts("owen-token"), (Labels{"Raven hunt · Tier 1 30", "Shared chest 80", "Shared chest 80"}));
    // Kai joined two days ago, after the raven hunt's gift of two and a half days ago, and had
    // claimed one of his two chests, which leaves him the other.
    EXPECT_EQ(gifts("kai-token"), (Labels{"Shared chest 80"}));
    auto& db = game->Storage().Db();
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'guild_gifts'").getInt(), 0);

    const auto realm = base::FromJson<protocol::RealmReply>(Get("/world", "kai-token").body);
    ASSERT_TRUE(realm.guild && realm.guild->gifts.size() == 1u);
    // Each call makes a new nonce, so the 409 on the second claim comes from the gift being taken
    // already and not from a repeated request.
    const auto claim = [&] {
        const std::string body =
            base::ToJson(protocol::RealmRequest{.gift = realm.guild->gifts[0].id, .nonce = base::NewGuid()});
        return testing_support::Fetch(api + "/world/gift", &body, "kai-token");
    };
    const auto claimed = claim();
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    EXPECT_EQ(base::FromJson<protocol::RealmReply>(claimed.body).credits, realm.credits + 80);
    EXPECT_EQ(claim().status, 409);
}

TEST_F(ServerTest, InvitationCodesAreFoundWhateverTheirCase) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto guild = *Parse(Post("/guild/create", {.name = "Moonwardens"}, mira.token)).profile->guild;
    std::string typed = guild.invite;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The search text is the code and not part of the name, so browsing must match invitation
    // codes too.
    EXPECT_EQ(Parse(Get("/guild/browse?q=" + typed + "&offset=0", owen.token)).guilds.size(), 1u);
    EXPECT_EQ(Get("/guild/preview?code=" + typed, owen.token).status, 200);
    const auto joined = Parse(Post("/guild/join", {.code = typed}, owen.token));
    ASSERT_TRUE(joined.profile);
    EXPECT_EQ(joined.profile->guild->id, guild.id);
}

TEST_F(ServerTest, ASuspendedPlayerWritesNothingThatOthersSee) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto kai = Register("Kai", "kai@example.org");
    // The guild has to be founded before the suspension, as founding is among the things refused
    // afterwards.
    ASSERT_EQ(Post("/guild/create", {.name = "Moonwardens"}, mira.token).status, 200);
    // An end of 0 does not count as long past: every case below expects the suspension to be in
    // force.
    for (const int player : {mira.profile->id, kai.profile->id})
        game->Storage().Db().exec("INSERT INTO suspensions (account, until, reason) VALUES (" +
                                  std::to_string(player) + ", 0, 'spam')");
    const ChatRequest settings{.name = "Moonwardens", .body = "Buy gold!", .language = "English", .minimum = 1};
    struct Case {
        std::string path;
        ChatRequest request;
        const ChatReply& who;
    };
    // Mira takes the cases that need a guild's leader, Kai those that need none. Each request is
    // otherwise acceptable for its sender, so the suspension explains the 403.
    const Case cases[] = {
        {"/guild/share", {.nonce = base::NewGuid()}, mira},
        {"/guild/settings", settings, mira},
        {"/guild/create", {.name = "Spamhaven", .code = "Spamhaven"}, kai},
        {"/profile/name", {.name = "Buy Gold Now"}, kai},
        {"/messages", {.channel = "world", .body = "Buy gold!", .nonce = base::NewGuid()}, kai},
    };
    for (const auto& c : cases) EXPECT_EQ(Post(c.path, c.request, c.who.token).status, 403) << c.path;
    // Reading still works for suspended players, and the replies show that the refused requests
    // left no line, bulletin or name behind.
    EXPECT_TRUE(Parse(Get("/messages?channel=world", kai.token)).messages.empty());
    EXPECT_EQ(*Parse(Get("/guild/details", mira.token)).bulletin, "");
    EXPECT_EQ(Parse(Get("/profile", kai.token)).profile->name, "Kai");
}

// Two joins of one player at once: one is taken, the other refused, never a server failure.
TEST_F(ServerTest, RacingJoinsLeaveThePlayerInOneGuild) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto kai = Register("Kai", "kai@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const std::array<std::string, 2> codes = {
        Parse(Post("/guild/create", {.name = "Moonwardens"}, mira.token)).profile->guild->invite,
        Parse(Post("/guild/create", {.name = "Lanternfolk"}, kai.token)).profile->guild->invite};
    // Which join arrives first depends on thread timing, so the race is run several times to meet
    // different interleavings.
    for (int round = 0; round < 12; ++round) {
        // Each thread writes its own element and the array is read after both have been joined, so
        // no lock is needed. The index is captured by value because the loop goes on changing it.
        std::array<long, 2> status{};
        std::array<std::thread, 2> joins;
        for (std::size_t i = 0; i < 2; ++i)
            joins[i] = std::thread([&, i] { status[i] = Post("/guild/join", {.code = codes[i]}, owen.token).status; });
        for (auto& join : joins) join.join();
        // Either guild may win, so the two results are sorted before comparing: 200, then 409.
        std::sort(status.begin(), status.end());
        EXPECT_EQ(status, (std::array<long, 2>{200, 409})) << "round " << round;
        // Puts Owen outside any guild for the next round. Its success also confirms that the
        // winning join really made him a member.
        ASSERT_EQ(Post("/guild/leave", {}, owen.token).status, 200);
    }
}

}  // namespace
