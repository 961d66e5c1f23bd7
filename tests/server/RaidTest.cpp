/*
 * Plays the game's server over HTTP with registered players and checks raids, rallies, harvests,
 * legends, the world boss, guild actions, gifts, the map and notifications. The fixture registers
 * Mira and Oren at a fixed time, and its helpers send requests as one of them or write straight to
 * the database to set a scene quickly. Time moves when a test sets the clock, and a march that has
 * come due is settled by a later request, so the usual order is to start something, move the clock
 * past its arrival, poll, and then read reports and supplies. Tests that replace the server start
 * it again on the stored data and check what survives or is brought up to date.
 */
#include "ServerFixture.h"
#include "base/Format.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "protocol/Avatar.h"
#include "protocol/Campaign.h"
#include "protocol/Commerce.h"
#include "protocol/Community.h"
#include "protocol/Frontier.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Legend.h"
#include "protocol/Pact.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "protocol/SeasonalEvent.h"
#include "protocol/Sentinel.h"
#include "protocol/Tallory.h"
#include "protocol/WorldBoss.h"
#include "server/boss/WorldBoss.h"
#include "server/campaign/Campaigns.h"
#include "server/guild/Advancement.h"
#include "server/halloween/SeasonalEvent.h"
#include "server/march/Marches.h"
#include "server/march/Realm.h"
#include "server/pact/Pacts.h"
#include "server/safety/Safety.h"
#include "server/sentinel/Sentinels.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using protocol::RaidReply;
using testing_support::Fetch;
using testing_support::LoopbackReply;
using testing_support::ServerTest;

// The tests write expected times as offsets from this second, for example kStart + 30 for the end
// of a harvest's way out. It also has to fall inside the event window that the seasonal test sets,
// or the tasks there would not be running.
constexpr double kStart = 1'790'000'000;

class RaidTest : public ServerTest {
protected:
    // The base class goes first because it provides `game`. The clock is set before the two
    // players register, so that what is dated during their registration belongs to the same time
    // as the rest of the test.
    void SetUp() override {
        ServerTest::SetUp();
        game->Clock().Set(kStart);
        mira = Player("Mira", "mira@example.org");
        oren = Player("Oren", "oren@example.org");
    }
    // A registered player as the helpers need one: the account id for database work and for being
    // a target, the token for sending requests as that player.
    struct Who {
        int id = 0;
        std::string token;
    };
    // Registers an account, reads its tallory once with the new token, and then fills its lodges.
    // A player from here can march at once from slots 0 to 2, but has no guild and has not synced
    // its raids, which some refusals below depend on. Tests that need bare accounts call Register
    // directly.
    Who Player(const std::string& name, const std::string& email) {
        const auto reply = Register(name, email);
        Who who{reply.profile->id, reply.token};
        EXPECT_EQ(Get("/tallory", who.token).status, 200);
        GiveLodges(who.id);
        return who;
    }
    // Three complete lodges of owned creatures.
    void GiveLodges(int account) {
        // The edit goes through the settlement book's rules, as the game's own changes do, and not
        // by writing rows. The callback returns true because it changed the settlement; the
        // callbacks further down that just read a figure return false.
        game->Storage().Write([&](SQLite::Database& db) {
            game->SettlementBook().RunRules(db, account, game->Clock().Now(), [](core::GameService& g) {
                auto& s = *g.S;
                // Ids 0 to 14 are exactly the creatures placed in the three lodges below, so no
                // formation names a creature that the player does not own.
                for (int id = 0; id < 15; ++id) (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
                s.formations = std::vector<core::CreatureFormation>{{{0, 1, 2, 3, 4}},
                                                                    {{5, 6, 7, 8, 9}},
                                                                    {{10, 11, 12, 13, 14}},
                                                                    {{-1, -1, -1, -1, -1}},
                                                                    {{-1, -1, -1, -1, -1}}};
                // The selected lodge and the current team must name the same five creatures, here
                // lodge 0 with ids 0 to 4. The map test that changes the defence sets both fields
                // together for the same reason.
                s.selectedFormation = 0;
                s.team = std::vector<int>{0, 1, 2, 3, 4};
                // The first four wallet entries are the supplies that raids move. Tests use 20000
                // as the known starting amount, as in 20000 + loot after a won raid.
                for (int i = 0; i < 4; ++i) s.wallet[static_cast<std::size_t>(i)] = 20000;
                return true;
            });
        });
    }
    // Writes a guild straight into the tables, skipping invitations. The first id in the list
    // becomes the owner, and its number in the name keeps the names apart when one test makes
    // several guilds. Members get a joining time of 0, so they count as members from before any
    // gift that a test files at kStart or later.
    void Guild(std::initializer_list<int> members) {
        game->Storage().Write([&](SQLite::Database& db) {
            SQLite::Statement g(db, "INSERT INTO guilds (name, invite, owner, created) VALUES (?, ?, ?, 0)");
            g.bind(1, "Lanterns" + std::to_string(*members.begin()));
            g.bind(2, base::NewGuid());
            g.bind(3, *members.begin());
            g.exec();
            // Read before the members are inserted, because each insert on this connection may
            // replace the last row id.
            const auto guild = db.getLastInsertRowid();
            for (const int m : members) {
                SQLite::Statement add(db, "INSERT INTO guild_members (player, guild, rank, joined) VALUES (?, ?, 0, 0)");
                add.bind(1, m);
                add.bind(2, static_cast<int64_t>(guild));
                add.exec();
            }
        });
    }
    // Posts a JSON body as the given player and hands back the raw reply, so that a test can check
    // refusals as well as successes.
    LoopbackReply Send(const std::string& path, const std::string& body, const Who& who) {
        return Fetch(api + path, &body, who.token);
    }
    // For syncs that are expected to succeed: any status but 200 fails the test and prints the
    // body. Malformed syncs are sent with Send instead.
    RaidReply Sync(const Who& who, core::RaidSync entry) {
        const auto reply = Send("/raids/sync", base::ToJson(entry), who);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<RaidReply>(reply.body);
    }
    // Fills in a fresh nonce when the test gave none, so two calls count as two separate orders. A
    // test that wants to check a repeated order passes the same nonce twice. `start` is taken by
    // value, so the caller's copy keeps its empty nonce.
    LoopbackReply March(const Who& who, protocol::RaidStart start) {
        if (start.nonce.empty()) start.nonce = base::NewGuid();
        return Send("/raids/start", base::ToJson(start), who);
    }
    // The practice keeper with the lowest account id, which makes the choice the same on each
    // call. The squad test below shows that keepers in account order grow harder, so this is also
    // the weakest one and a fitting target for the fixture's squads.
    int Practice() {
        int id = 0;
        game->Storage().Write([&](SQLite::Database& db) {
            id = db.execAndGet("SELECT account FROM raid_profiles WHERE practice = 1 ORDER BY account LIMIT 1")
                     .getInt();
        });
        return id;
    }
    // Reads the four raidable supplies through the server's own function, which answers for
    // practice keepers and players alike. It takes the clock's present time, so a test that
    // compares before and after has to call it on the right side of a clock change.
    std::array<int, 4> Supplies(int account) {
        std::array<int, 4> s{};
        game->Storage().Write([&](SQLite::Database& db) {
            s = server::realm::Supplies(game->SettlementBook(), db, account, game->Clock().Now());
        });
        return s;
    }
    // An ordinary sync without a balance, used both to read marches and reports and to make the
    // server settle what has come due. Mira and Oren share one counter here: Poll(mira) then
    // Poll(oren) sends 1 for her and 2 for him. A gap in a player's numbers is answered with a
    // recovery and not an error, so this does no harm.
    RaidReply Poll(const Who& who) {
        core::RaidSync entry{.stream = stream, .nonce = base::NewGuid(), .seq = ++seq};
        return Sync(who, entry);
    }
    // Sets the number of teleport scrolls and does not add to it. The insert makes sure there is a
    // wallet row to update and leaves an existing row as it is, so the helper works for a player
    // with or without one.
    static void LoadScrolls(SQLite::Database& db, int player, int scrolls) {
        SQLite::Statement add(db, "INSERT OR IGNORE INTO guild_wallets (player) VALUES (?)");
        add.bind(1, player);
        add.exec();
        SQLite::Statement give(db, "UPDATE guild_wallets SET teleports = ? WHERE player = ?");
        give.bind(1, scrolls);
        give.bind(2, player);
        give.exec();
    }
    Who mira, oren;
    // The stream and the last number used by Poll. A test that builds its own syncs, like the
    // first one below, writes its numbers by hand and leaves this counter alone.
    std::string stream = base::NewGuid();
    int seq = 0;
};

TEST_F(RaidTest, TheSuppliesJournalKeepsItsSequenceAndRecoversFromAMismatch) {
    // The first sync claims balances of 5 to 8. The reply must still show 20000, the amount
    // GiveLodges stored, which proves that the server's figures win over those a client sends.
    core::RaidSync first{.stream = stream, .nonce = base::NewGuid(), .seq = 1, .manor = 2, .initial = true,
                         .balance = std::vector<int>{5, 6, 7, 8}, .delta = std::vector<int>{0, 0, 0, 0}};
    auto reply = Sync(mira, first);
    EXPECT_TRUE(reply.ok);
    EXPECT_FALSE(reply.recovered);
    EXPECT_EQ(reply.self, mira.id);
    EXPECT_EQ(reply.seq, 1);
    EXPECT_EQ(reply.now, kStart);
    ASSERT_EQ(reply.balance.size(), 4u);
    EXPECT_EQ(reply.balance[0], 20000) << "a server-owned settlement keeps its own wallet";
    EXPECT_EQ(Sync(mira, first).seq, 1) << "a repeat is harmless";

    // The journal stands at 1, so 7 leaves a gap. The server takes 7 as the new position and
    // reports a recovery, and 8 then follows on normally. Had the position stayed at 1, the sync
    // with 8 would be one more mismatch.
    core::RaidSync skipped{.stream = stream, .nonce = base::NewGuid(), .seq = 7};
    EXPECT_TRUE(Sync(mira, skipped).recovered);
    core::RaidSync next{.stream = stream, .nonce = base::NewGuid(), .seq = 8};
    const auto after = Sync(mira, next);
    EXPECT_FALSE(after.recovered) << "the next sync after a recovery is a normal one";
    EXPECT_EQ(after.seq, 8);

    // An empty object, a stream name with a space in it, and a balance with two entries in place
    // of four. Each is refused as malformed with 400, and none is treated as a mismatch to recover
    // from.
    for (const auto& bad : {std::string("{}"), std::string(R"({"stream":"a b","nonce":"x","seq":1})"),
                            std::string(R"({"stream":"a","nonce":"x","seq":1,"balance":[1,2]})")})
        EXPECT_EQ(Send("/raids/sync", bad, mira).status, 400) << bad;
}

TEST_F(RaidTest, ARaidOnAPracticeTallorySettlesOnceWithLootReportAndReplay) {
    const int practice = Practice();
    ASSERT_GT(practice, 0);
    // Taken before the march starts, because the loot expected further down is worked out from
    // what the target held at this point.
    const auto before = Supplies(practice);
    // Kept in a variable so that the same order can be sent twice. The repeat must answer with the
    // one march already on its way, while the later order with a fresh nonce and the same slot is
    // a new one and is refused.
    const std::string nonce = base::NewGuid();
    auto started = March(mira, {.nonce = nonce, .opponent = practice, .slot = 1});
    ASSERT_EQ(started.status, 200) << started.body;
    auto reply = base::FromJson<RaidReply>(started.body);
    ASSERT_EQ(reply.marches.size(), 1u);
    const auto march = reply.marches[0];
    EXPECT_GT(march.id, 0);
    EXPECT_EQ(march.defender, practice);
    EXPECT_EQ(march.rallyGuild, 0);
    EXPECT_EQ(march.created, kStart);
    EXPECT_GT(march.arrival, kStart);
    ASSERT_EQ(reply.assignments.size(), 1u);
    EXPECT_EQ(reply.assignments[0].slot, 1);
    EXPECT_EQ(reply.assignments[0].team.size(), 5u);
    EXPECT_EQ(base::FromJson<RaidReply>(March(mira, {.nonce = nonce, .opponent = practice, .slot = 1}).body)
                  .marches.size(),
              1u)
        << "a repeated nonce starts nothing";
    EXPECT_EQ(March(mira, {.opponent = practice, .slot = 1}).status, 409) << "the lodge is away";

    // A restart in mid-march loses nothing: the march settles once, from its stored times.
    game->Stop();
    ServerTest::Start();
    // The new server must settle the march from what was stored, so the clock passes the arrival
    // after the restart and the poll that follows is what settles it.
    game->Clock().Set(march.arrival + 1);
    reply = Poll(mira);
    EXPECT_TRUE(reply.marches.empty());
    EXPECT_TRUE(reply.assignments.empty());
    ASSERT_EQ(reply.reports.size(), 1u);
    const auto report = reply.reports[0];
    EXPECT_TRUE(report.attacking);
    ASSERT_EQ(report.loot.size(), 4u);
    const auto after = Supplies(practice);
    const auto mine = Supplies(mira.id);
    for (std::size_t i = 0; i < 4; ++i) {
        if (report.win) {
            // The loot is a tenth of each supply, capped at 5000. A target holding 20000 loses
            // 2000, and one holding 60000 loses 5000, not 6000. The division is on whole numbers,
            // so 19 gives 1.
            EXPECT_EQ(report.loot[i], std::min(5000, before[i] / 10));
            EXPECT_EQ(after[i], before[i] - report.loot[i]) << "nothing is made or lost";
            EXPECT_EQ(mine[i], 20000 + report.loot[i]);
        } else {
            EXPECT_EQ(after[i], before[i]) << "practice tallorys never take";
        }
    }
    // The report stays on the list at the next poll. A second settling would file a second one and
    // make this count two.
    EXPECT_EQ(Poll(mira).reports.size(), 1u) << "settled once";

    // The replay is fetched by report id with a reader's token. Oren took no part, so the same id
    // answers him with 404, as if there were no such report.
    const auto replay = Get("/raids/report?id=" + std::to_string(report.id), mira.token);
    ASSERT_EQ(replay.status, 200) << replay.body;
    const auto arena = base::FromJson<core::ArenaReply>(replay.body);
    EXPECT_TRUE(arena.ok);
    EXPECT_TRUE(arena.attacking);
    EXPECT_EQ(arena.win, report.win);
    EXPECT_GE(arena.units.size(), 6u);
    EXPECT_LE(arena.units.size(), 30u);
    ASSERT_TRUE(arena.events);
    EXPECT_FALSE(arena.events->empty());
    EXPECT_EQ(Get("/raids/report?id=" + std::to_string(report.id), oren.token).status, 404)
        << "another player's report";

    const auto profile = base::FromJson<RaidReply>(Get("/raids/profile?id=" + std::to_string(practice), mira.token).body);
    ASSERT_TRUE(profile.profile);
    EXPECT_TRUE(profile.profile->practice);
    // Protection runs for 300 seconds from the arrival, not from the poll that settled the raid.
    // The clock stands one second after the arrival, so the order below is refused for that
    // reason, and it uses lodge 0, which has not been out.
    EXPECT_EQ(profile.profile->protectedUntil, march.arrival + 300);
    EXPECT_EQ(March(mira, {.opponent = practice, .slot = 0}).status, 409) << "protected after a raid";
}

TEST_F(RaidTest, EachPracticeKeeperShowsOwnPhotoAndAnOlderRealmReceivesThemOnItsNextStart) {
    std::vector<int> practice;
    game->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement q(db, "SELECT account FROM raid_profiles WHERE practice = 1 ORDER BY account");
        while (q.executeStep()) practice.push_back(q.getColumn(0).getInt());
    });
    ASSERT_EQ(practice.size(), 6u);
    // Reads a keeper's picture over HTTP as Mira, so the test sees what another player is shown
    // and not just what the table holds.
    const auto photo = [&](int player) {
        const auto reply = Get("/profile/avatar?player=" + std::to_string(player), mira.token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<protocol::AvatarReply>(reply.body);
    };
    // A set drops repeats, so it ends up as large as the list of keepers only if no two of them
    // share a picture.
    std::set<std::string> digests;
    for (const int id : practice) {
        const auto reply = photo(id);
        const auto bytes = base::Base64Decode(reply.image);
        ASSERT_TRUE(bytes) << id;
        // The first four bytes of a PNG file. The escape ends after 89 because P is not a
        // hexadecimal digit, so the literal is one byte followed by three letters.
        EXPECT_TRUE(bytes->starts_with("\x89PNG")) << id;
        digests.insert(reply.digest);
    }
    EXPECT_EQ(digests.size(), practice.size()) << "a keeper each";
    EXPECT_TRUE(photo(mira.id).image.empty()) << "a player has none until choosing one";

    // A realm seeded before the photos, one keeper having been given another picture meanwhile.
    game->Storage().Write([&](SQLite::Database& db) {
        db.exec("DELETE FROM avatars WHERE account IN (SELECT account FROM raid_profiles WHERE practice = 1)");
        // The third keeper gets a picture of its own after the others were deleted. The restart
        // must fill the five gaps and leave this row alone, which the digest "kept" shows
        // afterwards.
        SQLite::Statement keep(db, "INSERT INTO avatars (account, image, digest) VALUES (?, 'other', 'kept')");
        keep.bind(1, practice[2]);
        keep.exec();
    });
    // The server object is dropped and a new one started on the same stored data, since the
    // missing pictures are put in at start.
    game.reset();
    Start();
    for (const int id : practice) EXPECT_FALSE(photo(id).image.empty()) << id;
    EXPECT_EQ(photo(practice[2]).digest, "kept");
    EXPECT_TRUE(digests.contains(photo(practice[0]).digest));
}

