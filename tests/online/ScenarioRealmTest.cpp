// Two keepers on the shared realm, each with their own game: they find each other on the map, one raids the
// other, together they rally against a practice settlement, then harvest the frontier, meet the legend and strike
// the world boss, and replay what the server decided. Every switch of player restarts that player's clients.

#include "ScenarioFixture.h"

#include <algorithm>
#include <array>

namespace {

using testing_support::Player;
using testing_support::ScenarioTest;
using testing_support::Session;

// Copies the first four wallet slots by value, so a snapshot taken before an action keeps its
// numbers while the client's state moves on, and two snapshots compare with a plain ==. The wallet
// must hold at least four entries.
std::array<int, 4> Basics(const core::GameState& s) {
    return {s.wallet[0], s.wallet[1], s.wallet[2], s.wallet[3]};
}

// No request of the client runs, nor an action when it has actions of its own.
template <class Client>
bool Idle(const Client& client) {
    // The branch that does not apply is discarded at compile time, so the template also accepts
    // clients that have no ActionBusy at all. For those, Busy alone decides.
    if constexpr (requires { client.ActionBusy(); })
        return !client.Busy && !client.ActionBusy();
    else
        return !client.Busy;
}

// The helpers work on whichever game is open. Play starts a new one, so the tests fetch clients
// from the session again after each switch and copy out ids, times and reports they still need.
class ScenarioRealmTest : public ScenarioTest {
protected:
    // Returns a reference into the client's own State, so the next refresh can change what the
    // caller holds. The wait is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    const protocol::RealmReply& Realm(Session& game) {
        auto& realm = game.Get<online::RealmClient>();
        RefreshAfterChange(realm);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return realm.State.has_value() && !realm.Busy; })) << realm.Status;
        return *realm.State;
    }
    // The raid client's state after a fresh sync, with the settlement adopted after it.
    const protocol::RaidReply& Raids(Session& game) {
        auto& raids = game.Get<online::RaidClient>();
        auto& sync = game.Get<online::AuthorityClient020>();
        RefreshAfterChange(raids);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return raids.State.has_value() && !raids.Busy && !raids.ActionBusy(); }))
            << raids.Status;
        // The settlement is synced after the raid answer, not before it, so that a wallet the
        // caller reads next is no older than the reports it is compared with.
        RefreshAfterChange(sync);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return !sync.Busy; })) << sync.Status;
        return *raids.State;
    }
    template <class Client>
    auto& Poll(Session& game, const std::string& page) {
        // The page is opened and the next poll made due before the frame runs. A State kept from
        // an earlier poll could satisfy the wait by itself, so the frame gives the client the
        // chance to start a new request first.
        auto& client = game.Get<Client>();
        game.ui.Open(page);
        client.next = 0;
        Frame();
        EXPECT_TRUE(RunUntil([&] { return client.State.has_value() && Idle(client); }))
            << page << ": " << client.Status;
        return client;
    }
    template <class Client>
    void Settle(Session& game, Client& client) {
        // Waits for the action to end and then syncs the settlement, in that order, so the wallet
        // and lodges read afterwards include the action's effect. A failed ASSERT here leaves this
        // helper only; the test itself goes on.
        ASSERT_TRUE(RunUntil([&] { return Idle(client); })) << client.Status;
        auto& sync = game.Get<online::AuthorityClient020>();
        RefreshAfterChange(sync);
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy; })) << sync.Status;
    }
    // Has the client replay `report` and returns what the battle scene was handed.
    template <class Client>
    std::shared_ptr<const core::ArenaReply> Replay(Session& game, Client& client, int report) {
        // Replays pile up in the battle scene, so the count before the call tells a new replay
        // from one an earlier step left there. If none arrives the result is null, which
        // ExpectFight reports as a failure.
        const auto before = game.battle.replays.size();
        client.Replay(report);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return game.battle.replays.size() > before && Idle(client); }))
            << "no replay of report " << report << ": " << client.Status;
        return game.battle.replays.size() > before ? game.battle.replays.back() : nullptr;
    }
    static void ExpectFight(const std::shared_ptr<const core::ArenaReply>& fight) {
        ASSERT_TRUE(fight);
        // A fight needs at least one unit on each side, hence two, and an event list that is both
        // present and filled.
        EXPECT_GE(fight->units.size(), 2u);
        ASSERT_TRUE(fight->events);
        EXPECT_FALSE(fight->events->empty());
    }
};

