/*
 * Runs SaveMigration::Upgrade over default states, stored saves of versions 1 to 7 and states
 * damaged on purpose, then checks single fields and the verdict of SaveStore::Valid. Upgrade
 * changes its argument in place, so most tests go through a helper that migrates a copy and
 * returns it. Tests that start from a half-broken state call it directly and look at how far it
 * came. Upgrade reports nothing itself: a state it could not finish shows by its version number
 * and by failing validation. The placement tests compare the squares that buildings, sites and
 * decorations take up.
 */
#include "base/Files.h"
#include "base/Json.h"
#include "core/GameTables.h"
#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

// The state comes back as parsed, with no migration, so a test can still spoil it first. Version 3
// reads save-v3.json from the folder the build passes in as QUILLMOOR_CORE_FIXTURES.
GameState Fixture(int version) {
    const auto text =
        base::files::Read(std::string(QUILLMOOR_CORE_FIXTURES) + "/save-v" + std::to_string(version) + ".json");
    return base::FromJson<GameState>(text);
}

// Taking the state by value keeps the caller's own untouched. The garden holds shared pointers, so
// the copy still points at the same GardenItem objects.
GameState Upgraded(GameState state) {
    SaveMigration::Upgrade(state);
    return state;
}

// The index counts from 0. The formations must be present, which holds after a completed upgrade;
// at() throws if there are too few.
std::vector<int> Lodge(const GameState& s, std::size_t i) { return s.formations->at(i).team; }

TEST(SaveMigration, FreshStateReachesTheCurrentVersion) {
    const GameState s = Upgraded(GameState{});
    EXPECT_EQ(s.version, 7);
    EXPECT_TRUE(SaveStore::Valid(s));
    ASSERT_EQ(s.buildings.size(), 21u);
    ASSERT_EQ(s.formations->size(), 5u);
    EXPECT_EQ(Lodge(s, 0), (std::vector<int>{1, 4, 0, 2, 3}));
    // A lodge without creatures still has five slots, each holding -1, not an empty list.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(Lodge(s, i), std::vector<int>(5, -1));
    EXPECT_EQ(*s.team, (std::vector<int>{1, 4, 0, 2, 3}));
    ASSERT_EQ(static_cast<int>(s.monsters->size()), MonsterCatalog::Count());
    for (std::size_t i = 0; i < s.monsters->size(); ++i) {
        // The five creatures owned at the start, 0 to 4, are the same five that stand in the first
        // lodge's team.
        EXPECT_EQ((*s.monsters)[i].owned, i < 5) << i;
        EXPECT_EQ((*s.monsters)[i].level, 1) << i;
    }
    EXPECT_EQ(s.resourceSites->size(), 8u);
    EXPECT_TRUE(s.gardenInitialized);
    EXPECT_GT(s.garden.size(), 80u);
    EXPECT_EQ(s.sentinelHutGrant, 0);
    EXPECT_EQ(s.buildings[13].level, 0);
    for (const int lodge : {11, 12}) {
        EXPECT_TRUE(s.buildings[lodge].positioned) << lodge;
        EXPECT_EQ(s.buildings[lodge].level, 0) << lodge;
    }
    // Lodges II and III get different squares: the third never lands on the second.
    const Point3 second{s.buildings[11].x, 0, s.buildings[11].z};
    const Point3 third{s.buildings[12].x, 0, s.buildings[12].z};
    EXPECT_FALSE(GameTables::Overlap(second, 3.8f, third, 3.8f));
}

TEST(SaveMigration, DefaultDecorationsAvoidBuildingsSitesAndEachOther) {
    const GameState s = Upgraded(GameState{});
    for (std::size_t a = 0; a < s.garden.size(); ++a) {
        const auto& item = *s.garden[a];
        EXPECT_TRUE(item.kind == 0 || item.kind == 4 || item.kind == 5 || item.kind == 6 || item.kind == 7);
        for (std::size_t b = a + 1; b < s.garden.size(); ++b) {
            const auto& other = *s.garden[b];
            // Two squares overlap only when their centres are closer than half the sum of the
            // edges on both axes. Edges 1 and 2 give a reach of 1.5; centres exactly 1.5 apart
            // merely touch, and the strict comparison lets them pass.
            const float reach = (GameTables::GardenSize(item.kind) + GameTables::GardenSize(other.kind)) / 2;
            EXPECT_FALSE(std::fabs(item.x - other.x) < reach && std::fabs(item.z - other.z) < reach);
        }
        // The Manor (0, 3, edge 4.4) keeps its footprint free.
        EXPECT_FALSE(std::fabs(item.x) < (4.4f + GameTables::GardenSize(item.kind)) / 2 &&
                     std::fabs(item.z - 3) < (4.4f + GameTables::GardenSize(item.kind)) / 2);
    }
    // The trail along z = -2 runs from -18 to 28 except where something stands.
    int trail = 0;
    for (const auto& item : s.garden) trail += item->kind == 0 && item->z == -2;
    EXPECT_GT(trail, 40);
}

