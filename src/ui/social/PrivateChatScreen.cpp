/*
 * Draws a private conversation with the community client's current peer: header, message bubbles,
 * jump button and composer. PrivateOverlay drives it in a fixed order, first resetting state for a
 * new peer or account, then reading the draft, since its height decides how much room the messages
 * get. The bubbles are measured before FollowMessages settles the scroll position, and then drawn
 * at that position. The draft, the scroll offset and the follow and unread flags persist between
 * frames.
 */
#include "online/GameHost.h"
#include "online/community/CommunityClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

void PrivateChatScreen018::PrivateOverlay() {
    auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
    if (!community) return;
    const Rect canvas = CommunicationCanvas018(ui);
    const float x = canvas.x, W = canvas.width, H = canvas.height;
    if (community->Peer != privatePeer || ui.app->AccountId() != privateOwner018) BeginConversation(*community);
    Header(*community, x, W);

    privateDraft = ui.entry.ReadEntryKeyboard(privateDraft, 1000, "private-message");
    // With a draft height of 40 and H = 900, the composer is 81 high and starts at 770. The
    // viewport then runs from 169 to 756, which leaves 14 units above the composer. On a short
    // canvas it keeps at least 100 units of height.
    const float composerHeight = ui.entry.DraftHeight(privateDraft, W - 143) + 41;
    const float composerTop = H - composerHeight - 49;
    const Rect viewport{x + 15, 169, W - 30, std::max(100.0f, composerTop - 183)};
    // The 25 units are the 10 above the first bubble in Conversation plus 15 spare at the end. Two
    // bubbles of 116 give 25 + 2 * (116 + 14) = 285.
    float contentHeight = 25;
    for (const auto& message : community->Messages) contentHeight += Bubble(message, 0, W, true) + 14;
    FollowMessages(*community, viewport, contentHeight);
    Conversation(*community, viewport, contentHeight, W);
    JumpToLatest({x + W - 176, viewport.y + viewport.height - 41, 148, 36});
    Composer(*community, {x + 11, composerTop, W - 22, composerHeight});
    ui.kit.Label({x + 20, H - 42, W - 40, 37}, Locale020::T(community->Status),
                 ui.kit.Label018(11, TextAlign::MiddleLeft));
}

// Another peer or another account: the draft, the scroll and the unread mark start afresh.
void PrivateChatScreen018::BeginConversation(const online::CommunityClient& community) {
    privatePeer = community.Peer;
    privateOwner018 = ui.app->AccountId();
    ui.entry.EndChatTyping();
    // With 0 here, a first message with any other id counts as new, and the follow flag set below
    // makes the conversation open at its end.
    privateLast = 0;
    privateDraft.clear();
    privateScroll = {0, 0};
    privateFollow018 = true;
    privateUnread018 = false;
}

void PrivateChatScreen018::Header(const online::CommunityClient& community, float x, float W) {
    ui.kit.FrameBand018({x + 8, 25, W - 16, 91});
    if (ui.kit.Action018({x + 18, 48, 70, 43}, "Back")) ui.nav.Back();
    CommunicationAvatar018(ui, {x + 98, 42, 59, 61}, community.Peer);
    gui::Style peerStyle = ui.kit.Label018(20, TextAlign::MiddleLeft);
    ui.kit.Label({x + 169, 38, W - 244, 66}, community.PeerName.empty() ? Locale020::T("Keeper") : community.PeerName,
                 peerStyle);
    if (ui.kit.Action018({x + W - 62, 48, 43, 43}, "×")) ui.Close();
    ui.kit.Label({x + 18, 126, W - 148, 32}, Locale020::T("Private conversation"),
                 ui.kit.Label018(17, TextAlign::MiddleCenter));
    // The subject here is the peer's profile, identified by the peer's id, whereas Report on a
    // bubble passes the id of a single message.
    if (ui.kit.Action018({x + W - 128, 124, 110, 36}, "Safety"))
        ui.OpenSafety020(community.Peer, community.PeerName, "profile", community.Peer);
}

// A newer message scrolls to the end while the view follows, and marks the conversation unread while it does not.
void PrivateChatScreen018::FollowMessages(const online::CommunityClient& community, const Rect& viewport,
                                          float contentHeight) {
    // This is the furthest scroll offset: content of 900 in a viewport of 587 gives 313, and
    // content that fits gives 0.
    privateMax = std::max(0.0f, contentHeight - viewport.height);
    // The last list entry is taken as the newest, so the list has to end with the latest message.
    const int newest = community.Messages.empty() ? 0 : community.Messages.back().id;
    if (newest != privateLast) {
        privateLast = newest;
        if (privateFollow018)
            privateScroll.y = privateMax;
        else
            privateUnread018 = true;
    }
    ConversationWheel018(viewport, privateScroll, privateMax, privateFollow018);
    // The end can move without a new message, for example when a translation makes a bubble taller
    // or a longer draft shrinks the viewport, so a following view is pinned again on each draw.
    if (privateFollow018) privateScroll.y = privateMax;
}

