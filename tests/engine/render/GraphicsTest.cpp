#include "engine/render/Graphics.h"

#include "engine/render/Gl.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

TEST(TextureLibrary, LoadsArtByNameAndCachesHitsAndMisses) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Image picture(3, 2, {10, 20, 30, 255});
    picture.Set(0, 0, {255, 0, 0, 255});
    std::map<std::string, std::string, std::less<>> files = {{"Art/UI/dot.png", EncodePng(picture)},
                                                             {"Art/UI/broken.png", "\x89PNG\r\n\x1a\nbroken"}};
    std::map<std::string, int, std::less<>> reads;
    TextureLibrary library([&](std::string_view path) -> std::optional<std::string> {
        ++reads[std::string(path)];
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    });
    const auto dot = library.Load("Art/UI/dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->Width(), 3);
    EXPECT_EQ(dot->GetPixel(0, 0), (Color{1, 0, 0, 1}));  // row 0 at the bottom, as decoded
    EXPECT_EQ(dot->Name(), "Art/UI/dot");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(library.Load("Art/UI/dot"), dot);
        EXPECT_EQ(library.Load("Art/UI/missing"), nullptr);
        EXPECT_EQ(library.Load("Art/UI/broken"), nullptr);
    }
    EXPECT_EQ(reads["Art/UI/dot.png"], 1);
    EXPECT_EQ(reads["Art/UI/missing.png"], 1);
    EXPECT_EQ(reads["Art/UI/broken.png"], 1);

    // Once on the card the picture keeps no pixels of its own, yet answers them, and takes edits, as before.
    EXPECT_NE(dot->Id(), 0u);
    EXPECT_EQ(dot->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(dot->GetPixel(2, 1), ToColor(Rgba8{10, 20, 30, 255}));
    dot->ReleasePixels();
    dot->SetPixel(1, 1, Color{0, 0, 1, 1});
    dot->Id();
    dot->ReleasePixels();
    EXPECT_EQ(dot->GetPixel(1, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(dot->GetPixel(0, 0), (Color{1, 0, 0, 1}));
}

TEST(Graphics, FrameDrawsViewsThenTheGuiAndCapturesBeforeTheSwap) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Graphics graphics([](std::string_view) { return std::nullopt; });
    EXPECT_EQ(Graphics::Current(), &graphics);
    Scene scene;
    Camera camera;
    camera.clearColor = {0, 0, 1, 1};
    camera.viewport = {0, 0, 1, 0.5f};  // the lower half
    const int view = graphics.AddView(scene, camera);
    graphics.SetAntiAliasing(true);
    for (int frame = 1; frame <= 2; ++frame) {
        graphics.BeginFrame({.width = 40, .height = 80, .windowWidth = 64, .windowHeight = 64});
        graphics.Gui().DrawRect({0, 0, 10, 10}, {1, 0, 0, 1});  // GUI y from the top
        graphics.EndFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(graphics.FrameCount(), frame);
    }
    EXPECT_TRUE(graphics.Frame().AntiAliasing());
    const Image shot = graphics.Capture();
    ASSERT_EQ(shot.Width(), 40);
    ASSERT_EQ(shot.Height(), 80);
    EXPECT_EQ(shot.Get(20, 10), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(shot.Get(20, 60), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(shot.Get(5, 75), (Rgba8{255, 0, 0, 255}));
    graphics.SetViewEnabled(view, false);
    graphics.BeginFrame({.width = 40, .height = 80});
    graphics.EndFrame();
    EXPECT_EQ(graphics.Capture().Get(20, 10), (Rgba8{0, 0, 0, 255}));
    // A screenshot round-trips through a lossless PNG.
    EXPECT_EQ(DecodeImage(EncodePng(shot)), shot);
}

}  // namespace
}  // namespace engine