TEST(SaveMigration, EveryStoredVersionUpgradesToAValidState) {
    for (int version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        const GameState s = Upgraded(Fixture(version));
        EXPECT_EQ(s.version, 7);
        EXPECT_EQ(s.buildings.size(), 21u);
        EXPECT_EQ(s.formations->size(), 5u);
        EXPECT_EQ(static_cast<int>(s.monsters->size()), MonsterCatalog::Count());
        EXPECT_TRUE(SaveStore::Valid(s));
        // Level 4 and a level 2 second building are common to all seven fixtures, so a new fixture
        // must carry them too.
        EXPECT_EQ(s.level, 4);
        EXPECT_EQ(s.buildings[1].level, 2);
        // Upgrading again changes nothing.
        EXPECT_EQ(Upgraded(s), s);
    }
}

TEST(SaveMigration, VersionStepsCarryTheirData) {
    const GameState v1 = Upgraded(Fixture(1));
    EXPECT_EQ(v1.pactVersion, 1);
    EXPECT_EQ(v1.climbFloor, 1);
    EXPECT_EQ(v1.raidDebt, std::vector<int>(4, 0));
    EXPECT_EQ(v1.wallet[0], 420 + 500);  // the old market's stock, paid out
    // The stock must be emptied together with the payout, or the next upgrade would pay it out
    // again.
    EXPECT_EQ(v1.buildings[8].stock, 0);
    EXPECT_EQ(v1.gathered, std::vector<std::string>{"0-node-3"});
    // Starters take the levels of their residents.
    EXPECT_EQ((*v1.monsters)[0].level, 3);
    EXPECT_EQ((*v1.monsters)[2].level, 2);
    EXPECT_EQ((*v1.monsters)[1].level, 1);

    const GameState v2 = Upgraded(Fixture(2));
    ASSERT_TRUE(v2.buildings[2].jobId.has_value());
    EXPECT_EQ(v2.buildings[2].jobId->size(), 32u);
    EXPECT_DOUBLE_EQ(v2.buildings[2].duration, 599.5);

    const GameState v3 = Upgraded(Fixture(3));
    EXPECT_TRUE(v3.contractsStarted);
    EXPECT_EQ(v3.woodClaim, 900);
    EXPECT_EQ(v3.killsClaim, 14);
    EXPECT_EQ(v3.buildings[11].level, 1);  // new lodges take the first lodge's level
    EXPECT_EQ(v3.buildings[12].level, 1);

    const GameState v4 = Upgraded(Fixture(4));
    EXPECT_EQ(Lodge(v4, 0), (std::vector<int>{1, 4, 0, 2, 3}));
    // Empty slots keep their place: creatures 7 and 9 stay in the second and third slot and do not
    // move up.
    EXPECT_EQ(Lodge(v4, 1), (std::vector<int>{-1, 7, 9, -1, -1}));
    EXPECT_EQ(Lodge(v4, 2), std::vector<int>(5, -1));
    EXPECT_TRUE((*v4.monsters)[7].owned);
    EXPECT_FALSE((*v4.monsters)[176].owned);

    const GameState v5 = Upgraded(Fixture(5));
    EXPECT_EQ(v5.sentinelHutGrant, 0);
    EXPECT_EQ(v5.buildings[13].level, 10);
    EXPECT_TRUE(v5.buildings[13].positioned);

    const GameState v7 = Upgraded(Fixture(7));
    EXPECT_FALSE(v7.raids.has_value());  // an empty journal written as defaults comes back absent
}

TEST(SaveMigration, BrokenCountsStopAtTheReachedVersion) {
    // Eight buildings are too few for the step to version 2. The missing pact version and raid
    // debts are filled in all the same, but the version stays 1 and no monsters are created.
    GameState v1 = Fixture(1);
    v1.buildings.resize(8);
    v1.pactVersion = 0;
    v1.raidDebt.clear();
    SaveMigration::Upgrade(v1);
    EXPECT_EQ(v1.version, 1);
    EXPECT_EQ(v1.pactVersion, 1);
    EXPECT_EQ(v1.raidDebt.size(), 4u);
    EXPECT_FALSE(v1.monsters.has_value());
    EXPECT_FALSE(SaveStore::Valid(v1));

    // A state from a later version than 7 is left alone: even the pact version of 0, which the
    // version 1 state above gets replaced, stays.
    GameState future = Fixture(7);
    future.version = 8;
    future.pactVersion = 0;
    SaveMigration::Upgrade(future);
    EXPECT_EQ(future.pactVersion, 0);

    GameState v5 = Fixture(5);
    v5.buildings.resize(14);
    SaveMigration::Upgrade(v5);
    EXPECT_EQ(v5.version, 5);
    EXPECT_FALSE(SaveStore::Valid(v5));
}

