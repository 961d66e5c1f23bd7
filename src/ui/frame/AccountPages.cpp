/*
 * Draws the password page, the region list and the account block of the settings, and turns their
 * buttons into calls on the chat client and the game. A password change reports back through a
 * callback. A travel either finishes at once or is noticed by a later RegionsPage::Draw, which
 * compares the keeper's zone with the pending one. AccountSettings shares the PasswordPage object
 * and empties it before opening that page.
 */
#include "ui/frame/AccountPages.h"

#include "core/ContentCatalog.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "ui/frame/AccountScreen.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

// ---- Password ----

void PasswordPage::Clear() {
    ClearFields();
    passwordNotice.clear();
}

void PasswordPage::ClearFields() {
    currentPassword.clear();
    newPassword.clear();
    repeatPassword.clear();
}

bool PasswordPage::CanSave(bool hasPassword) const {
    // The length is counted in characters, not bytes: "pässword" has 9 bytes but counts as 8 and
    // passes. Nothing is trimmed, so spaces are part of a password. The current one only has to be
    // non-empty here.
    return CharacterCount(newPassword) >= kMinimum && newPassword == repeatPassword &&
           (!hasPassword || !currentPassword.empty());
}

std::string PasswordPage::Row(const std::string& value, const char* placeholder, const char* field) {
    // The field name must differ from row to row, because AccountInput uses it to tell which field
    // has focus.
    const engine::Rect row = gui::Reserve(100, 52, {.stretchWidth = true});
    return ui.look.AccountInput(row, value, placeholder, field, true);
}

