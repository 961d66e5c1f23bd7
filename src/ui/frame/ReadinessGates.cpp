/*
 * Draws the status panels shown while the save, clock, content or cloud is not ready, and the
 * saved-progress block of the settings. Each method reads the service's current status on every
 * pass and calls the service straight from the button that was pressed, so no progress is stored
 * here. The services may be absent, and most panels then stay blank or stop after their frame.
 * Only pageLink_ carries state from one pass to the next.
 */
#include "ui/frame/ReadinessGates.h"

#include "base/Format.h"
#include "ui/frame/Formats.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/cloud/CloudProgress.h"
#include "online/content/RemoteContent.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/TalloryUI.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Takes the first building as the manor, so the order of the list matters; a state without
// buildings counts as level 0.
int ManorLevel(const core::GameState& state) { return state.buildings.empty() ? 0 : state.buildings[0].level; }

}  // namespace

void ReadinessGates::Status(const Rect& c, float top, float height, const std::string& text, float size) {
    gui::Style style = ui.kit.Label018(size, TextAlign::MiddleCenter);
    style.wrap = true;
    LocalizedGUI020::Label({c.x, c.y + top, c.width, height}, text, style);
}

void ReadinessGates::SignOut(const Rect& r, bool enabled, const char* caption) {
    // The button is drawn before Chat is tested, so it appears without a chat client too, but
    // pressing it then does nothing.
    if (ui.kit.Action018(r, caption, {}, enabled) && ui.app->Chat) ui.app->Chat->Logout();
}

void ReadinessGates::RecoveryScreen018() {
    const Rect c = ui.look.AccountStatusFrame018("Your Tallory Is Preserved", 330);
    Status(c, 0, 150, ui.app->Saves ? Locale020::T(ui.app->Saves->Notice()) : std::string(), 18);
}

void ReadinessGates::SaveProblemScreen() {
    const Rect c = ui.look.AccountStatusFrame018("Saving Needs Attention", 340);
    Status(c, 0, 120, Locale020::T(ui.app->SaveError), 17);
    if (ui.kit.GoldAction018({c.x, c.y + c.height - 59, c.width, 52}, "Retry Save")) ui.app->Save();
}

void ReadinessGates::ClockScreen() {
    const Rect c = ui.look.AccountStatusFrame018("Opening Your Tallory", 350);
    online::TrustedClock* clock = ui.app->Clock;
    Status(c, 0, 99, clock ? Locale020::T(clock->Status) : std::string(), 17);
    // Without a clock this is false: the status stays blank, the caption reads "Reconnect" and the
    // button is passed as disabled.
    const bool busy = clock && clock->Busy;
    if (ui.kit.GoldAction018({c.x, c.y + 113, c.width, 52}, busy ? "Checking…" : "Reconnect", {}, clock && !busy))
        clock->Retry();
    // Stays enabled while the clock is checking, unlike the sign-out buttons of the cloud panels,
    // which wait until their service is no longer busy.
    SignOut({c.x, c.y + 177, c.width, 44}, true);
}

void ReadinessGates::ContentScreen() {
    const Rect c = ui.look.AccountStatusFrame018("Updating Game Resources", 350);
    auto* content = ui.app->Find<online::RemoteContent>();
    // Comes after the frame is drawn, so a missing service still leaves the titled panel on
    // screen.
    if (!content) return;
    Status(c, 0, 100, Locale020::T(content->Status), 17);
    ui.kit.Bar({c.x + 6, c.y + 116, c.width - 12, 12}, content->Progress, TalloryUI::teal);
    // Busy picks the caption and disables the button together, so a running download is not
    // retried.
    if (ui.kit.GoldAction018({c.x, c.y + 155, c.width, 53}, content->Busy ? "Downloading…" : "Retry Download", {}, !content->Busy))
        content->Retry();
}

void ReadinessGates::CloudScreen() {
    const auto* sync = ui.app->Find<online::AuthorityClient020>();
    // The review needs both the client and its MigrationReview flag; in every other case the
    // backup panel is shown.
    if (sync && sync->MigrationReview) MigrationReview();
    else BackupConnection();
}