TEST(SaveMigration, CollectionGrowsOnlyFromTheCurrentEra) {
    GameState grown = Upgraded(GameState{});
    // A collection of 175 is filled up to the full count, while one of 170 below keeps its size
    // and fails validation, as does an empty one.
    grown.monsters->resize(175);
    SaveMigration::Upgrade(grown);
    EXPECT_EQ(static_cast<int>(grown.monsters->size()), MonsterCatalog::Count());

    GameState old = Upgraded(GameState{});
    old.monsters->resize(170);
    SaveMigration::Upgrade(old);
    EXPECT_EQ(old.monsters->size(), 170u);
    EXPECT_FALSE(SaveStore::Valid(old));

    GameState empty;
    empty.monsters = std::vector<MonsterState>{};
    SaveMigration::Upgrade(empty);
    EXPECT_TRUE(empty.monsters->empty());
    EXPECT_FALSE(SaveStore::Valid(empty));
}

TEST(SaveMigration, NodeCooldownsAreRecordedOnce) {
    GameState s = Upgraded(GameState{});
    // Both cooldowns have the same form, but only the node's key is recorded as gathered, and the
    // second upgrade adds no duplicate.
    s.cooldowns.push_back({"0-node-3", 10});
    s.cooldowns.push_back({"2-enemy-1", 10});
    SaveMigration::Upgrade(s);
    SaveMigration::Upgrade(s);
    EXPECT_EQ(s.gathered, std::vector<std::string>{"0-node-3"});
}

TEST(SaveMigration, MarketStockIsCappedAtTheWalletLimit) {
    GameState s = Fixture(7);
    // 9,999,800 plus 500 would be 10,000,300, so the wallet stops at 10,000,000 and the rest is
    // lost with the emptied stock. The payout also runs on a state already at version 7.
    s.wallet[0] = 10000000 - 200;
    s.buildings[8].stock = 500.7;
    SaveMigration::Upgrade(s);
    EXPECT_EQ(s.wallet[0], 10000000);
    EXPECT_EQ(s.buildings[8].stock, 0);
}

TEST(SaveMigration, SitesAvoidBuildingsAndEachOther) {
    GameState s;
    // A placed Watchtower right on the first site's fixed point pushes the site aside.
    s.buildings[6] = BuildingState{.level = 1, .positioned = true, .x = -12, .z = -9};
    SaveMigration::Upgrade(s);
    const auto& sites = *s.resourceSites;
    EXPECT_FALSE(GameTables::Overlap(sites[0], 1.4f, {-12, 0, -9}, 3.8f));
    EXPECT_EQ(sites[1], GameTables::NodePosition(1));
    // Sites are compared with each other at size 2.4, not the 1.4 used against the Watchtower, so
    // they must keep a wider distance among themselves.
    for (std::size_t a = 0; a < sites.size(); ++a)
        for (std::size_t b = a + 1; b < sites.size(); ++b)
            EXPECT_FALSE(GameTables::Overlap(sites[a], 2.4f, sites[b], 2.4f));
}

TEST(SaveMigration, SafeOnDamagedStates) {
    // Each field is broken in its own way: too many or too few entries, a null decoration, an
    // unknown kind, a far-off position, a selection out of range. Upgrade and Valid must both get
    // through this without crashing, and the state must stay invalid.
    GameState s;
    s.buildings.resize(40);
    s.residents.clear();
    s.wallet.clear();
    s.resourceSites = std::vector<Point3>{{1, 0, 1}};
    s.garden = {nullptr, std::make_shared<GardenItem>(GardenItem{.kind = 99, .x = 1e9f})};
    s.team.reset();
    s.monsters = std::vector<MonsterState>(3);
    s.formations = std::vector<CreatureFormation>{{}, {}, {}};
    s.selectedFormation = 77;
    SaveMigration::Upgrade(s);
    EXPECT_FALSE(SaveStore::Valid(s));

    GameState lodges = Upgraded(GameState{});
    // Sets a migrated state back to version 4 with a team of two instead of five. The upgrade must
    // keep that short team as it is, neither padding nor replacing it.
    lodges.version = 4;
    lodges.buildings.resize(13);
    lodges.formations->resize(3);
    lodges.formations->at(1).team = {5, 6};
    lodges.team = std::vector<int>{1, 4, 0, 2, 3};
    SaveMigration::Upgrade(lodges);
    EXPECT_EQ(lodges.formations->at(1).team, (std::vector<int>{5, 6}));
}

TEST(SaveMigration, AddDefaultRefusesTakenSpots) {
    GameState s = Upgraded(GameState{});
    const auto before = s.garden.size();
    SaveMigration::AddDefault(s, 7, 0, 3);     // on the Manor
    SaveMigration::AddDefault(s, 7, -12, -9);  // on a supply site
    EXPECT_EQ(s.garden.size(), before);
    // Nothing stands here, so the fountain is added, and from then on it blocks the spot tried
    // next. A refusal gives no error; the unchanged garden size is its only sign here.
    SaveMigration::AddDefault(s, 20, -30, 0);
    EXPECT_EQ(s.garden.size(), before + 1);
    SaveMigration::AddDefault(s, 7, -31, 1);  // inside the fountain's square
    EXPECT_EQ(s.garden.size(), before + 1);
}

}  // namespace
}  // namespace core
