// The guild widgets' pure rules: the badge emblems and the member name colours.
#include "ui/widgets/GuildWidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

TEST(GuildWidgetsTest, BadgesPickTheirEmblemAndClampAboveFive) {
    // Each pair is a badge and its expected emblem: zero and below give -1, and 7 shares emblem 15
    // with badge 5.
    for (const auto& [badge, emblem] : std::vector<std::pair<int, int>>{{-3, -1}, {0, -1}, {1, 7}, {2, 0}, {3, 2},
                                                                       {4, 3}, {5, 15}, {7, 15}})
        EXPECT_EQ(ui::BadgeEmblem(badge), emblem) << badge;
}

TEST(GuildWidgetsTest, NameColoursReadHtmlNotationAndFallBackToWhite) {
    // The tolerance of 0.01 is wider than one 8-bit colour step (1 / 255, about 0.004), so
    // rounding doesn't fail a match.
    const auto near = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
               std::abs(a.a - b.a) < 0.01f;
    };
    const engine::Color white{1, 1, 1, 1};
    EXPECT_TRUE(near(ui::RankColor("#7CE2A3"), {0x7C / 255.f, 0xE2 / 255.f, 0xA3 / 255.f, 1}));
    // Each digit of the short form stands for a doubled one, so F reads as FF.
    EXPECT_TRUE(near(ui::RankColor("#F00"), {1, 0, 0, 1}));
    EXPECT_TRUE(near(ui::RankColor("#00FF0080"), {0, 1, 0, 0x80 / 255.f}));
    EXPECT_TRUE(near(ui::RankColor("red"), {1, 0, 0, 1}));
    // Covers a wrong length, digits that aren't hexadecimal, a missing hash sign and an unknown
    // name.
    for (const char* bad : {"", "#12", "#GGGGGG", "7CE2A3", "#7CE2A3FF00", "mauve-ish"})
        EXPECT_TRUE(near(ui::RankColor(bad), white)) << bad;
}

}  // namespace
