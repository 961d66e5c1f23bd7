/*
 * Checks the static rules of the store, research and VIP screens on hand-built protocol values,
 * without creating a screen. Each rule gets plain data and returns a value that is compared
 * directly. The research and VIP tests change the same objects from step to step, so each
 * expectation depends on the assignments above it and the steps can't be reordered freely.
 */
#include "ui/store/NightMarketScreen018.h"
#include "ui/store/ResearchScreen018.h"
#include "ui/store/VipScreen018.h"

#include <gtest/gtest.h>

namespace {

using protocol::ResearchNode;
using protocol::ShopItem;
using ui::NightMarketScreen018;
using ui::ResearchScreen018;

TEST(NightMarket, OffersArePricedGroupedAndSortedStably) {
    // The price checks below pick items by position, so a new entry belongs at the end.
    const std::vector<ShopItem> items{
        {.id = "big", .resource = 0, .amount = 250000},     {.id = "edge", .resource = 0, .amount = 1001},
        {.id = "charm", .resource = 6, .amount = 1},        {.id = "speed", .timer = "research", .resource = -1},
        {.id = "shield", .timer = "shield", .resource = -1}, {.id = "pack", .resource = 0, .amount = 1000},
        {.id = "nine", .resource = 9, .amount = 5}};
    std::vector<std::string> order;
    for (const auto& item : NightMarketScreen018::Offers(items)) order.push_back(item.id);
    // The research timer and resource 9 are left out. The shield leads, then each supply group
    // runs from cheap to dear: pack 10 before charm 100, edge 10 before big 2500, although the
    // input has both pairs the other way round.
    EXPECT_EQ(order, (std::vector<std::string>{"shield", "pack", "charm", "edge", "big"}));
    EXPECT_EQ(NightMarketScreen018::Price(items[5]), 10);
    // 1001 / 100 drops its remainder, so edge costs the same 10 as the pack of 1000, yet it
    // already falls under the larger heading.
    EXPECT_EQ(NightMarketScreen018::Price(items[1]), 10);
    EXPECT_EQ(NightMarketScreen018::Price(items[0]), 2500);
    EXPECT_EQ(NightMarketScreen018::Price(items[2]), 100);
    // A moonCost that is set replaces the 100 the same item costs without one.
    EXPECT_EQ(NightMarketScreen018::Price({.resource = 6, .amount = 1, .moonCost = 80}), 80);
    EXPECT_EQ(NightMarketScreen018::Price(items[4]), 10);
    EXPECT_EQ(NightMarketScreen018::Heading(items[1]), "Larger supplies");
    EXPECT_EQ(NightMarketScreen018::Heading(items[2]), "Supplies");
}

TEST(Research, BlockingReasonsComeInTheirOrder) {
    protocol::ResearchReply reply{.laboratory = 2, .researchers = 0};
    reply.nodes = {{.id = "roads", .name = "Roads", .maximum = 5, .level = 1},
                   {.id = "walls", .requires_ = "roads", .maximum = 5, .level = 0, .requiredLevel = 2,
                    .cost = {10, 0, 0, 0}, .available = true}};
    const std::vector<int> wallet{9, 0, 0, 0};
    // A copy, so the edits below leave the nodes in the reply as they were.
    auto node = reply.nodes[1];
    // The wallet is one short as well (9 of 10), but the prerequisite is reported first. Its
    // display name comes from the matching node in the reply.
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &wallet), "Requires Roads level 2");
    node.requires_ = "gates";
    // No node has this id, so the id itself stands in for the name.
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &wallet), "Requires gates level 2");
    node.requires_.clear();
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &wallet), "Collect more resources to begin");
    const std::vector<int> rich{10, 0, 0, 0};
    // An empty text means nothing blocks the research; zero researchers with no job running
    // doesn't count as busy.
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &rich), "");
    const std::vector<int> shortWallet{10};
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &shortWallet), "Collect more resources to begin")
        << "a short wallet counts as too little";
    node.level = 2;
    // Going from level 2 to 3 needs laboratory 3, and the reply has 2.
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &rich), "Requires Observatory level 3");
    reply.job = protocol::ResearchJob{.id = 1, .node = "roads"};
    // The laboratory is still too low, but the running job is reported ahead of it.
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &rich), "All researchers are busy");
    reply.jobs = std::vector<protocol::ResearchJob>{};
    EXPECT_EQ(ResearchScreen018::ResearchJobs021(&reply).size(), 0u) << "an empty list wins over the single job";
    node.level = 5;
    EXPECT_EQ(ResearchScreen018::ResearchBlock018(reply, node, &rich), "Maximum level reached");

    // One level reached out of 5 + 5 gives 10 percent.
    EXPECT_EQ(ResearchScreen018::ResearchPercent018({{.maximum = 5, .level = 1}, {.maximum = 5, .level = 0}}), 10);
    EXPECT_EQ(ResearchScreen018::ResearchPercent018({}), 0);
    EXPECT_EQ(ResearchScreen018::ResearchEffect("buildTime"), "Construction speed");
    EXPECT_EQ(ResearchScreen018::ResearchEffect("other"), "Airship rewards");
    EXPECT_EQ(ResearchScreen018::IconOf("voyages"), 11);
    EXPECT_EQ(ResearchScreen018::IconOf("unknown"), 0);
}

TEST(Vip, TheSpendCapAndGiftTiles) {
    protocol::VipState018 vip{.points = 40, .nextPoints = 100};
    vip.tiers = {{.level = 0}, {.level = 1, .points = 100}, {.level = 8, .points = 20000}};
    // The top tier is 20000 - 40 = 19960 points away, so the amount passed in is the limit; the 60
    // points missing to the next tier don't cap it.
    EXPECT_EQ(ui::VipScreen018::SpendCap(vip, 5000), 5000);
    EXPECT_EQ(ui::VipScreen018::SpendCap(vip, 30), 30);
    vip.points = 20000;
    EXPECT_EQ(ui::VipScreen018::SpendCap(vip, 30), 0);
    vip.tiers.clear();
    EXPECT_EQ(ui::VipScreen018::SpendCap(vip, 30), 0) << "no tiers draw without an error";
    EXPECT_FLOAT_EQ(ui::VipScreen018::GiftTile(190, 3), 60);
    EXPECT_FLOAT_EQ(ui::VipScreen018::GiftTile(100, 1), 64);
}

}  // namespace
