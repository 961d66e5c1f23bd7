#include "world/PortraitGallery.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace world {
namespace {

// Draws the figures' portraits in every GUI pass of a frame and notes, for each pass, whether the gallery has
// rendered in this frame.
class Portraits final : public engine::Component {
public:
    void OnGui() override {
        for (const int id : ids) PortraitGallery::Draw({100.0f * static_cast<float>(id), 0, 100, 140}, id);
        if (const auto* gallery = PortraitGallery::Instance())
            renderedThisFrame.push_back(gallery->Rendered() == engine::Time::FrameCount());
    }
    std::vector<int> ids{2, 4};
    std::vector<bool> renderedThisFrame;
};

// The pixels of figure i's cell, which stands 512 x 512 at (i mod 3, i div 3) from the top-left.
std::vector<engine::Rgba8> Cell(const engine::Image& picture, int i) {
    std::vector<engine::Rgba8> pixels;
    for (int y = 1536 - 512 * (i / 3 + 1); y < 1536 - 512 * (i / 3); ++y)
        for (int x = 512 * (i % 3); x < 512 * (i % 3 + 1); ++x) pixels.push_back(picture.Get(x, y));
    return pixels;
}

bool HasInk(const engine::Image& picture, int i) {
    // The middle of the cell's lower half holds some ink.
    return picture.Get(512 * (i % 3) + 256, 1536 - 512 * (i / 3) - 400).a > 0;
}

// The gallery is made once a process, so an earlier test may have made it already.
TEST(PortraitGallery, RendersOnlyInTheRepaintPassAndOnceAFrame) {
    ASSERT_TRUE(engine::testing::EnsureGlContext());
    engine::Graphics graphics(engine::testing::BakedResources());
    engine::Runtime runtime;
    runtime.SetRenderer(&graphics);

    const auto* earlier = PortraitGallery::Instance();
    const long long before = earlier ? earlier->Rendered() : -1;
    PortraitGallery::Draw({0, 0, 10, 10}, 0);  // outside any GUI pass: makes the gallery, renders nothing
    ASSERT_NE(PortraitGallery::Instance(), nullptr);
    EXPECT_EQ(PortraitGallery::Instance()->Rendered(), before);

    auto& portraits = runtime.CreateEntity("page").AddComponent<Portraits>();
    runtime.RunFrame(1.0 / 60);
    const long long first = PortraitGallery::Instance()->Rendered();
    runtime.RunFrame(1.0 / 60);
    // Each frame has a layout pass (nothing rendered yet this frame) and a repaint pass (rendered once).
    EXPECT_EQ(portraits.renderedThisFrame, (std::vector<bool>{false, true, false, true}));
    EXPECT_GT(PortraitGallery::Instance()->Rendered(), first);
    const auto& picture = *PortraitGallery::Instance()->Picture();
    EXPECT_TRUE(HasInk(picture.Pixels(), 2));
    EXPECT_TRUE(HasInk(picture.Pixels(), 4));

    // Every figure stands in its own cell.
    portraits.ids = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    runtime.RunFrame(1.0 / 60);
    engine::testing::SavePicture(picture.Pixels(), "resident-gallery");
    for (int i = 0; i < PortraitGallery::kFigures; ++i) EXPECT_TRUE(HasInk(picture.Pixels(), i)) << i;

    // A page that shows one figure has only its cell rendered once the frame before showed no other: the rest keep
    // their pixels.
    portraits.ids = {4};
    runtime.RunFrame(1.0 / 60);
    const auto corner = Cell(picture.Pixels(), 0);
    runtime.RunFrame(1.0 / 60);
    EXPECT_TRUE(HasInk(picture.Pixels(), 4));
    EXPECT_EQ(Cell(picture.Pixels(), 0), corner);
    // Asked again, it is rendered with the others.
    portraits.ids = {0, 4};
    runtime.RunFrame(1.0 / 60);
    EXPECT_NE(Cell(picture.Pixels(), 0), corner);
}

}  // namespace
}  // namespace world
