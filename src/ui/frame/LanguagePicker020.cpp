/*
 * Keeps the interface in the chosen language: a settings block opens a full-screen list, and a
 * pick there switches the locale, restyles the interface and closes the list.
 * `ui.languagePicker020` is the open flag that the block sets and the list clears. The locale's
 * revision number links the rest: a change of language raises it, and the style step does its work
 * only when its stored copy differs.
 */
#include "ui/frame/LanguagePicker020.h"

#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/safety/SafetyClient020.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <string>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

void LanguagePicker020::ApplyLocaleStyles020() {
    // `T` runs `Ensure`, which loads the stored language if none is set yet; that can raise the
    // revision, so it must come before the comparison.
    Locale020::T("");
    if (localeStyle020 == Locale020::Revision()) return;
    // Noted before the font is loaded: if the load fails, the previous fonts stay and no new
    // attempt is made until the revision changes again.
    localeStyle020 = Locale020::Revision();
    std::shared_ptr<const engine::Font> font =
        Locale020::Language() == "en" ? gui::Fonts().Load("Fonts/Lato-Regular") : Locale020::FontFor();
    if (!font) return;
    gui::Skin& skin = gui::CurrentSkin();
    skin.font = font;
    skin.textField.font = font;
    skin.textArea.font = font;
    StyleSheet& s = ui.styles;
    for (gui::Style* style : {&s.body, &s.small, &s.title, &s.subtitle, &s.button, &s.primary, &s.hudText, &s.caption,
                              &s.largeNumber, &s.labelStyle, &s.rarityStyle})
        style->font = font;
}

void LanguagePicker020::InterfaceLanguage020() {
    ui.kit.Text(Locale020::T("INTERFACE LANGUAGE"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Choose the language for menus and instructions. Chat translation is selected separately."), ui.styles.small);
    if (ui.kit.Btn(std::string(Locale020::NameOf(Locale020::Language())))) {
        ui.languagePicker020 = true;
        // Each opening starts at the top of the list.
        languageScroll020 = {0, 0};
    }
}

void LanguagePicker020::Draw() {
    const float W = ui.layout.W, H = ui.layout.H;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    // A right-to-left heading ends at its box's right edge: the box stops well short of the "×" so that the two
    // read apart.
    ui.kit.Heading018({22, 30, W - 64 - kHeadingGap - 22, 56}, "Language", 30, TextAlign::MiddleLeft);
    if (ui.kit.Action018({W - 64, 37, 42, 42}, "×")) ui.languagePicker020 = false;
    ui.kit.ServicePanel018({10, 100, W - 20, H - 182});
    {
        // The area ends at H - 108, 26 above the panel's lower edge at H - 82; the Back button
        // starts 15 below that edge, at H - 67.
        const gui::AreaScope area({28, 123, W - 56, H - 231});
        const gui::LayoutScrollScope scroll(languageScroll020,
                                            {.horizontalBar = gui::BarMode::Never, .drag = true});
        for (std::size_t i = 0; i < Locale020::Codes.size(); ++i) {
            const Rect row = gui::Reserve(100, kRowHeight, {.minWidth = 100, .stretchWidth = true});
            if (ui.kit.Action018(row, "")) Choose(static_cast<int>(i));
            const std::string_view code = Locale020::Codes[i];
            std::string name(Locale020::Names[i]);
            if (code == Locale020::Language()) name.insert(0, "● ");
            gui::Style style = ui.kit.Label018(19, TextAlign::MiddleCenter);
            // Each name takes the font of its own language, not the current one, so that its
            // script can be drawn whatever language is active.
            if (auto font = Locale020::FontFor(code)) style.font = std::move(font);
            LocalizedGUI020::Label(row, name, style);
            gui::Gap(8);
        }
    }
    if (ui.kit.Action018({20, H - 67, 100, 47}, "Back")) ui.languagePicker020 = false;
}

void LanguagePicker020::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(Locale020::Codes.size())) return;
    const std::string code(Locale020::Codes[static_cast<std::size_t>(index)]);
    Locale020::Set(code);
    // Applied at once, so what is drawn later in this pass already uses the new font.
    ApplyLocaleStyles020();
    auto* safety = ui.Safety020();
    if (safety && safety->Privacy) safety->Preferences(code, safety->Privacy->analytics, false, false);
    ui.languagePicker020 = false;
}

}  // namespace ui
