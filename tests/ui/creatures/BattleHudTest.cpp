#include "ui/creatures/BattleHudScreen.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(BattleHudTest, TimerCountsDownAndStopsAtZero) {
    EXPECT_EQ(BattleHudScreen::TimeLeft(0), "02:00");
    EXPECT_EQ(BattleHudScreen::TimeLeft(0.5f), "01:59");
    EXPECT_EQ(BattleHudScreen::TimeLeft(61), "00:59");
    EXPECT_EQ(BattleHudScreen::TimeLeft(120), "00:00");
    EXPECT_EQ(BattleHudScreen::TimeLeft(300), "00:00");
}

TEST(BattleHudTest, RewardGridCentresAShortLastRow) {
    EXPECT_TRUE(BattleHudScreen::RewardGrid(0, 300).empty());  // no rewards, no rows
    const auto four = BattleHudScreen::RewardGrid(4, 316);
    ASSERT_EQ(four.size(), 4u);
    // Three cells of (316 - 16) / 3 = 100 with gaps of 8, then one of the same width centred under them.
    EXPECT_FLOAT_EQ(four[0].width, 100);
    EXPECT_FLOAT_EQ(four[0].x, 0);
    EXPECT_FLOAT_EQ(four[2].x, 216);
    EXPECT_FLOAT_EQ(four[3].width, 100);
    EXPECT_FLOAT_EQ(four[3].x, 108);
    EXPECT_FLOAT_EQ(four[3].y, 119);
    const auto two = BattleHudScreen::RewardGrid(2, 208);
    EXPECT_FLOAT_EQ(two[0].width, 100);
    EXPECT_FLOAT_EQ(two[1].x, 108);
}

}  // namespace
}  // namespace ui