// Relies on CloudScreen having just found the client, since it uses the pointer without testing it
// again.
void ReadinessGates::MigrationReview() {
    auto* sync = ui.app->Find<online::AuthorityClient020>();
    const Rect c = ui.look.AccountStatusFrame018("Preserving Your Progress", 570);
    Status(c, 0, 200, Locale020::T(sync->Status), 17);
    const core::GameService::StatePtr held = ui.app->Game->S;  // a button below may replace it
    // Refers into held, so it must not be used beyond held's lifetime.
    const core::GameState& local = *held;
    // Null until both the migration and its state are present; the server line then reads "Keeper
    // 0 · Manor 0".
    const core::GameState* server = sync->Migration && sync->Migration->state ? &*sync->Migration->state : nullptr;
    Status(c, 211, 86,
           Locale020::F("This device: Keeper {0} · Manor {1}\nServer: Keeper {2} · Manor {3}", local.level,
                        ManorLevel(local), server ? server->level : 0, server ? ManorLevel(*server) : 0),
           16);
    if (ui.kit.GoldAction018({c.x, c.y + 309, c.width, 61}, "Continue with server Tallory", {}, !sync->Busy))
        sync->ContinueServer();
    SignOut({c.x, c.y + c.height - 55, c.width, 46}, !sync->Busy, "Sign Out · Keep local progress");
}

void ReadinessGates::BackupConnection() {
    auto* cloud = ui.app->Find<online::CloudProgress>();
    const Rect c = ui.look.AccountStatusFrame018("Protecting Your Tallory", 370);
    if (!cloud) return;
    Status(c, 0, 112, Locale020::T(cloud->Status), 17);
    if (ui.kit.GoldAction018({c.x, c.y + 125, c.width, 53}, cloud->Busy ? "Connecting…" : "Retry Backup Connection", {}, !cloud->Busy))
        cloud->Retry();
    SignOut({c.x, c.y + c.height - 55, c.width, 46}, !cloud->Busy);
}

// A missing service does not end this block: without cloud its rows are left out, and without
// content the update button remains but is disabled.
void ReadinessGates::CloudSettings() {
    auto* cloud = ui.app->Find<online::CloudProgress>();
    auto* content = ui.app->Find<online::RemoteContent>();
    ui.kit.Text(Locale020::T("YOUR SAVED TALLORY"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Your progress is backed up automatically while connected."), ui.styles.small);
    if (cloud) {
        ui.kit.Text(Locale020::T(cloud->Status), ui.styles.small);
        // Zero means there is no backup time to show, so the line is left out.
        if (cloud->LastBackup > 0)
            ui.kit.Text(Locale020::F("Last backed up: {0}", ShortDateTime(cloud->LastBackup)), ui.styles.small);
        if (ui.kit.Btn("BACK UP NOW", {}, !cloud->Busy)) cloud->SaveNow();
    }
    ui.kit.Text(Locale020::T("GAME CONTENT"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("New creatures and areas can download here without reinstalling the app."), ui.styles.small);
    if (ui.kit.Btn("CHECK FOR NEW GAME CONTENT", {}, content && !content->Busy)) content->RequestUpdate();
    if (ui.kit.Btn("EXPLORE REGIONS")) ui.Open("Regions");
    const auto* chat = ui.app->Chat;
    // The profile can be absent, so it is tested before its role; only the "admin" role gets the
    // button and its notice.
    if (chat && chat->Profile && chat->Profile->role == "admin") {
        const std::string shown = pageLink_.Notice();  // the button below may change it after this pass was measured
        if (ui.kit.Btn("SERVER ADMIN PANEL")) pageLink_.Open(kAdminPage);
        // Uses the notice read before the button, so the number of rows stays the same within a
        // pass and a failure caused by this press appears on the next one.
        if (!shown.empty()) ui.kit.Text(Locale020::T(shown), ui.styles.small);
    }
}

}  // namespace ui