void PasswordPage::Draw() {
    online::ChatClient* chat = ui.app->Chat;
    if (!chat) return;
    ui.kit.Text(Locale020::T("Update your password"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Use at least 8 characters. Your other signed-in sessions will be signed out."), ui.styles.small);
    // While there is no profile this is false, and the row for the current password is left out.
    const bool hasPassword = chat->Profile && chat->Profile->hasPassword;
    if (hasPassword) {
        currentPassword = Row(currentPassword, "Current password", "current-password");
        gui::Gap(12);
    }
    newPassword = Row(newPassword, "New password", "new-password");
    gui::Gap(12);
    repeatPassword = Row(repeatPassword, "Repeat new password", "repeat-password");
    gui::Gap(15);
    if (ui.kit.Btn(chat->Busy ? "Saving…" : "SAVE PASSWORD", {}, !chat->Busy && CanSave(hasPassword))) {
        ui.entry.EndChatTyping();
        gui::DropFocus();
        // The callback may run after this frame and holds plain pointers to the page and the
        // client, so both have to outlive the request. On failure the typed fields stay, so the
        // player can correct them and press again.
        chat->ChangePassword(currentPassword, newPassword, [this, chat](bool ok) {
            if (!ok) {
                passwordNotice = chat->Status;
                return;
            }
            // Clear also empties the notice, so the success text has to be set after it.
            Clear();
            passwordNotice = "Password changed. You are still signed in.";
        });
    }
    // Waits for the first character of the repeat, so no mismatch is reported while the new
    // password is still being typed.
    if (!repeatPassword.empty() && repeatPassword != newPassword)
        ui.kit.Text(Locale020::T("The new passwords do not match."), ui.styles.small);
    // The notice is stored untranslated and translated at each draw, so it follows a change of
    // language.
    ui.kit.Text(Locale020::T(passwordNotice), ui.styles.small);
}

// ---- Regions ----

void RegionsPage::Draw() {
    // Polled at each draw, as nothing else here reports that the server has moved the keeper.
    // Arrive resets the navigation, so the list is not drawn any more in this frame.
    if (Arrived()) {
        Arrive();
        return;
    }
    // The body of the shared page frame, which brings the title, the back and close buttons and the scrolling.
    Intro();
    const auto areas = core::ContentCatalog::Current().areas;  // a travel may bring new content
    for (const core::ContentArea& area : areas) {
        Region(area);
        gui::Gap(7);
    }
}

void RegionsPage::Intro() {
    ui.kit.Text(Locale020::T("BEYOND YOUR TALLORY"), ui.styles.title);
    ui.kit.Text(Locale020::T("New regions can arrive with a resource download."), ui.styles.small);
    gui::Gap(8);
}

// A framed row: the area's picture, its name, description and Manor requirement, and the travel button. The
// requirement keeps a line of its own above the button, tall enough for the scripts whose lines run highest.
void RegionsPage::Region(const core::ContentArea& area) {
    // The heights fit together by hand: the name takes 8 to 38, the description 38 to 74, the
    // requirement 76 to 98 and the button 104 to 140 of the 148 units. A change to one of them has
    // to move the others.
    const Rect row = gui::Reserve(100, 148, {.stretchWidth = true});
    ui.kit.SettingsRow018(row);
    Picture({row.x + 12, row.y + 12, 96, row.height - 24}, area);
    // The text starts after the 12 margin, the 96 picture and a 12 gap, and ends 14 before the
    // right edge, in line with the button.
    const float x = row.x + 120, w = row.width - 134;
    gui::Style name = ui.kit.Label018(21, TextAlign::MiddleLeft);
    name.wrap = false;
    name.clip = true;
    LocalizedGUI020::Label({x, row.y + 8, w, 30}, Locale020::T(area.name), name);
    gui::Style small = ui.kit.Label018(13, TextAlign::UpperLeft);
    small.wrap = true;
    LocalizedGUI020::Label({x, row.y + 38, w, 36}, area.description, small);
    LocalizedGUI020::Label({x, row.y + 76, w, 22}, Locale020::F("Tallory Manor {0} required", area.manor), small);
    const Rect button{row.XMax() - 196, row.YMax() - 44, 182, 36};
    // The button of the current region is disabled and its result ignored, so Travel is called
    // only for another region.
    if (ui.app->Game->S->zone == area.id) ui.kit.Action018(button, "CURRENT REGION", {}, false);
    else if (ui.kit.GoldAction018(button, "TRAVEL")) Travel(area.id);
}

void RegionsPage::Travel(int zone) {
    const auto game = ui.app->Game;
    if (!game->Travel(zone)) return;  // refused: the rules say why
    // A server-owned settlement has only sent the request; it moves when the server's answer is adopted.
    if (game->ServerOwned020()) pending_ = {zone, ui.nav.NavigationRevision};
    else Arrive();
}

bool RegionsPage::Arrived() const {
    // Zone -1 means that nothing is pending. A travel to zone 2 pressed at revision 12 closes the
    // page only if the keeper stands in zone 2 while the revision is still 12; after other
    // navigation the arrival is ignored.
    return pending_.zone >= 0 && pending_.revision == ui.nav.NavigationRevision &&
           ui.app->Game->S->zone == pending_.zone;
}

void RegionsPage::Arrive() {
    // Cleared first, so that the next draw does not rebuild the world and reset the navigation
    // again.
    pending_ = {};
    ui.app->World->Rebuild(false);
    ui.nav.ResetNavigation();
}

// The home's Manor, the shades of a trail or the warden of a chapel ground.
void RegionsPage::Picture(const Rect& r, const core::ContentArea& area) {
    // Template 0 shows the Manor and 2 the chapel warden; any other value falls to the wild shade.
    if (area.template_ == 0) ui.kit.ArtIn(r, true, core::Building::Manor);
    else
        ui.kit.CreaturePicture(r, area.template_ == 2 ? core::MonsterCatalog::ChapelWardenId
                                                      : core::MonsterCatalog::WildShadeId);
}

// ---- Account block ----

void AccountSettings::Draw() {
    online::ChatClient* chat = ui.app->Chat;
    if (!chat || !chat->Profile) return;
    const protocol::ChatProfile profile = *chat->Profile;  // a button below may replace it
    gui::Style plain = ui.styles.subtitle;
    // The name is free text, so markup in it is shown as typed and not applied.
    plain.richText = false;
    ui.kit.Text(profile.displayName.empty() ? profile.name : profile.displayName, plain);
    ui.kit.Text(profile.email, ui.styles.small);
    ui.kit.Text(Locale020::T(profile.role == "admin" ? "Administrator" : "Keeper account"), ui.styles.small);
    if (ui.kit.Btn("PRIVACY, SAFETY & ACCOUNT DELETION")) ui.Open("Privacy & Safety");
    ui.portraits.AvatarSettings();
    // Once linked, the disabled button serves as a status line. The argument true asks to link
    // this account, while the sign-in form passes false.
    if (ui.kit.Btn(profile.googleLinked ? "Google connected" : "CONNECT GOOGLE TO THIS TALLORY", {}, !chat->Busy && !profile.googleLinked))
        chat->GoogleLogin(true);
    if (ui.kit.Btn("Change password")) {
        // Removes passwords and the notice left from an earlier visit before the page is shown
        // again.
        password_.Clear();
        ui.Open("Change password");
    }
    if (ui.kit.Btn(chat->Busy ? "Signing out…" : "Sign out", {}, !chat->Busy)) {
        ui.entry.EndChatTyping();
        gui::DropFocus();
        chat->Logout();
    }
}

}  // namespace ui
