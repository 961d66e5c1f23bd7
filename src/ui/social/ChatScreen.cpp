/*
 * Draws the chat page for the world and guild channels, handling taps in the same calls that draw
 * the buttons. `ChatOverlay` first measures every message, then `FollowMessages` settles the
 * scroll offset from that total, and only then does `Conversation` draw the messages at it.
 * Following, the unread mark and the offset are shared state: the wheel, a drag, the jump button,
 * the channel tabs and a finished send can each change whether the list sticks to its end. The
 * draft belongs to one account and is dropped with the scroll state when another signs in.
 */
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// The invitation button's 42 plus a gap of 10 above it.
constexpr float kInviteRowHeight = 52;

// An expired invitation keeps its row even when it names no guild, so that the reader sees a
// disabled button saying so.
bool HasInviteRow(const protocol::ChatMessage& m) { return !m.guildInvite.empty() || m.inviteExpired; }

}  // namespace

// The order matters: the account check comes before the draft is read, and the draft before the
// layout, because its height decides where the composer begins and so how much room the messages
// get.
void ChatScreen018::ChatOverlay() {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat) return;
    const Rect canvas = CommunicationCanvas018(ui);
    const float x = canvas.x, W = canvas.width, H = canvas.height;
    if (chatDraftOwner018 != ui.app->AccountId()) ForgetAccount();
    Header(x, W);
    Channels(x, W);
    ChannelBand(x, W);

    draft = ui.entry.ReadEntryKeyboard(draft, 280, "message");
    // W - 140 is the width of the text box inside `Composer018` (W - 22 for the panel, less 118),
    // and 41 is what that panel adds to the box's height. Change them together, or the draft is
    // measured for another width than it is drawn in.
    const float composerHeight = ui.entry.DraftHeight(draft, W - 140) + 41;
    const float composerTop = H - composerHeight - 75;
    // The list starts 11 below the channel band and ends 14 above the composer. With H = 800 and a
    // composer 80 high, composerTop is 645 and the list is 415 high, from 216 to 631. A tall draft
    // can't squeeze it below 100.
    const Rect viewport{x + 15, 216, W - 30, std::max(100.0f, composerTop - 230)};
    // Layout of every message, oldest first.
    float contentHeight = 52;
    // The gap of 13 must match the one in `Conversation`, and the starting 52 must cover its first
    // top of 49, or the end of the list can't be scrolled to exactly.
    for (const auto& message : chat->Messages) contentHeight += Bubble(message, 0, W, true) + 13;
    FollowMessages(*chat, viewport, contentHeight);
    Conversation(*chat, viewport, contentHeight, W);
    JumpToLatest({x + W - 173, viewport.y + viewport.height - 39, 145, 34});
    Composer(*chat, {x + 11, composerTop, W - 22, composerHeight});
    Footer(x, W, H);
}

// Another account's draft, scroll and channel are not this one's.
void ChatScreen018::ForgetAccount() {
    chatDraftOwner018 = ui.app->AccountId();
    draft.clear();
    chatFollow = true;
    chatUnread = false;
    // With no channel remembered, the next `FollowMessages` takes the open one as new and also
    // resets the oldest id and the revision.
    visibleChannel.clear();
    chatScroll = {0, 0};
    ui.entry.EndChatTyping();
}

// Keeps the reader's place when the list changes: older messages loaded above keep the same message in view, new
// ones scroll to the end while the reader follows it and are announced otherwise.
void ChatScreen018::FollowMessages(const online::ChatClient& chat, const Rect& viewport, float contentHeight) {
    if (chat.Channel != visibleChannel) {
        visibleChannel = chat.Channel;
        // Zero switches off the comparison of oldest ids below, since ids of two channels say
        // nothing about each other's order. The revision of -1 then makes the list count as
        // changed.
        visibleFirst = 0;
        chatFollow = true;
        chatUnread = false;
        chatRevision = -1;
    }
    chatMax = std::max(0.0f, contentHeight - viewport.height);
    if (chat.Revision != chatRevision) {
        const int oldest = chat.Messages.empty() ? 0 : chat.Messages.front().id;
        // A smaller first id means older messages were put in front, so the offset grows by the
        // added height. If the content goes from 3000 to 5200, an offset of 400 becomes 2600 and
        // the same message stays in view. This is tested before following, as such a load is not
        // news at the end.
        if (visibleFirst > 0 && oldest > 0 && oldest < visibleFirst)
            chatScroll.y += std::max(0.0f, contentHeight - oldContentHeight);
        else if (chatFollow)
            chatScroll.y = chatMax;
        else
            chatUnread = true;
        visibleFirst = oldest;
        chatRevision = chat.Revision;
    }
    if (chat.Messages.empty()) {
        chatFollow = true;
        chatUnread = false;
        chatScroll = {0, 0};
    }
    // The wheel comes after the offset is corrected and may turn following on or off; only then is
    // a following list pinned to its end. The height is stored last because the next pass needs it
    // as the old one.
    ConversationWheel018(viewport, chatScroll, chatMax, chatFollow);
    if (chatFollow) chatScroll.y = chatMax;
    oldContentHeight = contentHeight;
}