// The practice keepers field squads of their own, never a newcomer's first five, each harder one with rarer creatures
// and more power; a realm seeded with older squads gives its keepers the current ones on its next start.
TEST_F(RaidTest, EachPracticeKeeperFieldsASquadOfItsOwnAsStrongAsItIsHard) {
    std::vector<int> practice;
    game->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement q(db, "SELECT account FROM raid_profiles WHERE practice = 1 ORDER BY account");
        while (q.executeStep()) practice.push_back(q.getColumn(0).getInt());
    });
    ASSERT_EQ(practice.size(), 6u);
    const auto profile = [&](int id) {
        return *base::FromJson<RaidReply>(Get("/raids/profile?id=" + std::to_string(id), mira.token).body).profile;
    };
    // Upgrading an empty state gives what a new player starts with, so the test learns the
    // newcomer's first five from the game's rules and needs no list of its own.
    core::GameState newcomer;
    core::SaveMigration::Upgrade(newcomer);
    ASSERT_TRUE(newcomer.team);
    const std::set<int> first(newcomer.team->begin(), newcomer.team->end());
    // Gathers the creatures of the keepers seen so far. insert(...).second is false when an id is
    // already there, which catches a creature shared by two keepers as well as one listed twice in
    // a squad.
    std::set<int> fielded;
    // Starting values below what a real squad has, so the first keeper passes the comparisons.
    // After that each keeper is measured against the one before.
    double rarity = -1;
    int power = 0;
    for (const int id : practice) {
        const auto p = profile(id);
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.team.size(), 5u);
        double sum = 0;
        for (const auto& c : p.team) {
            EXPECT_FALSE(first.contains(c.id)) << c.id << " is a newcomer's own";
            EXPECT_TRUE(fielded.insert(c.id).second) << c.id << " is another keeper's too";
            sum += core::MonsterCatalog::Definition(c.id).rarity;
        }
        // Average rarity may stay level from one keeper to the next, but power must rise at each
        // step. With averages of 1.0, 1.0 and 1.4 the first check holds, while two equal powers
        // would fail the second.
        EXPECT_GE(sum / 5, rarity);
        EXPECT_GT(p.power, power);
        rarity = sum / 5;
        power = p.power;
    }
    EXPECT_GE(rarity, 1.5) << "the hardest brings rare creatures";

    // A realm seeded when the first keeper fielded a newcomer's five.
    game->Storage().Write([&](SQLite::Database& db) {
        // Only the creature ids are replaced. The rest of the stored profile stays, so the squad
        // differs from the current one in the way an older seeding would.
        auto old = server::realm::LoadProfile(db, practice[0]);
        for (std::size_t slot = 0; slot < old.team.size(); ++slot) old.team[slot].id = (*newcomer.team)[slot];
        server::realm::SaveProfile(db, practice[0], old);
    });
    // Checks that the old squad is really in place before the restart. Without this the last loop
    // could pass although nothing had been put right.
    const auto current = profile(practice[0]).team;
    EXPECT_TRUE(first.contains(current[0].id));
    game.reset();
    Start();
    for (const auto& c : profile(practice[0]).team) EXPECT_FALSE(first.contains(c.id)) << c.id;
}

TEST_F(RaidTest, SentinelsMarchBesideARaidAndAQuarterComeBackInjured) {
    // Mira's Lantern Hut, at level 2 (20 to a march), houses 30 sentinels.
    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, mira.id, game->Clock().Now(), [](core::GameService& g) {
            auto& hut = g.S->buildings[core::Building::LanternHut];
            hut.level = 2;
            hut.positioned = true;
            return true;
        });
        // Puts 30 sentinels into the first hut's entry of the book. The hut itself is raised just
        // above in the same write, so the building and its sentinels are stored together.
        server::Sentinels::Book book;
        book.huts[0].total = 30;
        server::Sentinels::Keep(db, mira.id, book, game->Clock().Now());
    });
    // Reads the first hut's figures afresh on each call, so that the test can compare them before
    // the fight, after it and after one more poll.
    const auto lantern = [&] {
        return base::FromJson<protocol::SentinelReply>(Get("/sentinels", mira.token).body).huts->at(0);
    };
    const auto started = March(mira, {.opponent = Practice(), .slot = 0});
    ASSERT_EQ(started.status, 200) << started.body;
    const auto march = base::FromJson<RaidReply>(started.body).marches.at(0);
    const auto away = lantern();
    // The hut holds 30 but sends 20, its limit per march at level 2, which leaves 10 at home.
    EXPECT_EQ(away.deployed, 20) << "a march takes at most the hut's march capacity";
    EXPECT_EQ(away.available, 10);

    game->Clock().Set(march.arrival + 1);
    ASSERT_EQ(Poll(mira).reports.size(), 1u);
    const auto back = lantern();
    EXPECT_EQ(back.deployed, 0);
    // A quarter of the 20 who marched is 5. The injured are not available, so 30 - 5 = 25 are, and
    // none is still counted as deployed.
    EXPECT_EQ(back.injured, 5) << "a quarter of those who marched";
    EXPECT_EQ(back.available, 25);
    Poll(mira);
    EXPECT_EQ(lantern().injured, 5) << "they come back once";
}

TEST_F(RaidTest, ALodgeAwayOnAMarchCannotBeRearrangedUntilItReturns) {
    auto started = March(mira, {.opponent = Practice(), .slot = 1});
    ASSERT_EQ(started.status, 200) << started.body;
    const double arrival = base::FromJson<RaidReply>(started.body).marches.at(0).arrival;
    // Sends one tallory action with a fresh nonce and returns the status alone. A new nonce
    // matters because the same action is sent again later and must be judged anew.
    const auto act = [&](core::TalloryAction020 action) {
        action.nonce = base::NewGuid();
        return Send("/tallory/action", base::ToJson(action), mira).status;
    };
    // Each of these is allowed for a lodge at home.
    EXPECT_EQ(act({.kind = "assignFormation", .index = 1, .slot = 0, .creature = 6}), 409);
    EXPECT_EQ(act({.kind = "releaseFormation", .index = 1, .slot = 2}), 409);
    EXPECT_EQ(act({.kind = "selectFormation", .index = 1}), 409);
    // Lodge 2 is at home, so selecting it works. This shows that the refusals above concern the
    // lodge that is away and not lodges in general.
    EXPECT_EQ(act({.kind = "selectFormation", .index = 2}), 200);
    game->Clock().Set(arrival + 1);
    // The poll settles the raid and brings lodge 1 home, after which the action refused before is
    // accepted.
    Poll(mira);
    EXPECT_EQ(act({.kind = "selectFormation", .index = 1}), 200);
}

TEST_F(RaidTest, RefusalsAreReadable4xxAndChangeNothing) {
    const int practice = Practice();
    const Who kai = Player("Kai", "kai@example.org");
    Guild({mira.id, kai.id});
    Poll(oren);
    // Each case is an order with one thing wrong. Slot 4 exists but holds five empty places, so it
    // conflicts with the state of the player and gives 409, whereas slot -1 names no lodge and
    // gives 400.
    const struct {
        protocol::RaidStart start;
        long status;
    } cases[] = {
        {{.opponent = mira.id, .slot = 0}, 400},     // oneself
        {{.opponent = kai.id, .slot = 0}, 403},      // a guildmate
        {{.opponent = 999999, .slot = 0}, 404},      // nobody
        {{.opponent = practice, .slot = 4}, 409},    // an incomplete lodge
        {{.opponent = practice, .slot = -1}, 400},   // no lodge
    };
    for (const auto& c : cases) {
        const auto reply = March(mira, c.start);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // The player is shown this text, so a refusal with the right status but an empty message
        // also fails.
        EXPECT_NE(base::FromJson<RaidReply>(reply.body).error, "");
    }
    const Who lone = Player("Lone", "lone@example.org");
    // Lone has full lodges from Player, so the missing guild is what refuses the rally.
    EXPECT_EQ(March(lone, {.opponent = practice, .slot = 0, .rally = true}).status, 409) << "a rally needs a guild";
    // Lone has not polled yet, and a settlement cannot be raided before its owner's first sync.
    // Tests in which one player raids another poll the target first for this reason.
    EXPECT_EQ(March(mira, {.opponent = lone.id, .slot = 0}).status, 409) << "not ready before its first sync";
    // None of the refused orders may leave a march behind.
    EXPECT_TRUE(Poll(mira).marches.empty());
}

// A shield from the night market keeps raids away until its owner attacks someone; then it is gone, and a new
// shield may be raised at once.
TEST_F(RaidTest, AShieldProtectsUntilItsOwnerAttacks) {
    const int practice = Practice();
    // Both players sync first; otherwise Oren's raid on Mira would be refused because she is not
    // ready, and the test would not be about the shield.
    Poll(mira);
    Poll(oren);
    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, mira.id, game->Clock().Now(), [](core::GameService& g) {
            // Enough for the two exchanges below, which are quoted at 150 each, 300 together.
            g.S->wallet[5] = 1000;
            return true;
        });
    });
    const auto commerce = [&](const std::string& kind, const protocol::CommerceAction& action) {
        auto body = action;
        body.nonce = base::NewGuid();
        return Send("/commerce/" + kind, base::ToJson(body), mira).status;
    };
    // Two shields are bought: one to raise now and one to raise after the first is broken. The
    // refused attempt in between must not use up the second, or the last line of the test would
    // have none left.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(commerce("exchange", {.item = "shield_8h", .count = 1, .quote = 150}), 200);
    ASSERT_EQ(commerce("shield", {.item = "shield_8h", .count = 1}), 200);
    EXPECT_EQ(commerce("shield", {.item = "shield_8h", .count = 1}), 409) << "shields do not stack";
    const auto raid = March(oren, {.opponent = mira.id, .slot = 0});
    EXPECT_EQ(raid.status, 409) << raid.body;
    // The status 409 has many causes, so the body is searched for the word that tells a protected
    // target from, say, a lodge that is away.
    EXPECT_NE(raid.body.find("protected"), std::string::npos);

    // The shield falls when the order is given, not on arrival: the clock does not move before
    // Oren tries again. His first try was refused, so his lodge 0 is still at home for the second.
    ASSERT_EQ(March(mira, {.opponent = practice, .slot = 0}).status, 200);
    EXPECT_EQ(March(oren, {.opponent = mira.id, .slot = 0}).status, 200) << "attacking broke the shield";
    EXPECT_EQ(commerce("shield", {.item = "shield_8h", .count = 1}), 200) << "a broken shield does not block a new one";
}

