/*
 * Feeds hand-built catalogue entries to the static helpers of the inventory page, with no
 * interface or window behind them. Listed joins the two halves of a commerce reply, the catalogue
 * in items and the owned counts in inventory, while Maximum and Describe work from a single
 * catalogue entry.
 */
#include "ui/settlement/InventoryScreen018.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using protocol::ShopItem;

TEST(InventoryScreenTest, ListsOwnedItemsOfTheTabInReplyOrder) {
    EXPECT_TRUE(InventoryScreen018::Listed(nullptr, "items").empty());
    protocol::CommerceReply reply;
    reply.items = {{.id = "summon_1", .category = "items"},
                   {.id = "building_5", .category = "speedups"},
                   {.id = "resource_1_1000", .category = "items"},
                   {.id = "shield_8", .category = "items"}};
    // The inventory is in another order than the catalogue, so the expected order, summon_1 before
    // resource_1_1000, can only come from items. The count of 0 keeps shield_8 out although its
    // category matches.
    reply.inventory = {{.item = "resource_1_1000", .count = 2}, {.item = "summon_1", .count = 1},
                       {.item = "building_5", .count = 4}, {.item = "shield_8", .count = 0}};
    const auto items = InventoryScreen018::Listed(&reply, "items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, "summon_1");
    EXPECT_EQ(items[1].id, "resource_1_1000");
    EXPECT_EQ(InventoryScreen018::Listed(&reply, "speedups").size(), 1u);
}

TEST(InventoryScreenTest, AShieldIsTakenOneAtATimeOthersUpToAThousand) {
    const ShopItem shield{.id = "shield_8", .timer = "shield", .seconds = 28800};
    const ShopItem pack{.id = "resource_1_1000", .resource = 1, .amount = 1000};
    EXPECT_EQ(InventoryScreen018::Maximum(shield, 5), 1);
    EXPECT_EQ(InventoryScreen018::Maximum(pack, 5), 5);
    // The limit is the smaller of the owned count and 1000, so 4000 owned gives 1000 and 5 owned
    // gives 5.
    EXPECT_EQ(InventoryScreen018::Maximum(pack, 4000), 1000);
    EXPECT_EQ(InventoryScreen018::Maximum(pack, 0), 0);
}

TEST(InventoryScreenTest, DescriptionsAndAResourceOutsideTheWallet) {
    EXPECT_EQ(InventoryScreen018::Describe({.timer = "shield", .seconds = 28800}),
              "Blocks player attacks for 8 hours. Attacking removes protection.");
    EXPECT_EQ(InventoryScreen018::Describe({.timer = "building", .seconds = 300}),
              "Reduce one building timer by 5m per item.");
    EXPECT_EQ(InventoryScreen018::Describe({.resource = 1, .amount = 1000}), "Adds 1,000 Timber per pack.");
    // Slots -1 and 8 lie just outside either end of the wallet's eight; both get the general
    // sentence instead of a resource name.
    for (const int slot : {-1, 8, 99})
        EXPECT_EQ(InventoryScreen018::Describe({.resource = slot, .amount = 5}), "Opens into supplies for your Tallory.");
}

}  // namespace
}  // namespace ui
