#include "engine/render/Graphics.h"

#include "engine/render/Gl.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>
#include <utility>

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
    graphics.SetSamplesCheaply(true);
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

// A frame of the window's size goes straight into the window's framebuffer, resolved there once when anti-aliased,
// and reads back from it; a frame of another size keeps a picture of its own and is shown scaled.
TEST(FrameTarget, DrawsIntoTheWindowWhenItHasTheWindowsSize) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Batch2D batch;
    for (const bool aa : {false, true}) {
        SCOPED_TRACE(aa ? "anti-aliased" : "aliased");
        FrameTarget frame(1, 1);
        frame.Configure(64, 64, aa, 64, 64);
        EXPECT_TRUE(frame.Direct());
        frame.Configure(64, 32, aa, 64, 64);
        EXPECT_FALSE(frame.Direct());
        for (const int height : {64, 32}) {
            frame.Configure(64, height, aa, 64, 64);
            frame.Clear({0, 0, 1, 1});
            batch.Begin(64, height);
            batch.DrawRect({0, 0, 16, 8}, {1, 0, 0, 1});
            batch.End();
            frame.Present(64, 64);
            const Image shot = frame.ReadBack();
            ASSERT_EQ(shot.Height(), height);
            EXPECT_EQ(shot.Get(4, height - 4), (Rgba8{255, 0, 0, 255}));
            EXPECT_EQ(shot.Get(40, 4), (Rgba8{0, 0, 255, 255}));
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

// A frame whose picture would be the one in the window is left undrawn, and a screenshot of it still gets the whole
// picture; whatever changes what the frame shows brings drawing back at once.
TEST(Graphics, LeavesUndrawnAFrameThatTheWindowShowsAlready) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Graphics graphics([](std::string_view) { return std::nullopt; });
    Scene scene;
    Camera camera;
    camera.clearColor = {0, 0, 1, 1};
    camera.orthographicSize = 1;
    const NodeId node = scene.Create("dot");
    Texture dot(Image(1, 1, {255, 255, 255, 255}));
    auto white = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}));
    scene.Get(node)->sprite = SpriteRenderer{.sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 1}};
    scene.Get(node)->position = {0, 0, 5};
    graphics.AddView(scene, camera);
    Color gui{1, 0, 0, 1};
    const auto frame = [&] {
        graphics.BeginFrame({.width = 64, .height = 64, .windowWidth = 64, .windowHeight = 64, .window = true});
        graphics.Gui().DrawTexture({0, 0, 8, 8}, dot, {.tint = gui});
        graphics.EndFrame();
        return graphics.Drawn();
    };
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    const Image shot = graphics.Capture();
    EXPECT_TRUE(graphics.Drawn());  // drawn for the screenshot, so swapped in too
    EXPECT_EQ(shot.Get(2, 61), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(shot.Get(50, 10), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(shot.Get(32, 32), (Rgba8{255, 255, 255, 255}));  // the sprite, one unit across
    EXPECT_FALSE(frame());

    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a quad's colour",
         [&] {
             gui = {0, 1, 0, 1};
         }},
        {"a sampled texture's pixels",
         [&] {
             dot.SetPixel(0, 0, Color{1, 1, 0, 1});
         }},
        {"the camera",
         [&] {
             camera.clearColor = {0, 1, 1, 1};
         }},
        {"a node's place", [&] { scene.Get(node)->position.x = 0.25f; }},
        {"a sprite's colour",
         [&] {
             scene.Get(node)->sprite->color = {1, 0, 1, 1};
         }},
        {"the window's picture lost", [&] { graphics.Invalidate(); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        make();
        EXPECT_TRUE(frame());
        EXPECT_FALSE(frame());
    }
    const long long drawn = graphics.DrawnFrames();
    const Image last = graphics.Capture();
    EXPECT_EQ(graphics.DrawnFrames(), drawn);  // a screenshot is no frame of its own
    EXPECT_EQ(last.Get(2, 61), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(last.Get(50, 10), (Rgba8{0, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture rewritten in the middle of a frame, after quads sampled it, has the frame drawn up to there first: those
// quads keep what they showed.
TEST(Graphics, KeepsWhatATextureShowedBeforeItChangedWithinTheFrame) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Graphics graphics([](std::string_view) { return std::nullopt; });
    Texture picture(Image(2, 2, {255, 0, 0, 255}), {.filter = TextureFilter::Point});
    for (int round = 0; round < 2; ++round) {
        picture.SetPixels(Image(2, 2, {255, 0, 0, 255}));
        graphics.BeginFrame({.width = 64, .height = 64, .windowWidth = 64, .windowHeight = 64, .window = true});
        graphics.Gui().DrawTexture({0, 0, 16, 16}, picture);
        picture.SetPixels(Image(2, 2, {0, 255, 0, 255}));
        graphics.Gui().DrawTexture({32, 0, 16, 16}, picture);
        picture.SetRegion(0, 0, Image(1, 1, {0, 0, 255, 255}));
        graphics.Gui().DrawTexture({0, 32, 16, 16}, picture, {.uv = {0, 0, 0.5f, 0.5f}});
        graphics.EndFrame();
        EXPECT_TRUE(graphics.Drawn());
        const Image shot = graphics.Capture();
        EXPECT_EQ(shot.Get(8, 56), (Rgba8{255, 0, 0, 255}));
        EXPECT_EQ(shot.Get(40, 56), (Rgba8{0, 255, 0, 255}));
        EXPECT_EQ(shot.Get(8, 24), (Rgba8{0, 0, 255, 255}));
    }
}

// Where little changes, only that part is drawn again into a picture kept from frame to frame, and the picture is
// the one a whole redraw gives, pixel for pixel, multisampled or not; once whole frames change, the frame goes into
// the window again. A window whose back buffer keeps its picture holds the picture itself and is told which parts to
// show; any other window is swapped, the picture kept in a copy.
TEST(Graphics, DrawsAgainOnlyThePartThatChanged) {
    ASSERT_TRUE(testing::EnsureGlContext());
    for (const auto& [keepsBuffer, antiAliasing] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(keepsBuffer ? "kept by the window" : "kept in a copy");
        SCOPED_TRACE(antiAliasing ? "multisampled" : "single-sampled");
        Graphics graphics([](std::string_view) { return std::nullopt; });
        graphics.SetSamplesCheaply(true);
        graphics.SetAntiAliasing(antiAliasing);
        Scene scene;
        Camera camera;
        camera.clearColor = {0.1f, 0.1f, 0.3f, 1};
        camera.orthographicSize = 2;  // 16 pixels a unit
        auto white = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}));
        const NodeId walker = scene.Create("walker");
        scene.Get(walker)->sprite = SpriteRenderer{
            .sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 2}, .deform = SpriteDeform{.kind = 0}};
        scene.Get(walker)->position = {-1, 0, 5};
        const NodeId tree = scene.Create("tree");
        scene.Get(tree)->sprite = SpriteRenderer{.sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 1},
                                                 .color = {0, 0.6f, 0.2f, 0.7f}};
        scene.Get(tree)->position = {1, 1, 5};
        graphics.AddView(scene, camera);
        float x = 4;
        Color badge{1, 0.5f, 0, 0.8f};
        Color posts{0.9f, 0.9f, 0.2f, 0.6f};
        const auto frame = [&] {
            graphics.BeginFrame({.width = 64,
                                 .height = 64,
                                 .windowWidth = 64,
                                 .windowHeight = 64,
                                 .window = true,
                                 .keepsBuffer = keepsBuffer});
            auto& gui = graphics.Gui();
            gui.DrawRect({0, 44, 64, 20}, {0.2f, 0.2f, 0.2f, 0.6f});  // a bar over the scene
            gui.DrawRect({x, 48, 10, 10}, badge, 3);
            gui.DrawRect({40, 2, 20, 8}, {1, 1, 1, 0.5f});
            // Two posts a few pixels apart: parts of their own, side by side.
            gui.DrawRect({20, 12, 6, 44}, posts);
            gui.DrawRect({29, 12, 6, 44}, {posts.b, posts.g, posts.r, posts.a});
            graphics.EndFrame();
        };
        const auto whole = [&] {
            graphics.Invalidate();
            frame();
            return graphics.Capture();
        };
        frame();
        frame();
        const struct {
            const char* change;
            std::function<void()> make;
        } changes[] = {
            {"a GUI quad moves", [&] { x += 5; }},
            {"it jumps to the other end", [&] { x = 50; }},
            {"a bent sprite walks",
             [&] {
                 scene.Get(walker)->position.x += 0.1f;
                 scene.Get(walker)->sprite->deform->time += 0.7f;
             }},
            {"a sprite behind the bar fades", [&] { scene.Get(tree)->sprite->color.a -= 0.15f; }},
            {"a quad changes colour", [&] { badge.r = 1 - badge.r; }},
            {"two posts side by side change colour", [&] { posts.r = 1 - posts.r; }},
            {"two things far apart change at once",
             [&] {
                 badge.b = 1 - badge.b;
                 scene.Get(walker)->sprite->deform->time += 0.7f;
             }},
        };
        bool partly = false;
        for (const auto& [change, make] : changes)
            for (int step = 0; step < 3; ++step) {
                SCOPED_TRACE(change);
                make();
                if (step == 1) x += 1;  // keep changing, so the kept picture is drawn into in parts
                frame();
                ASSERT_TRUE(graphics.Drawn());
                partly = partly || !graphics.DrawnParts().empty();
                int drawn = 0;
                for (const PixelRect& part : graphics.DrawnParts()) drawn += part.width * part.height;
                EXPECT_LT(drawn, 64 * 64 / 2);
                // What the window is told to show is what was drawn again, and no copy of the picture is made for it.
                const auto* shown = graphics.ShownParts();
                ASSERT_EQ(shown != nullptr, keepsBuffer);
                if (shown) {
                    std::vector<FrameRect> drawnAgain;
                    for (const PixelRect& p : graphics.DrawnParts())
                        if (p.width > 0 && p.height > 0) drawnAgain.push_back({p.x, p.y, p.width, p.height});
                    if (graphics.DrawnParts().empty()) drawnAgain.push_back({0, 0, 64, 64});
                    EXPECT_EQ(*shown, drawnAgain);
                }
                // Each in a part of its own, rather than the rectangle around both.
                if (std::string_view(change).starts_with("two") && step == 0)
                    EXPECT_GE(graphics.DrawnParts().size(), 2u);
                const Image shot = graphics.Capture();
                const Image full = whole();
                EXPECT_EQ(shot, full);
                if (shot != full) {
                    testing::SavePicture(shot, "part");
                    testing::SavePicture(full, "whole");
                }
            }
        EXPECT_TRUE(partly);
        // Frame after frame drawn in parts over the picture kept, each part over the last ones, add up to a whole
        // redraw.
        for (int step = 0; step < 6; ++step) {
            x = 4 + 9 * static_cast<float>(step);
            scene.Get(walker)->position.x -= 0.05f;
            frame();
            EXPECT_FALSE(graphics.DrawnParts().empty());
        }
        const Image walked = graphics.Capture();
        EXPECT_EQ(walked, whole());
        // A camera that moves changes every pixel of the view: the frame is drawn whole, and after a while straight
        // into the window again.
        for (int i = 0; i < 40; ++i) {
            camera.position.x = 0.01f * static_cast<float>(i);
            frame();
            EXPECT_TRUE(graphics.DrawnParts().empty());
        }
        // (A multisampled frame whose window takes no multisampled copy, as an off-screen one, keeps a picture of
        // its own.)
        if (!antiAliasing) EXPECT_TRUE(graphics.Frame().Direct());
        EXPECT_EQ(graphics.ShownParts(), nullptr);  // swapped in whole
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// What changes under an opaque rectangle that both frames draw over it is not drawn again: a page over the moving
// world, or a badge under the page. What is drawn over the rectangle, or under a see-through or rounded one, is.
TEST(Graphics, LeavesHiddenChangesUnderAnOpaqueRectangleUndrawn) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Graphics graphics([](std::string_view) { return std::nullopt; });
    Scene scene;
    Camera camera;
    camera.clearColor = {0.1f, 0.1f, 0.3f, 1};
    camera.orthographicSize = 2;  // 16 pixels a unit
    auto white = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}));
    const NodeId walker = scene.Create("walker");
    scene.Get(walker)->sprite = SpriteRenderer{.sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 2}};
    scene.Get(walker)->position = {-0.5f, 0, 5};
    graphics.AddView(scene, camera);
    Color page{0.2f, 0.3f, 0.4f, 1};
    float radius = 0, under = 20, over = 20;
    // A page may be a picture: one whose every texel is opaque hides as a solid one does, one see-through texel
    // does not.
    Image art(8, 8, {90, 120, 200, 255});
    art.Set(3, 5, {40, 60, 80, 255});
    const auto opaqueArt = std::make_shared<Texture>(art);
    art.Set(6, 2, {90, 120, 200, 254});
    const auto leakyArt = std::make_shared<Texture>(art);
    std::shared_ptr<Texture> picture;
    const auto frame = [&] {
        graphics.BeginFrame(
            {.width = 64, .height = 64, .windowWidth = 64, .windowHeight = 64, .window = true, .keepsBuffer = true});
        auto& gui = graphics.Gui();
        gui.DrawRect({under, 4, 6, 6}, {1, 0.5f, 0, 1});  // a badge under the page
        // The page, over the world's upper three quarters.
        if (picture)
            gui.DrawTexture({0, 0, 64, 48}, *picture, {.cornerRadius = radius, .tint = page});
        else
            gui.DrawRect({0, 0, 64, 48}, page, radius);
        gui.DrawRect({over, 40, 6, 6}, {0, 1, 0, 1});  // on the page
        graphics.EndFrame();
    };
    frame();
    over += 1;
    frame();  // the first small change keeps the picture, drawn whole
    const struct {
        const char* change;
        std::function<void()> make;
        bool drawn;  // anything drawn again
    } changes[] = {
        {"the world moves under the page", [&] { scene.Get(walker)->position.x += 0.2f; }, false},
        {"a badge under the page moves", [&] { under += 7; }, false},
        {"a quad on the page moves", [&] { over += 7; }, true},
        {"the page is see-through",
         [&] {
             page.a = 0.9f;
             scene.Get(walker)->position.x += 0.2f;
         },
         true},
        {"the world moves under it", [&] { scene.Get(walker)->position.x += 0.2f; }, true},
        {"the page is opaque again", [&] { page.a = 1; }, true},
        {"its corners are rounded",
         [&] {
             radius = 6;
             scene.Get(walker)->position.x += 0.2f;
         },
         true},
        {"the world moves under them", [&] { scene.Get(walker)->position.x -= 0.6f; }, true},
        {"the page is an opaque picture",
         [&] {
             radius = 0;
             picture = opaqueArt;
         },
         true},
        {"the world and a badge move under the picture",
         [&] {
             scene.Get(walker)->position.x += 0.4f;
             under -= 7;
         },
         false},
        {"the picture has a see-through texel",
         [&] {
             picture = leakyArt;
             scene.Get(walker)->position.x += 0.2f;
         },
         true},
        {"the world moves under that picture", [&] { scene.Get(walker)->position.x -= 0.2f; }, true},
    };
    for (const auto& [change, make, drawn] : changes) {
        SCOPED_TRACE(change);
        make();
        frame();
        // Where nothing that shows changed, nothing is drawn and the window keeps its picture.
        EXPECT_EQ(graphics.Drawn(), drawn);
        const Image shot = graphics.Capture();
        const Image whole = [&] {
            graphics.Invalidate();
            frame();
            return graphics.Capture();
        }();
        EXPECT_EQ(shot, whole);
        if (shot != whole) {
            testing::SavePicture(shot, "part");
            testing::SavePicture(whole, "whole");
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A whole frame starts from a layer of what stays still (the lit ground, a tree, the GUI) and draws again only
// around what moves: a resident walking behind the tree and a badge. Frame after frame, through a pan, a still
// thing changing and a page opening, the picture is the one a whole redraw without the layer gives, pixel for pixel;
// the layer is drawn again only when what it holds changed and held.
TEST(Graphics, StartsWholeFramesFromALayerOfWhatStaysStill) {
    ASSERT_TRUE(testing::EnsureGlContext());
    // In a window that keeps its buffer, a frame from the layer copies back only what was drawn over the layer since.
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "a window that keeps its buffer" : "a window that does not");
        Scene scene;
        Camera camera;
        camera.SetEuler({60, 0, 0});
        camera.position = {0, 8, -5};
        camera.orthographicSize = 3;
        camera.clearColor = {0.1f, 0.1f, 0.3f, 1};
        Image checks(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                checks.Set(x, y, (x + y) % 2 ? Rgba8{200, 220, 160, 255} : Rgba8{90, 140, 80, 255});
        const NodeId ground = scene.Create("ground");
        scene.Get(ground)->mesh = MeshRenderer{
            MakePrimitive(PrimitiveKind::Plane),
            std::make_shared<Material>(Material{.texture = std::make_shared<Texture>(checks), .gloss = 0.3f})};
        // A still picture of noise under the GUI, filtered between texels at every pixel: drawn into a buffer of
        // another kind than the window's, a row of its pixels comes out a level off what the window gives.
        Image noise(512, 512);
        unsigned seed = 7;
        for (Rgba8& p : noise.Pixels()) {
            seed = seed * 1103515245u + 12345u;
            p = {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                 static_cast<std::uint8_t>(seed >> 8), 255};
        }
        const auto picture = std::make_shared<Texture>(std::move(noise));
        const NodeId ball = scene.Create("ball");
        scene.Get(ball)->position = {1.5f, 0.5f, 1};
        scene.Get(ball)->mesh = MeshRenderer{MakePrimitive(PrimitiveKind::Sphere),
                                             std::make_shared<Material>(Material{.color = {0.8f, 0.5f, 0.9f, 1}})};
        auto white = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}));
        // The walker sorts behind the tree, so the tree is drawn over it where they meet.
        const NodeId walker = scene.Create("walker");
        scene.Get(walker)->sprite =
            SpriteRenderer{.sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 1},
                           .color = {1, 0.8f, 0.3f, 0.9f},
                           .order = 1,
                           .deform = SpriteDeform{.kind = 0}};
        scene.Get(walker)->SetEuler({60, 0, 0});
        const NodeId tree = scene.Create("tree");
        scene.Get(tree)->sprite =
            SpriteRenderer{.sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 0.7f},
                           .color = {0, 0.6f, 0.2f, 0.7f},
                           .order = 2};
        scene.Get(tree)->SetEuler({60, 0, 0});
        scene.Get(tree)->position = {0, 0, 0};
        Graphics layered([](std::string_view) { return std::nullopt; });
        layered.AddView(scene, camera);
        Graphics plain([](std::string_view) { return std::nullopt; });
        plain.SetStillLayer(false);
        plain.AddView(scene, camera);
        bool page = false;
        float badge = 0;
        const auto frame = [&](Graphics& graphics) {
            // Drawn whole, as a pan or a page over the home draws it; where the window keeps its buffer, every third
            // frame of the layered one draws only what changed since the frame before, over the layer there. Both
            // draw into the one window, the plain one after the layered one: what it leaves there is the picture
            // that the layered one drew, as long as the two are the same.
            const bool layer = &graphics == &layered;
            if (!layer || !keeps || graphics.FrameCount() % 3 != 0) graphics.Invalidate();
            graphics.BeginFrame({.width = 64,
                                 .height = 64,
                                 .windowWidth = 64,
                                 .windowHeight = 64,
                                 .window = true,
                                 .keepsBuffer = keeps && layer});
            auto& gui = graphics.Gui();
            gui.DrawRect({0, 0, 64, 14}, {0.2f, 0.2f, 0.2f, 0.6f});
            gui.DrawTexture({3.3f, 5.7f, 50.2f, 37.45f}, *picture,
                            {.uv = {0.01f, 0.02f, 50.7f / 512, 37.1f / 512}, .tint = {0.9f, 0.8f, 0.7f, 0.75f}});
            gui.DrawRect({46, 48, 14, 14}, {1, 1, 1, 0.4f}, 4);
            gui.DrawRect({6 + badge, 3, 8, 8}, {1, 0.5f, 0, 0.8f}, 2);
            if (page) gui.DrawRect({5, 18, 54, 42}, {0.3f, 0.2f, 0.5f, 0.85f}, 6);
            graphics.EndFrame();
            EXPECT_TRUE(graphics.Drawn());
            return graphics.Capture();
        };
        const auto same = [&](const char* what, int frames, const std::function<void(int)>& change) {
            SCOPED_TRACE(what);
            for (int i = 0; i < frames; ++i) {
                change(i);
                scene.Get(walker)->position = {-1.5f + 0.04f * static_cast<float>(layered.FrameCount() % 60), 0, 0.2f};
                scene.Get(walker)->sprite->deform->time += 0.1f;
                badge = static_cast<float>(layered.FrameCount() % 7);
                const Image a = frame(layered), b = frame(plain);
                ASSERT_EQ(a, b) << "frame " << i << ": " << testing::SavePicture(a, "layered") << " "
                                << testing::SavePicture(b, "plain");
            }
        };
        same("the walker starts moving", 70, [](int) {});
        EXPECT_TRUE(layered.FromStillLayer());
        const long long drawn = layered.StillLayerDraws();
        same("it walks on behind the tree", 60, [](int) {});
        EXPECT_TRUE(layered.FromStillLayer());
        EXPECT_EQ(layered.StillLayerDraws(), drawn);  // what moves does not draw the layer again
        same("the camera pans", 10, [&](int i) { camera.position.x = 0.05f * static_cast<float>(i + 1); });
        EXPECT_FALSE(layered.FromStillLayer());
        EXPECT_EQ(layered.StillLayerDraws(), drawn);  // while it pans, frames are drawn without it
        same("the camera rests", 3, [](int) {});
        EXPECT_TRUE(layered.FromStillLayer());
        EXPECT_EQ(layered.StillLayerDraws(), drawn + 1);
        same("a still thing changes", 3, [&](int i) {
            if (i == 0) scene.Get(tree)->sprite->color.g = 0.9f;
        });
        same("a page opens", 4, [&](int i) { page = i == 0 || page; });
        EXPECT_TRUE(layered.FromStillLayer());
        // Anti-aliasing asked for where the renderer draws single-sampled all the same keeps the layer.
        for (Graphics* graphics : {&layered, &plain})
            graphics->SetSamplesCheaply(false), graphics->SetAntiAliasing(true);
        same("high quality drawn single-sampled", 3, [](int) {});
        EXPECT_TRUE(layered.FromStillLayer());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two things moving far apart over the clear colour, with a translucent still thing between them: a frame from the
