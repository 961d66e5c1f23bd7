#include "engine/render/Batch2D.h"
#include "engine/render/RenderTarget.h"

#include "engine/render/Gl.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Draws into a 64 x 64 off-screen picture and reads its pixels back. Pixel (x, yTop) counts y from the top, like the
// GUI does.
class Batch2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::EnsureGlContext());
        target = std::make_unique<RenderTarget>(64, 64);
        batch = std::make_unique<Batch2D>();
        target->Clear(Color::Clear());
        batch->Begin(64, 64);
    }
    Rgba8 At(int x, int yTop) {
        if (batch->Active()) {
            batch->End();
            pixels = target->ReadPixels();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        return pixels.Get(x, 63 - yTop);
    }

    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Batch2D> batch;
    Image pixels;
};

TEST_F(Batch2DTest, TintedQuadThroughTheGlobalColourWithYGrowingDown) {
    batch->SetColor({1, 0.5f, 1, 1});
    batch->DrawRect({8, 0, 16, 10}, {0.2f, 1, 0.4f, 1});
    EXPECT_EQ(At(10, 2), (Rgba8{51, 128, 102, 255}));
    EXPECT_EQ(At(10, 12), Rgba8{});  // below the quad
    EXPECT_EQ(At(30, 2), Rgba8{});   // right of it
}

TEST_F(Batch2DTest, TexturesMadeInCodeHaveRowZeroAtTheBottom) {
    Texture texture(2, 2, {.filter = TextureFilter::Point});
    texture.SetPixel(0, 0, Color{1, 0, 0, 1});  // bottom left
    texture.SetPixel(1, 1, Color{0, 0, 1, 1});  // top right
    EXPECT_EQ(texture.GetPixel(0, 0), (Color{1, 0, 0, 1}));
    batch->DrawTexture({0, 0, 64, 64}, texture);
    EXPECT_EQ(At(5, 60), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(60, 5), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(60, 60), Rgba8{});
}

