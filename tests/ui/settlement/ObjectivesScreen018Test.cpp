/*
 * Pins down the objectives page's static helpers: the order of the cards, when there is something
 * to collect, the rewards shown and the layout of their tiles. The periods are built by hand, so
 * no client or drawing takes part.
 */
#include "ui/settlement/ObjectivesScreen018.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using protocol::ObjectivePeriod;
using protocol::ObjectiveProgress;

// The target is fixed at 1, so progress 1 means complete and 0 means still in progress.
ObjectiveProgress Quest(int id, int progress, bool claimed) {
    return {.id = id, .progress = progress, .target = 1, .claimed = claimed};
}

TEST(ObjectivesScreenTest, ClaimableFirstThenInProgressThenClaimed) {
    ObjectivePeriod period{.quests = {Quest(0, 0, false), Quest(1, 1, true), Quest(2, 0, false), Quest(3, 1, false),
                                      Quest(4, 1, true)}};
    std::vector<int> ids;
    for (const auto& q : ObjectivesScreen018::Ordered(period)) ids.push_back(q.id);
    // Quest 3 is complete and unclaimed, so it leads. Within a group the original order holds: 0
    // before 2, then 1 before 4.
    EXPECT_EQ(ids, (std::vector<int>{3, 0, 2, 1, 4}));
}

TEST(ObjectivesScreenTest, CollectAllNeedsAClaimableObjectiveOrAReadyChest) {
    ObjectivePeriod period{.quests = {Quest(0, 0, false), Quest(1, 1, true)}};
    EXPECT_FALSE(ObjectivesScreen018::AnythingToClaim(period));
    period.chestReady = true;
    EXPECT_TRUE(ObjectivesScreen018::AnythingToClaim(period));  // only the chest
    period.chestClaimed = true;
    EXPECT_FALSE(ObjectivesScreen018::AnythingToClaim(period));
    // The chest is already claimed here, so the true result comes from this quest alone; 700 of
    // 500 shows that progress past the target still counts as complete.
    period.quests.push_back({.id = 2, .progress = 700, .target = 500});
    EXPECT_TRUE(ObjectivesScreen018::AnythingToClaim(period));
}

TEST(ObjectivesScreenTest, DefaultRewardsFollowTabAndCard) {
    // An empty reward list brings in the defaults, chosen by the weekly flag and then the chest
    // flag. A list that is not empty, as in the last case, is shown as given.
    const auto weekly = ObjectivesScreen018::Shown({}, true, false);
    ASSERT_EQ(weekly.size(), 2u);
    EXPECT_EQ(weekly[0].amount, 750);
    EXPECT_EQ(weekly[1].resource, 4);
    EXPECT_EQ(weekly[1].amount, 20);
    const auto chest = ObjectivesScreen018::Shown({}, false, true);
    EXPECT_EQ(chest[0].amount, 1000);
    EXPECT_EQ(chest[1].resource, 6);
    EXPECT_EQ(chest[1].amount, 3);
    const auto given = ObjectivesScreen018::Shown({{.resource = 2, .amount = 9}}, false, false);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].resource, 2);
}

TEST(ObjectivesScreenTest, GrantTilesAreCappedAndIdsOutsideTheTableClamp) {
    const auto tiles = ObjectivesScreen018::GrantTiles({10, 0, 300, 54}, 3);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_FLOAT_EQ(tiles[0].width, 58);
    // A step of 63 with tiles 58 wide leaves a gap of 5. Three tiles take 184 of the 300
    // available, so they keep their capped width instead of stretching.
    EXPECT_FLOAT_EQ(tiles[1].x - tiles[0].x, 63);
    EXPECT_EQ(ObjectivesScreen018::Title(7), "Donate to your guild");
    EXPECT_EQ(ObjectivesScreen018::Title(-1), "Collect resources");
    EXPECT_EQ(ObjectivesScreen018::IconCell(7), 11);
}

}  // namespace
}  // namespace ui