// A raid whose target erases the account on the way turns back, and its attacker's realm keeps working; the report
// names nobody who is gone.
TEST_F(RaidTest, ARaidOnAnErasedAccountTurnsBack) {
    Poll(mira);
    Poll(oren);
    const auto raid = March(oren, {.opponent = mira.id, .slot = 0});
    ASSERT_EQ(raid.status, 200) << raid.body;
    const auto arrival = base::FromJson<RaidReply>(raid.body).marches.at(0).arrival;
    // Mira's account is erased while Oren's squad is still on its way to her. The march has to
    // cope with a defender who no longer exists when its time comes.
    game->Storage().Write([&](SQLite::Database& db) { server::Safety::EraseAccount(db, mira.id); });
    game->Clock().Set(arrival + 1);
    const auto reply = Poll(oren);
    EXPECT_TRUE(reply.marches.empty());
    EXPECT_TRUE(reply.assignments.empty()) << "the lodge is home again";
    ASSERT_EQ(reply.reports.size(), 1u);
    // The raid is reported as cancelled and not as won or lost, and the lodge and the march list
    // are free again.
    EXPECT_TRUE(reply.reports[0].cancelled);
    EXPECT_NE(reply.reports[0].defenderName, "Mira");
    // Filing the report must not add a reader row for the erased account, so the table is asked
    // directly.
    EXPECT_EQ(game->Storage()
                  .Db()
                  .execAndGet("SELECT COUNT(*) FROM march_report_readers WHERE account = " + std::to_string(mira.id))
                  .getInt(),
              0);
}

TEST_F(RaidTest, AGuildRallyGathersFiveSquadsAndClosesAtDeparture) {
    const int practice = Practice();
    // Six players for a rally that holds five squads, so that the last one can be turned away.
    // Mira opens it and is the first of the five.
    std::vector<Who> guild{mira, oren};
    for (int i = 0; i < 4; ++i)
        guild.push_back(Player("Member" + std::to_string(i), "m" + std::to_string(i) + "@example.org"));
    Guild({guild[0].id, guild[1].id, guild[2].id, guild[3].id, guild[4].id, guild[5].id});
    auto open = March(mira, {.opponent = practice, .slot = 0, .rally = true});
    ASSERT_EQ(open.status, 200) << open.body;
    const auto rally = base::FromJson<RaidReply>(open.body).marches.at(0);
    // A rally waits 60 seconds for guildmates, and its march counts as created when it leaves.
    // Joining is therefore open until kStart + 60.
    EXPECT_EQ(rally.created, kStart + 60);
    EXPECT_GT(rally.rallyGuild, 0);
    // Joins with lodge 0 and, unless the test passes a nonce, a fresh one. Passing the same nonce
    // again stands for a client that resends a request whose answer it missed.
    const auto join = [&](const Who& who, const std::string& nonce = base::NewGuid()) {
        return Send("/raids/join-rally",
                    base::ToJson(protocol::RaidJoinRally{.nonce = nonce, .slot = 0, .rally = rally.id}), who);
    };
    const std::string first = base::NewGuid();
    ASSERT_EQ(join(guild[1], first).status, 200);
    for (int i = 2; i <= 4; ++i) ASSERT_EQ(join(guild[static_cast<std::size_t>(i)]).status, 200);
    // Sent with a new nonce, so it is not recognised as a resend. It succeeds because Oren is
    // already a member, although by now the rally is full.
    EXPECT_EQ(join(guild[1]).status, 200) << "a repeat by a member already in it succeeds";
    // A missing nonce is malformed and gives 400 even though the rally is full too. With a proper
    // nonce the same player gets 409.
    EXPECT_EQ(join(guild[5], "").status, 400) << "no nonce";
    EXPECT_EQ(join(guild[5]).status, 409) << "full";
    const Who stranger = Player("Stranger", "s@example.org");
    // The stranger is refused for being outside the guild, which is checked ahead of the full
    // rally: 403 and not 409.
    EXPECT_EQ(join(stranger).status, 403);
    const auto view = Poll(oren);
    ASSERT_EQ(view.marches.size(), 1u);
    EXPECT_EQ(view.marches[0].members.size(), 5u);
    game->Clock().Set(kStart + 61);
    // Joining can also be asked for through an ordinary march order that names the rally. One
    // second after departure that is refused as well.
    EXPECT_EQ(March(guild[5], {.joinRally = rally.id, .slot = 1}).status, 409) << "departed";
    game->Clock().Set(rally.arrival + 1);
    const auto done = Poll(oren);
    ASSERT_EQ(done.reports.size(), 1u);
    EXPECT_TRUE(done.reports[0].rally);
    // The nonce from before the fight is used again when the rally is long gone. The server knows
    // the order and answers with the present state, which now includes the report.
    const auto resent = join(guild[1], first);
    EXPECT_EQ(resent.status, 200) << "a join resent after the fight is answered, not refused: " << resent.body;
    EXPECT_EQ(base::FromJson<RaidReply>(resent.body).reports.size(), 1u);
}

// Settlements stand on even tiles and the frontier sites between them, on odd ones, each with the four settlement
// tiles round it left open and four tiles or more from every other site, legendary creature and the world boss: no
// site's picture or name meets a settlement's. Newcomers settle round the sites; a realm whose settlements stood beside
// a site, or whose sites stood on settlements' tiles, moves those sites on its next start.
TEST_F(RaidTest, FrontierSitesStandBetweenTheSettlementsWithTheTilesRoundThemOpen) {
    // Checks the rules for the present placing of sites and settlements and returns the tiles of
    // the sites. It is called before and after the restart, so both placings are held to the same
    // rules.
    const auto tiles = [&] {
        std::set<std::pair<int, int>> seen;
        std::vector<std::pair<int, int>> settled;
        game->Storage().Write([&](SQLite::Database& db) {
            SQLite::Statement bases(db, "SELECT x, y FROM realm_bases");
            while (bases.executeStep()) settled.emplace_back(bases.getColumn(0).getInt(), bases.getColumn(1).getInt());
        });
        // Begins with the legendary creatures and the world boss, and gains each site once that
        // site has been checked. In this way a site is compared with the fixed markers and the
        // sites before it, and each pair of sites once.
        std::vector<std::pair<int, int>> markers;
        for (const auto t : server::realm::LegendTiles()) markers.emplace_back(t.x, t.y);
        markers.emplace_back(server::realm::kBossTile.x, server::realm::kBossTile.y);
        for (const auto& s : base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites) {
            EXPECT_TRUE(s.x % 2 == 1 && s.y % 2 == 1) << s.name << " at " << s.x << "," << s.y;
            // A site is on odd numbers and settlements on even ones, so the nearest settlement
            // tiles are one step away on both axes. Round a site at 61,63 these are 60,62 and
            // 62,62 and 60,64 and 62,64.
            for (const auto& [x, y] : settled)
                EXPECT_FALSE(std::abs(x - s.x) == 1 && std::abs(y - s.y) == 1)
                    << "a settlement at " << x << "," << y << " beside " << s.name << " at " << s.x << "," << s.y;
            // Distance is the larger of the two axis differences. Markers at 61,61 and 65,62 are 4
            // apart and pass; 61,61 and 64,64 are 3 apart and do not.
            for (const auto& [x, y] : markers)
                EXPECT_GE(std::max(std::abs(x - s.x), std::abs(y - s.y)), 4)
                    << s.name << " at " << s.x << "," << s.y << " beside another marker at " << x << "," << y;
            markers.emplace_back(s.x, s.y);
            seen.insert({s.x, s.y});
        }
        return seen;
    };
    // Newcomers take their tiles as they first look at the realm, Mira first.
    for (const auto& who : {mira, oren}) ASSERT_EQ(Get("/world", who.token).status, 200);
    // Enough newcomers to settle in rings round the middle, where a site in the wrong place would
    // come to stand beside one of them.
    for (int n = 0; n < 12; ++n) {
        const auto who = Player("Newcomer" + std::to_string(n), "newcomer" + std::to_string(n) + "@example.org");
        ASSERT_EQ(Get("/world", who.token).status, 200);
    }
    const auto first = tiles();
    EXPECT_GE(first.size(), 30u);
    const auto mine = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    const auto own =
        std::find_if(mine.bases.begin(), mine.bases.end(), [&](const auto& b) { return b.id == mine.self; });
    ASSERT_NE(own, mine.bases.end());
    EXPECT_EQ(std::make_pair(own->x, own->y), std::make_pair(62, 62)) << "the first newcomer still settles the middle";

    // A settlement placed beside a site, as an older realm may hold one, and sites moved onto even tiles.
    const auto beside = *first.begin();
    game->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement move(db, "UPDATE realm_bases SET x = ?, y = ? WHERE account = ?");
        // One step from an odd tile on both axes is an even tile that touches the site, the very
        // place the rules keep free. Oren's row is moved there directly, since a teleport would be
        // subject to those rules.
        SQLite::bind(move, beside.first + 1, beside.second + 1, oren.id);
        move.exec();
        // Shifts the sites with even ids by one column, from odd to even x, onto the columns of
        // settlements.
        db.exec("UPDATE frontier_sites SET x = x + 1 WHERE id % 2 = 0");
    });
    game.reset();
    Start();
    const auto moved = tiles();
    EXPECT_FALSE(moved.contains(beside)) << "the site beside a settlement moved";
    // Sites are moved, not dropped, so the count must be as before.
    EXPECT_EQ(moved.size(), first.size());
}

// The world boss stands on a settlement tile: neither a newcomer nor a move takes it or a settlement tile beside it,
// so no settlement stands under the boss's picture or its name.
TEST_F(RaidTest, NoSettlementTakesTheWorldBossTileOrTheTilesBesideIt) {
    using server::realm::kBossTile;
    // Within two tiles on both axes. Settlements stand on even tiles, so this covers the boss's
    // own tile and the eight settlement tiles round it.
    const auto byBoss = [](int x, int y) {
        return std::max(std::abs(x - kBossTile.x), std::abs(y - kBossTile.y)) <= 2;
    };
    game->Storage().Write([&](SQLite::Database& db) {
        // Steps of two visit those nine tiles. The server must call each one taken even though no
        // settlement stands there.
        for (int y = kBossTile.y - 2; y <= kBossTile.y + 2; y += 2)
            for (int x = kBossTile.x - 2; x <= kBossTile.x + 2; x += 2)
                EXPECT_TRUE(server::realm::TileTaken(db, x, y, mira.id)) << x << "," << y;
    });
    // The newcomers' ring that runs through the boss's row, filled up to the tiles beside the boss: the next
    // newcomer settles beyond them.
    std::vector<int> filling;
    for (int n = 0; n < 11; ++n)
        filling.push_back(
            Register("Filler" + std::to_string(n), "filler" + std::to_string(n) + "@example.org").profile->id);
    const int newcomer = Register("Wren", "wren@example.org").profile->id;
    game->Storage().Write([&](SQLite::Database& db) {
        db.exec("DELETE FROM realm_bases WHERE y = " + std::to_string(kBossTile.y));
        SQLite::Statement settle(db, "INSERT INTO realm_bases (account, x, y) VALUES (?, ?, ?)");
        // Eleven settlements two tiles apart, from kMiddle - 22 to kMiddle - 2, all in the boss's
        // row. They use up the free tiles on the near side, so the next tile in that row must be
        // looked for past the boss.
        for (std::size_t i = 0; i < filling.size(); ++i) {
            SQLite::bind(settle, filling[i], server::realm::kMiddle - 22 + 2 * static_cast<int>(i), kBossTile.y);
            settle.exec();
            // A SQLite statement has to be reset after it has run before new values can be bound
            // for the next row.
            settle.reset();
        }
        // Rings are counted from the middle in steps of two tiles, so a boss row 20 tiles above
        // the middle would be ring 10. Setting the open ring here makes the search begin in the
        // row just filled and not in one nearer the middle.
        db.exec("UPDATE realm_counts SET open_ring = " + std::to_string((server::realm::kMiddle - kBossTile.y) / 2));
        const auto tile = server::realm::BaseTile(db, newcomer);
        // Confirms that the newcomer was placed in the boss's row at all. Without this the check
        // on the distance could pass simply because the tile lies elsewhere.
        EXPECT_EQ(tile.y, kBossTile.y);
        EXPECT_FALSE(byBoss(tile.x, tile.y)) << tile.x << "," << tile.y;
    });
}

TEST_F(RaidTest, AHarvestTakesThreeLegsHoldsItsSiteAndCarriesWhatTheSiteHas) {
    auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    ASSERT_FALSE(sites.empty());
    for (const auto& s : sites) EXPECT_GT(s.id, 0);
    // The first site of kind 1, whose yield goes to the second supply, called timber below. Its
    // figures are compared by formula, so the test holds for whatever tier the site has.
    const auto site = *std::find_if(sites.begin(), sites.end(), [](const auto& s) { return s.kind == 1; });
    EXPECT_EQ(site.stock, site.tier * 3000);
    const auto send = [&](const Who& who, int slot) {
        protocol::FrontierAction a{.site = site.id, .slot = slot, .nonce = base::NewGuid(), .path = "/frontier/start"};
        return Send("/frontier/start", base::ToJson(a), who);
    };
    ASSERT_EQ(send(mira, 0).status, 200);
    // Mira's squad holds the site from the moment it is sent, so Oren is refused although his own
    // lodge is free.
    EXPECT_EQ(send(oren, 0).status, 409) << "one squad a site";
    const auto march = Poll(mira).marches.at(0);
    EXPECT_TRUE(march.frontier);
    // Harvests appear in the list of marches beside raids but have ids far below zero, while a
    // raid's march id is positive. The two kinds can thus share a list without their ids meeting.
    EXPECT_LT(march.id, -300000000);
    // Thirty seconds out, then the work, then thirty seconds back. At tier 1 the work takes 120 +
    // 20 = 140 seconds, so the squad is home 200 seconds after kStart; at tier 3 the work takes
    // 180 and the whole trip 240.
    EXPECT_EQ(march.travelEnd, kStart + 30);
    EXPECT_EQ(march.returnAt, march.travelEnd + 120 + 20 * site.tier);
    EXPECT_EQ(march.arrival, march.returnAt + 30);
    // Read before the clock moves, so that the harvest is the difference measured at the end.
    const int timber = Supplies(mira.id)[1];
    game->Clock().Set(march.arrival + 1);
    const auto after = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body);
    ASSERT_EQ(after.reports.size(), 1u);
    // One trip brings 300 per tier, a tenth of the stock of 3000 per tier that the site began
    // with. The same amount must show in the report and in the wallet.
    EXPECT_EQ(after.reports[0].amount, site.tier * 300);
    EXPECT_EQ(Supplies(mira.id)[1], timber + site.tier * 300);
}