TEST_F(Batch2DTest, ScaleModesAndTextureParts) {
    Image wide(4, 2, {255, 255, 255, 255});
    for (int y = 0; y < 2; ++y) wide.Set(0, y, {255, 0, 0, 255});  // left column red
    Texture texture(wide, {.filter = TextureFilter::Point});
    // Fit: a 2:1 picture in a 32 x 32 square is 32 x 16, centred vertically.
    batch->DrawTexture({0, 0, 32, 32}, texture, {.mode = ScaleMode::ScaleToFit});
    // Crop: the same square shows the middle half of the picture (no red column).
    batch->DrawTexture({32, 0, 32, 32}, texture, {.mode = ScaleMode::ScaleAndCrop});
    // A part: the left quarter only, stretched.
    batch->DrawTexture({0, 32, 32, 32}, texture, {.uv = {0, 0, 0.25f, 1}});
    EXPECT_EQ(At(16, 4).a, 0);
    EXPECT_EQ(At(16, 16).a, 255);
    EXPECT_EQ(At(2, 16), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(34, 16), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(At(30, 50), (Rgba8{255, 0, 0, 255}));
}

TEST_F(Batch2DTest, RepeatWrapTilesTheTexture) {
    Image stripes(2, 1, {255, 255, 255, 255});
    stripes.Set(0, 0, {0, 0, 0, 255});
    Texture texture(stripes, {.wrap = TextureWrap::Repeat, .filter = TextureFilter::Point});
    batch->DrawTexture({0, 0, 64, 8}, texture, {.uv = {0, 0, 8, 1}});  // 8 repeats: 8 px per stripe pair
    EXPECT_EQ(At(1, 4).r, 0);
    EXPECT_EQ(At(5, 4).r, 255);
    EXPECT_EQ(At(57, 4).r, 0);
    EXPECT_EQ(At(61, 4).r, 255);
}

TEST_F(Batch2DTest, NestedClipsIntersect) {
    batch->PushClip({10, 10, 30, 30});
    batch->PushClip({20, 0, 40, 25});
    batch->DrawRect({0, 0, 64, 64}, Color::White());
    batch->PopClip();
    batch->DrawRect({0, 50, 64, 4}, Color::White());  // outside the outer clip: cut away
    batch->PopClip();
    batch->DrawRect({0, 60, 4, 4}, Color::White());  // no clip left
    EXPECT_EQ(At(22, 12).a, 255);
    EXPECT_EQ(At(15, 12).a, 0);
    EXPECT_EQ(At(22, 30).a, 0);
    EXPECT_EQ(At(5, 51).a, 0);
    EXPECT_EQ(At(1, 62).a, 255);
}

TEST_F(Batch2DTest, CornerRadiusOfHalfTheSizeGivesADisc) {
    batch->DrawRect({0, 0, 64, 64}, Color::White(), 32);
    EXPECT_EQ(At(32, 32).a, 255);
    EXPECT_EQ(At(1, 1).a, 0);
    EXPECT_EQ(At(62, 62).a, 0);
    EXPECT_EQ(At(32, 1).a, 255);
}

TEST_F(Batch2DTest, DotsRunAlongASlantedRowInOneDrawCallWithPlainFills) {
    batch->DrawRect({0, 60, 4, 4}, Color::White());
    batch->DrawDots({10, 10}, {50, 50}, 2, 8, Color::White());
    // Dots closer than their size: none beyond the row's ends.
    batch->DrawDots({10, 40}, {20, 40}, 2, 8, {1, 0, 0, 1});
    batch->Flush();
    EXPECT_EQ(batch->DrawCalls(), 1);
    for (const int centre : {10, 30, 50}) EXPECT_EQ(At(centre, centre).a, 255) << centre;
    EXPECT_EQ(At(20, 20).a, 0);  // between two dots
    EXPECT_EQ(At(5, 5).a, 0);    // before the first
    EXPECT_EQ(At(55, 55).a, 0);  // after the last
    EXPECT_EQ(At(15, 40), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(5, 40).a, 0);
    EXPECT_EQ(At(24, 40).a, 0);
}

TEST_F(Batch2DTest, GuiMatrixScalesAndMovesEverythingIncludingClips) {
    batch->SetMatrix(glm::scale(glm::translate(glm::mat4(1), {8, 8, 0}), {2, 2, 1}));
    EXPECT_FLOAT_EQ(batch->PixelScale(), 2);
    batch->PushClip({0, 0, 10, 10});  // pixels 8..28
    batch->DrawRect({0, 0, 20, 20}, Color::White());
    batch->PopClip();
    EXPECT_EQ(At(9, 9).a, 255);
    EXPECT_EQ(At(27, 27).a, 255);
    EXPECT_EQ(At(30, 30).a, 0);
    EXPECT_EQ(At(6, 6).a, 0);
}

TEST_F(Batch2DTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    Image frame(8, 8, {0, 255, 0, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x < 2 || x >= 6 || y < 2 || y >= 6) frame.Set(x, y, {255, 0, 0, 255});
    Texture texture(frame, {.filter = TextureFilter::Point});
    batch->DrawNineSlice({0, 0, 64, 40}, texture, {2, 2, 2, 2});
    EXPECT_EQ(At(1, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(62, 38), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(3, 20), (Rgba8{0, 255, 0, 255}));  // the border stays 2 units wide
    EXPECT_EQ(At(32, 20), (Rgba8{0, 255, 0, 255}));
}

TEST_F(Batch2DTest, QuadsOfOneTextureShareADrawCall) {
    Texture a(1, 1), b(1, 1);
    for (int i = 0; i < 221; ++i) batch->DrawTexture({static_cast<float>(i % 60), 0, 2, 2}, a);
    batch->Flush();
    EXPECT_EQ(batch->DrawCalls(), 1);
    batch->DrawTexture({0, 0, 1, 1}, a);
    batch->DrawTexture({0, 0, 1, 1}, b);
    batch->End();
    EXPECT_EQ(batch->DrawCalls(), 3);
}

TEST_F(Batch2DTest, QuadsApartJoinTheRunOfTheirTextureWhileOverlapsKeepTheirOrder) {
    Texture red(Image(1, 1, {255, 0, 0, 255})), blue(Image(1, 1, {0, 0, 255, 255}));
    // Four buttons in a row, each a red face under a blue label: two runs.
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(i) * 16;
        batch->DrawTexture({x, 0, 14, 14}, red);
        batch->DrawTexture({x + 2, 4, 10, 6}, blue);
    }
    // A red quad over the last label must come after it, and the blue one over that after it again.
    batch->DrawTexture({48, 20, 14, 14}, blue);
    batch->DrawTexture({50, 22, 10, 10}, red);
    batch->DrawTexture({52, 24, 6, 6}, blue);
    batch->Flush();
    EXPECT_EQ(batch->DrawCalls(), 4);
    for (const int x : {1, 17, 33, 49}) {
        EXPECT_EQ(At(x, 1), (Rgba8{255, 0, 0, 255})) << x;
        EXPECT_EQ(At(x + 4, 6), (Rgba8{0, 0, 255, 255})) << x;
    }
    EXPECT_EQ(At(49, 21), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(51, 23), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(55, 27), (Rgba8{0, 0, 255, 255}));
}

TEST_F(Batch2DTest, RunsOfOneTextureUnderOtherClipsStayApart) {
    batch->PushClip({0, 0, 32, 64});
    batch->DrawRect({0, 0, 64, 8}, Color::White());  // cut at x 32
    batch->PopClip();
    batch->DrawRect({0, 16, 64, 8}, Color::White());  // whole
    EXPECT_EQ(At(40, 4).a, 0);
    EXPECT_EQ(At(40, 20).a, 255);
}

TEST_F(Batch2DTest, QueuedQuadsSurviveTheirTextureChangingOrGoing) {
    Texture changing(Image(1, 1, {255, 0, 0, 255}));
    batch->DrawTexture({0, 0, 8, 8}, changing);
    changing.SetPixel(0, 0, Rgba8{0, 255, 0, 255});
    batch->DrawTexture({16, 0, 8, 8}, changing);
    {
        Texture going(Image(1, 1, {0, 0, 255, 255}));
        batch->DrawTexture({32, 0, 8, 8}, going);
    }
    // A region written over what a queued quad samples; then one beside what another samples.
    Texture pair(Image(2, 1, {255, 255, 0, 255}), {.filter = TextureFilter::Point});
    batch->DrawTexture({0, 16, 8, 8}, pair, {.uv = {0, 0, 0.5f, 1}});
    pair.SetRegion(0, 0, Image(2, 1, {0, 255, 255, 255}));
    batch->DrawTexture({16, 16, 8, 8}, pair, {.uv = {0, 0, 0.5f, 1}});
    pair.SetRegion(1, 0, Image(1, 1, {255, 0, 255, 255}));
    batch->DrawTexture({32, 16, 8, 8}, pair, {.uv = {0.5f, 0, 0.5f, 1}});
    // A framebuffer bound in between gets none of the quads queued before it.
    batch->DrawRect({48, 0, 8, 8}, Color::White());
    RenderTarget other(8, 8);
    other.Clear(Color::Clear());
    EXPECT_EQ(other.ReadPixels().Get(0, 0).a, 0);
    target->Bind();
    EXPECT_EQ(At(4, 4), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(20, 4), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(At(36, 4), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(4, 20), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(At(20, 20), (Rgba8{0, 255, 255, 255}));
    EXPECT_EQ(At(36, 20), (Rgba8{255, 0, 255, 255}));
    EXPECT_EQ(At(52, 4).a, 255);
}

TEST_F(Batch2DTest, PartsReplayedFromTheRecordingMatchTheWholeReplay) {
    batch->End();
    Texture red(Image(1, 1, {255, 0, 0, 255})), blue(Image(1, 1, {0, 0, 255, 255}));
    Image cells(4, 4);
    for (int i = 0; i < 16; ++i)
        cells.Pixels()[static_cast<std::size_t>(i)] = Rgba8{static_cast<std::uint8_t>(i * 16), 200, 90, 255};
    Texture pattern(cells, {.filter = TextureFilter::Point});
    batch->Begin(64, 64);
    batch->Record({});
    // Runs of many small translucent quads, some shaped, whose stretches a part cuts into: one long row across
    // the whole picture, crossed by rows of the other textures, then a second segment after a flush.
    for (int i = 0; i < 120; ++i) {
        const float x = static_cast<float>(i % 30) * 2, y = static_cast<float>(i / 30) * 15;
        batch->DrawRect({x, y, 3, 9}, {1, 1, 1, 0.4f}, i % 7 == 0 ? 1.5f : 0);
    }
    for (int i = 0; i < 8; ++i) {
        batch->DrawTexture({static_cast<float>(i) * 8, 4, 9, 30}, i % 2 ? red : blue, {.tint = {1, 1, 1, 0.6f}});
        batch->DrawTexture({static_cast<float>(i) * 8 + 2, 20, 5, 40}, pattern, {.cornerRadius = 2});
    }
    batch->PushClip({10, 0, 40, 64});
    batch->DrawDots({0, 50}, {64, 58}, 8, 4, {0.2f, 1, 0.3f, 0.8f});
    batch->PopClip();
    batch->Flush();
    for (int i = 0; i < 40; ++i)
        batch->DrawTexture({static_cast<float>(i) * 1.5f, 30 + static_cast<float>(i % 5), 4, 6}, pattern,
                           {.tint = {1, 1, 1, 0.5f}});
    batch->StopRecording();

    const auto within = [](const gl::PixelRect& part) {
        return Rect{static_cast<float>(part.x), static_cast<float>(64 - part.y - part.height),
                    static_cast<float>(part.width), static_cast<float>(part.height)};
    };
    // Each part in a pass of its own, or all of them in one pass over the box around them.
    const auto draw = [&](const std::vector<gl::PixelRect>& parts, bool together) {
        RenderTarget frame(64, 64);
        frame.Clear(Color::Clear());
        if (together) {
            std::vector<Rect> rects;
            for (const gl::PixelRect& part : parts) rects.push_back(within(part));
            const gl::PixelRect box{0, 0, 64, 64};
            gl::LimitDrawing(box);
            batch->Replay(within(box), &rects);
        } else {
            for (const gl::PixelRect& part : parts) {
                gl::LimitDrawing(part);
                batch->Replay(within(part));
            }
        }
        gl::LimitDrawing(std::nullopt);
        if (parts.empty()) batch->Replay();
        return frame.ReadPixels();
    };
    const Image whole = draw({}, false);
    const std::vector<gl::PixelRect> parts = {{0, 0, 9, 64}, {21, 37, 13, 6}, {40, 2, 24, 11}, {50, 50, 3, 3}};
    const Image inParts = draw(parts, false);
    const Image together = draw(parts, true);
    const Image again = draw({}, false);
    batch->End();
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(again.Get(x, y), whole.Get(x, y)) << x << ", " << y;
            const bool inside = std::any_of(parts.begin(), parts.end(), [&](const gl::PixelRect& p) {
                return x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
            });
            if (inside) {
                EXPECT_EQ(inParts.Get(x, y), whole.Get(x, y)) << x << ", " << y;
                EXPECT_EQ(together.Get(x, y), whole.Get(x, y)) << x << ", " << y;
                covered += whole.Get(x, y).a > 0;
            } else {
                EXPECT_EQ(inParts.Get(x, y).a, 0) << x << ", " << y;
            }
        }
    EXPECT_GT(covered, 500);
}

// Only a texture whose every texel is opaque counts as one, whatever edits and uploads it went through.
TEST_F(Batch2DTest, TexturesKnowWhetherEveryTexelIsOpaque) {
    batch->End();
    Image solid(4, 4, {10, 20, 30, 255});
    Image holed = solid;
    holed.Set(2, 1, {10, 20, 30, 254});
    EXPECT_TRUE(Texture(solid).Opaque());
    EXPECT_FALSE(Texture(holed).Opaque());
    EXPECT_FALSE(Texture(4, 4).Opaque());  // made in code: transparent
    Texture edited(solid);
    ASSERT_TRUE(edited.Opaque());
    edited.SetRegion(1, 1, Image(2, 1, {0, 0, 0, 128}));
    EXPECT_FALSE(edited.Opaque());
    edited.SetPixels(solid);
    EXPECT_TRUE(edited.Opaque());
    edited.SetPixel(0, 3, Color{1, 1, 1, 0.5f});
    EXPECT_FALSE(edited.Opaque());
    Texture filled(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) filled.SetPixel(x, y, Rgba8{1, 2, 3, 255});
    EXPECT_TRUE(filled.Opaque());
    // A picture drawn into on the card is never taken for opaque.
    RenderTarget drawn(4, 4);
    drawn.Clear(Color::Black());
    EXPECT_FALSE(drawn.Colour()->Opaque());
}

// A part that an opaque quad covers whole leaves out what was queued before it, and draws what comes after it, in
// order: the picture in parts is the whole one, inside the covers, across their edges, and over a see-through one.
TEST_F(Batch2DTest, PartsUnderAnOpaqueQuadMatchTheWholeReplay) {
    batch->End();
    Image art(4, 4);
    for (int i = 0; i < 16; ++i)
        art.Pixels()[static_cast<std::size_t>(i)] = Rgba8{static_cast<std::uint8_t>(i * 15), 90, 200, 255};
    Texture picture(art, {.filter = TextureFilter::Point});
    art.Set(1, 1, {30, 30, 30, 100});
    Texture leaky(art, {.filter = TextureFilter::Point});
    Texture dots(Image(2, 2, {250, 250, 20, 255}));
    batch->Begin(64, 64);
    batch->Record({});
    for (int i = 0; i < 16; ++i)  // under everything, some quads joining later runs of their texture
        batch->DrawTexture({static_cast<float>(i) * 4, static_cast<float>(i % 4) * 16, 6, 18}, dots,
                           {.tint = {1, 1, 1, 0.5f}});
    batch->DrawRect({0, 0, 64, 64}, {0.3f, 0.1f, 0.1f, 1});                   // a solid backdrop
    batch->DrawTexture({0, 0, 40, 40}, picture);                              // an opaque picture over its top left
    batch->DrawTexture({40, 30, 24, 34}, leaky);                              // a see-through one at the bottom right
    batch->DrawTexture({4, 4, 20, 20}, picture, {.tint = {1, 1, 1, 0.99f}});  // nearly opaque: hides nothing
    for (int i = 0; i < 16; ++i)  // over everything, the same texture as the quads under it
        batch->DrawTexture({static_cast<float>(i) * 4 + 1, static_cast<float>(i % 4) * 16 + 3, 3, 9}, dots,
                           {.tint = {0.2f, 1, 1, 0.6f}});
    batch->Flush();
    batch->StopRecording();

    const auto draw = [&](const std::vector<gl::PixelRect>& parts) {
        RenderTarget frame(64, 64);
        frame.Clear(Color::Clear());
        for (const gl::PixelRect& part : parts) {
            gl::LimitDrawing(part);
            batch->Replay(Rect{static_cast<float>(part.x), static_cast<float>(64 - part.y - part.height),
                               static_cast<float>(part.width), static_cast<float>(part.height)});
        }
        gl::LimitDrawing(std::nullopt);
        if (parts.empty()) batch->Replay();
        return frame.ReadPixels();
    };
    const Image whole = draw({});
    // Rows from the bottom: inside the opaque picture, inside the nearly opaque one, across the picture's right
    // and bottom edges, inside the see-through picture, and under the backdrop alone.
    const std::vector<gl::PixelRect> parts = {{26, 30, 10, 8}, {6, 44, 8, 8},   {34, 44, 12, 10},
                                              {10, 20, 8, 8},  {48, 4, 10, 10}, {44, 40, 16, 16}};
    const Image inParts = draw(parts);
    batch->End();
    for (const gl::PixelRect& p : parts)
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) EXPECT_EQ(inParts.Get(x, y), whole.Get(x, y)) << x << ", " << y;
}

TEST_F(Batch2DTest, AReplayOverManyPartsLeavesOutTheQuadsThatReachNone) {
    batch->Record({});
    batch->DrawRect({2, 2, 8, 8}, {1, 0, 0, 1});
    batch->DrawRect({54, 54, 8, 8}, {0, 1, 0, 1});
    batch->DrawRect({40, 40, 8, 8}, {0, 0, 1, 1});  // between the parts, inside the box around them
    batch->Flush();
    batch->StopRecording();
    const std::vector<Rect> parts = {{4, 4, 2, 2}, {56, 56, 2, 2}};
    batch->Replay(Rect{0, 0, 64, 64}, &parts);
    EXPECT_EQ(At(3, 3), (Rgba8{255, 0, 0, 255}));  // a quad that reaches a part is drawn whole
    EXPECT_EQ(At(60, 60), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(At(44, 44), Rgba8{});
}

TEST_F(Batch2DTest, FrameTargetReadBackIsOpaqueAndAntiAliasingResolves) {
    batch->End();
    for (const bool aa : {false, true}) {
        FrameTarget frame(32, 16, aa);
        frame.Clear({0.2f, 0.4f, 0.6f, 0.0f});
        batch->Begin(32, 16);
        batch->DrawRect({0, 0, 16, 16}, {1, 0, 0, 1}, 8);
        batch->End();
        const Image shot = frame.ReadBack();
        EXPECT_EQ(shot.Get(28, 8), (Rgba8{51, 102, 153, 255})) << aa;
        EXPECT_EQ(shot.Get(8, 8), (Rgba8{255, 0, 0, 255})) << aa;
    }
}

}  // namespace
}  // namespace engine