// layer draws both parts in one pass, and the pixels between them, which that pass does not mark, keep the layer's
// picture rather than take the still thing a second time. After a few frames the two move on elsewhere, and keep
// moving for more frames than the stencil buffer has marks: where they were, the marks of those first frames stay
// in the buffer and must never pass for a later frame's.
TEST(Graphics, DrawsThePartsOfAFrameFromTheLayerTogetherOnlyWhereTheyAre) {
    ASSERT_TRUE(testing::EnsureGlContext());
    Scene scene;
    Camera camera;
    camera.orthographicSize = 2;  // 16 pixels a unit
    camera.clearColor = {0.1f, 0.1f, 0.3f, 1};
    auto white = std::make_shared<Texture>(Image(1, 1, {255, 255, 255, 255}));
    const auto sprite = [&](const char* name, glm::vec3 at, Color color, int order) {
        const NodeId id = scene.Create(name);
        scene.Get(id)->sprite = SpriteRenderer{
            .sprite = {.texture = white, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 2}, .color = color, .order = order};
        scene.Get(id)->position = at;
        return id;
    };
    scene.Get(sprite("veil", {0, 0, 5}, {0.2f, 0.8f, 0.6f, 0.5f}, 1))->scale = {7, 7, 1};
    const NodeId left = sprite("left", {-1.5f, 1.5f, 5}, {1, 0.8f, 0.3f, 0.9f}, 2);
    const NodeId right = sprite("right", {1.5f, -1.5f, 5}, {0.9f, 0.3f, 0.8f, 0.9f}, 2);
    Graphics layered([](std::string_view) { return std::nullopt; });
    layered.AddView(scene, camera);
    Graphics plain([](std::string_view) { return std::nullopt; });
    plain.SetStillLayer(false);
    plain.AddView(scene, camera);
    const auto frame = [&](Graphics& graphics) {
        graphics.Invalidate();
        graphics.BeginFrame({.width = 64,
                             .height = 64,
                             .windowWidth = 64,
                             .windowHeight = 64,
                             .window = true,
                             .keepsBuffer = &graphics == &layered});
        graphics.EndFrame();
        return graphics.Capture();
    };
    for (int i = 0; i < 300; ++i) {
        // First near the middle, then out in the corners, so that the box around the later parts holds the first.
        const float step = 0.02f * static_cast<float>(i % 10), out = i < 20 ? 0.5f : 1.0f;
        scene.Get(left)->position = {(-1.5f + step) * out, 1.5f * out, 5};
        scene.Get(right)->position = {(1.5f - step) * out, -1.5f * out, 5};
        const Image a = frame(layered), b = frame(plain);
        ASSERT_EQ(a, b) << "frame " << i << ": " << testing::SavePicture(a, "layered") << " "
                        << testing::SavePicture(b, "plain");
    }
    EXPECT_TRUE(layered.FromStillLayer());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
