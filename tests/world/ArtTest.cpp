#include "world/Art.h"

#include "core/ContentCatalog.h"
#include "engine/render/Graphics.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

namespace world {
namespace {

using engine::Image;
using engine::Rect;
using engine::Rgba8;

constexpr Rgba8 kInk{200, 100, 50, 255};

void Fill(Image& image, int x0, int y0, int x1, int y1, Rgba8 pixel = kInk) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.Set(x, y, pixel);
}

// A renderer over the baked resources, so the loaders see the game's own pictures.
class ArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::testing::EnsureGlContext());
        graphics = std::make_unique<engine::Graphics>(engine::testing::BakedResources());
    }
    std::unique_ptr<engine::Graphics> graphics;
};

TEST(WorldScenery018, HashWrapsInUnsignedArithmeticAndIsNeverNegative) {
    EXPECT_EQ(WorldScenery018::Hash(0, 0), 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {-1, -1}, {123456, -98765}, {1 << 30, 7}}) {
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
        h ^= h >> 13;
        h *= 1274126177u;
        EXPECT_EQ(WorldScenery018::Hash(x, y), static_cast<std::int32_t>((h & 0x7fffffffu) ^ (h >> 16)));
        EXPECT_GE(WorldScenery018::Hash(x, y), 0);
    }
    EXPECT_EQ(WorldScenery018::Hash(1, 0), 34894294);  // worked out apart from the code
}

TEST(MobileArt, MainSilhouetteTakesTheLargestIslandAndOptionallyTheSizeableOthers) {
    Image image(40, 40);
    Fill(image, 5, 5, 24, 24);   // 400 pixels
    Fill(image, 30, 30, 31, 31);  // 4 pixels: at least 400 / 160
    image.Set(35, 2, kInk);       // 1 pixel: too small to keep
    image.Set(1, 38, {0, 0, 0, 90});  // not above the alpha threshold
    PixelBox box{-7, -7, -7, -7};
    MobileArt::MainSilhouette(image.Row(0), image.Width(), 0, 40, 0, 40, box, false);
    EXPECT_EQ(box, (PixelBox{5, 5, 24, 24}));
    MobileArt::MainSilhouette(image.Row(0), image.Width(), 0, 40, 0, 40, box, true);
    EXPECT_EQ(box, (PixelBox{5, 5, 31, 31}));
    // Diagonal neighbours are separate islands; an empty cell leaves the box as it came.
    Image empty(8, 8);
    PixelBox kept{1, 2, 3, 4};
    MobileArt::MainSilhouette(empty.Row(0), 8, 0, 8, 0, 8, kept, true);
    EXPECT_EQ(kept, (PixelBox{1, 2, 3, 4}));
}

TEST_F(ArtTest, TrimBoxesTheOpaquePixelsRoundingTheRectangleToEven) {
    auto texture = std::make_shared<engine::Texture>(Image(20, 20));
    Image pixels(20, 20);
    Fill(pixels, 4, 6, 9, 11);
    pixels.Set(15, 15, {0, 0, 0, 40});  // alpha 40 is not above the threshold
    texture->SetPixels(pixels);
    const auto sprite = ExpansionArt::Trim(texture, {2.5f, 0.5f, 17.5f, 18.5f}, 2);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, (Rect{4, 6, 6, 6}));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.04f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 3);  // 6 pixels make 2 units
    // A single column of ink, or none, gives no sprite.
    Image column(20, 20);
    Fill(column, 7, 2, 7, 12);
    texture->SetPixels(column);
    EXPECT_FALSE(ExpansionArt::Trim(texture, {0, 0, 20, 20}, 2));
}

