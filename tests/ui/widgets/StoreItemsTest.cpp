/*
 * Checks how store items are classified, priced and described, and how owned supplies are counted.
 * The functions take plain protocol values or pointers to them, and several expectations pin down
 * what a null pointer gives.
 */
#include "ui/widgets/StoreItems.h"

#include <gtest/gtest.h>

namespace {

using protocol::ShopItem;
using ui::ShopDetails020;
using ui::StorePrice0191;

TEST(StoreItems, KindsPriceLabelsAndDurations) {
    EXPECT_EQ(ui::KindOf({.resource = 7}), ui::ItemKind::ResourcePack);
    // Resource 9 is outside the pack range, so the timer decides the kind; without a timer the
    // same resource is plain.
    EXPECT_EQ(ui::KindOf({.timer = "shield", .resource = 9}), ui::ItemKind::Shield) << "only 0 to 7 are packs";
    EXPECT_EQ(ui::KindOf({.resource = 9}), ui::ItemKind::Plain);
    EXPECT_EQ(ui::KindOf({.timer = "research", .seconds = 60, .resource = -1}), ui::ItemKind::Speedup);

    // Only the largest unit is shown and the rest is dropped: 5400 seconds is an hour and a half
    // but reads 1h, and 59 seconds reads 0m.
    for (const auto& [seconds, label] : std::vector<std::pair<int, std::string>>{{5400, "1h"}, {3599, "59m"}, {59, "0m"}})
        EXPECT_EQ(ui::SupplyDuration016(seconds), label);

    EXPECT_EQ(StorePrice0191::Money(499), "$4.99");
    EXPECT_EQ(StorePrice0191::Money(100), "$1.00");
    EXPECT_EQ(StorePrice0191::Money(99), "$0.99");
    EXPECT_EQ(StorePrice0191::Money(123456), "$1234.56");
    // A price of zero means there is no price, not that the product is free.
    EXPECT_EQ(StorePrice0191::Money(0), "Unavailable");
    protocol::ShopProduct p{.currency = "USD", .billingPeriod = "week", .priceCents = 299, .subscription = true};
    EXPECT_EQ(StorePrice0191::Product(&p), "$2.99 / week");
    p.billingPeriod = "year";
    // A yearly period adds no suffix, unlike the weekly one.
    EXPECT_EQ(StorePrice0191::Product(&p), "$2.99");
    p.currency = "EUR";
    // The price is still 299, but a currency other than USD hides it.
    EXPECT_EQ(StorePrice0191::Product(&p), "Unavailable");
    EXPECT_EQ(StorePrice0191::Product(nullptr), "Unavailable");
}

TEST(StoreItems, DetailTextsCountWhatIsShown) {
    const ShopItem timber{.name = "Timber Cart", .resource = 1, .amount = 500};
    EXPECT_EQ(ShopDetails020::Describe(&timber, 3, -1),
              "Timber Cart\nEach pack: 500 Timber\n3 packs × 500 = 1,500 Timber total\n"
              "Added to inventory. Use the packs to receive their contents.");
    // A negative count is shown as 0.
    EXPECT_NE(ShopDetails020::Describe(&timber, -4, -1).find("0 packs × 500 = 0 Timber"), std::string::npos);
    const ShopItem hour{.name = "Research Speed-up", .timer = "research", .seconds = 3600, .resource = -1};
    EXPECT_NE(ShopDetails020::Describe(&hour, 2, -1).find("Each item removes 60 minutes from research."),
              std::string::npos);
    EXPECT_NE(ShopDetails020::Describe(&hour, 2, -1).find("2 items = 120 minutes total"), std::string::npos);
    const ShopItem shield{.name = "Shield", .timer = "shield", .seconds = 5400, .resource = 9};
    // 5400 / 3600 is cut to whole hours, giving 1.
    EXPECT_NE(ShopDetails020::Describe(&shield, 1, -1).find("for 1 hours."), std::string::npos);
    // Without an item, the last argument picks the text: 5 gives the moonstone total, while -1
    // below reports missing details.
    EXPECT_EQ(ShopDetails020::Describe(nullptr, 1200, 5), "Moonstones: 1,200 total");
    EXPECT_EQ(ShopDetails020::Describe(nullptr, 1, -1), "Item details unavailable. Refresh the Store.");

    protocol::CommerceReply reply;
    reply.inventory = {{.item = "a", .count = 2}, {.item = "a", .count = 9}};
    // The first matching entry wins; duplicates aren't added up to 11.
    EXPECT_EQ(ui::SupplyOwned(&reply, "a"), 2);
    EXPECT_EQ(ui::SupplyOwned(nullptr, "a"), 0);
}

}  // namespace
