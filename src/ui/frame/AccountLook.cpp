/*
 * Draws the pieces that the account pages share: the art backdrop, the framed status panel, the
 * text field and the check mark. AccountStatusFrame018 lays the backdrop first and the panel over
 * it, then hands back the rectangle for the caller's content. The art, the field style and the
 * check texture are made at their first use and kept in the members for later frames. The typed
 * text is not kept here: AccountInput takes the value and returns the edited one, which the caller
 * has to store.
 */
#include "ui/frame/AccountLook.h"

#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "ui/frame/Kit.h"
#include "world/Art.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

// Distance of point p to the segment a-b.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    // Projects p onto the line and clamps t, so that beyond an end the distance runs to that end
    // point. The two ends must differ, or the division is by zero. For p (7, 10) and the segment
    // (7, 16)-(13, 10), t is 36 / 72 = 0.5, the nearest point is (10, 13) and the distance about
    // 4.24.
    const glm::vec2 ab = b - a;
    const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    const glm::vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

void AccountLook::AccountBackdrop() {
    if (!accountBackdrop) accountBackdrop = world::LoadArt("Art/UI018/account-background");
    const bool wide = !ui.layout.portrait;
    {
        // The braces end the pixel scope before ApplyGuiMatrix, because SideTitle places itself in
        // layout units.
        const gui::PixelScope pixels;
        const float width = static_cast<float>(engine::Screen::Width());
        const float height = static_cast<float>(engine::Screen::Height());
        // The dark fill goes first, so the screen is covered even when the art is not there.
        gui::FillRect({0, 0, width, height}, {.025f, .035f, .11f, 1});
        if (accountBackdrop && accountBackdrop->Width() > 0) {
            const float tw = static_cast<float>(accountBackdrop->Width());
            const float th = static_cast<float>(accountBackdrop->Height());
            if (wide) {
                // The valley and the settlement from the bottom of the art, without its title, which stands
                // beside the panel instead.
                const float scale = std::max(width / tw, height / th);
                // The larger scale makes the art cover the screen, and u and v are the shares of
                // it that stay visible. Art of 1080 x 1920 on a 1600 x 900 screen gets scale 1.48,
                // so u is 1 and v about 0.32.
                const float u = std::min(1.0f, width / (tw * scale)), v = std::min(1.0f, height / (th * scale));
                gui::DrawPicture({0, 0, width, height}, *accountBackdrop, {.uv = {(1 - u) / 2, 0, u, v}});
            } else {
                // Across the full width from the top, so the title of the art stays in view.
                gui::DrawPicture({0, 0, width, std::max(height, width * th / tw)}, *accountBackdrop);
            }
        }
    }
    ui.ApplyGuiMatrix();
    if (wide) SideTitle();
}

void AccountLook::SideTitle() {
    if (!accountTitle) accountTitle = world::LoadArt("Art/UI018/account-title");
    if (!accountTitle) return;
    const float half = ui.layout.W / 2;
    // Leaves at least 24 units on both sides within the left half. With a layout width of 1280 the
    // title is 592 wide and about 258 high.
    const float width = std::min(half - 48, 640.0f), height = width * 470 / 1080;
    gui::DrawPicture({(half - width) / 2, std::max(12.0f, ui.layout.H * 0.42f - height / 2), width, height},
                     *accountTitle, {.mode = engine::ScaleMode::ScaleToFit});
}

float AccountLook::PanelLeft(float width) const {
    const float W = ui.layout.W;
    // The max keeps a panel wider than the right half from sliding left across the middle. At W
    // 1280 a panel of 442 starts at 640 + 99 = 739.
    return ui.layout.portrait ? (W - width) / 2 : W / 2 + std::max(0.0f, (W / 2 - width) / 2);
}

Rect AccountLook::AccountStatusFrame018(std::string_view heading, float height) {
    AccountBackdrop();
    const float width = std::min(ui.layout.portrait ? ui.layout.W - 30 : ui.layout.W / 2 - 30, 442.0f);
    const float x = PanelLeft(width), y = std::max(20.0f, (ui.layout.H - height) / 2);
    ui.kit.ServicePanel018({x, y, width, height});
    ui.kit.Heading018({x + 24, y + 22, width - 48, 59}, heading, 26, engine::TextAlign::MiddleCenter);
    // The content starts 91 units down, below the heading, and ends 21 above the panel's lower
    // edge, hence the 112. A panel 300 high leaves 188 for content.
    return {x + 26, y + 91, width - 52, height - 112};
}

std::string AccountLook::AccountInput(const Rect& rect, const std::string& value, std::string_view placeholder,
                                      std::string_view field, bool secure) {
    // The field style is copied from the card style once, so a later change to that style does not
    // reach it.
    if (!fieldBuilt) {
        fieldBuilt = true;
        accountField018 = ui.styles.card;
        accountField018.normal.background =
            Bevel017({.035f, .07f, .14f, .99f}, {.02f, .045f, .11f, .99f}, {.45f, .52f, .65f, 1});
    }
    gui::Style text = ui.styles.body;
    text.align = engine::TextAlign::MiddleLeft;
    text.richText = false;
    text.wrap = false;
    text.clip = true;
    text.size = 18;
    text.padding = gui::Edges::Sides(15, 0);
    text.SetBackground(nullptr);
    text.SetTextColor(Color::White());
    gui::DrawBox(rect, {}, accountField018);
    // The hint gives way as soon as the field has focus, not only when text is typed. Focus is
    // told by name, so fields shown together need different names.
    if (value.empty() && gui::FocusedName() != field) {
        gui::Style hint = text;
        hint.SetTextColor(kPlaceholderInk);
        LocalizedGUI020::Label(rect, Locale020::T(placeholder), hint);
    }
    // Must stay directly before EditText, since the name goes to the next control.
    gui::NameNextControl(field);
    return gui::EditText(rect, value, LocalizedGUI020::Style(value, text),
                         {.maxLength = secure ? kSecureLimit : kPlainLimit, .mask = secure ? "•" : ""});
}

void AccountLook::DrawAccountCheck018(const Rect& rect) {
    if (!accountCheck018) {
        engine::Image image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const glm::vec2 p{static_cast<float>(x), static_cast<float>(y)};
                const float d = std::min(SegmentDistance(p, {7, 16}, {13, 10}), SegmentDistance(p, {13, 10}, {25, 24}));
                // Opaque up to 1 pixel from the stroke's centre line and gone at 2, which gives a
                // soft edge: a distance of 1.5 yields alpha 0.5.
                image.Set(x, y, engine::ToRgba8({1, 1, 1, std::clamp(2 - d, 0.0f, 1.0f)}));
            }
        accountCheck018 = std::make_shared<engine::Texture>(std::move(image));
    }
    gui::DrawPicture(rect, *accountCheck018);
}

}  // namespace ui