TEST_F(RaidTest, TheFeaturedLegendIsInTheCollectionAndCountsFourEncountersADay) {
    auto state = base::FromJson<protocol::LegendaryReply>(Get("/legends", mira.token).body);
    ASSERT_FALSE(state.sites.empty());
    ASSERT_TRUE(state.collection);
    // The featured legend comes first in the collection and with the same figures as on the list
    // of sites, even before it has been met.
    EXPECT_EQ(state.collection->at(0), state.sites[0]);
    EXPECT_EQ(state.sites[0].remaining, 4);
    const int creature = state.sites[0].creature;
    const auto act = [&](const std::string& path, int slot) {
        protocol::LegendaryAction a{.creature = creature, .slot = slot, .nonce = base::NewGuid(), .path = path};
        return Send(path, base::ToJson(a), mira);
    };
    ASSERT_EQ(act("/legends/start", 0).status, 200);
    EXPECT_EQ(act("/legends/catch", 0).status, 409) << "the bond is not full";
    // An encounter is decided 30 seconds after it starts, and the read that follows settles it.
    game->Clock().Set(kStart + 31);
    state = base::FromJson<protocol::LegendaryReply>(Get("/legends", mira.token).body);
    ASSERT_EQ(state.reports.size(), 1u);
    // The encounter uses up one of the four for the day whether it is won or lost. Shards depend
    // on the result, so the expected value is taken from the report: 2 for a win, 0 for a loss.
    EXPECT_EQ(state.sites[0].remaining, 3);
    EXPECT_EQ(state.sites[0].shards, state.reports[0].win ? 2 : 0);
    const auto replay = Get("/legends/report?id=" + std::to_string(state.reports[0].id), mira.token);
    ASSERT_EQ(replay.status, 200);
    EXPECT_TRUE(base::FromJson<core::ArenaReply>(replay.body).legend);
}

// A full bond with a won encounter is one creature, whichever way it is taken: a capture with the shards or the
// claim spends the shards, the bond and the win together, so the other way finds nothing left and the legend
// offers no scene until a new victory.
TEST_F(RaidTest, ALegendCapturedEitherWaySpendsItsShardsBondAndWinOnce) {
    const int featured =
        base::FromJson<protocol::LegendaryReply>(Get("/legends", mira.token).body).sites.at(0).creature;
    // The legends met so far, as the given player sees them. The featured one is at index 0.
    const auto legend = [&](const Who& who) {
        const auto state = base::FromJson<protocol::LegendaryReply>(Get("/legends", who.token).body);
        return state.collection.value();
    };
    const auto creatures = [&](const Who& who) {
        return *base::FromJson<protocol::TalloryEnvelope020>(Get("/tallory", who.token).body).tallory->state->monsters;
    };
    // Shards as the pacts page counts them. They are stored apart from the legend's own progress,
    // so the test looks at both places after a capture.
    const auto shards = [&](const Who& who, int creature) {
        const auto pacts = base::FromJson<protocol::PactReply>(Get("/pacts?through=0", who.token).body);
        for (const auto& s : pacts.shards)
            if (s.creature == creature) return s.amount;
        return 0;
    };
    const auto capture = [&](const Who& who, const std::string& nonce) {
        return Send("/pacts/capture", base::ToJson(protocol::PactAction{.nonce = nonce, .creature = featured}), who);
    };
    const auto claim = [&](const Who& who, const std::string& nonce) {
        protocol::LegendaryAction a{.creature = featured, .nonce = nonce, .path = "/legends/catch"};
        return Send("/legends/catch", base::ToJson(a), who);
    };
    // Puts Mira and Oren in the same position: a full bond of 100, 50 shards in the legend's
    // progress, a win on record, and 50 shards credited to their pacts. Both ways of taking the
    // creature are open to each of them at this point.
    game->Storage().Write([&](SQLite::Database& db) {
        for (const auto* who : {&mira, &oren}) {
            SQLite::Statement won(db,
                                  "INSERT INTO legend_progress (account, creature, meter, shards, used, day, "
                                  "last_win) VALUES (?, ?, 100, 50, 0, 0, 9)");
            SQLite::bind(won, who->id, featured);
            won.exec();
            server::Pacts::Credit(db, who->id, featured, 50);
        }
    });

    using Way = std::function<LoopbackReply(const Who&, const std::string&)>;
    // The two ways in both orders, one order per player, because a capture uses up what the other
    // would need. The players are held by reference and outlive the loop.
    const struct {
        const Who& who;
        Way first, second;
        const char* name;
    } ways[] = {{mira, capture, claim, "captured with shards, then claimed"},
                {oren, claim, capture, "claimed, then captured with shards"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string nonce = base::NewGuid();
        const auto taken = way.first(way.who, nonce);
        ASSERT_EQ(taken.status, 200) << taken.body;
        const auto owned = creatures(way.who)[static_cast<std::size_t>(featured)];
        EXPECT_TRUE(owned.owned);
        // The creature is owned with no spare copies. A second capture by either way would raise
        // this number, which is why it is looked at again at the end of the loop.
        EXPECT_EQ(owned.copies, 0);
        EXPECT_EQ(shards(way.who, featured), 0);
        const auto site = legend(way.who).at(0);
        EXPECT_EQ(site.last_win, 0) << "no scene is offered for a capture already made";
        EXPECT_EQ(site.meter, 0) << "the bond starts again";
        EXPECT_EQ(site.shards, 0);

        // The same nonce again: the server repeats its answer and takes nothing more. The line
        // after it uses the other way with a new nonce, which is a real second attempt and is
        // refused.
        EXPECT_EQ(way.first(way.who, nonce).status, 200) << "a re-sent capture answers again";
        EXPECT_EQ(way.second(way.who, base::NewGuid()).status, 409) << "the other way has nothing left to take";
        EXPECT_EQ(creatures(way.who)[static_cast<std::size_t>(featured)].copies, 0);
    }

    // A legend captured from summoned shards, never met, stays out of the legends met so far.
    const int unmet = core::MonsterCatalog::Starts[3] + (featured - core::MonsterCatalog::Starts[3] + 1) % 5;
    game->Storage().Write([&](SQLite::Database& db) { server::Pacts::Credit(db, mira.id, unmet, 50); });
    const auto summoned =
        Send("/pacts/capture", base::ToJson(protocol::PactAction{.nonce = base::NewGuid(), .creature = unmet}), mira);
    ASSERT_EQ(summoned.status, 200) << summoned.body;
    // The collection still holds just the featured legend. Owning a creature from shards does not
    // count as having met it.
    EXPECT_EQ(legend(mira).size(), 1u);
}

TEST_F(RaidTest, TheWorldBossAppearsOnCentralTimeAndKeepsItsDamage) {
    // One moment in winter and one in summer, each at midnight UTC, because Central Time is six
    // hours behind UTC in winter and five in summer.
    for (const double at : {1'768'435'200.0 /* 2026-01-15 UTC */, 1'784'073'600.0 /* 2026-07-15 UTC */}) {
        const double spawn = server::WorldBoss::NextSpawn(at);
        // The remainder after whole days is the time of day in UTC. In winter 05:00 UTC is 23:00
        // Central on the day before, and in summer the same Central hour falls at 04:00 UTC.
        const int hour = static_cast<int>(std::fmod(spawn, 86400) / 3600);
        const bool winter = at < 1'780'000'000;
        EXPECT_EQ(hour, winter ? 5 : 4) << "11 PM Central of the day before";
        EXPECT_EQ(static_cast<int>(std::fmod(server::WorldBoss::NextSpawn(spawn), 86400) / 3600), winter ? 17 : 16)
            << "11 AM Central";
        // The next appearance is asked for at the exact moment of the last one and must be the
        // following one, twelve hours on, not the same one again.
        EXPECT_EQ(server::WorldBoss::NextSpawn(spawn) - spawn, 12 * 3600);
    }
    const double spawn = server::WorldBoss::NextSpawn(kStart);
    game->Clock().Set(spawn + 1);
    // The first attack names no boss and goes to the one present. The second, further down, uses
    // the id from this reply.
    protocol::BossAction start{.slot = 0, .nonce = base::NewGuid()};
    const auto sent = Send("/boss/start", base::ToJson(start), mira);
    ASSERT_EQ(sent.status, 200) << sent.body;
    const auto boss = base::FromJson<protocol::WorldBossReply>(sent.body).boss;
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->maximum, 1'000'000);
    // The attack left at spawn + 1 and is fought 30 seconds later, so at spawn + 32 it is over and
    // the lodge is home for another.
    game->Clock().Set(spawn + 32);
    const auto raid = Poll(mira);
    EXPECT_TRUE(raid.marches.empty());
    protocol::BossAction again{.boss = boss->id, .slot = 0, .nonce = base::NewGuid()};
    // The answer to the second attack carries the report of the first. The second has not been
    // fought yet, so the boss has lost just the damage of that one report.
    const auto state = base::FromJson<protocol::WorldBossReply>(Send("/boss/start", base::ToJson(again), mira).body);
    ASSERT_EQ(state.reports.size(), 1u);
    EXPECT_GT(state.reports[0].damage, 0);
    EXPECT_FLOAT_EQ(state.boss->hp, 1'000'000.0f - static_cast<float>(state.reports[0].damage));
    // Mira has sent two squads, but she is one participant.
    EXPECT_EQ(state.boss->participants, 1);
    const auto replay = base::FromJson<core::ArenaReply>(
        Get("/boss/report?id=" + std::to_string(state.reports[0].id), mira.token).body);
    EXPECT_EQ(replay.units.back().id, 1003);
    EXPECT_EQ(replay.opponent, core::MonsterCatalog::WorldBoss.name) << "the replay names whom it fought";
}

// The daily objectives that guild rallies, raven hunts and shade expeditions advance on the server.
TEST_F(RaidTest, RalliesHuntsAndShadeExpeditionsAdvanceTheObjectivesOncePerSquad) {
    using server::Campaigns;
    // Reads the progress of one daily objective. It gives -1 when the player has no daily
    // objectives, so that their absence cannot pass for a progress of 0.
    const auto progress = [&](const Who& who, int quest) {
        const auto reply = base::FromJson<protocol::CampaignReply>(Get("/campaign?through=0", who.token).body);
        return reply.daily ? reply.daily->quests.at(static_cast<std::size_t>(quest)).progress : -1;
    };
    Guild({mira.id, oren.id});
    const auto open = March(mira, {.opponent = Practice(), .slot = 0, .rally = true});
    ASSERT_EQ(open.status, 200) << open.body;
    const int rally = base::FromJson<RaidReply>(open.body).marches.at(0).id;
    const auto join = [&](const std::string& nonce) {
        return Send("/raids/join-rally", base::ToJson(protocol::RaidJoinRally{.nonce = nonce, .slot = 1, .rally = rally}),
                    oren);
    };
    const std::string nonce = base::NewGuid();
    // Three requests, two with one nonce and a third with a new one. All succeed, yet Oren has
    // joined one rally once, so his objective may advance by 1 and no more.
    ASSERT_EQ(join(nonce).status, 200);
    ASSERT_EQ(join(nonce).status, 200);
    ASSERT_EQ(join(base::NewGuid()).status, 200) << "already in the rally";
    EXPECT_EQ(progress(mira, Campaigns::kJoinGuildRaid), 1) << "opening the rally";
    EXPECT_EQ(progress(oren, Campaigns::kJoinGuildRaid), 1) << "one join, however often it is sent";
    // Joining a guild rally advances one objective and leaves the other at 0. The raven hunt below
    // does it the other way round, which shows that the two are counted apart.
    EXPECT_EQ(progress(oren, Campaigns::kStartRaid), 0);

    protocol::RealmRequest hunt{.tier = 1, .slot = 2, .nonce = base::NewGuid()};
    ASSERT_EQ(Send("/world/rally", base::ToJson(hunt), oren).status, 200);
    EXPECT_EQ(progress(oren, Campaigns::kStartRaid), 1) << "a raven hunt";
    EXPECT_EQ(progress(oren, Campaigns::kJoinGuildRaid), 1) << "a hunt is no guild raid";

    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    // Sites of kind 4 are those held by shades, where the squad fights; the harvest test uses kind
    // 1.
    const auto shades = std::find_if(sites.begin(), sites.end(), [](const auto& site) { return site.kind == 4; });
    ASSERT_NE(shades, sites.end());
    protocol::FrontierAction a{.site = shades->id, .slot = 1, .nonce = base::NewGuid(), .path = "/frontier/start"};
    ASSERT_EQ(Send("/frontier/start", base::ToJson(a), mira).status, 200);
    EXPECT_EQ(progress(mira, Campaigns::kStartRaid), 1) << "a shade expedition";
    EXPECT_EQ(progress(mira, Campaigns::kJoinGuildRaid), 1);
}

