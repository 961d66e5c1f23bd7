/*
 * Draws the gate and both pages afresh in each GUI pass from what SafetyClient020 holds at that
 * moment, so a button's effect shows once the client's records or this screen's fields have
 * changed. Draw picks the analytics question or Frame, and Frame sets up the scrolling column,
 * lets one body method fill it and then places the bottom button. The buttons that send a request
 * are enabled only while the client is not Busy. The chosen player, the report draft and the
 * deletion entries live in the screen's fields between passes, so OpenSafety020 has to fill them
 * before "Player safety" is drawn.
 */
#include "ui/frame/SafetyScreen020.h"

#include "base/Crypto.h"
#include "base/Format.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/safety/SafetyClient020.h"
#include "ui/frame/AccountScreen.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Compared exactly and never translated, so "delete" does not unlock the button. The entry box in
// Deletion is limited to 6 characters, the length of this word; a longer word would need a higher
// limit there.
constexpr std::string_view kDeleteWord = "DELETE";

// A report's number, where it was made and its status, as the server sent them.
std::string ReportLine(const protocol::SafetyReport020& report) {
    // Report 12 of kind "profile" with status "open" reads "#12 · profile · open"; kind and status
    // are not looked up in Locale020.
    return "#" + std::to_string(report.id) + " · " + report.kind + " · " + report.status;
}

}  // namespace

// Fills every field the page reads before opening it, so the first pass already shows the new
// player and nothing typed about the previous one.
void SafetyScreen020::OpenSafety020(int peer, std::string name, std::string kind, int reference) {
    safetyPeer020 = peer;
    safetyName020 = std::move(name);
    safetyKind020 = std::move(kind);
    // The reference sent with a report is never left at zero or below when the peer is valid: peer
    // 42 with reference 0 reports 42, with reference 917 it reports 917.
    safetyReference020 = reference > 0 ? reference : peer;
    reportReason020.clear();
    // One nonce belongs to one report draft. It is made here and again after a report went
    // through, so pressing SEND REPORT twice for the same draft sends the same nonce.
    reportNonce020 = base::NewGuid();
    // A confirmation left open for the previous player must not appear already unfolded for this
    // one.
    deleteConversation020 = false;
    if (auto* c = ui.Safety020()) c->Refresh();
    ui.Open("Player safety");
}

// Restores the values the fields have in a new screen. The privateChats callbacks stay, because
// they are wiring to other screens and not data about a player.
void SafetyScreen020::ResetSafety020() {
    safetyPeer020 = 0;
    safetyName020.clear();
    safetyKind020 = "profile";
    safetyReference020 = 0;
    reportReason020.clear();
    reportNonce020.clear();
    deleteConversation020 = false;
    deleteConfirm020.clear();
    deletePassword020.clear();
}

void SafetyScreen020::Draw(bool required) {
    online::SafetyClient020* c = ui.Safety020();
    if (!c) return;
    // Without a State record the account counts as not suspended; callers that care whether the
    // records have arrived test Ready as well.
    const bool suspended = c->State && c->State->suspended;
    // The analytics question comes only after the rules are accepted and only at the gate. A
    // suspended account skips it, so that Frame can show the suspension instead.
    if (required && c->Ready && !suspended && c->Privacy && c->Privacy->accepted && !c->Privacy->analyticsChosen) {
        AnalyticsChoice020(*c);
        return;
    }
    std::string heading;
    if (required) heading = suspended ? "Account suspended" : "Welcome to Quillmoor";
    else heading = ui.Page() == "Player safety" ? "Player safety" : "Privacy & Safety";
    Frame(heading, required, *c);
}