TEST_F(ArtTest, BakedSheetsCutIntoTheirCells) {
    // The residents sheet: nine figures, each standing in its own third of the sheet.
    const auto first = MobileArt::Get("residents", -3);
    const auto last = MobileArt::Get("residents", 99);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->rect, MobileArt::Get("residents", 0)->rect);
    EXPECT_EQ(last->rect, MobileArt::Get("residents", 8)->rect);
    const float w = static_cast<float>(first->texture->Width()), h = static_cast<float>(first->texture->Height());
    for (int cell = 0; cell < 9; ++cell) {
        const auto sprite = MobileArt::Get("residents", cell);
        ASSERT_TRUE(sprite) << cell;
        const int column = cell % 3, rowFromBottom = 2 - cell / 3;
        EXPECT_GE(sprite->rect.x, w * column / 3) << cell;
        EXPECT_LE(sprite->rect.XMax(), w * (column + 1) / 3 + 1) << cell;
        EXPECT_GE(sprite->rect.y, h * rowFromBottom / 3 - h / 12) << cell;
        EXPECT_LE(sprite->rect.YMax(), h * (rowFromBottom + 1) / 3 + h / 12) << cell;
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, sprite->rect.height / 2.5f);
    }
    EXPECT_EQ(MobileArt::Get("environment", 9)->rect, MobileArt::Get("environment", 5)->rect);
    EXPECT_FALSE(MobileArt::Get("no-such-sheet", 0));

    // Building art: ids 11, 12 and 19 share building 10; 13-17 come from their own sheet; 18 is the observatory.
    EXPECT_EQ(CreatureArt::Building(12)->texture, CreatureArt::Building(10)->texture);
    EXPECT_EQ(CreatureArt::Building(16)->texture->Name(), "Art/Durerovu0155/building-16");
    const auto observatory = ShopArt016::Observatory();
    ASSERT_TRUE(observatory);
    EXPECT_FLOAT_EQ(observatory->pixelsPerUnit, observatory->rect.width / 4.8f);

    // Expansion decoration 17: column 1 of the second row, 2.5 units tall, inside its cell.
    const auto decoration = CreatureArt::Decoration(17);
    ASSERT_TRUE(decoration);
    const float sw = static_cast<float>(decoration->texture->Width()), sh = static_cast<float>(decoration->texture->Height());
    EXPECT_GE(decoration->rect.x, sw / 4);
    EXPECT_LE(decoration->rect.XMax(), sw / 2);
    EXPECT_GE(decoration->rect.y, (1 - 715.0f / 1086) * sh - 1);
    EXPECT_LE(decoration->rect.YMax(), (1 - 379.0f / 1086) * sh + 1);
    EXPECT_FLOAT_EQ(decoration->pixelsPerUnit, decoration->rect.height / 2.5f);
    EXPECT_FALSE(ExpansionArt::Decoration(24));

    // Support guards: standing is the left half, marching the right; the tier is clamped.
    const auto standing = DurerovuArt::Soldier(9, false), marching = DurerovuArt::Soldier(4, true);
    ASSERT_TRUE(standing && marching);
    EXPECT_EQ(standing->texture->Name(), "Art/Durerovu0155/sentinel-5");
    EXPECT_EQ(marching->rect.x, static_cast<float>(standing->texture->Width() / 2));

    // The scenery sheet: four pieces, the index clamped.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(WorldScenery018::Get(i)) << i;
    EXPECT_EQ(WorldScenery018::Get(7)->rect, WorldScenery018::Get(3)->rect);
    EXPECT_LT(WorldScenery018::Get(0)->rect.y, WorldScenery018::Get(0)->rect.YMax());
    EXPECT_GT(WorldScenery018::Get(0)->rect.y, WorldScenery018::Get(2)->rect.YMax() - 1);
}

TEST_F(ArtTest, CreatureArtRefusesUnknownIdsAndCutsFourPoses) {
    EXPECT_FALSE(CreatureArt::Get(-1, 0));
    EXPECT_FALSE(CreatureArt::Get(100000, 0));
    EXPECT_FALSE(CreatureArt::Decoration(-1));
    const auto boss = CreatureArt::Get(1005, 3);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->rect, MobileArt::Get("residents", 8)->rect);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

TEST(MobileArtSheet, CutsAtTheTransparentGutterNearestTheNominalLine) {
    ASSERT_TRUE(engine::testing::EnsureGlContext());
    // 3 x 3 cells of 30 pixels; the gutters sit at rows 28 and 62 instead of the nominal 30 and 60.
    Image sheet(90, 90);
    for (int column = 0; column < 3; ++column)
        for (int y = 0; y < 90; ++y)
            if (y != 28 && y != 62)
                for (int x = 30 * column + 2; x <= 30 * column + 27; ++x) sheet.Set(x, y, kInk);
    const std::string png = engine::EncodePng(sheet);
    const auto baked = engine::testing::BakedResources();
    engine::Graphics graphics([&](std::string_view path) -> std::optional<std::string> {
        if (path == "Art/Mobile/test-gutters.png") return png;
        return baked(path);
    });
    EXPECT_EQ(MobileArt::Get("test-gutters", 6)->rect, (Rect{1, 0, 28, 28}));   // bottom band, left column
    EXPECT_EQ(MobileArt::Get("test-gutters", 3)->rect, (Rect{1, 28, 28, 34}));  // middle band: from the gutter row, grown by one
    EXPECT_EQ(MobileArt::Get("test-gutters", 2)->rect, (Rect{61, 62, 28, 28}));  // top band, right column
    EXPECT_FLOAT_EQ(MobileArt::Get("test-gutters", 2)->pivot.y, 0.035f);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

TEST(CreatureArtContent, NewContentCutsTheCreaturesAgain) {
    ASSERT_TRUE(engine::testing::EnsureGlContext());
    engine::Graphics graphics(engine::testing::BakedResources());
    core::ContentCatalog::Bootstrap(true);
    const auto before = CreatureArt::Get(7, 9);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->texture->Name(), "Art/Creatures/007");
    EXPECT_EQ(before->rect, (Rect{before->rect.width, 0, before->rect.width, before->rect.height}));  // pose 3
    EXPECT_EQ(CreatureArt::Get(7, 3)->texture, before->texture);
    auto content = core::ContentCatalog::Current();
    content.revision += 1;
    core::ContentCatalog::Apply(content);
    graphics.Textures().Clear();  // a fresh load tells a new cut from the cached one
    const auto after = CreatureArt::Get(7, 3);
    ASSERT_TRUE(after);
    EXPECT_NE(after->texture, before->texture);
    const auto boss = CreatureArt::Get(1003, 0);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->texture->Name(), "Art/Boss012/dreadmaw");
    EXPECT_EQ(boss->rect.y, static_cast<float>(boss->texture->Height()) / 2);  // the top-left cell
}

}  // namespace
}  // namespace world