// The blocks run in order on one server and lean on each other: the rally, harvest, legend and
// boss steps use the keepers, clock and guild as the steps before left them.
TEST_F(ScenarioRealmTest, TwoKeepersMeetRaidRallyHarvestAndFight) {
    Player& ada = NewPlayer("Ada");
    Player& bram = NewPlayer("Bram");
    // Each keeper has been on the realm once, so both have a tile.
    for (Player* keeper : {&ada, &bram}) {
        Play(*keeper);
        Realm(*session);
    }
    // Closes the open game before the saved settlements are edited, so no running client still
    // holds the state from before the edit.
    session.reset();
    for (Player* keeper : {&ada, &bram})
        Edit(*keeper, [](core::GameState& s) {
            // The same known amount in each slot lets the raid block work out Bram's remaining
            // wallet as 2000 minus the loot.
            for (int slot = 0; slot < 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 2000;
            testing_support::ReadyLodge(s, 80);
        });

    {
        SCOPED_TRACE("each sees the other on the realm");
        Play(bram);
        Raids(*session);  // the defence is saved, so Bram can be raided
        const auto& seen = Realm(*session);
        EXPECT_EQ(seen.self, bram.id);
        // Matches by id alone, so it serves both for finding oneself and for finding the other
        // keeper.
        const auto hasBase = [](const protocol::RealmReply& r, int id) {
            return std::any_of(r.bases.begin(), r.bases.end(), [&](auto& b) { return b.id == id; });
        };
        EXPECT_TRUE(hasBase(seen, bram.id));
        EXPECT_TRUE(hasBase(seen, ada.id)) << "Bram does not see Ada";
        Play(ada);
        const auto& mine = Realm(*session);
        EXPECT_TRUE(hasBase(mine, bram.id)) << "Ada does not see Bram";
        const auto profile = Raids(*session);
        EXPECT_EQ(profile.self, ada.id);
    }
    {
        SCOPED_TRACE("Ada raids Bram; what she takes is what he loses");
        auto& raids = session->Get<online::RaidClient>();
        // Taken before the march leaves. The later check expects exactly this plus the loot, so it
        // also fails if marching itself costs any of the four resources.
        const auto before = Basics(session->S());
        // With false the squad goes alone; the rally further down passes true and looks for a
        // march with a guild on it.
        raids.March(bram.id, false);
        Frame();
        Settle(*session, raids);
        const auto& marching = Raids(*session);
        const auto march = std::find_if(marching.marches.begin(), marching.marches.end(),
                                        [&](auto& m) { return m.attacker == ada.id && m.defender == bram.id; });
        ASSERT_NE(march, marching.marches.end()) << raids.Status;
        EXPECT_TRUE(raids.LodgeMarching(0));
        // Copied out now, because the next Raids call refreshes the reply that the iterator points
        // into.
        const double arrival = march->arrival;

        // Arrival is a point on the server's clock while Later takes a span, so the current time
        // is subtracted. With an arrival at 1000 and the clock at 940 this moves 61, ending one
        // past the arrival.
        Later(arrival - server->Clock().Now() + 1);
        const auto& after = Raids(*session);
        ASSERT_FALSE(after.reports.empty());
        // A copy, since its id and loot are still needed after Play has replaced Ada's game with
        // Bram's.
        const auto report = after.reports.front();
        EXPECT_EQ(report.attacker, ada.id);
        EXPECT_TRUE(report.attacking);
        // Asserted, not just expected, because the loot sums on both sides mean something only
        // after a win.
        ASSERT_TRUE(report.win) << "a level 80 squad against a fresh tallory";
        ASSERT_EQ(report.loot.size(), 4u);
        const auto now = Basics(session->S());
        // If a slot held 2000 and the loot for it was 150, Ada must now have 2150 and, further
        // down, Bram 1850.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(now[i], before[i] + report.loot[i]) << "resource " << i;
        EXPECT_FALSE(raids.LodgeMarching(0)) << "the squad is home";

        ExpectFight(Replay(*session, raids, report.id));
        EXPECT_TRUE(session->battle.replays.back()->win);

        Play(bram);
        const auto& his = Raids(*session);
        ASSERT_FALSE(his.reports.empty());
        // Both keepers get a report with the same id, and only the attacking flag tells whose side
        // it is told from.
        EXPECT_EQ(his.reports.front().id, report.id);
        EXPECT_FALSE(his.reports.front().attacking);
        const auto left = Basics(session->S());
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(left[i], 2000 - report.loot[i]) << "resource " << i;
        auto& hisRaids = session->Get<online::RaidClient>();
        ExpectFight(Replay(*session, hisRaids, report.id));
        EXPECT_FALSE(session->battle.replays.back()->attacking) << "seen from the defender's side";
    }
    {
        SCOPED_TRACE("Bram founds a guild, Ada joins, and they rally against a practice settlement");
        // The open game is still Bram's from the raid check, which makes him the founder and the
        // one who calls the rally.
        auto& chat = session->Chat();
        chat.Guild("create", "Nightjars");
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !chat.Busy && chat.InGuild(); })) << chat.GuildNotice;
        // Copied as a string, because Ada needs the code after Bram's game has been closed.
        const std::string code = chat.Profile->guild->invite;
        const auto& realm = Realm(*session);
        // A base owned by neither keeper is taken as the practice settlement, as these two are the
        // only players the test has made.
        const auto practice = std::find_if(realm.bases.begin(), realm.bases.end(),
                                           [&](auto& b) { return b.id != ada.id && b.id != bram.id; });
        ASSERT_NE(practice, realm.bases.end()) << "no practice settlement on the realm";
        const int target = practice->id;
        auto& raids = session->Get<online::RaidClient>();
        raids.March(target, true);
        Frame();
        Settle(*session, raids);
        const auto& gathering = Raids(*session);
        // The guild condition keeps a plain march on the same target from being taken for the
        // rally.
        const auto rally = std::find_if(gathering.marches.begin(), gathering.marches.end(),
                                        [&](auto& m) { return m.defender == target && m.rallyGuild > 0; });
        ASSERT_NE(rally, gathering.marches.end()) << raids.Status;
        const int rallyId = rally->id;

        Play(ada);
        auto& hers = session->Chat();
        hers.PreviewGuild(code);
        // JoinPublicGuild takes no code and works on the previewed guild, so the preview must have
        // arrived first.
        ASSERT_TRUE(RunUntil([&] { return hers.PublicGuild.has_value(); })) << hers.DirectoryStatus;
        hers.JoinPublicGuild();
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !hers.Busy && hers.InGuild(); })) << hers.DirectoryStatus;
        auto& adaRaids = session->Get<online::RaidClient>();
        // Refreshes Ada's raid state once she is a member and before she joins, so the client does
        // not act on what it knew before she had a guild.
        Raids(*session);
        adaRaids.JoinRally(rallyId);
        Frame();
        Settle(*session, adaRaids);
        const auto& joined = Raids(*session);
        const auto mine = std::find_if(joined.marches.begin(), joined.marches.end(),
                                       [&](auto& m) { return m.id == rallyId; });
        ASSERT_NE(mine, joined.marches.end());
        EXPECT_EQ(mine->members.size(), 2u) << adaRaids.Status;
        // Read from the reply after Ada joined rather than from Bram's earlier one, so the wait
        // follows the rally as it now stands.
        const double arrival = mine->arrival;

        Later(arrival - server->Clock().Now() + 1);
        const auto& done = Raids(*session);
        // Ada's list can also hold her raid on Bram, so the rally flag picks the report instead of
        // its place in the list.
        const auto report = std::find_if(done.reports.begin(), done.reports.end(), [](auto& r) { return r.rally; });
        ASSERT_NE(report, done.reports.end());
        EXPECT_TRUE(report->win);
        ExpectFight(Replay(*session, adaRaids, report->id));
    }
    {
        SCOPED_TRACE("Ada harvests a frontier site and the load reaches her wallet");
        auto& frontier = Poll<online::FrontierClient>(*session, "Frontier");
        const auto& sites = frontier.State->sites;
        // Kind 0 is the site whose load is checked against wallet slot 0 below. It must have stock
        // left and no one on it, or the start could not lead to a harvest.
        const auto site = std::find_if(sites.begin(), sites.end(),
                                       [](auto& s) { return s.kind == 0 && s.stock > 0 && !s.occupied; });
        ASSERT_NE(site, sites.end()) << "no crown site on the frontier";
        // The id, tier and wallet are copied before the start, as later polls replace the site
        // list.
        const int id = site->id;
        const int tier = site->tier;
        const int before = session->S().wallet[0];
        frontier.Act("/frontier/start", id, 0, 0);
        Frame();
        Settle(*session, frontier);
        // The wait grows by 20 for each tier: tier 1 gives 202 and tier 3 gives 242. It has to
        // cover the whole trip, because the report is expected at the next poll.
        Later(30 + 120 + 20 * tier + 30 + 2);
        auto& back = Poll<online::FrontierClient>(*session, "Frontier");
        ASSERT_FALSE(back.State->reports.empty()) << back.Status;
        const auto report = back.State->reports.front();
        EXPECT_EQ(report.kind, 0);
        EXPECT_GT(report.amount, 0);
        // The report comes from the frontier client but the wallet from the settlement, so a sync
        // is needed before the two are compared.
        Settle(*session, back);
        EXPECT_EQ(session->S().wallet[0], before + report.amount);
    }
    {
        SCOPED_TRACE("Ada meets the legend; the win adds two shards to her pacts");
        auto& legends = Poll<online::LegendClient>(*session, "Legends");
        ASSERT_FALSE(legends.State->sites.empty());
        const int creature = legends.State->sites[0].creature;
        const int remaining = legends.State->sites[0].remaining;
        auto& pacts = session->Get<online::PactClient>();
        // The shard count before the fight is the baseline, so the pact client must be ready on
        // its own page before the legend is challenged.
        session->ui.Open("Summoner");
        ASSERT_TRUE(RunUntil([&] { return pacts.Ready(); })) << pacts.Status;
        const int shards = pacts.Shards(creature);
        session->ui.Open("Legends");
        legends.Act("/legends/start", creature, 0, false);
        Frame();
        Settle(*session, legends);
        Later(31);
        auto& after = Poll<online::LegendClient>(*session, "Legends");
        ASSERT_FALSE(after.State->reports.empty()) << after.Status;
        EXPECT_TRUE(after.State->reports.front().win);
        EXPECT_EQ(after.State->sites[0].remaining, remaining - 1);
        EXPECT_GT(after.State->sites[0].last_win, 0);
        ExpectFight(Replay(*session, after, after.State->reports.front().id));

        session->ui.Open("Summoner");
        // The pact client was already ready before the fight, so Ready alone would pass with the
        // old count. The wait therefore also asks for the two new shards.
        pacts.next = 0;
        ASSERT_TRUE(RunUntil([&] { return pacts.Ready() && pacts.Shards(creature) == shards + 2; }))
            << "shards " << pacts.Shards(creature) << ", were " << shards;
    }
    {
        SCOPED_TRACE("at 11 PM Central the world boss appears; Ada strikes it and replays the blow");
        // The large number is a Unix time that falls at 04:00 UTC. Subtracting the current clock
        // lands five seconds after it however far the earlier blocks moved time, as long as they
        // have not passed it.
        Later(1'790'913'600 - server->Clock().Now() + 5);  // 23:00 CDT
        auto& boss = session->Get<online::WorldBossClient>();
        auto& live = session->Get<online::CommunityClient>();
        // The boss reaches its client through the community client's live poll, so it is that poll
        // which is made due.
        live.nextLive = 0;
        ASSERT_TRUE(RunUntil([&] { return boss.State && boss.State->boss && !boss.State->boss->defeated; }))
            << "no boss arrived through the live poll";
        // Copied before the strike, since the boss state is replaced by the next live poll and the
        // drop is measured against this value.
        const float hp = boss.State->boss->hp;
        boss.StartMarch(false);
        Frame();
        Settle(*session, boss);
        Later(31);
        live.nextLive = 0;
        ASSERT_TRUE(RunUntil([&] { return boss.State && !boss.State->reports.empty(); })) << boss.Status;
        EXPECT_GT(boss.State->boss->contribution, 0);
        EXPECT_LT(boss.State->boss->hp, hp);
        const auto fight = Replay(*session, boss, boss.State->reports.front().id);
        ExpectFight(fight);
        EXPECT_TRUE(fight->boss);
        // The replay and the report must name the same damage, which ties the shown fight to the
        // result the server recorded.
        EXPECT_EQ(fight->damage, boss.State->reports.front().damage);
    }
}

