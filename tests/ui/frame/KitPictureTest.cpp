// The kit drawn for real: a sample page on the offscreen window, written to a picture and checked where the
// behaviour shows in pixels.

#include "../../engine/gui/GuiHarness.h"
#include "GlTestContext.h"

#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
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

// The glint of a band or button stands where the texts drawn over its face after it leave room, from the first frame
// that shows them: on the face's left end, else on its right end, else nowhere, and never within reach of a letter.
TEST_F(KitPicture, AGlintKeepsOffTheTextsOnItsFaceFromTheFirstFrame) {
    using engine::TextAlign;
    const Rect face{20, 20, 420, 61};
    struct Label {
        const char* text;
        TextAlign align;
    };
    struct Case {
        const char* what;
        std::vector<Label> labels;
        std::optional<bool> left;  // the band's glint on its left end, its right end, or none
    };
    const Case cases[] = {
        {"a centred caption", {{"Collect", TextAlign::MiddleCenter}}, true},
        {"a name at the left", {{"Moonwatch", TextAlign::MiddleLeft}}, false},
        {"texts at both ends", {{"Moonwatch", TextAlign::MiddleLeft}, {"Guild Info", TextAlign::MiddleRight}}, {}},
    };
    const Rect button{20, 120, 132, 44};  // a short caption that nearly fills its button, as on a footer
    ui::TalloryUI interface;
    const Case* shown = nullptr;  // none: the panel draws nothing, so that the next frame is the first with texts
    AddPanel([&] {
        interface.styles.StylesV2(gui::CurrentSkin());
        if (!shown) return;
        gui::RecordTextInk();
        interface.kit.FrameBand018(face);
        for (const Label& label : shown->labels)
            interface.kit.Label({face.x + 16, face.y, face.width - 32, face.height}, label.text,
                                interface.kit.Label018(20, label.align));
        interface.kit.Action018(button, "Night Market");
    });
    const auto spots = ui::Kit::GlintSpots(face);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown = nullptr;
        Frame(1);
        shown = &c;
        Frame(1);
        const auto& glints = toolkit->ClearSpotsShown();
        const auto onBand = std::count_if(glints.begin(), glints.end(), [&](const Rect& g) { return g.y < button.y; });
        ASSERT_EQ(onBand, c.left ? 1 : 0);
        const Rect& spot = spots[c.left.value_or(false) ? 0 : 1];
        if (c.left)
            EXPECT_TRUE(std::any_of(glints.begin(), glints.end(), [&](const Rect& g) {
                return std::abs(g.x - spot.x) < .01f && std::abs(g.y - spot.y) < .01f;
            }));
        for (const Rect& glint : glints)
            for (const Rect& ink : toolkit->TextInk()) {
                // The panel draws at one pixel a unit; a pixel's gap between glint and letter at least.
                const Rect both = engine::Intersect({ink.x - 1, ink.y - 1, ink.width + 2, ink.height + 2}, glint);
                EXPECT_TRUE(both.width <= 0 || both.height <= 0) << "a glint at " << glint.x << ", " << glint.y;
            }
    }
}

// A label where controls are disabled is dimmed with the rest of the disabled interface, a label beside it is not;
// a disabled button keeps its white caption on its grey box, and an enabled-looking button in a disabled part of
// the interface has its caption dimmed.
TEST_F(KitPicture, LabelsWhereControlsAreDisabledAreDimmed) {
    struct Case {
        const char* what;
        Rect r;
        bool bright;
    };
    const Case cases[] = {
        {"a label", {20, 20, 200, 40}, true},
        {"a label where controls are disabled", {20, 80, 200, 40}, false},
        {"a disabled button's caption", {20, 140, 200, 48}, true},
        {"a button where controls are disabled", {20, 210, 200, 48}, false},
    };
    ui::TalloryUI interface;
    AddPanel([&] {
        interface.styles.StylesV2(gui::CurrentSkin());
        auto& kit = interface.kit;
        gui::FillRect({0, 0, 400, 300}, {0, 0, 0, 1});
        const auto style = kit.Label018(24, engine::TextAlign::MiddleCenter);
        kit.Label(cases[0].r, "Moonwatch", style);
        {
            const gui::EnabledScope off(false);
            kit.Label(cases[1].r, "Moonwatch", style);
        }
        kit.Action018(cases[2].r, "Collect", {}, false);
        const gui::EnabledScope off(false);
        kit.Action018(cases[3].r, "Collect");
    });
    Frame(2);
    const engine::Image frame = Capture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int white = 0;  // glyph pixels at full strength; a dimmed white never gets there
        for (int y = static_cast<int>(c.r.y); y < static_cast<int>(c.r.YMax()); ++y)
            for (int x = static_cast<int>(c.r.x + c.r.width / 4); x < static_cast<int>(c.r.XMax() - c.r.width / 4); ++x) {
                const auto p = PixelAt(frame, static_cast<float>(x), static_cast<float>(y));
                white += std::min({p.r, p.g, p.b}) > 200;
            }
        if (c.bright) EXPECT_GT(white, 10);
        else EXPECT_EQ(white, 0);
    }
}

}  // namespace