void ChatScreen018::Conversation(online::ChatClient& chat, const Rect& viewport, float contentHeight, float W) {
    const float contentWidth = W - 48;
    // The offset before the scroll view runs, so that only movement by hand is judged afterwards.
    // With chatMax at 900, a drag to 880 stops following and one to 899.7 resumes it; an untouched
    // list keeps its setting.
    const float before = chatScroll.y;
    {
        const gui::ScrollScope scroll(viewport, chatScroll, {0, 0, contentWidth, contentHeight},
                                      {.horizontalBar = gui::BarMode::Never, .drag = true});
        // Offered only from 100 messages on. It occupies the top 38 units, above the first bubble
        // at 49.
        if (chat.HasOlder && chat.Messages.size() > 99 &&
            ui.kit.Action018({60, 0, contentWidth - 120, 38}, chat.LoadingOlder ? "Loading…" : "Load older messages",
                             {}, !chat.LoadingOlder)) {
            // If following stayed on, `FollowMessages` would pin the list to its end again and
            // take the reader away from the older messages.
            chatFollow = false;
            chat.Older();
        }
        if (chat.Messages.empty())
            ui.kit.Label({15, 55, contentWidth - 30, 90}, Locale020::T("Your conversation starts here. Say hello!"),
                         ui.kit.Label018(16, TextAlign::MiddleCenter));
        float top = 49;
        const auto messages = chat.Messages;  // a button may change the list mid-pass
        for (const auto& message : messages) top += Bubble(message, top, W, false) + 13;
    }
    // Scrolling by hand follows the end only when it reaches it.
    if (std::abs(chatScroll.y - before) > 0.5f) chatFollow = chatScroll.y >= chatMax - 0.5f;
}

void ChatScreen018::JumpToLatest(const Rect& jump) {
    // Unread messages take precedence over the plain jump, which is offered only when the list is
    // longer than its view.
    const char* label = chatUnread ? "New messages ↓" : (!chatFollow && chatMax > 0 ? "Latest ↓" : nullptr);
    if (!label || !ui.kit.Action018(jump, label)) return;
    chatFollow = true;
    chatUnread = false;
    chatScroll.y = chatMax;
}

void ChatScreen018::Composer(online::ChatClient& chat, const Rect& r) {
    draft = Composer018(ui, r, draft, 280, "message", chat.Busy, [this, client = &chat](std::string text) {
        // The draft is emptied only after success and only if it still equals the sent text, so a
        // failed message can be sent again and words typed meanwhile survive. The callback keeps
        // `this`, so the screen must outlive the request.
        client->Send(text, [this, text](bool ok) {
            if (!ok) return;
            if (draft == text) draft.clear();
            chatFollow = true;
            chatUnread = false;
        });
    });
}

void ChatScreen018::Header(float x, float W) {
    ui.kit.Heading018({x + 20, 28, W - 95, 48}, "Tallory Chat", 28);
    if (ui.kit.Action018({x + W - 62, 32, 43, 43}, "×")) ui.Close();
}

void ChatScreen018::Channels(float x, float W) {
    auto* chat = ui.app->Chat;
    // The 44 is two margins of 14 and two gaps of 8; at W = 620 each button is 192 wide.
    const float width = (W - 44) / 3;
    const bool world = chat->Channel == "world";
    if (ui.kit.Action018({x + 14, 87, width, 45}, "World", {}, true, world)) {
        chat->Select("world");
        // Set even when this channel is already open, so tapping its tab again returns to the
        // newest message.
        chatFollow = true;
    }
    if (ui.kit.Action018({x + 22 + width, 87, width, 45}, "Guild", {}, true, !world)) {
        // Without a guild the tab opens the guild screen and leaves the channel as it is.
        if (!chat->InGuild()) {
            ui.Open("Guild");
        } else {
            chat->Select("guild");
            chatFollow = true;
        }
    }
    const Rect privateButton{x + 30 + 2 * width, 87, width, 45};
    auto* community = ui.app->Find<online::CommunityClient>();
    if (ui.kit.Action018(privateButton, "Private") && community) community->Inbox();
    if (community && community->Unread > 0) ui.kit.UpgradeDot({privateButton.x + width - 14, 92, 12, 12});
}

