/*
 * Draws the form for signing in or creating an account and passes its values to the chat client.
 * AccountScreen::Draw measures the panel, opens a scroll area and lays the form out from top to
 * bottom: Rows returns the y below the last field, and the remember row, the submit button and the
 * alternatives hang from it at fixed offsets. Measure has to know the resulting height in advance,
 * so its numbers and those offsets belong together. form.CreatingAccount selects the fields, the
 * checks and the call that is made, and chat.Busy locks the tabs and the actions while a request
 * runs.
 */
#include "ui/frame/AccountScreen.h"

#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr const char* kSignInText = "Sign in to enter your tallory.";
// One row is a 25-unit label, the field from 28 to 73 and a gap of 9.
constexpr float kRowHeight = 82;

// Compares with ASCII characters only, so the bytes of a multi-byte UTF-8 character never match
// and trimming cannot cut one apart.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string Trimmed(std::string_view text) {
    // Moves both ends inward until they meet a non-space; text of spaces alone gives an empty
    // string. For "  Ann " begin stops at 2 and end at 5, leaving "Ann".
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::size_t CharacterCount(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives the number of
    // code points. "Zoë" has 4 bytes and counts as 3.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool AccountForm::Valid() const {
    // Signing in needs only both values filled; the password's minimum length applies to new
    // accounts alone. A password of spaces counts as filled, because passwords are not trimmed.
    if (Trimmed(loginEmail).empty() || loginPassword.empty()) return false;
    if (!CreatingAccount) return true;
    // Measured after trimming, since Submit sends the trimmed name.
    const std::size_t name = CharacterCount(Trimmed(signupName));
    return name >= kNameMinimum && name <= kNameMaximum && CharacterCount(loginPassword) >= kPasswordMinimum &&
           signupRepeat == loginPassword;
}

std::string AccountForm::StatusLine(const std::string& clientStatus) const {
    // Problems that the form itself can see come before the client's status, the mismatch first.
    // An empty repeat is not yet a mismatch.
    if (CreatingAccount && !signupRepeat.empty() && signupRepeat != loginPassword) return "Passwords do not match.";
    // The 24 in the message is written out and not taken from kNameMaximum, so a new limit has to
    // change both.
    if (CreatingAccount && CharacterCount(Trimmed(signupName)) > kNameMaximum)
        return "Keeper names can have up to 24 characters.";
    return clientStatus;
}

void AccountForm::ClearPasswords() {
    loginPassword.clear();
    signupRepeat.clear();
}

void AccountScreen::Draw() {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    // The backdrop and the language button come before the check for a client, so they appear
    // without one too.
    ui.look.AccountBackdrop();
    LanguageButton();
    if (!chat) return;
    // The e-mail of an account that was signed out, by the player or by the server, waits for its next sign-in.
    if (!chat->SignedIn() && !chat->SignedOutEmail.empty()) {
        // The exchange empties the client's copy, so the address is filled in once and does not
        // overwrite what the player types in later frames.
        form.loginEmail = std::exchange(chat->SignedOutEmail, {});
        form.CreatingAccount = false;
    }
    const Panel panel = Measure(*chat);
    ui.kit.ServicePanel018({panel.x, panel.top, panel.width, panel.height});
    // For a panel of 442 the rows are 377 wide, the content 389 and the view 406. The content
    // stays 17 narrower than the view, which leaves a strip for the vertical scroll bar.
    const float w = panel.width - 65;
    const Rect view{panel.x + 18, panel.top + 19, panel.width - 36, panel.height - 38};
    // Kept for Alternatives, which needs it to scroll the status line into view.
    viewHeight_ = view.height;
    const Rect content{0, 0, panel.width - 53, panel.limit - 38};
    gui::ScrollScope scroll(view, ui.accountScroll, content, {.horizontalBar = gui::BarMode::Never});
    Tabs(*chat, w);
    const float y = Rows(w);
    RememberRow(*chat, y, w);
    Submit(*chat, y, w);
    Alternatives(*chat, y, w);
}

void AccountScreen::LanguageButton() {
    if (!ui.kit.Action018({ui.layout.W - 158, 12, 144, 42}, "Language")) return;
    ui.entry.EndChatTyping();
    gui::DropFocus();
    ui.languagePicker020 = true;
}

AccountScreen::Panel AccountScreen::Measure(const online::ChatClient& chat) const {
    const auto& l = ui.layout;
    // The height of the whole form plus the 38 units of inner margin. Signing in, the rows end at
    // 61 + 2 * 82 = 225 and the status line at 225 + 245 = 470, which fits the content height of
    // 522 - 38 = 484. Creating an account adds two rows, 164 units, and the saved sign-in button
    // 55. A new row or offset below has to be added here as well.
    const float limit = (form.CreatingAccount ? 686.0f : 522.0f) + (chat.CanPlayOffline() ? 55.0f : 0.0f);
    // Below the title of the art on a tall screen, raised as far as the title allows so the whole form fits.
    const float top = engine::Screen::KeyboardVisible() ? 8.0f
                      : l.portrait ? std::clamp(std::min(l.H * 0.3f, l.H - limit - 18), 205.0f, 340.0f)
                                   : std::max(12.0f, (l.H - limit) / 2);
    const float width = std::min(l.portrait ? l.W - 28 : l.W / 2 - 28, 442.0f);
    // The panel stops 18 units above the lower edge, and the form scrolls when that is less than
    // the limit. On a tall layout of 900, creating an account gives top 205 and height 677, so 648
    // units of content scroll in a view of 639.
    return {ui.look.PanelLeft(width), top, width, std::min(l.H - top - 18, limit), limit};
}