void SafetyScreen020::Frame(const std::string& heading, bool required, online::SafetyClient020& c) {
    const float W = ui.layout.W, H = ui.layout.H;
    // The column is at most 620 wide and centred: a width of 1000 gives x = 190, a width of 400
    // gives w = 400 and x = 0.
    const float w = std::min(W, 620.0f), x = (W - w) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({x + 25, 30, w - 92, 61}, heading, 28, TextAlign::MiddleLeft);
    const bool chatIdle = !(ui.app->Chat && ui.app->Chat->Busy);
    // The cross signs out at the gate, where there is no page to go back to, and steps back on a
    // page. Only the sign-out has to wait until the chat client is idle.
    if (ui.kit.Action018({x + w - 60, 41, 41, 41}, "×", {}, required ? chatIdle : true)) {
        if (required) ui.app->Chat->Logout();
        else ui.nav.Back();
    }
    // The panel ends at H - 80, since 110 + H - 190 = H - 80, which leaves 11 units above the
    // bottom button at H - 69.
    ui.kit.ServicePanel018({x + 9, 110, w - 18, H - 190});
    {
        // The three scope objects open area, scroll view and column, and close them in reverse
        // order at the end of this block. BottomButton is called after it because it places its
        // button in screen coordinates, outside the scrolling part.
        const gui::AreaScope area({x + 29, 135, w - 58, H - 246});
        // As a gate no page is open, so the pointer drags the column itself.
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = required});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = w - 77});
        const bool suspended = c.State && c.State->suspended;
        // The order matters: the wait for the records goes before the tests that depend on them,
        // and the suspension goes before the welcome, so a suspended player is not asked to accept
        // the rules.
        if (required && !c.Ready) Waiting(c);
        else if (required && suspended) Suspended(c);
        else if (required) Welcome(c);
        else if (ui.Page() == "Player safety") PlayerSafety(c);
        else PrivacyControls020(c);
        ui.kit.Text(Locale020::T(c.Status), ui.styles.small);
    }
    BottomButton(required, c, x, w);
}

void SafetyScreen020::Waiting(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("Checking your account privacy preferences…"));
    ui.kit.Text(Locale020::T(c.Status), ui.styles.small);
    if (ui.kit.Btn("RETRY", {}, !c.Busy)) c.Refresh();
}

// Reads c.State without testing it, because Frame calls this only when State is present and marks
// a suspension. The sanction's details may still be absent, so each use tests them.
void SafetyScreen020::Suspended(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("Your account is suspended."), ui.styles.subtitle);
    const auto& sanction = c.State->suspension;
    gui::Style plain = ui.styles.body;
    // The reason is text from the server, so rich text is off and markup in it shows as plain
    // characters.
    plain.richText = false;
    ui.kit.Text(sanction && !sanction->reason.empty() ? sanction->reason : Locale020::T("Contact support."), plain);
    // An end time of zero or less, or no sanction details, is shown as a permanent suspension.
    if (sanction && sanction->until > 0)
        ui.kit.Text(Locale020::F("Until {0}", base::FormatValue(base::DateTime{sanction->until}, "u")), ui.styles.small);
    else
        ui.kit.Text(Locale020::T("Permanent suspension"), ui.styles.small);
    ui.kit.Text(Locale020::F("You may appeal to {0}. Privacy controls and account deletion remain available.",
                             SupportAddress()),
                ui.styles.small);
    // The controls are repeated here because the gate covers the pages, and a suspended player
    // must still reach the analytics choice and account deletion.
    PrivacyControls020(c);
}

void SafetyScreen020::Welcome(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("This realm is intended for adults (18+)."), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Keep chat respectful. No harassment, hateful content, threats, cheating or sharing other "
                          "people's personal information. Use Report or Block on a message or player profile if "
                          "you need help."));
    ui.kit.Text(Locale020::T("World chat is kept for 3 days; guild chat for 30 days. Private conversations remain until "
                      "either participant deletes the conversation or their account. Reported content may be "
                      "retained separately for moderation."), ui.styles.small);
    PolicyLinks020();
    ui.kit.Text(Locale020::T("By continuing, you confirm you are at least 18 and accept the Terms and Privacy Policy."), ui.styles.small);
    // Does the same as the button at the bottom of the gate; both go through Accept, so they
    // cannot send different preferences.
    if (ui.kit.Btn("I AM 18+ · ACCEPT & CONTINUE", {}, !c.Busy)) Accept(c);
    ui.kit.Text(Locale020::T("Optional analytics is off. You can choose it later in Privacy & Safety."), ui.styles.small);
}

// Accepts the rules but leaves the analytics question unanswered, with analytics off. Draw
// therefore shows AnalyticsChoice020 once the accepted record is in.
void SafetyScreen020::Accept(online::SafetyClient020& c) {
    c.Preferences(Locale020::Language(), false, true, false);
}

void SafetyScreen020::PlayerSafety(online::SafetyClient020& c) {
    gui::Style name = ui.styles.subtitle;
    name.richText = false;
    ui.kit.Text(safetyName020, name);
    ui.kit.Text(Locale020::T("Reports go privately to the realm owner. Blocking hides this player's World/Guild messages "
                      "and prevents private messages in both directions."), ui.styles.small);
    // Caption and request use the same reading: while the player is blocked the button says
    // UNBLOCK PLAYER and sends false, otherwise it says BLOCK PLAYER and sends true.
    const bool blocked = c.Blocked(safetyPeer020);
    if (ui.kit.Btn(blocked ? "UNBLOCK PLAYER" : "BLOCK PLAYER", {}, !c.Busy)) c.Block(safetyPeer020, !blocked);
    ui.kit.Text(Locale020::T("Describe the problem"), ui.styles.small);
    reportReason020 = ChatEntry(reportReason020, kReportLimit, "safety-report", 100);
    // The minimum counts the trimmed text, so "  ab  " has 2 characters and keeps the button
    // disabled. The text itself is sent as typed.
    if (ui.kit.Btn("SEND REPORT", {}, !c.Busy && CharacterCount(Trimmed(reportReason020)) >= kMinimumReport))
        c.Report(safetyKind020, safetyReference020, reportReason020, reportNonce020, [this] {
            // Runs only when the client calls back, so until then the draft and its nonce stay for
            // another try. The lambda holds this screen, which must outlive the request.
            reportReason020.clear();
            reportNonce020 = base::NewGuid();
        });
    ConversationDeletion(c);
}

// Offered when the report came from a private chat, or when the conversation open now is with this
// player: kind "profile" and peer 42 show it while 42's chat is open, but not while 7's is. The
// test for 0 keeps "none open" from matching an unset peer.
void SafetyScreen020::ConversationDeletion(online::SafetyClient020& c) {
    const int open = privateChats.openPeer ? privateChats.openPeer() : 0;
    if (safetyKind020 != "private" && (open == 0 || open != safetyPeer020)) return;
    if (ui.kit.Btn("DELETE THIS PRIVATE CONVERSATION", {}, !c.Busy)) deleteConversation020 = true;
    if (!deleteConversation020) return;
    ui.kit.Text(Locale020::T("Delete every message in this conversation for both people? This cannot be undone. Report "
                          "evidence already submitted is retained separately."));
    if (ui.kit.Btn("YES · DELETE FOR BOTH", {}, !c.Busy)) {
        // Peer and name are copied for the callback, because another player may have been chosen
        // by the time it runs. Both links are optional and are tested before use.
        const int peer = safetyPeer020;
        const std::string name = safetyName020;
        c.DeleteConversation(peer, [this, peer, name] {
            if (privateChats.clearDraft) privateChats.clearDraft();
            if (privateChats.reopen) privateChats.reopen(peer, name);
        });
    }
    if (ui.kit.Btn("CANCEL")) deleteConversation020 = false;
}

void SafetyScreen020::BottomButton(bool required, online::SafetyClient020& c, float x, float w) {
    const float H = ui.layout.H;
    if (!required) {
        if (ui.kit.Action018({x + 20, H - 69, 103, 46}, "Back")) ui.nav.Back();
        return;
    }
    const Rect r{x + 20, H - 69, w - 40, 46};
    // Until the records are ready, and for a suspended account, the gate's only way on is to sign
    // out; accepting is offered in the remaining case.
    if (!c.Ready || (c.State && c.State->suspended)) {
        if (ui.kit.Action018(r, "Sign Out", {}, !(ui.app->Chat && ui.app->Chat->Busy))) ui.app->Chat->Logout();
    } else if (ui.kit.Action018(r, "18+ · Accept & Continue", {}, !c.Busy)) {
        Accept(c);
    }
}

// ---- Analytics choice, privacy controls and policy links ----

