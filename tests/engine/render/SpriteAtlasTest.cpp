#include "engine/render/SpriteAtlas.h"

#include "engine/render/Batch2D.h"
#include "engine/render/RenderTarget.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A texture of four 8 x 8 quadrants: red bottom-left, green bottom-right, blue top-left, clear top-right.
std::shared_ptr<Texture> Quadrants() {
    Image pixels(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.Set(x, y, y < 8 ? (x < 8 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255})
                                   : (x < 8 ? Rgba8{0, 0, 255, 255} : Rgba8{}));
    return std::make_shared<Texture>(std::move(pixels));
}

TEST(SpriteAtlasTest, ScalingAveragesPremultipliedColourSoClearPixelsDoNotDarkenEdges) {
    Image pixels(4, 2);
    for (int y = 0; y < 2; ++y) {
        pixels.Set(0, y, {255, 0, 0, 255});
        pixels.Set(1, y, {0, 0, 0, 0});  // clear black beside red: red at half cover, not dark red
        pixels.Set(2, y, {0, 255, 0, 255});
        pixels.Set(3, y, {0, 0, 255, 255});
    }
    const Image half = SpriteAtlas::Scaled(pixels, {0, 0, 4, 2}, 2, 1);
    EXPECT_EQ(half.Get(0, 0), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(half.Get(1, 0), (Rgba8{0, 128, 128, 255}));
    const Image same = SpriteAtlas::Scaled(pixels, {2, 0, 2, 2}, 2, 2);
    EXPECT_EQ(same.Get(0, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(same.Get(1, 0), (Rgba8{0, 0, 255, 255}));
}

TEST(SpriteAtlasTest, PlacesEachPartOnceApartWithinTheCellAndRefusesWhenFull) {
    ASSERT_TRUE(testing::EnsureGlContext());
    SpriteAtlas atlas(32, 16, 4);
    const auto source = Quadrants();
    const auto red = atlas.Place(source, {0, 0, 8, 8});
    const auto green = atlas.Place(source, {8, 0, 8, 8});
    ASSERT_TRUE(red && green);
    EXPECT_EQ(atlas.Place(source, {0, 0, 8, 8}), red);  // the same part is the same entry
    EXPECT_EQ(atlas.Count(), 2);
    // Scaled down to the 4-pixel cell, with a clear pixel before, between and after.
    EXPECT_FLOAT_EQ(red->width * 32, 4);
    EXPECT_FLOAT_EQ(red->height * 16, 4);
    EXPECT_FLOAT_EQ(green->x * 32 - red->XMax() * 32, 1);
    const Image& sheet = atlas.Sheet().Pixels();
    EXPECT_EQ(sheet.Get(static_cast<int>(red->x * 32), 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(sheet.Get(static_cast<int>(green->x * 32), 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(sheet.Get(static_cast<int>(red->XMax() * 32), 1), Rgba8{});
    // Outside the source there is nothing to place.
    EXPECT_FALSE(atlas.Place(source, {20, 20, 4, 4}));
    EXPECT_FALSE(atlas.Place(nullptr, {0, 0, 4, 4}));
    // Rows of 4 + 1: the 32 x 16 sheet holds six in a row and three rows.
    int placed = 2;
    while (atlas.Place(source, {0, 0, 8.0f - static_cast<float>(placed) * 0.01f, 8})) ++placed;
    EXPECT_EQ(placed, 18);
}

TEST(SpriteAtlasTest, DifferentPicturesFromTheAtlasDrawInOneCall) {
    ASSERT_TRUE(testing::EnsureGlContext());
    SpriteAtlas atlas(64, 64, 8);
    const auto source = Quadrants();
    const auto red = atlas.Place(source, {0, 0, 8, 8});
    const auto blue = atlas.Place(source, {0, 8, 8, 8});
    ASSERT_TRUE(red && blue);
    RenderTarget target(32, 32);
    target.Clear(Color::Clear());
    Batch2D batch;
    batch.Begin(32, 32);
    for (int i = 0; i < 4; ++i) {
        batch.DrawTexture({static_cast<float>(8 * i), 0, 8, 8}, atlas.Sheet(), {.uv = i % 2 ? *blue : *red});
    }
    batch.End();
    EXPECT_EQ(batch.DrawCalls(), 1);
    const Image pixels = target.ReadPixels();
    EXPECT_EQ(pixels.Get(4, 27), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(pixels.Get(12, 27), (Rgba8{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine
