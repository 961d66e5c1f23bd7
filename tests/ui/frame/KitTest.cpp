#include "base/Utf8.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Kit.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/StyleSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Rect;

TEST(Formats, AmountsAreShortenedWithoutRounding) {
    const struct {
        const char* digits;
        const char* shown;
    } cases[] = {
        {"", "0"},
        {"7", "7"},
        {"999999", "999,999"},
        {"12ab", "12ab"},  // not a number: as it came
        {"1000000", "1.0M"},
        {"1299999", "1.2M"},
        {"45678901234", "45.6B"},
        {"123456789012345678901", "123.4Qi"},
        {"1234567890123456789012", "1.23e21"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::Amount018(c.digits), c.shown) << c.digits;
}

TEST(Formats, CompactCountsRoundToOneDecimal) {
    EXPECT_EQ(ui::Compact(-12345), "-12,345");
    EXPECT_EQ(ui::Compact(9999), "9,999");
    EXPECT_EQ(ui::Compact(10000), "10K");
    EXPECT_EQ(ui::Compact(12345), "12.3K");
    EXPECT_EQ(ui::Compact(1260000), "1.3M");
}

// One unit a character, so limits read as character counts.
float Characters(std::string_view text) { return static_cast<float>(base::utf8::CodePointCount(text)); }

TEST(Formats, FitKeepsARealmNumberAndNeverSplitsACharacter) {
    EXPECT_EQ(ui::FitWithin("Short", 10, Characters), "Short");
    EXPECT_EQ(ui::FitWithin("Lantern Keep - {12}", 12, Characters), "Lant… - {12}");
    // A suffix longer than ten characters is shortened with the rest.
    EXPECT_EQ(ui::FitWithin("Lantern Keep - {123456789}", 12, Characters), "Lantern Kee…");
    // Two-, three- and four-byte characters are dropped whole.
    const std::string cut = ui::FitWithin("Ñandú 月光 🌙🌙🌙", 8, Characters);
    EXPECT_TRUE(base::utf8::IsValid(cut)) << cut;
    EXPECT_EQ(cut, "Ñandú 月…");
    // Never shorter than one character and the ellipsis.
    EXPECT_EQ(ui::FitWithin("月光", 0, Characters), "月…");
    EXPECT_EQ(ui::DropLastCharacter("a🌙"), "a");
}

TEST(KitPictures, TheDotHasARimAndATransparentOutside) {
    const auto dot = ui::UpgradeDotImage();
    EXPECT_EQ(dot.Get(15, 15), engine::ToRgba8({.95f, .12f, .18f, 1}));
    const auto rim = dot.Get(15 + 13, 15);  // 12.5 from the centre
    EXPECT_EQ(rim.r, 255);
    EXPECT_GT(rim.g, 200);
    EXPECT_EQ(dot.Get(0, 0).a, 0);
    EXPECT_EQ(dot.Get(31, 15).a, 0);  // 15.5 from the centre
}

TEST(KitPictures, TheRibbonIsCutOnASlantAtBothEnds) {
    const auto ribbon = ui::RibbonImage();
    EXPECT_EQ(ribbon.Get(0, 31).a, 0);
    EXPECT_EQ(ribbon.Get(64, 16).a, 255);
    EXPECT_EQ(ribbon.Get(127, 31).a, 0);
    EXPECT_GT(ribbon.Get(64, 31).r, ribbon.Get(64, 0).r);  // lighter at the top
}

TEST(KitPictures, CreaturesAreFittedCentredAndBreatheGently) {
    const Rect r = ui::FitCentred({0, 0, 100, 100}, 2, 0.98f);
    EXPECT_FLOAT_EQ(r.width, 98);
    EXPECT_FLOAT_EQ(r.height, 49);
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 50);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 50);
    for (double t = 0; t < 10; t += 0.37) EXPECT_LE(std::abs(ui::Breath(3, t) - 1), 0.007f + 1e-6f);
    EXPECT_NE(ui::Breath(1, 0), ui::Breath(2, 0));
    // A degenerate picture lands as nothing, not as a huge or invalid rectangle.
    EXPECT_FLOAT_EQ(ui::FitCentred({0, 0, 10, 10}, 0).width, 0);
}

TEST(KitPictures, IconsAreMeasuredToTheirMainIslandInTheirCells) {
    // A 4 x 3 atlas of 40-pixel cells; cell 1 (top row) holds a 10 x 6 block and a detached speck.
    engine::Image atlas(160, 120);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) atlas.Set(50 + x, 100 + y, {255, 255, 255, 255});
    atlas.Set(70, 90, {255, 255, 255, 255});
    const auto parts = ui::MeasureIcons(atlas);
    EXPECT_FLOAT_EQ(parts[1].x, 50.0f / 160);
    EXPECT_FLOAT_EQ(parts[1].y, 100.0f / 120);
    EXPECT_FLOAT_EQ(parts[1].width, 10.0f / 160);
    EXPECT_FLOAT_EQ(parts[1].height, 6.0f / 120);
    EXPECT_FLOAT_EQ(parts[0].width, 0);  // an empty cell

}

TEST(PageLayout, TheColumnIsCentredWithBandsAndNeverNegative) {
    const auto portrait = ui::MeasurePage(480, 800, {.footer = 90});
    EXPECT_FLOAT_EQ(portrait.column.width, 456);
    EXPECT_FLOAT_EQ(portrait.column.x, 12);
    EXPECT_FLOAT_EQ(portrait.top.height, 86);
    EXPECT_FLOAT_EQ(portrait.body.y, 86);
    EXPECT_FLOAT_EQ(portrait.body.height, 800 - 86 - 90);
    EXPECT_FLOAT_EQ(portrait.bottom.y, 710);
    const auto landscape = ui::MeasurePage(1777.8f, 800);
    EXPECT_FLOAT_EQ(landscape.column.width, 620);
    EXPECT_NEAR(landscape.column.x + landscape.column.width / 2, 1777.8f / 2, 1e-3);
    const auto tiny = ui::MeasurePage(10, 40, {.footer = 90});
    EXPECT_GE(tiny.column.width, 0);
    EXPECT_GE(tiny.body.height, 0);
    EXPECT_GE(tiny.bottom.height, 0);
}

}  // namespace