void SafetyScreen020::AnalyticsChoice020(online::SafetyClient020& c) {
    // The layout follows Frame, but there is no cross and no sign-out, so only Decline and Allow
    // lead on from here.
    const float W = ui.layout.W, H = ui.layout.H;
    const float w = std::min(W, 620.0f), x = (W - w) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({x + 25, 30, w - 50, 60}, "Help Improve Quillmoor", 28, TextAlign::MiddleLeft);
    ui.kit.ServicePanel018({x + 10, 112, w - 20, H - 210});
    {
        const gui::AreaScope area({x + 32, 137, w - 64, H - 262});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        ui.kit.Text(Locale020::T("Allow optional game analytics?"), ui.styles.subtitle);
        ui.kit.Text(Locale020::T("With your permission, Quillmoor Tallory and Google Firebase Analytics collect app "
                              "interactions, session and device information, and an app-instance identifier to "
                              "help improve the game. Analytics also supports optional in-app event messages."));
        ui.kit.Text(Locale020::T("Your chat messages and private conversations are not sent as analytics events. You can "
                          "play, sign in and receive phone notifications without allowing analytics. Change your "
                          "choice any time in Settings → Privacy & Safety."), ui.styles.small);
        ui.kit.Text(Locale020::T("Nothing is collected by optional analytics before you choose Allow."), ui.styles.small);
        PolicyLinks020();
        ui.kit.Text(Locale020::T(c.Status), ui.styles.small);
    }
    // The margins are 20 on both sides with a gap of 12: at w = 620 each button is 284 wide, the
    // first running from x + 20 to x + 304 and the second from x + 316 to x + 600.
    const float half = (w - 52) / 2;
    // Both answers pass true last, which records that a choice was made. Declining therefore also
    // ends the question, and does not merely leave analytics off.
    if (ui.kit.Action018({x + 20, H - 76, half, 49}, "Decline", {}, !c.Busy))
        c.Preferences(Locale020::Language(), false, false, true);
    if (ui.kit.Action018({x + 32 + half, H - 76, half, 49}, "Allow", {}, !c.Busy))
        c.Preferences(Locale020::Language(), true, false, true);
}

void SafetyScreen020::PolicyLinks020() {
    const std::string shown = pageLink_.Notice();  // a button below may change it after this pass was measured
    if (ui.kit.Btn("READ PRIVACY POLICY")) pageLink_.Open(kPrivacyPage);
    if (ui.kit.Btn("READ TERMS & COMMUNITY RULES")) pageLink_.Open(kTermsPage);
    if (!shown.empty()) ui.kit.Text(Locale020::T(shown), ui.styles.small);
}

void SafetyScreen020::PrivacyControls020(online::SafetyClient020& c) {
    PolicyLinks020();
    // A missing privacy record reads as off, so the button then offers to turn analytics on. The
    // change is sent as a made choice, like an answer at the gate.
    const bool analytics = c.Privacy && c.Privacy->analytics;
    if (ui.kit.Btn(analytics ? "OPTIONAL ANALYTICS: ON" : "OPTIONAL ANALYTICS: OFF", {}, !c.Busy))
        c.Preferences(Locale020::Language(), !analytics, false, true);
    ui.kit.Text(Locale020::T("Optional usage analytics and in-app campaigns. Phone notifications and sign-in work without "
                      "this."), ui.styles.small);
    Warnings(c);
    Blocks(c);
    Reports(c);
    Deletion(c);
}

void SafetyScreen020::Warnings(online::SafetyClient020& c) {
    if (!c.State) return;
    gui::Style plain = ui.styles.body;
    plain.richText = false;
    // Walks a copy that lives for the whole loop, because Acknowledge may change the client's list
    // while the cards are being drawn.
    for (const auto& warning : std::vector(c.State->warnings)) {
        const Card card(ui.kit);
        const std::string fresh = warning.seen == 0 ? Locale020::T("NEW · ") : std::string();
        ui.kit.Text(Locale020::F("{0}Moderator warning", fresh), ui.styles.subtitle);
        ui.kit.Text(warning.body, plain);
        if (warning.seen == 0 && ui.kit.Btn("I HAVE READ THIS", {}, !c.Busy)) c.Acknowledge(warning.id);
    }
}

