// The kit drawn for real: a sample page on the offscreen window, written to a picture and checked where the
// behaviour shows in pixels.

#include "../../engine/gui/GuiHarness.h"
#include "GlTestContext.h"

#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"

#include <glm/mat4x4.hpp>

#include <iostream>

namespace {

namespace gui = engine::gui;
using engine::Rect;

class KitPicture : public gui::testing::GuiTest {};

engine::Rgba8 PixelAt(const engine::Image& frame, float x, float y) {
    return frame.Get(static_cast<int>(x), frame.Height() - 1 - static_cast<int>(y));
}

TEST_F(KitPicture, ASamplePageDrawsAndOutOfRangeIconsDrawNothing) {
    ui::TalloryUI interface;
    std::string draft = "A keeper's note with <b>tags</b> shown as typed";
    Rect valid, outOfRange, negative;
    AddPanel([&] {
        interface.styles.StylesV2(gui::CurrentSkin());
        interface.LayoutSize();
        interface.styles.PagePalette();
        interface.entry.BeginPass();
        interface.ApplyGuiMatrix();
        auto& kit = interface.kit;
        const ui::FullPage page{interface, "research-background", {.footer = 84}};
        ui::PageHeader(interface, page.top, "Moonwell");
        {
            const ui::ScrollColumn column{interface, page.body};
            {
                const ui::Card card{kit};
                kit.Text("Production", interface.styles.subtitle);
                kit.Text("Crowns " + ui::Amount018("1234567") + " · Timber " + ui::Compact(12345));
                const Rect bar = gui::Reserve(100, 18, {.stretchWidth = true});
                kit.Bar(bar, 0.62f, interface.teal);
                kit.Btn("Collect");
            }
            kit.KeeperNote018("Residents work best beside a lantern. <color=red>not markup</color>");
            {
                const gui::RowScope icons;
                for (int i = -1; i <= 12; ++i) {
                    const Rect r = gui::Reserve(28, 28, {.width = 28, .height = 28});
                    gui::FillRect(r, {0, 0, 0, 1});
                    kit.Icon(r, i);
                    if (i == -1) negative = interface.InterfaceRect(r);
                    if (i == 0) valid = interface.InterfaceRect(r);
                    if (i == 12) outOfRange = interface.InterfaceRect(r);
                }
            }
            {
                const gui::RowScope pictures;
                for (int e = 0; e < 4; ++e) kit.ElementIcon018(gui::Reserve(40, 40, {.width = 40, .height = 40}), e);
                for (int rarity = 0; rarity < 3; ++rarity)
                    kit.RarityCard018(gui::Reserve(48, 64, {.width = 48, .height = 64}), rarity);
                kit.UpgradeDot(gui::Reserve(14, 14, {.width = 14, .height = 14}));
            }
            kit.Ribbon(gui::Reserve(200, 26, {.width = 200, .height = 26}), interface.gold);
            draft = interface.entry.ChatInput(draft, 80, "guild-search");
            kit.Text(kit.FitRealmLabel("Lantern Keep of the Far Northern Marches - {12}", 220, 18),
                     interface.styles.hudText);
        }
        const Rect foot = page.bottom;
        kit.Action018({foot.x + 8, foot.y + 14, foot.width / 2 - 16, 56}, "Details");
        kit.GoldAction018({foot.x + foot.width / 2 + 8, foot.y + 14, foot.width / 2 - 16, 56}, "Upgrade");
        gui::SetMatrix(glm::mat4(1));
    });
    Frame(3);
    const engine::Image frame = Capture();
    std::cout << "kit sample: " << engine::testing::SavePicture(frame, "kit-sample") << "\n";

    const float k = interface.layout.scale;
    const auto centre = [&](const Rect& r) { return PixelAt(frame, (r.x + r.width / 2) * k, (r.y + r.height / 2) * k); };
    const auto black = [](engine::Rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; };
    EXPECT_TRUE(black(centre(negative)));
    EXPECT_TRUE(black(centre(outOfRange)));
    EXPECT_FALSE(black(centre(valid)));
}

}  // namespace