TEST_F(RaidTest, AnExpeditionAgainstShadesFilesAReplayNamedAfterItsSite) {
    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    const auto site = std::find_if(sites.begin(), sites.end(), [](const auto& s) { return s.kind == 4; });
    ASSERT_NE(site, sites.end());
    protocol::FrontierAction a{.site = site->id, .slot = 0, .nonce = base::NewGuid(), .path = "/frontier/start"};
    ASSERT_EQ(Send("/frontier/start", base::ToJson(a), mira).status, 200);
    // Polling before the fight gives the march and with it the moment it is home. One second later
    // the expedition is due and the read of the frontier page settles it.
    game->Clock().Set(Poll(mira).marches.at(0).arrival + 1);
    const auto after = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body);
    ASSERT_EQ(after.reports.size(), 1u);
    const auto replay =
        base::FromJson<core::ArenaReply>(Get("/frontier/report?id=" + std::to_string(after.reports[0].id), mira.token).body);
    EXPECT_TRUE(replay.frontier);
    EXPECT_EQ(replay.opponent, "Whisperwood shades");
    EXPECT_FALSE(replay.units.empty());
}

TEST_F(RaidTest, HelpAllHelpsEveryGuildConstructionThePlayerMayStillHelp) {
    const Who sel = Player("Sel", "sel@example.org");
    Guild({mira.id, oren.id});
    // Two constructions of a guildmate who has not looked at the realm since starting them, and one of a stranger.
    const auto start = [&](const Who& who, int building) {
        const std::string job = base::NewGuid();
        game->Storage().Write([&](SQLite::Database& db) {
            game->SettlementBook().RunRules(db, who.id, game->Clock().Now(), [&](core::GameService& g) {
                auto& b = g.S->buildings[static_cast<std::size_t>(building)];
                b.target = b.level + 1;
                b.duration = 3600;
                b.finish = g.Now + 3600;
                b.jobId = job;
                return true;
            });
        });
        return job;
    };
    start(oren, 1);
    start(oren, 2);
    // Sel is in no guild, so this construction must stay off the list that Mira sees and must get
    // no help.
    start(sel, 1);
    // The guild's aid list has them from the rows kept as the settlement was saved.
    const auto listed = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    ASSERT_TRUE(listed.guild);
    ASSERT_EQ(listed.guild->aid.size(), 2u);
    for (const auto& job : listed.guild->aid) {
        EXPECT_EQ(job.player, oren.id);
        EXPECT_EQ(job.name, "Oren");
        EXPECT_EQ(job.helped, 0);
    }
    const auto helpAll = [&](const Who& who) {
        return Send("/world/help-all", base::ToJson(protocol::RealmRequest{.nonce = base::NewGuid()}), who);
    };
    // The two buildings that Oren has under construction. Read once before and once after the
    // help, so that the finishing times can be compared.
    const auto finishes = [&](const Who& who) {
        const auto state = base::FromJson<protocol::TalloryEnvelope020>(Get("/tallory", who.token).body);
        return std::pair{state.tallory->state->buildings[1], state.tallory->state->buildings[2]};
    };
    const auto [before1, before2] = finishes(oren);

    const auto helped = helpAll(mira);
    ASSERT_EQ(helped.status, 200) << helped.body;
    EXPECT_EQ(base::FromJson<protocol::RealmReply>(helped.body).notice, "You helped 2 constructions.");
    const auto [after1, after2] = finishes(oren);
    // Help brings the finishing time forward, for both constructions with one request.
    EXPECT_LT(after1.finish, before1.finish);
    EXPECT_LT(after2.finish, before2.finish);
    EXPECT_GT(after1.helpSeconds, 0);
    const auto aid = base::FromJson<protocol::RealmReply>(Get("/world", oren.token).body).jobs;
    ASSERT_EQ(aid.size(), 2u);
    for (const auto& job : aid) {
        ASSERT_EQ(job.aidEvents.size(), 1u);
        EXPECT_EQ(job.aidEvents[0].helper, mira.id);
    }
    const auto helper = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    ASSERT_TRUE(helper.guild);
    // `helped` depends on who reads the list. Mira saw 0 before she helped and sees 1 now.
    for (const auto& job : helper.guild->aid) EXPECT_EQ(job.helped, 1) << "marked as helped by the reader";
    const auto stranger = base::FromJson<protocol::RealmReply>(Get("/world", sel.token).body).jobs;
    ASSERT_EQ(stranger.size(), 1u);
    EXPECT_TRUE(stranger[0].aidEvents.empty()) << "outside the guild";

    // Each construction takes one help from each helper; the owner has nothing of others to help; a player
    // without a guild is told to join one.
    const struct {
        Who who;
        std::string error;
    } refusals[] = {{mira, "No guildmate needs help right now."},
                    {oren, "No guildmate needs help right now."},
                    {sel, "Join a guild to help guildmates."}};
    // The three players are refused with one status but different words. Mira has already helped
    // both constructions, Oren has just his own on the list, and Sel has no guild at all.
    for (const auto& refusal : refusals) {
        const auto reply = helpAll(refusal.who);
        EXPECT_EQ(reply.status, 409) << reply.body;
        EXPECT_EQ(base::FromJson<protocol::RealmReply>(reply.body).error, refusal.error);
    }
}

// The map tells practice keepers from players, so that their cards offer no private message.
TEST_F(RaidTest, TheMapMarksThePracticeKeepersAlone) {
    EXPECT_EQ(Get("/world", oren.token).status, 200);  // places Oren's settlement
    // The window is wide enough to take in the six keepers and both players, so the sets built
    // from it can be checked in full.
    const auto world = base::FromJson<protocol::RealmReply>(Get("/world?mx0=36&my0=40&mx1=90&my1=90", mira.token).body);
    std::set<int> practice, players;
    for (const auto& b : world.bases) (b.practice ? practice : players).insert(b.id);
    EXPECT_EQ(practice.size(), 6u);
    EXPECT_TRUE(practice.contains(Practice()));
    EXPECT_TRUE(players.contains(mira.id));
    EXPECT_TRUE(players.contains(oren.id));
}

// A practice keeper has no saved settlement, only its five defenders: its base power is theirs, counted as a
// keeper's own creatures are, on the map and on its profile alike; a player's stays that of the whole settlement.
TEST_F(RaidTest, BasePowerCountsAPracticeKeepersDefendersAndAPlayersWholeSettlement) {
    const auto world = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    // Counts the keepers that came by. Without the check at the end, a map without keepers would
    // pass although half of the rule had not been tested.
    int practiceSeen = 0;
    for (const auto& b : world.bases) {
        long long expected = 0;
        game->Storage().Write([&](SQLite::Database& db) {
            if (b.practice) {
                core::GameState creatures;
                // A state with room for the whole catalogue but nothing else in it, so that
                // buildings or other creatures cannot add to the sum. Only the five defenders are
                // given a level and an evolution.
                creatures.monsters.emplace(static_cast<std::size_t>(core::MonsterCatalog::Count()));
                core::GameService counted(creatures);
                for (const auto& c : server::realm::LoadProfile(db, b.id).team) {
                    auto& m = (*counted.S->monsters).at(static_cast<std::size_t>(c.id));
                    m.level = c.level;
                    m.evolution = c.evolution;
                    // The creature's level and evolution have to be in place before its power is
                    // asked for. The five results are summed up here in place of a total for a
                    // settlement that the keeper does not have.
                    expected += counted.MonsterPower(c.id);
                }
            } else {
                game->SettlementBook().RunRules(db, b.id, game->Clock().Now(), [&](core::GameService& g) {
                    expected = g.TotalPower();
                    // Returning false marks the visit as a read: the settlement is loaded, its
                    // total taken, and no change is asked for.
                    return false;
                });
            }
        });
        EXPECT_GT(b.basePower, 0) << b.name;
        EXPECT_EQ(b.basePower, expected) << b.name;
        const auto profile = base::FromJson<RaidReply>(Get("/raids/profile?id=" + std::to_string(b.id), mira.token).body);
        ASSERT_TRUE(profile.profile) << b.name;
        // The map and the profile page must give the same figure; a player would otherwise see two
        // strengths for one rival.
        EXPECT_EQ(profile.profile->basePower, b.basePower) << b.name;
        practiceSeen += b.practice ? 1 : 0;
    }
    EXPECT_EQ(practiceSeen, 6);
}

// A player's squad power on the map and on their profile is their defence counted as the keeper's own squad is, so
// that the difficulty of a rival compares like with like.
TEST_F(RaidTest, SquadPowerOnTheMapAndProfileIsTheKeepersOwnSquadPower) {
    EXPECT_EQ(Get("/world", oren.token).status, 200);  // places Oren's settlement
    const auto world = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    for (const Who& who : {mira, oren}) {
        int expected = 0;
        game->Storage().Write([&](SQLite::Database& db) {
            game->SettlementBook().RunRules(db, who.id, game->Clock().Now(), [&](core::GameService& g) {
                // The power as the player's own game counts it. This is the figure that other
                // players must see for the settlement.
                expected = g.SquadPower();
                return false;
            });
        });
        ASSERT_GT(expected, 0);
        // The variable hides the namespace of the same name for plain use, but a name in front of
        // :: is looked up among namespaces and types, so base::FromJson below still means the
        // namespace.
        const auto base = std::ranges::find(world.bases, who.id, &protocol::RealmBase::id);
        ASSERT_NE(base, world.bases.end());
        EXPECT_EQ(base->power, expected);
        const auto profile = base::FromJson<RaidReply>(Get("/raids/profile?id=" + std::to_string(who.id), mira.token).body);
        ASSERT_TRUE(profile.profile);
        EXPECT_EQ(profile.profile->power, expected);
    }
}

// The map is sent the gathering points whose territories reach into its area, and the player's own guild's wherever
// it stands, but not every guild's on the realm.
TEST_F(RaidTest, TheMapHasTheGatheringPointsOfItsAreaAndOfTheOwnGuild) {
    const Who sel = Player("Sel", "sel@example.org"), ash = Player("Ash", "ash@example.org");
    Guild({mira.id});
    Guild({sel.id});
    Guild({ash.id});
    // Asks for the map with or without a window and returns the whole reply together with the
    // leaders of the gathering points in it, in the order sent. The comparisons below depend on
    // that order as well.
    const auto world = [&](const std::string& window) {
        const auto reply = Get("/world" + window, mira.token);
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto realm = base::FromJson<protocol::RealmReply>(reply.body);
        std::vector<int> leaders;
        for (const auto& a : realm.anchors) leaders.push_back(a.owner);
        return std::pair{realm, leaders};
    };
    const auto [first, none] = world("");
    EXPECT_TRUE(none.empty());
    const auto own = std::find_if(first.bases.begin(), first.bases.end(), [&](const auto& b) { return b.id == mira.id; });
    ASSERT_NE(own, first.bases.end());
    // Mira's guild gathers far off in a corner; Sel's just beyond the opening area; Ash's inside it.
    const struct {
        int leader, x, y;
    } points[] = {{mira.id, 16, 16}, {sel.id, own->x + 44, own->y + 44}, {ash.id, own->x, own->y + 28}};
    game->Storage().Write([&](SQLite::Database& db) {
        for (const auto& p : points) {
            SQLite::Statement place(db,
                                    "INSERT INTO realm_anchors (guild, x, y, radius, moved) SELECT id, ?, ?, 14, 0 "
                                    "FROM guilds WHERE owner = ?");
            place.bind(1, p.x);
            place.bind(2, p.y);
            place.bind(3, p.leader);
            // The insert takes the guild from its owner, so it adds no row if no guild was found.
            // One changed row proves that the point was really placed.
            EXPECT_EQ(place.exec(), 1);
        }
    });
    EXPECT_EQ(world("").second, (std::vector<int>{mira.id, ash.id}));
    // A window of a single tile, 40 from Mira's on both axes. Sel's territory covers 30 to 58 and
    // includes it, while Ash's reaches just 14 to the side and does not. Mira's own guild is sent
    // here too.
    const std::string far = std::to_string(own->x + 40);
    EXPECT_EQ(world("?mx0=" + far + "&my0=" + far + "&mx1=" + far + "&my1=" + far).second,
              (std::vector<int>{mira.id, sel.id}))
        << "a window in Sel's territory";
}