void SafetyScreen020::Blocks(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("Blocked players"), ui.styles.subtitle);
    // Leaves only the heading while the records are missing, so "No blocked players." appears only
    // for a list that really arrived empty.
    if (!c.State) return;
    gui::Style plain = ui.styles.body;
    plain.richText = false;
    const auto blocks = c.State->blocks;  // a button may replace the state
    for (const auto& block : blocks) {
        ui.kit.Text(block.name, plain);
        if (ui.kit.Btn("UNBLOCK", {}, !c.Busy)) c.Block(block.player, false);
    }
    if (blocks.empty()) ui.kit.Text(Locale020::T("No blocked players."), ui.styles.small);
}

void SafetyScreen020::Reports(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("Your reports"), ui.styles.subtitle);
    if (!c.State) return;
    // Needs no copy, unlike the lists above, because nothing in this loop can be pressed.
    for (const auto& report : c.State->reports) ui.kit.Text(ReportLine(report), ui.styles.small);
}

void SafetyScreen020::Deletion(online::SafetyClient020& c) {
    ui.kit.Text(Locale020::T("Delete account"), ui.styles.subtitle);
    ui.kit.Text(Locale020::T("Permanently removes your tallory, sign-in, avatar, uploads and private conversations for both "
                      "participants. This takes effect immediately and cannot be undone. Shared history becomes "
                      "anonymous; report evidence and protected backups follow the policy."), ui.styles.small);
    // A non-empty Challenge selects the second step, typing the word. The early return below hides
    // the verification buttons until it is cleared.
    if (!c.Challenge.empty()) {
        ui.kit.Text(Locale020::T("Type DELETE to confirm."), ui.styles.small);
        deleteConfirm020 = ChatEntry(deleteConfirm020, 6, "delete-confirm", 50);
        if (ui.kit.Btn("PERMANENTLY DELETE MY ACCOUNT", {}, !c.Busy && deleteConfirm020 == kDeleteWord)) {
            // Typing ends and focus is dropped before the field is cleared, so the box is no
            // longer being edited when its value is emptied.
            ui.entry.EndChatTyping();
            gui::DropFocus();
            c.DeleteAccount();
            deleteConfirm020.clear();
        }
        if (ui.kit.Btn("CANCEL DELETION")) {
            // Cancelling sends nothing; without the challenge the next pass shows the verification
            // step again.
            c.Challenge.clear();
            deleteConfirm020.clear();
        }
        return;
    }
    const auto* chat = ui.app->Chat;
    // A profile pointer that is set implies a chat client that is set, which is why the Google
    // button below may use chat after testing only the profile. An account with both a password
    // and a Google link gets both ways to verify.
    const auto* profile = chat && chat->Profile ? &*chat->Profile : nullptr;
    if (profile && profile->hasPassword) {
        const Rect row = gui::Reserve(100, 52, {.stretchWidth = true});
        deletePassword020 =
            ui.look.AccountInput(row, deletePassword020, "Current password", "delete-password", true);
        if (ui.kit.Btn("VERIFY PASSWORD FOR DELETION", {}, !c.Busy && !deletePassword020.empty())) {
            ui.entry.EndChatTyping();
            gui::DropFocus();
            c.VerifyDelete(deletePassword020, "");
            // The password is dropped as soon as it is handed over, whatever the answer, so
            // another attempt means typing it again.
            deletePassword020.clear();
        }
    }
    if (profile && profile->googleLinked &&
        ui.kit.Btn("VERIFY WITH GOOGLE FOR DELETION", {}, !c.Busy && !chat->Busy))
        ui.app->Chat->GoogleDeleteConfirm020();
}

std::string SafetyScreen020::ChatEntry(const std::string& value, std::size_t limit, const char* field,
                                       float height) {
    const Rect r = gui::Reserve(100, height, {.minWidth = 100, .stretchWidth = true});
    // Returns the text after this pass, which the caller must store back or the typing is lost.
    // The height also sets a flag of the box: the report entry at 100 passes true, the delete
    // entry at 50 false.
    return ui.entry.EntryBox(r, value, static_cast<int>(limit), field, height > 60, true);
}

}  // namespace ui