void AccountScreen::Tabs(online::ChatClient& chat, float w) {
    // The tabs leave a gap of 6 between them, and the second ends at w + 4, level with the right
    // edge of the fields.
    const float width = w * 0.5f - 3;
    if (ui.kit.Action018({4, 0, width, 46}, "Sign In", {}, !chat.Busy, !form.CreatingAccount)) {
        form.CreatingAccount = false;
        // Switching replaces the old status but keeps the typed fields. The scroll returns to the
        // top because the two forms differ in height.
        chat.Status = kSignInText;
        ui.entry.EndChatTyping();
        gui::DropFocus();
        ui.accountScroll = {0, 0};
    }
    if (ui.kit.Action018({w * 0.5f + 7, 0, width, 46}, "Create Account", {}, !chat.Busy, form.CreatingAccount)) {
        form.CreatingAccount = true;
        chat.Status.clear();
        ui.entry.EndChatTyping();
        gui::DropFocus();
        ui.accountScroll = {0, 0};
    }
}

float AccountScreen::Rows(float w) {
    // Starts below the 46-unit tabs and returns 225 for signing in or 389 for a new account.
    float y = 61;
    if (form.CreatingAccount)
        form.signupName = AccountRow018(y, w, form.signupName, "Keeper name", "3–24 characters", "signup-name", false);
    form.loginEmail = AccountRow018(y, w, form.loginEmail, "Email address", "keeper@example.com", "email", false);
    form.loginPassword = AccountRow018(y, w, form.loginPassword, "Password",
                                       form.CreatingAccount ? "At least 8 characters" : "Your password",
                                       "login-password", true);
    if (form.CreatingAccount)
        form.signupRepeat = AccountRow018(y, w, form.signupRepeat, "Confirm password", "Repeat your password",
                                          "signup-repeat", true);
    return y;
}

std::string AccountScreen::AccountRow018(float& y, float width, const std::string& value, const char* label,
                                         const char* placeholder, const char* field, bool secure) {
    gui::Style style = ui.kit.Label018(18, TextAlign::MiddleLeft);
    style.wrap = false;
    LocalizedGUI020::Label({6, y, width - 4, 25}, Locale020::T(label), style);
    std::string result = ui.look.AccountInput({4, y + 28, width, 45}, value, placeholder, field, secure);
    // y is the caller's variable, so this step places the next row.
    y += kRowHeight;
    return result;
}

void AccountScreen::RememberRow(online::ChatClient& chat, float y, float w) {
    const Rect tile{4, y, 33, 33};
    ui.kit.Tile018(tile);
    if (chat.Remember) ui.look.DrawAccountCheck018(tile);
    gui::Style label = ui.kit.Label018(17, TextAlign::MiddleLeft);
    label.wrap = false;
    LocalizedGUI020::Label({47, y, w - 47, 33}, Locale020::T("Remember me"), label);
    const gui::EnabledScope enabled(!chat.Busy);
    // The invisible button covers the tile and the label, so a press anywhere on the row toggles
    // the setting.
    if (gui::PushButton({4, y, w, 33}, {}, gui::EmptyStyle())) chat.Remember = !chat.Remember;
}

void AccountScreen::Submit(online::ChatClient& chat, float y, float w) {
    const char* label = chat.Busy ? "Please wait…" : form.CreatingAccount ? "Create My Tallory" : "Enter Tallory";
    const bool ready = !chat.Busy && form.Valid();
    const bool pressed = ui.kit.GoldAction018({4, y + 43, w, 54}, label, {}, ready);
    // The button is drawn before this test in any case. The Return key counts only when the form
    // is ready, as it does not pass through the button's disabled state.
    if (!pressed && !(ready && gui::ReturnPressed())) return;
    ui.entry.EndChatTyping();
    gui::DropFocus();
    if (form.CreatingAccount) chat.Signup(Trimmed(form.signupName), Trimmed(form.loginEmail), form.loginPassword);
    else chat.Login(Trimmed(form.loginEmail), form.loginPassword);
    // Comes after the call that needs the passwords. The name and e-mail stay, so after a refusal
    // only the passwords have to be typed again.
    form.ClearPasswords();
}

void AccountScreen::Alternatives(online::ChatClient& chat, float y, float w) {
    gui::Style caption = ui.kit.Label018(13, TextAlign::MiddleCenter);
    caption.wrap = false;
    LocalizedGUI020::Label({4, y + 101, w, 25}, Locale020::T("—  OR  —"), caption);
    // Shared by the status text and the scroll step. When signing in it ends at 470, so a view 400
    // high scrolls to at least 70; the max never moves the form back up.
    const Rect line{8, y + 186, w - 8, 59};
    if (ui.kit.Action018({4, y + 128, w, 49}, "Continue with Google", {}, !chat.Busy)) {
        ui.entry.EndChatTyping();
        gui::DropFocus();
        // The answer comes on the status line below the button: the form scrolls it into view.
        ui.accountScroll.y = std::max(ui.accountScroll.y, line.YMax() - viewHeight_);
        chat.GoogleLogin(false);
    }
    gui::Style status = ui.kit.Label018(14, TextAlign::MiddleCenter);
    status.wrap = true;
    LocalizedGUI020::Label(line, Locale020::T(form.StatusLine(chat.Status)), status);
    // Sits below the status line and ends at y + 295, the space for which Measure adds its 55
    // under the same condition.
    if (chat.CanPlayOffline() && ui.kit.Action018({4, y + 250, w, 45}, "Retry Saved Sign-in", {}, !chat.Busy))
        chat.RetrySession();
}

}  // namespace ui