TEST_F(RaidTest, TheWorldsGuildActionsHelpTeleportAnchorAndHunt) {
    using protocol::RealmReply;
    using protocol::RealmRequest;
    Guild({mira.id, oren.id});
    // Fills in a nonce unless the request brings one, so each call in this test is an order of its
    // own.
    const auto act = [&](const std::string& path, RealmRequest request, const Who& who) {
        if (request.nonce.empty()) request.nonce = base::NewGuid();
        return Send(path, base::ToJson(request), who);
    };
    const auto world = base::FromJson<RealmReply>(Get("/world", mira.token).body);
    EXPECT_EQ(world.self, mira.id);
    const auto own = std::find_if(world.bases.begin(), world.bases.end(), [&](const auto& b) { return b.id == mira.id; });
    ASSERT_NE(own, world.bases.end()) << "the own settlement is on the first map";

    // The gathering point: the leader alone, once a day.
    const int ax = 60, ay = 60;
    EXPECT_EQ(act("/world/anchor", {.x = ax, .y = ay}, oren).status, 403);
    const auto placed = act("/world/anchor", {.x = ax, .y = ay}, mira);
    ASSERT_EQ(placed.status, 200) << placed.body;
    EXPECT_EQ(base::FromJson<RealmReply>(placed.body).notice, "Gathering point placed · space for 200 guild members");
    // Mira may place the point, but she has just done so. The second try on the same day conflicts
    // and gives 409, unlike the 403 of a member who may not place it at all.
    EXPECT_EQ(act("/world/anchor", {.x = ax + 2, .y = ay}, mira).status, 409);

    // A teleport into the territory costs a scroll (from the guild shop), then waits five minutes.
    game->Storage().Write([&](SQLite::Database& db) {
        for (const int player : {mira.id, oren.id}) LoadScrolls(db, player, 2);
    });
    const int scrolls = base::FromJson<RealmReply>(Get("/world", oren.token).body).teleports;
    EXPECT_EQ(act("/world/teleport", {.x = ax + 3, .y = ay + 2, .toGuild = true}, oren).status, 400) << "odd tile";
    LoopbackReply moved;
    int tx = 0, ty = 0;
    // Goes outward along the diagonal and stops at the first answer that does not say the tile is
    // occupied. That may be a success or some other refusal, and the check after the loop tells
    // them apart. The steps are even because settlements stand on even tiles.
    for (const int d : {2, 4, 6, 8, -2, -4, -6, -8}) {  // the first free tile of the territory
        tx = ax + d, ty = ay + d;
        moved = act("/world/teleport", {.x = tx, .y = ty, .toGuild = true}, oren);
        if (moved.status != 409 || moved.body.find("occupied") == std::string::npos) break;
    }
    ASSERT_EQ(moved.status, 200) << moved.body;
    const auto after = base::FromJson<RealmReply>(moved.body);
    EXPECT_EQ(after.teleports, scrolls - 1);
    EXPECT_GE(after.moveReady, kStart + 300);
    // Oren has a scroll left, since he was given two, so the refusal comes from the five minutes'
    // wait. The text is checked to make sure of that.
    const auto again = act("/world/teleport", {.x = ax + 10, .y = ay + 10, .toGuild = true}, oren);
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.body.find("moved recently"), std::string::npos) << again.body;
    // Mira has scrolls and has not moved, so nothing but Oren's settlement on that tile stands in
    // her way.
    const auto taken = act("/world/teleport", {.x = tx, .y = ty, .toGuild = true}, mira);
    EXPECT_EQ(taken.status, 409);
    EXPECT_NE(taken.body.find("occupied"), std::string::npos) << taken.body;

    // Guild aid: a guildmate's job takes one help from each helper, never the owner's own.
    const std::string job = base::NewGuid();
    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, oren.id, game->Clock().Now(), [&](core::GameService& g) {
            auto& b = g.S->buildings[1];
            b.target = b.level + 1;
            b.duration = 3600;
            b.finish = g.Now + 3600;
            b.jobId = job;
            return true;
        });
    });
    ASSERT_EQ(Get("/world", oren.token).status, 200);  // the owner's poll shares the job
    // The owner may not help with his own construction, even though it is on the guild's list.
    EXPECT_EQ(act("/world/help", {.job = job}, oren).status, 409);
    const auto helped = act("/world/help", {.job = job}, mira);
    ASSERT_EQ(helped.status, 200) << helped.body;
    const auto aid = base::FromJson<RealmReply>(Get("/world", oren.token).body);
    const auto shared = std::find_if(aid.jobs.begin(), aid.jobs.end(), [&](const auto& j) { return j.id == job; });
    ASSERT_NE(shared, aid.jobs.end());
    EXPECT_GT(shared->saved, 0);
    ASSERT_FALSE(shared->aidEvents.empty());
    EXPECT_EQ(shared->aidEvents.back().helper, mira.id);
    EXPECT_EQ(act("/world/help", {.job = job}, mira).status, 409) << "once per helper";

    // A raven hunt gathers guildmates; a second squad of the same player is refused.
    Poll(mira);
    const auto hunt = act("/world/rally", {.tier = 2, .slot = 0}, mira);
    ASSERT_EQ(hunt.status, 200) << hunt.body;
    const auto rallies = base::FromJson<RealmReply>(hunt.body).guild->rallies;
    ASSERT_EQ(rallies.size(), 1u);
    EXPECT_EQ(rallies[0].tier, 2);
    EXPECT_EQ(act("/world/rally", {.tier = 6, .slot = 1}, mira).status, 400);
    // The hunt is Mira's own, so her second squad is refused although lodge 1 is at home. Oren can
    // join with his lodge 0.
    EXPECT_EQ(act("/world/join-rally", {.rally = rallies[0].id, .tier = 2, .slot = 1}, mira).status, 409);
    const auto joined = act("/world/join-rally", {.rally = rallies[0].id, .tier = 2, .slot = 0}, oren);
    ASSERT_EQ(joined.status, 200) << joined.body;
    const auto marches = Poll(oren).marches;
    // A hunt is listed among the marches with a flag of its own and an id below zero, which keeps
    // it apart from raids. Its two members are Mira and Oren.
    const auto march = std::find_if(marches.begin(), marches.end(), [](const auto& m) { return m.hunt; });
    ASSERT_NE(march, marches.end()) << "the hunt shows in the raid reply";
    EXPECT_LT(march->id, 0);
    EXPECT_EQ(march->members.size(), 2u);
}

TEST_F(RaidTest, ATeleportTakesTheTallorysMarchesAlong) {
    using protocol::RealmRequest;
    Guild({mira.id});
    const auto act = [&](const std::string& path, RealmRequest request) {
        request.nonce = base::NewGuid();
        return Send(path, base::ToJson(request), mira);
    };
    ASSERT_EQ(act("/world/anchor", {.x = 60, .y = 60}).status, 200);
    game->Storage().Write([&](SQLite::Database& db) {
        // Mira needs one scroll for the move. Any shield of hers is taken down, so that Oren's
        // raid on her below is not refused.
        LoadScrolls(db, mira.id, 1);
        server::realm::DropShield(db, mira.id);
    });
    // Mira's squads are out on a raid and a harvest, and Oren's squad marches on her.
    Poll(mira);
    // The three marches use different lodges and directions: Mira's raid from lodge 1, her harvest
    // from lodge 2, and Oren's raid towards her. All are still on the way when she moves.
    ASSERT_EQ(March(mira, {.opponent = Practice(), .slot = 1}).status, 200);
    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    ASSERT_FALSE(sites.empty());
    const protocol::FrontierAction harvest{.site = sites[0].id, .slot = 2, .nonce = base::NewGuid(),
                                           .path = "/frontier/start"};
    ASSERT_EQ(Send("/frontier/start", base::ToJson(harvest), mira).status, 200);
    const auto raid = March(oren, {.opponent = mira.id, .slot = 0});
    ASSERT_EQ(raid.status, 200) << raid.body;

    const auto moved = act("/world/teleport", {.x = 54, .y = 56, .toGuild = true});
    ASSERT_EQ(moved.status, 200) << moved.body;
    const auto marches = Poll(mira).marches;
    ASSERT_EQ(marches.size(), 3u);
    for (const auto& m : marches) {
        // Where a march starts is kept as ax, ay and where it goes as dx, dy. Mira's tile is the
        // first pair for her own squads and the second for Oren's, so a move has to rewrite a
        // different end of each.
        if (m.attacker == mira.id)
            EXPECT_EQ(std::pair(m.ax, m.ay), std::pair(54, 56)) << "Mira's squads come home to the new tile";
        else
            EXPECT_EQ(std::pair(m.dx, m.dy), std::pair(54, 56)) << "Oren's squad marches on the new tile";
    }
}

// A player keeps the newest reports of each kind, more than the pages list; an older one goes from the server once
// no participant keeps it, and its replay with it.
TEST_F(RaidTest, AKeeperWhoRaidsAgainAndAgainKeepsTheNewestReports) {
    using server::Marches;
    const int practice = Practice();
    ASSERT_GT(practice, 0);
    // One whole raid per call. An hour is more than the 300 seconds of protection that a raided
    // keeper gets, so the next raid on the same target is not refused.
    const auto raid = [&](const Who& who) {
        const auto started = March(who, {.opponent = practice, .slot = 1});
        ASSERT_EQ(started.status, 200) << started.body;
        game->Clock().Set(game->Clock().Now() + 3600);  // arrived, back home, and the target's shield is down
        Poll(who);
    };
    const auto count = [&](const std::string& sql) {
        return game->Storage().Read([&](SQLite::Database& db) { return db.execAndGet(sql).getInt(); });
    };
    const auto replay = [&](const Who& who, int report) {
        return Get("/raids/report?id=" + std::to_string(report), who.token).status;
    };
    // Oren's raid comes first and so is the oldest of all. The practice keeper will drop its
    // report in time, but Oren files no others and keeps his.
    raid(oren);
    const int orens = Poll(oren).reports.at(0).id;
    std::vector<int> filed;
    // Six raids more than a player keeps, so the first six of Mira's reports, filed[0] to
    // filed[5], must go, and filed[6] is the oldest that stays.
    for (int i = 0; i < Marches::kKeptReports + 6; ++i) {
        raid(mira);
        filed.push_back(Poll(mira).reports.at(0).id);
    }
    const auto listed = Poll(mira).reports;
    // The page lists fewer reports than the server keeps; the rest can still be opened by id, as
    // the replay of filed[6] shows.
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(Marches::kListedReports));
    EXPECT_EQ(listed.front().id, filed.back());
    EXPECT_EQ(count("SELECT COUNT(*) FROM march_report_readers WHERE account = " + std::to_string(mira.id)),
              Marches::kKeptReports);
    EXPECT_EQ(count("SELECT COUNT(*) FROM march_report_readers WHERE account = " + std::to_string(practice)),
              Marches::kKeptReports)
        << "the raided keeper keeps its newest too";
    EXPECT_EQ(replay(mira, filed[5]), 404) << "gone with the report";
    EXPECT_EQ(replay(mira, filed[6]), 200) << "the oldest kept";
    EXPECT_EQ(replay(oren, orens), 200) << "kept for a participant who still keeps it";
    // The kept reports are shared by Mira and the practice keeper, so they are counted once. The
    // one more is Oren's, which he still keeps.
    EXPECT_EQ(count("SELECT COUNT(*) FROM march_reports"), Marches::kKeptReports + 1);
    // One raid an hour: the marches settled in the last day stay, the older ones went as new ones settled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM marches WHERE arrival < (SELECT MAX(arrival) FROM marches) - " +
                    std::to_string(server::march::kSettledKept)),
              0);
    // With one arrival an hour, a day holds 25 of them when both ends are counted: the newest and
    // those from 1 to 24 hours before it.
    EXPECT_LE(count("SELECT COUNT(*) FROM marches"), 25);
}

TEST_F(RaidTest, GuildGiftsGoToThoseWhoWereMembersWhenTheyCame) {
    using protocol::RealmReply;
    Guild({mira.id});
    game->Storage().Write([&](SQLite::Database& db) {
        // The gift comes at kStart + 10 and Oren joins at kStart + 20, while Mira has been a
        // member since 0. Both rows take the guild from Mira's membership.
        db.exec("INSERT INTO realm_gifts (guild, credits, label, created) SELECT guild, 40, 'Raven hunt · Tier 1', " +
                std::to_string(kStart + 10) + " FROM guild_members WHERE player = " + std::to_string(mira.id));
        db.exec("INSERT INTO guild_members (player, guild, rank, joined) SELECT " + std::to_string(oren.id) +
                ", guild, 0, " + std::to_string(kStart + 20) + " FROM guild_members WHERE player = " +
                std::to_string(mira.id));
    });
    const auto claim = [&](const Who& who, int gift) {
        return Send("/world/gift", base::ToJson(protocol::RealmRequest{.gift = gift, .nonce = base::NewGuid()}), who);
    };
    const auto gifts = base::FromJson<RealmReply>(Get("/world", mira.token).body).guild->gifts;
    ASSERT_EQ(gifts.size(), 1u);
    // The gift is missing from Oren's list, and a claim by its id is refused too, so knowing the
    // id does not help him.
    EXPECT_TRUE(base::FromJson<RealmReply>(Get("/world", oren.token).body).guild->gifts.empty());
    EXPECT_EQ(claim(oren, gifts[0].id).status, 404) << "a gift from before the player joined";

    const int credits = base::FromJson<RealmReply>(Get("/world", mira.token).body).credits;
    const auto opened = claim(mira, gifts[0].id);
    ASSERT_EQ(opened.status, 200) << opened.body;
    // The credits go up by the 40 that the gift holds, and the gift leaves her list. Claiming it
    // again is a conflict, 409, because unlike Oren she was entitled to it.
    EXPECT_EQ(base::FromJson<RealmReply>(opened.body).credits, credits + 40);
    EXPECT_TRUE(base::FromJson<RealmReply>(opened.body).guild->gifts.empty());
    EXPECT_EQ(claim(mira, gifts[0].id).status, 409);
}

