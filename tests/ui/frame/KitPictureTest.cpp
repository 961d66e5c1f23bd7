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
#include <optional>
#include <vector>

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

// The glint of a button or band stands where the texts drawn over its face after it leave room: on the face's left
// end, else on its right end, else nowhere; a pass that knows no texts of the pass before draws none.
TEST_F(KitPicture, AGlintKeepsOffTheTextsDrawnOverItsFace) {
    using engine::TextAlign;
    const Rect face{20, 20, 420, 61};
    struct Label {
        const char* text;
        TextAlign align;
    };
    struct Case {
        const char* what;
        std::vector<Label> labels;
        std::optional<bool> left;  // the glint on the left end, the right end, or none
    };
    const Case cases[] = {
        {"a centred caption", {{"Collect", TextAlign::MiddleCenter}}, true},
        {"a name at the left", {{"Moonwatch", TextAlign::MiddleLeft}}, false},
        {"texts at both ends", {{"Moonwatch", TextAlign::MiddleLeft}, {"Guild Info", TextAlign::MiddleRight}}, {}},
    };
    const Case* shown = nullptr;  // none: the panel draws nothing, so that the next pass knows no texts before it
    std::vector<std::optional<Rect>> spots;  // of each repaint pass
    AddPanel([&] {
        if (!shown) return;
        gui::RecordTextInk();
        if (gui::IsRepaint()) spots.push_back(ui::Kit::GlintSpot(face));
        for (const Label& label : shown->labels) {
            gui::Style style = gui::CurrentSkin().label;
            style.size = 20;
            style.align = label.align;
            gui::DrawLabel({face.x + 16, face.y, face.width - 32, face.height}, gui::Content(label.text), style);
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown = nullptr;
        Frame(1);
        shown = &c;
        spots.clear();
        Frame(3);
        ASSERT_EQ(spots.size(), 3u);
        EXPECT_FALSE(spots.front()) << "the first pass knows no texts yet";
        const std::optional<Rect> spot = spots.back();
        ASSERT_EQ(spot.has_value(), c.left.has_value());
        if (!spot) continue;
        EXPECT_EQ(spot->x + spot->width / 2 < face.x + face.width / 2, *c.left);
        EXPECT_GE(spot->x, face.x);
        EXPECT_LE(spot->XMax(), face.XMax());
        for (const Rect& ink : toolkit->TextInk()) {
            const Rect both = engine::Intersect(ink, *spot);  // the panel draws at one pixel a unit
            EXPECT_TRUE(both.width <= 0 || both.height <= 0) << "the glint stands on a text";
        }
    }
}

}  // namespace