void PrivateChatScreen018::Conversation(const online::CommunityClient& community, const Rect& viewport,
                                        float contentHeight, float W) {
    const float contentWidth = W - 48;
    // The offset is remembered so that a move made inside the scroll area can be told from one
    // made by FollowMessages.
    const float before = privateScroll.y;
    {
        const gui::ScrollScope scroll(viewport, privateScroll, {0, 0, contentWidth, contentHeight},
                                      {.horizontalBar = gui::BarMode::Never, .drag = true});
        if (community.Messages.empty())
            ui.kit.Label({10, 20, contentWidth - 20, 100},
                         Locale020::T("Send a message to start your private conversation."),
                         ui.kit.Label018(16, TextAlign::MiddleCenter));
        float top = 10;
        // The loop runs over a copy, so it stays valid if the client's list changes while the
        // bubbles are being drawn.
        const auto messages = community.Messages;
        for (const auto& message : messages) top += Bubble(message, top, W, false) + 14;
    }
    // A move of more than 0.5 decides anew whether to follow. With privateMax at 313, a drag to
    // 250 stops following and a drag back to 312.6 resumes it; without such a move the flag stays
    // as it was.
    if (std::abs(privateScroll.y - before) > 0.5f) privateFollow018 = privateScroll.y >= privateMax - 0.5f;
}

void PrivateChatScreen018::JumpToLatest(const Rect& jump) {
    // No button appears when nothing is unread and the view already follows the end or has nothing
    // to scroll.
    if (!privateUnread018 && (privateFollow018 || privateMax <= 0)) return;
    if (!ui.kit.Action018(jump, privateUnread018 ? "New Messages" : "Latest Messages")) return;
    privateFollow018 = true;
    privateUnread018 = false;
    privateScroll.y = privateMax;
}

void PrivateChatScreen018::Composer(online::CommunityClient& community, const Rect& r) {
    auto* client = &community;
    privateDraft =
        Composer018(ui, r, privateDraft, 1000, "private-message", community.Busy, [this, client](std::string text) {
            client->SendPrivate(text, [this, text](bool ok) {
                if (!ok) return;
                // The draft is cleared if it still equals the sent text, so words typed while
                // waiting for the reply are kept. A failed send leaves the draft alone.
                if (privateDraft == text) privateDraft.clear();
                privateFollow018 = true;
                privateUnread018 = false;
            });
        });
}

// Measuring and drawing share this method so that the heights summed in PrivateOverlay match the
// bubbles on screen; anything that changes the height belongs before the layoutOnly return.
float PrivateChatScreen018::Bubble(const protocol::PrivateMessage& message, float top, float W, bool layoutOnly) {
    auto* translation = ui.app->Find<online::ChatTranslationClient>();
    const float B = W - 103, textWidth = B - 24;
    gui::Style style = ui.kit.Label018(16, TextAlign::UpperLeft);
    style.wrap = true;
    const std::string shown = WrapChat(
        translation ? translation->Display("private", message.id, message.body) : message.body, style, textWidth);
    const float textHeight = gui::MeasureHeight(shown, style, textWidth);
    // Text starts 33 below the top and the button row 49 above the bottom, so 92 leaves 10 units
    // between them. A text height of 20 gives the minimum of 116, and 60 gives 152.
    const float height = std::max(116.0f, textHeight + 92);
    if (layoutOnly) return height;
    const bool own = message.sender == ui.app->AccountId();
    const float bubbleX = own ? 0 : 55;
    CommunicationAvatar018(ui, {own ? W - 93 : 0, top + 3, 43, 43}, message.sender);
    ui.kit.ServicePanel018({bubbleX, top, B, height});
    ui.kit.ShadowText({bubbleX + 12, top + 5, B - 78, 24}, message.name, 13, {1, 1, 1, 1}, TextAlign::MiddleLeft);
    ui.kit.Label({bubbleX + B - 66, top + 5, 54, 25}, LocalClock(message.created),
                 ui.kit.Label018(10, TextAlign::MiddleCenter));
    ui.kit.Label({bubbleX + 12, top + 33, textWidth, textHeight}, shown, style);
    const float line = top + height - 49;
    // The original body is passed, not the wrapped or translated text. On a peer's message the row
    // is 110 narrower than the bubble to make room for Report.
    Translation018(ui, {bubbleX + 12, line, own ? B - 24 : B - 110, 42}, "private", message.id, message.body);
    if (!own && ui.kit.Action018({bubbleX + B - 92, line, 80, 42}, "Report"))
        ui.OpenSafety020(message.sender, message.name, "private", message.id);
    return height;
}

}  // namespace ui
