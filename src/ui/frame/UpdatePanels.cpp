/*
 * Draws the app update controls in two places, a settings section and a banner, both from the live
 * state of the update service. Nothing is cached here: each pass reads the state again and a press
 * calls straight into the service. Without that service neither draws anything.
 */
#include "ui/frame/UpdatePanels.h"

#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/updates/AppUpdates.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

namespace ui {

namespace gui = engine::gui;

namespace {

constexpr engine::Color kBannerFill{0.14f, 0.32f, 0.35f, 0.97f};
constexpr engine::Color kShadow{.06f, .08f, .14f, .95f};

}  // namespace

void UpdatePanels::UpdateSettings() {
    auto* updates = ui.app->Find<online::AppUpdates>();
    if (!updates) return;
    ui.kit.Text(Locale020::T("APP UPDATES"), ui.styles.subtitle);
    ui.kit.Text(Locale020::F("Installed version  {0}", ui.app->AppVersion()), ui.styles.small);
    ui.kit.Text(Locale020::T(updates->Status), ui.styles.small);
    // The caption shows the present setting, and a press switches to the opposite one.
    if (ui.kit.Btn(updates->Automatic() ? "Automatic downloads: On" : "Automatic downloads: Off"))
        updates->SetAutomatic(!updates->Automatic());
    if (ui.kit.Btn(updates->WifiOnly() ? "Download on: Wi-Fi only" : "Download on: Wi-Fi & mobile data"))
        updates->SetWifiOnly(!updates->WifiOnly());
    // The button is disabled during a check or a download, so a second check cannot be started
    // from here meanwhile.
    if (ui.kit.Btn("CHECK FOR UPDATES", {}, !updates->Checking && !updates->Downloading)) updates->Check();
    ReleaseAction(*updates);
    ui.kit.Text(Locale020::T("Downloads continue in the background. Android asks you to approve installation. Updates keep "
                      "your account and saved tallory."), ui.styles.small);
}

// The order sets the priority: a running download hides the install button, and a ready update
// hides the download button. With no release known, nothing is drawn.
void UpdatePanels::ReleaseAction(online::AppUpdates& updates) {
    if (updates.Downloading) {
        ui.kit.Bar(gui::Reserve(100, 12, {.stretchWidth = true}), updates.Progress, TalloryUI::teal);
        if (ui.kit.Btn("RESTART DOWNLOAD")) updates.Retry();
    } else if (updates.Ready) {
        if (ui.kit.Btn("INSTALL UPDATE")) updates.Install();
    } else if (updates.Latest) {
        // The button also appears when the known release is not newer, offering the current
        // version again.
        if (ui.kit.Btn(updates.NewRelease() ? "DOWNLOAD UPDATE" : "RE-DOWNLOAD CURRENT VERSION", {}, updates.Supported()))
            updates.Download(true);
    }
}

void UpdatePanels::UpdateBanner() {
    auto* updates = ui.app->Find<online::AppUpdates>();
    if (!updates || !updates->NewRelease()) return;
    // The banner leaves 12 units at each side, so a layout 400 wide gives 376.
    const engine::Rect r{12, 116, ui.layout.W - 24, 44};
    ui.kit.Surface(r, kBannerFill, TalloryUI::gold);
    gui::Style style = ui.styles.hudText;
    style.size = 13;
    style.align = engine::TextAlign::MiddleCenter;
    style.bold = true;
    style.wrap = false;
    style.clip = true;
    const std::string text =
        updates->Ready ? Locale020::T("UPDATE READY · TAP TO INSTALL") : Locale020::T(updates->Status);
    // The dark copy is drawn first and one unit lower, so the white text lands on top with a
    // shadow.
    style.SetTextColor(kShadow);
    LocalizedGUI020::Label({r.x, r.y + 1, r.width, r.height}, text, style);
    style.SetTextColor(engine::Color::White());
    LocalizedGUI020::Label(r, text, style);
    // An invisible button covers the whole banner. A tap installs only when the update is ready;
    // before that it opens Settings.
    if (!gui::PushButton(r, {}, gui::EmptyStyle())) return;
    if (updates->Ready) updates->Install();
    else ui.Open("Settings");
}

}  // namespace ui
