#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "core/ServerGrants.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace core {
namespace {

// The members of a rules engine that trusted time uses; production is counted, not credited.
struct Clock {
    std::shared_ptr<GameState> S = std::make_shared<GameState>();
    double Now = 0;
    double advanced = 0;
    // Counting the seconds separately from Now shows whether time was credited through Advance or
    // the clock was simply set.
    void Advance(double seconds) {
        advanced += seconds;
        Now += seconds;
    }
};

// A state starts with clockVersion 0, which marks its first sync. The clock is then 3600 seconds
// ahead, so timers move back by 3600 but never to before the server's time.
TEST(ServerGrants, FirstTrustedTimePullsTimersBackWithoutCreditingTheGap) {
    Clock g;
    const double server = 1700000000;
    g.Now = server + 3600;  // the device clock ran an hour ahead
    // 4200 seconds ahead of the server less the gap of 3600 leaves 600 to run.
    g.S->buildings[2] = {.level = 1, .finish = server + 3600 + 600, .target = 2};
    // 3000 less 3600 would fall before the server's time, so the timer is held at that time
    // instead.
    g.S->buildings[3] = {.level = 1, .finish = server + 3000, .target = 2};
    g.S->voyageFinish = server + 3700;
    g.S->cooldowns.push_back({"1-enemy-2", server + 10});
    g.S->pactMarketDay = 99999;
    ServerGrants::ApplyTrustedTime(g, server);
    EXPECT_EQ(g.S->buildings[2].finish, server + 600);
    EXPECT_EQ(g.S->buildings[3].finish, server);  // less than the gap left: due now
    EXPECT_EQ(g.S->voyageFinish, server + 100);
    EXPECT_EQ(g.S->cooldowns[0].until, server);
    EXPECT_EQ(g.Now, server);
    EXPECT_EQ(g.advanced, 0);
    // A day number beyond today is lowered to the server's day: 1700000000 / 86400 is 19675 when
    // rounded down.
    EXPECT_EQ(g.S->pactMarketDay, 19675);
    EXPECT_EQ(g.S->clockVersion, 1);
    EXPECT_EQ(g.S->savedUtc, server);

    // Later syncs behind the game clock move nothing back.
    g.Now = server + 50;
    g.S->buildings[2].finish = server + 600;
    // The clock version is now 1, so a server time 40 seconds behind the game leaves timers alone,
    // and savedUtc takes the game clock and not the server's time.
    ServerGrants::ApplyTrustedTime(g, server + 10);
    EXPECT_EQ(g.Now, server + 50);
    EXPECT_EQ(g.S->buildings[2].finish, server + 600);
    EXPECT_EQ(g.S->savedUtc, server + 50);
    // And ahead of it the clock advances by the difference.
    ServerGrants::ApplyTrustedTime(g, server + 20 * 3600);
    // The game stood at server + 50, so that part is not credited again.
    EXPECT_EQ(g.advanced, 20 * 3600 - 50);
}

TEST(ServerGrants, ImplausibleTimesAreRefusedWithNothingChanged) {
    Clock g;
    g.Now = 5;
    for (const double bad :
         {1599999999.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0}) {
        // The time is checked before anything is written, which is why the clock and its version
        // are still untouched after the exception.
        EXPECT_THROW(ServerGrants::ApplyTrustedTime(g, bad), std::out_of_range);
        EXPECT_EQ(g.Now, 5);
        EXPECT_EQ(g.S->clockVersion, 0);
    }
    // A fresh test-mode state with the clock at zero takes the server's time as it is.
    g.Now = 0;
    // With the clock at zero there is no earlier time to measure from, so the whole jump is set
    // and none of it is credited as production.
    ServerGrants::ApplyTrustedTime(g, 1700000000);
    EXPECT_EQ(g.Now, 1700000000);
    EXPECT_EQ(g.advanced, 0);
}

TEST(ServerGrants, TrustedTimeRereadsAStateReplacedDuringTheAdvance) {
    struct Replacing : Clock {
        // This hides the base method and is not virtual, so it takes effect because
        // ApplyTrustedTime works with the engine's own type. It swaps the state as a reload during
        // the advance would.
        void Advance(double) { S = std::make_shared<GameState>(); }
    } g;
    // Holding the old state keeps its memory in use, so the new one cannot land at the same
    // address and make the later comparison misleading.
    const auto old = g.S;
    g.Now = 1700000000;
    // Version 1 with a nonzero clock leads the call through Advance. The replacement starts at
    // version 0, so reading 1 at the end proves the write reached the new state.
    g.S->clockVersion = 1;
    ServerGrants::ApplyTrustedTime(g, 1700000100);
    EXPECT_NE(g.S, old);
    EXPECT_EQ(g.S->clockVersion, 1);
    EXPECT_EQ(g.S->savedUtc, g.Now);
}

TEST(ServerGrants, CompletedBuildingsRaiseLevelsWithinLimits) {
    GameState s;
    SaveMigration::Upgrade(s);
    s.buildings[2] = {.level = 3, .finish = 99, .duration = 50, .helpSeconds = 5, .jobId = "j", .target = 4};
    // No entry applies: level 0 is too low, 101 is over the limit of 100, 3 is no gain, -1 and 21
    // are not buildings, and building 13 stops at 10.
    EXPECT_FALSE(ServerGrants::RecoverCompletedBuildings(s, {{2, 0}, {2, 101}, {2, 3}, {-1, 5}, {21, 5}, {13, 11}}));
    EXPECT_EQ(s.buildings[2].level, 3);
    EXPECT_EQ(s.buildings[13].level, 0);
    EXPECT_TRUE(ServerGrants::RecoverCompletedBuildings(s, {{2, 4}, {13, 10}}));
    // Comparing the whole record shows that the finish time, help and job id are cleared together
    // with the level change.
    EXPECT_EQ(s.buildings[2], (BuildingState{.level = 4}));
    EXPECT_EQ(s.buildings[13].level, 10);
    EXPECT_TRUE(SaveStore::Valid(s));
}

TEST(ServerGrants, RaidSuppliesRoundTripThroughDebt) {
    GameState s;
    s.wallet = {100, 20, 30, 40, 0, 0, 0, 0};
    // The amounts replace the first four wallet entries and are not added to them. A negative one
    // empties its entry and becomes debt, and both sides stop at 10000000.
    ServerGrants::ApplyRaidSupplies(s, {-50, 7, 10000001, -10000001});
    EXPECT_EQ(std::vector<int>(s.wallet.begin(), s.wallet.begin() + 4), (std::vector<int>{0, 7, 10000000, 0}));
    EXPECT_EQ(s.raidDebt, (std::vector<int>{50, 0, 0, 10000000}));
    // Reading gives wallet minus debt, such as 0 - 50 = -50, so applying the result again changes
    // nothing.
    EXPECT_EQ(ServerGrants::RaidSupplies(s), (std::array<int, 4>{-50, 7, 10000000, -10000000}));
    const auto wallet = s.wallet;
    const auto debt = s.raidDebt;
    ServerGrants::ApplyRaidSupplies(s, ServerGrants::RaidSupplies(s));
    EXPECT_EQ(s.wallet, wallet);
    EXPECT_EQ(s.raidDebt, debt);
    s.raidDebt = {1};
    EXPECT_EQ(ServerGrants::RaidSupplies(s)[0], 0);  // a debt of the wrong length counts nothing
    ServerGrants::ApplyRaidSupplies(s, {1, 2, 3, 4});
    // Applying supplies rebuilds the debt with four entries, whatever length it had before.
    EXPECT_EQ(s.raidDebt, std::vector<int>(4, 0));
}

TEST(ServerGrants, BossRewardIsCreditedOnce) {
    GameState s;
    s.wallet = {0, 0, 0, 0, 100, 0, 1, 0};
    const BossReward reward{.id = 3, .bossId = 1003, .essence = 5000, .charms = 50};
    EXPECT_TRUE(ServerGrants::ApplyBossReward(s, &reward));
    // The first call moved bossRewardThrough to 3, so the same id no longer counts as new.
    EXPECT_FALSE(ServerGrants::ApplyBossReward(s, &reward));
    EXPECT_EQ(s.wallet[4], 5100);
    EXPECT_EQ(s.wallet[6], 51);
    EXPECT_EQ(s.bossRewardThrough, 3);
    // The id is new, but 6000 essence is refused where the otherwise similar reward below passes
    // with 5000.
    const BossReward other{.id = 4, .essence = 6000, .charms = 50};
    EXPECT_FALSE(ServerGrants::ApplyBossReward(s, &other));
    EXPECT_FALSE(ServerGrants::ApplyBossReward(s, nullptr));
    // 9999951 + 50 is one over the cap. The whole reward is refused and its id is not used up, so
    // the same reward succeeds once there is room.
    s.wallet[6] = 9999951;
    const BossReward next{.id = 5, .essence = 5000, .charms = 50};
    EXPECT_FALSE(ServerGrants::ApplyBossReward(s, &next));
    s.wallet[6] = 9999950;
    EXPECT_TRUE(ServerGrants::ApplyBossReward(s, &next));
    EXPECT_EQ(s.wallet[6], 10000000);
}

TEST(ServerGrants, RankingCreatureIsGrantedOnce) {
    GameState s;
    SaveMigration::Upgrade(s);
    // Places run from 1 to 100, and the values just outside are refused.
    EXPECT_FALSE(ServerGrants::GrantBetaUltra(s, 0));
    EXPECT_FALSE(ServerGrants::GrantBetaUltra(s, 101));
    EXPECT_TRUE(ServerGrants::GrantBetaUltra(s, 7));
    EXPECT_FALSE(ServerGrants::GrantBetaUltra(s, 7));
    EXPECT_TRUE((*s.monsters)[175].owned);
    EXPECT_EQ((*s.monsters)[175].evolution, 5);
    // Place 3 is accepted after 7 although the creature is already owned, while repeating 7 was
    // not.
    EXPECT_TRUE(ServerGrants::GrantBetaUltra(s, 3));
    // Without an upgrade there is no monsters list to grant into, and the place must stay
    // unrecorded.
    GameState none;
    EXPECT_FALSE(ServerGrants::GrantBetaUltra(none, 3));
    EXPECT_EQ(none.betaPlace, 0);
}

}  // namespace
}  // namespace core