// The loot of a raid that resolves while the keeper watches the realm reaches the wallet at once: the settlement's
// own poll does not run on the map, so it must not wait for the keeper to go home.
TEST_F(ScenarioRealmTest, RaidLootReachesTheWalletWhileTheKeeperWatchesTheRealm) {
    Player& ada = NewPlayer("Ada");
    Player& bram = NewPlayer("Bram");
    for (Player* keeper : {&ada, &bram}) {
        Play(*keeper);
        Realm(*session);
    }
    session.reset();
    for (Player* keeper : {&ada, &bram})
        Edit(*keeper, [](core::GameState& s) {
            for (int slot = 0; slot < 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 2000;
            testing_support::ReadyLodge(s, 80);
        });
    // Bram's game opens first and polls his raids, so that his defence is saved before Ada marches
    // on him.
    Play(bram);
    Raids(*session);
    Play(ada);
    Raids(*session);
    auto& raids = session->Get<online::RaidClient>();
    const auto before = Basics(session->S());
    raids.March(bram.id, false);
    Frame();
    Settle(*session, raids);
    const auto& marching = Raids(*session);
    const auto march = std::find_if(marching.marches.begin(), marching.marches.end(),
                                    [&](auto& m) { return m.attacker == ada.id && m.defender == bram.id; });
    ASSERT_NE(march, marching.marches.end()) << raids.Status;
    const double arrival = march->arrival;

    // From here on the test avoids Raids and Settle, because both refresh the settlement sync and
    // would bring the loot in by themselves, hiding whether the raid client's refresh is enough.
    session->ui.Open("World");
    Later(arrival - server->Clock().Now() + 1);
    raids.Refresh();
    ASSERT_TRUE(RunUntil([&] { return raids.State && !raids.State->reports.empty() && !raids.Busy; })) << raids.Status;
    const auto report = raids.State->reports.front();
    ASSERT_TRUE(report.win);
    ASSERT_EQ(report.loot.size(), 4u);
    // All four sums are built first and compared as a whole, so the wait ends only when every slot
    // is right at the same moment.
    std::array<int, 4> expected{};
    for (std::size_t i = 0; i < 4; ++i) expected[i] = before[i] + report.loot[i];
    EXPECT_TRUE(RunUntil([&] { return Basics(session->S()) == expected; }))
        << "crowns " << Basics(session->S())[0] << ", expected " << expected[0];
}

}  // namespace