// Shared gifts expire seven days after they came, as the gift page tells: they leave the list and cannot be
// claimed, and they leave the server, claims and all, when the guild's next gift comes.
TEST_F(RaidTest, SharedGiftsExpireAfterAWeekAndGoWhenTheNextComes) {
    using protocol::RealmReply;
    using server::Advancement;
    Guild({mira.id, oren.id});
    const double week = Advancement::kGiftSeconds;
    int guild = 0;
    game->Storage().Write([&](SQLite::Database& db) {
        guild = db.execAndGet("SELECT guild FROM guild_members WHERE player = " + std::to_string(mira.id)).getInt();
        db.exec("INSERT INTO realm_gifts (guild, credits, label, created) VALUES (" + std::to_string(guild) +
                ", 40, 'Raven hunt · Tier 1', " + std::to_string(kStart) + ")");
        // The second gift is dated three days after the first, so one week after kStart the first
        // has expired and the second has three days to go. It brings 0 points for the shared
        // chest, which keeps the later check on the chest simple.
        Advancement::GiftGuild(db, guild, 20, "Shared chest", 0, kStart + 3 * 86400.0);
    });
    const auto act = [&](const std::string& path, protocol::RealmRequest request, const Who& who) {
        request.nonce = base::NewGuid();
        return Send(path, base::ToJson(request), who);
    };
    const auto gifts = [&](const Who& who) {
        return base::FromJson<RealmReply>(Get("/world", who.token).body).guild->gifts;
    };
    const auto count = [&](const std::string& sql) {
        return game->Storage().Read([&](SQLite::Database& db) { return db.execAndGet(sql).getInt(); });
    };
    const auto listed = gifts(mira);
    ASSERT_EQ(listed.size(), 2u);
    // Oren claims the first gift so that there is a claim row to disappear along with it later.
    // Mira leaves it unclaimed and can then try it once it has expired.
    ASSERT_EQ(act("/world/gift", {.gift = listed[0].id}, oren).status, 200);

    game->Clock().Set(kStart + week - 1);
    EXPECT_EQ(gifts(mira).size(), 2u) << "a moment before the week is out";
    // The week ends at this very second: at week - 1 the gift is still listed, at week it is not.
    game->Clock().Set(kStart + week);
    ASSERT_EQ(gifts(mira).size(), 1u);
    EXPECT_EQ(gifts(mira)[0].id, listed[1].id);
    EXPECT_EQ(act("/world/gift", {.gift = listed[0].id}, mira).status, 404) << "expired";
    // An expired gift is hidden from the list but its row stays. It is removed when the guild gets
    // another gift, which the hunt below brings about.
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gifts"), 2) << "kept until the next gift comes";

    // The next gift: a raven hunt that two seasoned squads win.
    for (const auto& who : {mira, oren})
        game->Storage().Write([&](SQLite::Database& db) {
            game->SettlementBook().RunRules(db, who.id, game->Clock().Now(), [](core::GameService& g) {
                // Level 40 makes the two squads strong enough that the hunt is won. A lost hunt
                // would bring no gift and the rest of the test would have nothing to check.
                for (auto& m : *g.S->monsters) m.level = 40;
                return true;
            });
        });
    Poll(mira);
    const auto rally = act("/world/rally", {.tier = 1, .slot = 0}, mira);
    ASSERT_EQ(rally.status, 200) << rally.body;
    const int hunt = base::FromJson<RealmReply>(rally.body).guild->rallies.at(0).id;
    ASSERT_EQ(act("/world/join-rally", {.rally = hunt, .tier = 1, .slot = 0}, oren).status, 200);
    game->Clock().Set(game->Clock().Now() + 3600);
    const auto after = gifts(mira);
    ASSERT_EQ(after.size(), 2u) << "the hunt was won, and the newer gift stays";
    // The expired gift has gone and the hunt's has come, so there are again two rows: the chest
    // gift from day three and the new one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gifts WHERE guild = " + std::to_string(guild)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gift_claims WHERE gift = " + std::to_string(listed[0].id)), 0);
    EXPECT_EQ(base::FromJson<protocol::GuildAdvancementReply>(Get("/guild/advancement", mira.token).body).chestPoints,
              30)
        << "the won hunt's gift went into the shared chest";

    game->Storage().Write([&](SQLite::Database& db) {
        // Exactly a week after the second gift, so that one has just expired and goes too. What
        // stays is the hunt's gift and the one filed here.
        Advancement::GiftGuild(db, guild, 20, "Shared chest", 0, kStart + 3 * 86400.0 + week);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gifts WHERE id = " + std::to_string(listed[1].id)), 0)
        << "the chest's gift expired and went as the next one came";
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gifts WHERE guild = " + std::to_string(guild)), 2);
}

// A full shared chest opens into a gift on the guild's list, one for each time it filled, and what is left over
// starts the next chest. Each member claims each gift once; the gifts and their claims go with a dissolved guild.
TEST_F(RaidTest, OpenedSharedChestsAreGiftsEachMemberClaimsOnce) {
    using protocol::RealmReply;
    using server::Advancement;
    Guild({mira.id, oren.id});
    int guild = 0;
    game->Storage().Write([&](SQLite::Database& db) {
        guild = db.execAndGet("SELECT guild FROM guild_members WHERE player = " + std::to_string(mira.id)).getInt();
        // The points come to 2500. A chest fills at 1200, so it opens twice and 100 points start
        // the next one: 2500 - 2 * 1200 = 100.
        Advancement::GiftGuild(db, guild, 30, "Raven hunt · Tier 1", 2 * 1200 + 100, kStart);
    });
    const auto gifts = [&](const Who& who) {
        return base::FromJson<RealmReply>(Get("/world", who.token).body).guild->gifts;
    };
    const auto claim = [&](const Who& who, int gift) {
        return Send("/world/gift", base::ToJson(protocol::RealmRequest{.gift = gift, .nonce = base::NewGuid()}), who);
    };
    const auto count = [&](const std::string& sql) {
        return game->Storage().Read([&](SQLite::Database& db) { return db.execAndGet(sql).getInt(); });
    };
    const auto listed = gifts(mira);
    // The gift itself and one for each of the two chests it filled. The chests' gifts have ids of
    // their own, so each can be claimed separately.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].label, "Raven hunt · Tier 1");
    for (const auto& chest : {listed[1], listed[2]}) {
        EXPECT_EQ(chest.label, "Shared chest");
        EXPECT_EQ(chest.credits, 60);
    }
    EXPECT_NE(listed[1].id, listed[2].id);
    const auto advancement =
        base::FromJson<protocol::GuildAdvancementReply>(Get("/guild/advancement", mira.token).body);
    EXPECT_EQ(advancement.chestPoints, 100);
    EXPECT_EQ(advancement.chestOpened, 2);

    const int credits = base::FromJson<RealmReply>(Get("/world", mira.token).body).credits;
    int last = 0;
    for (const auto& gift : listed) {
        const auto claimed = claim(mira, gift.id);
        ASSERT_EQ(claimed.status, 200) << claimed.body;
        last = base::FromJson<RealmReply>(claimed.body).credits;
        // Sent with a new nonce, so this is a second claim and not a resend, and it is refused.
        // The credits noted just before it must therefore still be right at the end.
        EXPECT_EQ(claim(mira, gift.id).status, 409) << gift.label;
    }
    // 30 from the hunt's gift and 60 from each chest, 150 in all.
    EXPECT_EQ(last, credits + 30 + 60 + 60);
    EXPECT_TRUE(gifts(mira).empty());
    // Claims are kept per member. Mira has emptied her list, and Oren's still shows the same three
    // gifts.
    EXPECT_EQ(gifts(oren), listed) << "the other member's are still to claim";

    // When the second of the two has left, the guild has no members and is dissolved, and its
    // gifts and claims must go with it.
    for (const auto& who : {mira, oren}) ASSERT_EQ(Send("/guild/leave", "{}", who).status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gifts"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM realm_gift_claims"), 0);
}

// The map's figures for a settlement are kept beside it, and they are what loading the settlement would give: after
// an action, once a construction completes with nobody acting, and again after a restart on a realm whose figures
// were never kept.
TEST_F(RaidTest, TheMapShowsEachSettlementAsLoadingItWouldWithoutLoadingIt) {
    EXPECT_EQ(Get("/world", oren.token).status, 200);
    const std::string window = "/world?mx0=36&my0=40&mx1=90&my1=90";
    // Compares each settlement on the map with figures worked out by the server from the loaded
    // settlement at the same clock time. The label tells at which stage a mismatch appeared, since
    // the helper runs four times.
    const auto expectLoaded = [&](const char* when) {
        const auto world = base::FromJson<protocol::RealmReply>(Get(window, mira.token).body);
        // The six practice keepers, Mira and Oren. Fewer would mean that the window had missed
        // some of them and the comparison was incomplete.
        ASSERT_GE(world.bases.size(), 8u) << when;
        for (const auto& b : world.bases)
            game->Storage().Write([&](SQLite::Database& db) {
                const auto& book = game->SettlementBook();
                const double now = game->Clock().Now();
                EXPECT_EQ(b.manor, server::realm::Manor(book, db, b.id, now)) << when << ' ' << b.name;
                EXPECT_EQ(b.power, server::realm::Power(server::realm::Defence(book, db, b.id, now)))
                    << when << ' ' << b.name;
                EXPECT_EQ(b.basePower, server::realm::BasePower(book, db, b.id)) << when << ' ' << b.name;
                EXPECT_EQ(b.defenseSections, server::realm::Defence(book, db, b.id, now).empty() ? 0 : 3);
            });
    };
    expectLoaded("at first");
    // A stronger defence squad, and a manor that completes in a minute.
    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, oren.id, game->Clock().Now(), [](core::GameService& g) {
            // Moves the defence to the third lodge and sets the team to the same five creatures,
            // ids 10 to 14, so the power kept for the map has to change.
            g.S->selectedFormation = 2;
            g.S->team = std::vector<int>{10, 11, 12, 13, 14};
            return true;
        });
        game->SettlementBook().RunRules(db, oren.id, game->Clock().Now(), [](core::GameService& g) {
            auto& manor = g.S->buildings[core::Building::Manor];
            manor.target = manor.level + 1;
            manor.duration = 60;
            manor.finish = g.Now + 60;
            return true;
        });
    });
    expectLoaded("after the action");
    const auto manorOf = [&](const Who& who) {
        const auto world = base::FromJson<protocol::RealmReply>(Get(window, mira.token).body);
        const auto b = std::ranges::find(world.bases, who.id, &protocol::RealmBase::id);
        return b == world.bases.end() ? 0 : b->manor;
    };
    const int before = manorOf(oren);
    // The manor takes 60 seconds. A second later the map must show the higher level, although Oren
    // has sent nothing since.
    game->Clock().Advance(61);
    EXPECT_EQ(manorOf(oren), before + 1);
    expectLoaded("after the construction");
    // A realm from before the figures were kept: they are summed up on the next start.
    game->Storage().Write([](SQLite::Database& db) { db.exec("DELETE FROM realm_summaries"); });
    game.reset();
    Start();
    // Puts the clock back to where it stood before the restart, 61 seconds after kStart, so the
    // manor counts as completed and the figures can be compared as before.
    game->Clock().Set(kStart + 61);
    game->Storage().Write([](SQLite::Database& db) {
        // A row of figures for each settlement on the map, made at start before anyone has asked
        // for the map.
        EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM realm_summaries").getInt(),
                  db.execAndGet("SELECT COUNT(*) FROM realm_bases").getInt());
    });
    expectLoaded("after the restart");
}

// Newcomers take the free tile nearest the middle, also one given up deep inside a crowded realm; once the land is
// full it widens, and the reply says how far. A poll without a map window answers the area the map opens on, the
// player's own settlement in its middle, and a window shows whatever lies in it.
TEST_F(RaidTest, ACrowdedRealmWidensItsLandAndAPollWithoutAWindowShowsTheOpeningArea) {
    EXPECT_EQ(Get("/world", mira.token).status, 200);
    constexpr int kCrowd = 2400;
    std::vector<int> crowd;
    std::vector<server::realm::Tile> tiles;
    game->Storage().Write([&](SQLite::Database& db) {
        for (int i = 0; i < kCrowd; ++i) {
            // The accounts are inserted directly, since registering 2400 players over HTTP would
            // be slow. BaseTile then gives each its place in the order they came, as it would on a
            // first look at the realm.
            SQLite::Statement add(db, "INSERT INTO accounts (email, name, created) VALUES (?, ?, 0)");
            add.bind(1, "crowd" + std::to_string(i) + "@example.org");
            add.bind(2, "Crowd " + std::to_string(i));
            add.exec();
            crowd.push_back(static_cast<int>(db.getLastInsertRowid()));
            tiles.push_back(server::realm::BaseTile(db, crowd.back()));
        }
    });
    std::set<std::pair<int, int>> distinct;
    int beyond = 0;
    for (const auto& t : tiles) {
        distinct.insert({t.x, t.y});
        EXPECT_TRUE(t.x % 2 == 0 && t.y % 2 == 0 && t.x >= server::realm::kLandMin && t.y >= server::realm::kLandMin);
        beyond += t.x > server::realm::kLandMax || t.y > server::realm::kLandMax ? 1 : 0;
    }
    // A set of the tiles as large as the list means that no tile was given out twice.
    EXPECT_EQ(distinct.size(), tiles.size());
    // Oren is not counted: he has not looked at the realm yet and so has no tile. That is also why
    // he can be the next newcomer at the end of the test.
    const int population = kCrowd + 6 + 1;  // the crowd, the practice keepers and Mira
    // The land holds a settlement on every even tile but the four round each frontier site and legendary creature,
    // and the world boss's tile with the settlement tiles round it.
    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites.size();
    const int markers = static_cast<int>(sites + server::realm::LegendTiles().size());
    // The number of settlement tiles along one side of the square kept free round the boss.
    // Settlements are two tiles apart, so the halving rounds down: a clearance of 2 or 3 gives 3 a
    // side, 9 tiles in all.
    constexpr int kBossSide = 2 * (server::realm::kBossClearance / 2) + 1;
    // The first land has 48 * 48 = 2304 even tiles. With 40 markers and 9 tiles for the boss, 2304
    // - 160 - 9 = 2135 settlements would fit, and 2407 - 2135 = 272 would stand beyond it. The
    // equality also shows that no tile inside was left empty before the land widened.
    EXPECT_EQ(beyond, population - (48 * 48 - 4 * markers - kBossSide * kBossSide));
    auto world = base::FromJson<protocol::RealmReply>(Get("/world", mira.token).body);
    EXPECT_EQ(world.population, population);
    EXPECT_GT(world.landMax, server::realm::kLandMax);
    EXPECT_EQ(world.size, world.landMax + 18);

    // Only the opening area, with Mira's own settlement; the far corner shows in a window over it.
    const auto self = std::ranges::find(world.bases, mira.id, &protocol::RealmBase::id);
    ASSERT_NE(self, world.bases.end());
    for (const auto& b : world.bases) {
        EXPECT_LE(std::abs(b.x - self->x), 22) << b.name;
        EXPECT_LE(std::abs(b.y - self->y), 22) << b.name;
    }
    EXPECT_GT(world.bases.size(), 300u);
    const auto& far = tiles.back();
    // The last of the crowd stands at the edge of the widened land, too far away for the opening
    // area, and comes into view with a window round its tile.
    EXPECT_EQ(std::ranges::count(world.bases, crowd.back(), &protocol::RealmBase::id), 0);
    const std::string window = "?mx0=" + std::to_string(far.x - 5) + "&my0=" + std::to_string(far.y - 5) +
                               "&mx1=" + std::to_string(far.x + 5) + "&my1=" + std::to_string(far.y + 5);
    world = base::FromJson<protocol::RealmReply>(Get("/world" + window, mira.token).body);
    EXPECT_EQ(std::ranges::count(world.bases, crowd.back(), &protocol::RealmBase::id), 1);
    // Mira's settlement is sent with the distant window as well, although it lies outside it.
    EXPECT_EQ(std::ranges::count(world.bases, mira.id, &protocol::RealmBase::id), 1);

    // A tile given up near the middle goes to the next newcomer.
    const auto freed = tiles[10];
    game->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement drop(db, "DELETE FROM realm_bases WHERE account = ?");
        drop.bind(1, crowd[10]);
        drop.exec();
    });
    EXPECT_EQ(Get("/world", oren.token).status, 200);
    game->Storage().Write([&](SQLite::Database& db) {
        // Oren already has a tile from his request for the map, so this reads which one he was
        // given.
        const auto tile = server::realm::BaseTile(db, oren.id);
        EXPECT_EQ(std::pair(tile.x, tile.y), std::pair(freed.x, freed.y));
    });
}

