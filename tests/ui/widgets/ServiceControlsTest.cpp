/*
 * Checks two static rules behind the service pages: whether a wallet covers a cost times a count,
 * and whether a touch belongs to the stepper. Both work on plain values, so no page is drawn.
 */
#include "ui/widgets/ServiceControls.h"

#include <gtest/gtest.h>

#include <climits>

namespace ui {
namespace {

TEST(ServiceControls, AffordabilityCountsEveryPartIn64Bits) {
    using C = ServiceControls018;
    EXPECT_TRUE(C::ServiceCanPay018({300, 120, 80, 40}, {300, 120, 80, 40, 0}, 1));
    // One part that is a single unit short is enough to refuse.
    EXPECT_FALSE(C::ServiceCanPay018({300, 120, 80, 40}, {300, 120, 79, 40, 0}, 1));
    EXPECT_FALSE(C::ServiceCanPay018({300, 120, 80, 40}, {300, 120, 80}, 1));  // a shorter wallet
    EXPECT_FALSE(C::ServiceCanPay018({}, {300}, 1));                           // a missing cost
    // Exactly enough counts as payable: 5 x 12 = 60 and 10 x 12 = 120.
    EXPECT_TRUE(C::ServiceCanPay018({5, 0, 0, 10}, {60, 0, 0, 120}, 12));
    EXPECT_FALSE(C::ServiceCanPay018({5, 0, 0, 10}, {60, 0, 0, 119}, 12));
    // A product beyond the int range never wraps round to an affordable price.
    EXPECT_FALSE(C::ServiceCanPay018({INT_MAX, 0, 0, 0}, {INT_MAX, 0, 0, 0}, 2));
    // The result holds positions, not amounts: 1 and 3 are the non-zero ones among the first four.
    EXPECT_EQ(C::ShownParts({0, 6, 0, 8, 9, 1}), (std::vector<int>{1, 3}));  // essence and beyond never show
    EXPECT_TRUE(C::ShownParts({}).empty());
}

TEST(ServiceControls, TheTouchRuleClaimsOnlyAStepperOfASteppedPage) {
    using C = ServiceControls018;
    const engine::Rect stepper{100, 200, 300, 43};  // pixels from the top-left
    const float height = 960;
    // The pointer's y of 960 - 210 = 750 from the bottom is 210 from the top, inside the stepper's
    // 200 to 243.
    EXPECT_TRUE(C::Claims(stepper, {150, height - 210}, "Sentinels", height));
    for (const char* page : {"Infirmary", "Frontier", "Speed-ups"})
        EXPECT_TRUE(C::Claims(stepper, {150, height - 210}, page, height)) << page;
    EXPECT_FALSE(C::Claims(stepper, {150, height - 210}, "Airship", height));
    EXPECT_FALSE(C::Claims(stepper, {150, 210}, "Sentinels", height)) << "y counts from the bottom";
    EXPECT_FALSE(C::Claims(stepper, {99, height - 210}, "Sentinels", height));
    // This point maps to the top-left corner, where the empty rectangle lies, and still isn't
    // claimed.
    EXPECT_FALSE(C::Claims({}, {0, height}, "Sentinels", height)) << "no stepper drawn in this pass";
}

}  // namespace
}  // namespace ui
