#include "world/PortraitGallery.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"

#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace world {
namespace {

// Draws two portraits in every GUI pass of a frame and notes, for each pass, whether the gallery has rendered in
// this frame.
class TwoPortraits final : public engine::Component {
public:
    void OnGui() override {
        PortraitGallery::Draw({0, 0, 100, 140}, 2);
        PortraitGallery::Draw({100, 0, 100, 140}, 4);
        if (const auto* gallery = PortraitGallery::Instance())
            renderedThisFrame.push_back(gallery->Rendered() == engine::Time::FrameCount());
    }
    std::vector<bool> renderedThisFrame;
};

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

    auto& portraits = runtime.CreateEntity("page").AddComponent<TwoPortraits>();
    runtime.RunFrame(1.0 / 60);
    const long long first = PortraitGallery::Instance()->Rendered();
    runtime.RunFrame(1.0 / 60);
    // Each frame has a layout pass (nothing rendered yet this frame) and a repaint pass (rendered once).
    EXPECT_EQ(portraits.renderedThisFrame, (std::vector<bool>{false, true, false, true}));
    EXPECT_GT(PortraitGallery::Instance()->Rendered(), first);
    const engine::Image& picture = PortraitGallery::Instance()->Picture()->Pixels();
    engine::testing::SavePicture(picture, "resident-gallery");
    // Every figure stands in its own cell: the middle of each cell's lower half holds some ink.
    for (int i = 0; i < PortraitGallery::kFigures; ++i) {
        const int x = 512 * (i % 3) + 256, y = 1536 - 512 * (i / 3) - 400;
        EXPECT_GT(picture.Get(x, y).a, 0) << i;
    }
}

}  // namespace
}  // namespace world