void ChatScreen018::ChannelBand(float x, float W) {
    auto* chat = ui.app->Chat;
    ui.kit.FrameBand018({x + 11, 144, W - 22, 61});
    std::string label = Locale020::T("World · All Keepers");
    // `InGuild` is asked first because the name is read through the profile and its guild, which a
    // player without one lacks.
    if (chat->Channel == "guild")
        label = chat->InGuild() ? chat->Profile->guild->name : Locale020::T("Guild Chat");
    ui.kit.Label({x + 27, 144, W - 150, 61}, label, ui.kit.Label018(15, TextAlign::MiddleLeft));
    // The button opens the guild hub, or the guild directory for a player in none, and is named after it.
    if (ui.kit.Action018({x + W - 105, 156, 82, 35}, chat->InGuild() ? "Guild Info" : "Find a Guild")) {
        ui.Open("Guild");
        chat->RefreshGuild();
    }
}

// Runs twice per message in a pass, first for the height alone and then to draw. Whatever affects
// the height must be worked out before the `layoutOnly` return, or the measured list and the drawn
// one drift apart.
float ChatScreen018::Bubble(const protocol::ChatMessage& message, float top, float W, bool layoutOnly) {
    auto* chat = ui.app->Chat;
    auto* translation = ui.app->Find<online::ChatTranslationClient>();
    const float B = W - 105, textWidth = B - 24;
    gui::Style style = ui.kit.Label018(17, TextAlign::UpperLeft);
    style.wrap = true;
    const std::string shown =
        WrapChat(translation ? translation->Display(chat->Channel, message.id, message.body) : message.body, style,
                 textWidth);
    const float textHeight = gui::MeasureHeight(shown, style, textWidth);
    const bool inviteRow = HasInviteRow(message);
    // The 91 is 33 above the text, 9 below it and 49 for the button line. Text 24 high gives 115,
    // or 167 with an invitation; very short text is held at 107.
    const float height = std::max(107.0f, textHeight + 91) + (inviteRow ? kInviteRowHeight : 0);
    if (layoutOnly) return height;

    // Until the profile is loaded, every message is drawn as someone else's.
    const bool own = chat->Profile && message.player == chat->Profile->id;
    const float bubbleX = own ? 0 : 57;
    CommunicationAvatar018(ui, {own ? W - 93 : 0, top + 3, 43, 43}, message.player);
    ui.kit.ServicePanel018({bubbleX, top, B, height});
    const Rect nameRect{bubbleX + 12, top + 7, B - 80, 22};
    gui::Style nameStyle = ui.kit.Label018(14, TextAlign::MiddleLeft);
    nameStyle.bold = true;
    nameStyle.SetTextColor(own ? kThemeGold : kPeerInk);
    ui.kit.Label(nameRect, ui.kit.FitRealmLabel(message.name, B - 80, 14), nameStyle);
    // An invisible button over the name opens a private conversation; one's own name takes no tap.
    if (!own && gui::PushButton(nameRect, {}, gui::EmptyStyle()))
        if (auto* community = ui.app->Find<online::CommunityClient>()) community->OpenPrivate(message.player, message.name);
    ui.kit.Label({bubbleX + B - 66, top + 9, 56, 20}, LocalClock(message.created),
                 ui.kit.Label018(10, TextAlign::MiddleRight));
    ui.kit.Label({bubbleX + 12, top + 33, textWidth, textHeight}, shown, style);
    const float line = top + height - 49 - (inviteRow ? kInviteRowHeight : 0);
    // The original body is passed, not the text on display, so the client gets the same text
    // whether or not a translation is showing. For others' messages the button is narrower,
    // leaving a gap of 6 before Report.
    Translation018(ui, {bubbleX + 12, line, own ? B - 24 : B - 110, 42}, chat->Channel, message.id, message.body);
    if (!own && ui.kit.Action018({bubbleX + B - 92, line, 80, 42}, "Report"))
        ui.OpenSafety020(message.player, message.name, chat->Channel, message.id);
    if (inviteRow) {
        const Rect row{bubbleX + 12, top + height - 49, textWidth, 42};
        const char* label = message.inviteExpired ? "INVITATION EXPIRED" : "VIEW GUILD · JOIN / APPLY";
        if (ui.kit.Action018(row, label, {}, !message.inviteExpired)) OpenPublicGuild(ui, message.guildInvite);
    }
    return height;
}

void ChatScreen018::Footer(float x, float W, float H) {
    ui.kit.FrameBand018({x + 4, H - 66, W - 8, 61});
    if (ui.kit.Action018({x + 17, H - 55, 79, 39}, "Back")) ui.nav.Back();
    ui.kit.Label({x + 108, H - 57, W - 126, 42}, Locale020::T(ui.app->Chat->Status),
                 ui.kit.Label018(11, TextAlign::MiddleLeft));
}

}  // namespace ui
