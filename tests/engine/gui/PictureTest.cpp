// What the toolkit draws, read back from the finished frame: pictures in their modes, tint and clipping, and a
// demo panel with text in four scripts, buttons, a scroll view and a text field, saved as a picture to look at.

#include "GlTestContext.h"
#include "GuiHarness.h"

#include "base/Files.h"
#include "engine/text/ArabicShaper.h"

#include <SDL.h>

#include <iostream>

namespace engine::gui::testing {
namespace {

using PictureTest = GuiTest;

// The frame's pixel at a window point (y from the top).
Rgba8 At(const Image& image, int x, int y) { return image.Get(x, image.Height() - 1 - y); }

bool Near(Rgba8 p, Color c, int tolerance = 6) {
    const Rgba8 q = ToRgba8(c);
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// Pixels inside the rectangle that are brighter than the backdrop: text or art.
int Bright(const Image& image, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
            const Rgba8 p = At(image, x, y);
            n += p.r + p.g + p.b > 360;
        }
    return n;
}

std::shared_ptr<Texture> Checker() {
    Image pixels(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.Set(x, y, (x < 8) == (y < 8) ? Rgba8{255, 40, 40, 255} : Rgba8{40, 40, 255, 255});
    return std::make_shared<Texture>(std::move(pixels), TextureOptions{.wrap = TextureWrap::Repeat,
                                                                       .filter = TextureFilter::Point});
}

TEST_F(PictureTest, PicturesStretchFitCropRepeatRoundAndTint) {
    const auto checker = Checker();
    AddPanel([&] {
        FillRect({0, 0, 540, 960}, Color::Black());
        DrawPicture({0, 0, 100, 100}, *checker);  // stretched: four quarters
        DrawPicture({200, 0, 200, 100}, *checker, {.mode = ScaleMode::ScaleToFit});  // 100 x 100 in the middle
        DrawPicture({0, 200, 64, 64}, *checker, {.uv = {0, 0, 4, 4}});  // repeated four times each way
        DrawPicture({200, 200, 100, 100}, *checker, {.cornerRadius = 50});  // a disc
        SetTint({0, 1, 0, 1});
        DrawPicture({400, 200, 40, 40}, *checker);  // red and blue tinted green keep only their green
        SetTint(Color::White());
        OpenRegion({0, 400, 50, 50});
        FillRect({0, 0, 200, 200}, Color::White());  // cut at the region's edge
        CloseRegion();
    });
    Frame();
    const Image frame = Capture();
    EXPECT_TRUE(Near(At(frame, 25, 25), {40 / 255.f, 40 / 255.f, 1}));  // top-left quarter: texture row 15 is blue
    EXPECT_TRUE(Near(At(frame, 25, 75), {1, 40 / 255.f, 40 / 255.f}));
    EXPECT_TRUE(Near(At(frame, 220, 50), Color::Black()));  // outside the fitted square
    EXPECT_FALSE(Near(At(frame, 260, 50), Color::Black()));
    EXPECT_TRUE(Near(At(frame, 4, 204), {40 / 255.f, 40 / 255.f, 1}));  // repeats: 8 x 8 cells of 8 pixels
    EXPECT_TRUE(Near(At(frame, 12, 204), {1, 40 / 255.f, 40 / 255.f}));
    EXPECT_TRUE(Near(At(frame, 203, 203), Color::Black()));  // outside the disc
    EXPECT_FALSE(Near(At(frame, 250, 250), Color::Black()));
    EXPECT_TRUE(Near(At(frame, 420, 210), {0, 40 / 255.f, 0}));
    EXPECT_TRUE(Near(At(frame, 25, 425), Color::White()));
    EXPECT_TRUE(Near(At(frame, 75, 425), Color::Black()));
}

TEST_F(PictureTest, ADemoPanelShowsFourScriptsButtonsAScrollViewAndATextField) {
    const Color backdrop{0.05f, 0.06f, 0.12f, 1};
    glm::vec2 scroll{0, 0};
    std::string field = "Typed by hand";
    Rect labels[4], build, list, entry;
    const std::string arabic = ShapeArabicForDisplay("مرحبا بكم في القرية");
    AddPanel([&] {
        FillRect({0, 0, 540, 960}, backdrop);
        const AreaScope area({20, 20, 500, 900});
        Style label = CurrentSkin().label;
        label.size = 26;
        label.wrap = false;
        const char* texts[] = {"Quillmoor by moonlight", "Привет, ночной город", "夜の村へようこそ"};
        for (int k = 0; k < 3; ++k) {
            labels[k] = ReserveFor(texts[k], label);
            DrawLabel(labels[k], texts[k], label);
        }
        Style rtl = label;
        rtl.displayOrder = true;
        rtl.align = TextAlign::UpperRight;
        labels[3] = ReserveFor(arabic, rtl);
        DrawLabel(labels[3], arabic, rtl);
        {
            const RowScope row;
            build = ReserveFor("Build", CurrentSkin().button, {.height = 48});
            PushButton(build, "Build");
            const Rect cancel = ReserveFor("Cancel", CurrentSkin().button, {.height = 48});
            PushButton(cancel, "Cancel");
        }
        Gap(10);
        NameNextControl("demo");
        entry = Reserve(0, 44, {.stretchWidth = true});
        field = EditLine(entry, field, 40);
        Gap(10);
        {
            const LayoutScrollScope view(scroll, {}, {.height = 260});
            for (int k = 0; k < 12; ++k) {
                const std::string text = "Row " + std::to_string(k + 1) + " of the list";
                DrawBox(ReserveFor(text, CurrentSkin().box, {.height = 40}), text);
            }
        }
        list = Reserve(0, 0);  // just under the list
    });
    Frame();
    Click(entry.x + 20 + 150, entry.y + 20 + 22);  // the field takes the keyboard: its caret shows
    KeyDown(SDLK_END);
    Type(" and more");
    Frame();
    const Image frame = Capture();
    std::cout << "demo panel: " << engine::testing::SavePicture(frame, "demo-panel") << "\n";

    for (const Rect& r : labels) EXPECT_GT(Bright(frame, {r.x + 20, r.y + 20, r.width, r.height}), 150) << r.y;
    EXPECT_GT(labels[3].y, labels[2].YMax() - 1);
    // The button's face beside its caption shows the skin's colour.
    EXPECT_TRUE(Near(At(frame, static_cast<int>(build.x + 20 + 5), static_cast<int>(build.y + 20 + 24)),
                     {0.24f, 0.34f, 0.62f, 1}, 10));
    // The list is cut at its bottom: the backdrop shows just below it.
    EXPECT_TRUE(Near(At(frame, 200, static_cast<int>(list.y + 20 + 3)), backdrop, 4));
    EXPECT_GT(Bright(frame, {entry.x + 20, entry.y + 20, entry.width, entry.height}), 100);
    EXPECT_EQ(field, "Typed by hand and more");
}

}  // namespace
}  // namespace engine::gui::testing