// A home-screen delta poll sends the realm again exactly when something that it shows changed: a neighbour's name,
// shield, guild or manor (also one completed by its timer, with nobody acting), and not for a change far from the
// area it shows.
TEST_F(RaidTest, ADeltaPollResendsTheRealmOnlyWhenItsAreaChanged) {
    EXPECT_EQ(Get("/world", oren.token).status, 200);
    int far = 0;
    game->Storage().Write([&](SQLite::Database& db) {
        db.exec("INSERT INTO accounts (email, name, created) VALUES ('far@example.org', 'Far', 0)");
        far = static_cast<int>(db.getLastInsertRowid());
        // At 110,110 this settlement is far outside the area round Mira's, which reaches 22 tiles
        // from hers.
        SQLite::Statement place(db, "INSERT INTO realm_bases (account, x, y) VALUES (?, 110, 110)");
        place.bind(1, far);
        place.exec();
    });
    std::string held;
    // Sends the revision held from the last reply and keeps the new one, as a client does. The
    // first call holds none and gets the whole realm; later calls get it just when something shown
    // has changed.
    const auto poll = [&] {
        const auto reply = base::FromJson<protocol::CommunityReply>(
            Get("/live?delta=1&realmRevision=" + held, mira.token).body);
        held = reply.realmRevision;
        return reply.realm;
    };
    const auto orenOn = [&](const std::optional<protocol::RealmReply>& realm) {
        const auto b = std::ranges::find(realm->bases, oren.id, &protocol::RealmBase::id);
        EXPECT_NE(b, realm->bases.end());
        return b == realm->bases.end() ? protocol::RealmBase{} : *b;
    };
    const auto change = [&](const std::string& sql) {
        game->Storage().Write([&](SQLite::Database& db) { db.exec(sql); });
    };
    ASSERT_TRUE(poll());
    // Noted after the first poll, which may store something. The two polls that follow must leave
    // the number of commits as it is.
    const auto commits = game->Storage().Commits();
    EXPECT_FALSE(poll()) << "nothing changed";
    EXPECT_FALSE(poll()) << "nothing changed";
    EXPECT_EQ(game->Storage().Commits(), commits) << "an unchanged poll writes nothing";

    // The same kind of change as the rename below, but out of sight. It shows that the revision
    // depends on the area and not on the whole table of accounts.
    change("UPDATE accounts SET name = 'Far Away' WHERE id = " + std::to_string(far));
    EXPECT_FALSE(poll()) << "a change outside the area";

    change("UPDATE accounts SET name = 'Oren Ash' WHERE id = " + std::to_string(oren.id));
    auto realm = poll();
    ASSERT_TRUE(realm) << "a rename";
    EXPECT_EQ(orenOn(realm).name, "Oren Ash");
    EXPECT_FALSE(poll());

    game->Storage().Write([&](SQLite::Database& db) { server::realm::RaiseShield(db, oren.id, kStart + 900); });
    realm = poll();
    ASSERT_TRUE(realm) << "a shield";
    EXPECT_EQ(orenOn(realm).shieldUntil, kStart + 900);

    // The guild and its tag are written before one poll, which must show both: the tag behind the
    // name and the role of leader.
    Guild({oren.id});
    change("UPDATE guilds SET tag = 'LNT' WHERE owner = " + std::to_string(oren.id));
    realm = poll();
    ASSERT_TRUE(realm) << "a guild";
    EXPECT_EQ(orenOn(realm).name, "Oren Ash - LNT");
    EXPECT_EQ(orenOn(realm).guildRole, "Leader");
    EXPECT_FALSE(poll());

    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, oren.id, game->Clock().Now(), [](core::GameService& g) {
            auto& manor = g.S->buildings[core::Building::Manor];
            manor.target = manor.level + 1;
            manor.duration = 60;
            manor.finish = g.Now + 60;
            return true;
        });
    });
    // The level is taken from the reply before the construction was begun, so that level + 1 is
    // what the finished manor must show.
    const int level = orenOn(realm).manor;
    // Takes in whatever the start of the construction changed, without saying whether it did. The
    // next poll must then be empty, so that the one after the timer can be put down to the
    // completion alone.
    poll();
    EXPECT_FALSE(poll());
    // Nobody acts between the polls; time passing is the one change, and the realm must still be
    // sent again.
    game->Clock().Advance(61);
    realm = poll();
    ASSERT_TRUE(realm) << "the construction completed";
    EXPECT_EQ(orenOn(realm).manor, level + 1);
    EXPECT_FALSE(poll());
}

}  // namespace

namespace {

// The notifications in a full /live reply for the holder of the token. A reply without the field
// gives an empty list, so tests can count entries without telling the two cases apart.
std::vector<protocol::TalloryNotification> Updates(const std::string& api, const std::string& token) {
    const auto live = Fetch(api + "/live", nullptr, token);
    EXPECT_EQ(live.status, 200) << live.body;
    return base::FromJson<protocol::CommunityReply>(live.body).notifications.value_or(
        std::vector<protocol::TalloryNotification>{});
}

TEST_F(RaidTest, TheRaidedKeeperAndTheRaiderHearOfTheRaidOnceWhenItIsSettled) {
    Poll(mira);
    Poll(oren);
    ASSERT_EQ(March(oren, {.opponent = mira.id, .slot = 0}).status, 200);
    // There is one march in the table, so no condition is needed to find its arrival.
    const double arrival = game->Storage().Db().execAndGet("SELECT arrival FROM marches").getDouble();
    // Nothing is told while the squad is on its way, so Mira gets no warning of the raid through
    // her notifications.
    EXPECT_TRUE(Updates(api, mira.token).empty());

    // The squad fights on arrival and is home with the result (a raid has no return leg).
    game->Clock().Set(arrival + 600);
    Poll(mira);  // the realm settles the raid when next looked at
    const auto raided = Updates(api, mira.token);
    ASSERT_EQ(raided.size(), 1u);
    EXPECT_EQ(raided[0].kind, "raid");
    EXPECT_EQ(raided[0].title, "Your tallory was raided");
    EXPECT_EQ(raided[0].route, "Marches");
    // The poll comes 600 seconds after the raid landed. The date must be that of the landing, or a
    // late reader would be told the wrong time.
    EXPECT_EQ(raided[0].created, arrival) << "dated when the raid landed, not when it was looked at";
    const auto returned = Updates(api, oren.token);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].kind, "raid");
    EXPECT_EQ(returned[0].title, "Your raid returned");
    EXPECT_EQ(returned[0].route, "Marches");
    // One more look at the realm after the settling must not announce the raid again to either
    // side.
    Poll(oren);
    EXPECT_EQ(Updates(api, oren.token).size(), 1u) << "announced once";
    EXPECT_EQ(Updates(api, mira.token).size(), 1u);
}

}  // namespace

namespace {

// An expedition, a legendary encounter and an attack on the world boss each leave their squad's owner one update,
// dated when it was settled and opening the page it was started from.
TEST_F(RaidTest, EachEncounterTellsItsKeeperOnceAndOpensItsOwnPage) {
    const auto updates = [&] { return Updates(api, mira.token); };
    // Picks the notifications that open a given page. The three adventures below add to one list,
    // so each is looked at by its own route.
    const auto only = [&](std::string_view route) {
        std::vector<protocol::TalloryNotification> found;
        for (const auto& n : updates())
            if (n.route == route) found.push_back(n);
        return found;
    };

    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    const auto grove = std::find_if(sites.begin(), sites.end(), [](const auto& s) { return s.kind == 1; });
    ASSERT_NE(grove, sites.end());
    protocol::FrontierAction harvest{.site = grove->id, .slot = 0, .nonce = base::NewGuid(), .path = "/frontier/start"};
    ASSERT_EQ(Send("/frontier/start", base::ToJson(harvest), mira).status, 200);
    const double home = Poll(mira).marches.at(0).arrival;
    // One second before the squad is home. The harvest itself is over by then, but the keeper
    // hears of it when the whole trip has ended.
    game->Clock().Set(home - 1);
    Poll(mira);
    EXPECT_TRUE(only("Frontier").empty()) << "not before the squad is home";
    // Looked at 100 seconds late on purpose: the notification must carry the time of the return
    // and not that of the poll.
    game->Clock().Set(home + 100);
    Poll(mira);
    const auto expedition = only("Frontier");
    ASSERT_EQ(expedition.size(), 1u);
    EXPECT_EQ(expedition[0].title, "Your expedition returned");
    EXPECT_EQ(expedition[0].body, "Your squad is home from the Whisper timber grove with " +
                                      base::FormatGrouped(grove->tier * 300) + " timber.");
    EXPECT_EQ(expedition[0].created, home);

    const auto legend = base::FromJson<protocol::LegendaryReply>(Get("/legends", mira.token).body).sites.at(0);
    protocol::LegendaryAction attack{.creature = legend.creature, .slot = 1, .nonce = base::NewGuid(),
                                     .path = "/legends/start"};
    ASSERT_EQ(Send("/legends/start", base::ToJson(attack), mira).status, 200);
    // An encounter lasts 30 seconds from the order. The clock goes five seconds further, which
    // again tells the time of the fight from the time of the look.
    const double fought = game->Clock().Now() + 30;
    game->Clock().Set(fought + 5);
    const auto reports = base::FromJson<protocol::LegendaryReply>(Get("/legends", mira.token).body).reports;
    ASSERT_EQ(reports.size(), 1u);
    const auto encounter = only("Legends");
    ASSERT_EQ(encounter.size(), 1u);
    // The fight may go either way, so the title expected is chosen by the report. The test is
    // about the telling and not about the result.
    EXPECT_EQ(encounter[0].title, reports[0].win ? "Legendary encounter won" : "Legendary encounter lost");
    EXPECT_NE(encounter[0].body.find(core::MonsterCatalog::Definition(legend.creature).name), std::string::npos);
    EXPECT_EQ(encounter[0].created, fought);

    const double spawn = server::WorldBoss::NextSpawn(game->Clock().Now());
    game->Clock().Set(spawn + 1);
    protocol::BossAction strike{.slot = 2, .nonce = base::NewGuid()};
    ASSERT_EQ(Send("/boss/start", base::ToJson(strike), mira).status, 200);
    // The strike left at spawn + 1 and is fought at spawn + 31, so it is over by now. The /live
    // request that follows settles it itself, without a poll of the raids first.
    game->Clock().Set(spawn + 40);
    const auto live = base::FromJson<protocol::CommunityReply>(Fetch(api + "/live", nullptr, mira.token).body);
    ASSERT_TRUE(live.worldBoss);
    const auto& state = *live.worldBoss;
    ASSERT_EQ(state.reports.size(), 1u);
    const auto battle = only("World boss");
    ASSERT_EQ(battle.size(), 1u);
    EXPECT_EQ(battle[0].title, "World boss battle finished");
    EXPECT_EQ(battle[0].body, "Your squad dealt " + base::FormatGrouped(state.reports[0].damage) + " damage to " +
                                  std::string(core::MonsterCatalog::WorldBoss.name) + ".");

    // One from each of the three adventures. Oren took part in none and must have an empty list.
    EXPECT_EQ(updates().size(), 3u) << "each told once, and nothing told to a keeper who was not there";
    EXPECT_TRUE(Updates(api, oren.token).empty());
}

}  // namespace

namespace {

// The seasonal tasks that send the player to banish shades lead to the frontier's shade sites, and the shades an
// expedition banishes there count towards them.
TEST_F(RaidTest, ShadesBanishedOnAnExpeditionCountTowardsTheSeasonalTasksThatLeadThere) {
    // Opens the season for a span that includes kStart. It comes before the tasks are read, since
    // both their lists and their progress depend on the event running.
    game->SetEventWindow(server::EventWindow::Parse("2026-09-01,2026-12-31"));
    // Fetches the event again on each call, so the progress is the one at that moment. The ids
    // asked for must be in the list, as the result is used without a check.
    const auto task = [&](int id) {
        const auto event = base::FromJson<protocol::CreatureEventReply019>(Get("/halloween", mira.token).body);
        return *std::find_if(event.tasks.begin(), event.tasks.end(), [&](const auto& t) { return t.id == id; });
    };
    for (const int id : {47, 48}) {
        EXPECT_EQ(task(id).page, "Frontier");
        EXPECT_EQ(task(id).kind, 4) << "the frontier page opens on the shades";
        EXPECT_EQ(task(id).progress, 0);
    }
    const auto sites = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).sites;
    const auto shades = std::find_if(sites.begin(), sites.end(), [](const auto& s) { return s.kind == 4; });
    ASSERT_NE(shades, sites.end());
    protocol::FrontierAction a{.site = shades->id, .slot = 0, .nonce = base::NewGuid(), .path = "/frontier/start"};
    ASSERT_EQ(Send("/frontier/start", base::ToJson(a), mira).status, 200);
    game->Clock().Set(Poll(mira).marches.at(0).arrival + 1);
    const auto reports = base::FromJson<protocol::FrontierReply>(Get("/frontier", mira.token).body).reports;
    ASSERT_EQ(reports.size(), 1u);
    // Shades count as banished when the squad wins, so a lost fight would make the checks below
    // fail for a different reason. Stopping here names that reason.
    ASSERT_TRUE(reports[0].win) << "the test's squads are meant to beat a first shade site";
    // One expedition of five shades advances both tasks by 5, not by one for the trip. The first
    // task does not concern shades and must stay at 0.
    EXPECT_EQ(task(47).progress, 5) << "the five shades of the site";
    EXPECT_EQ(task(48).progress, 5);
    EXPECT_EQ(task(1).progress, 0) << "nothing else counted";
}

}  // namespace
