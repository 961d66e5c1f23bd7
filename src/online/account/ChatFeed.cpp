// The account client's chat feed: channel switch, the poll schedule, the merge of full, delta and older-page
// replies into one ordered list, older pages and sending.
#include "base/Crypto.h"
#include "base/ScopedFlag.h"
#include "base/Utf8.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"

#include <algorithm>
#include <fmt/format.h>

namespace online {

using protocol::ChatReply;
using protocol::ChatRequest;

namespace {

// Keeps one list of messages, ordered by id, in step with the server. ChatSchedule runs each frame
// and starts a Poll when one is due; polls and older pages both end in Merge, which updates the
// list and raises Revision when it changes. Select and Forget raise `generation`, and a routine
// that sees another number after its await drops its reply. Sending does not touch the list but
// makes the next poll due at once.
constexpr std::string_view kChatPage = "Chat";
constexpr float kOpenInterval = 2.5f;
constexpr float kClosedInterval = 12;
constexpr float kFullRefresh = 60;
constexpr std::size_t kPageSize = 100;

}  // namespace

// Ignores an unknown channel, the current one, and the guild channel for a player without a guild.
// A real switch empties the list and raises `generation`, so a reply for the old channel cannot
// land in the new one.
void ChatClient::Select(std::string channel) {
    if (channel == "guild" && !InGuild()) return;
    if (channel != "world" && channel != "guild") return;
    if (channel == Channel) return;
    Channel = std::move(channel);
    sendRefusal.clear();
    ++generation;
    Messages.clear();
    nextPoll = 0;
    HasOlder = true;
    ++Revision;
}

// Empties the list but keeps the channel, and makes a poll due at once to fill it again.
void ChatClient::RefreshAfterSafety020() {
    Messages.clear();
    nextPoll = 0;
    ++Revision;
}

void ChatClient::ChatSchedule() {
    const bool chatOpen = OpenPage() == kChatPage;
    // Only the step from closed to open makes a poll due; doing it on each open frame would defeat
    // the interval. If the client is busy then, the zero stays and the poll starts at the first
    // free frame.
    if (chatOpen && !wasChatOpen020) nextPoll = 0;
    wasChatOpen020 = chatOpen;
    if (!AccountReady() || polling || Busy) return;
    const auto now = static_cast<float>(Now());
    if (now < nextPoll) return;
    // With the page closed, a poll at 100 sets the next to 112. If the page opens at 103, it polls
    // right then and again at 105.5.
    nextPoll = now + (chatOpen ? kOpenInterval : kClosedInterval);
    StartRoutine(Poll());
}

base::Routine ChatClient::Poll() {
    const base::ScopedFlag busy{polling};
    const int started = generation;
    // True for the first poll, as the mark starts at 0, and again once 60 has passed since the
    // last full one was merged.
    const bool full = static_cast<float>(Now()) >= nextRecentRefresh;
    std::string path = "/messages?channel=" + EscapeQuery(Channel);
    // A delta asks for what follows the newest known id: with 40, 41 and 42 in the list it sends
    // after=42, and with an empty list after=0. This relies on the ascending order that Merge
    // keeps.
    if (!full)
        path += fmt::format("&delta=1&after={}&scope={}", Messages.empty() ? 0 : Messages.back().id,
                            EscapeQuery(messageScope));
    const auto reply = co_await Request(path, std::nullopt);
    if (!reply || generation != started) co_return;
    if (reply->profile) {
        Profile = *reply->profile;
        VerifiedAccount = true;
    }
    Merge(*reply, false);
    // Moved only after a merged reply, so a failed or dropped full poll is tried again as a full
    // one.
    if (full) nextRecentRefresh = static_cast<float>(Now()) + kFullRefresh;
}

void ChatClient::Merge(const ChatReply& reply, bool olderPage) {
    bool changed = false;
    // A new epoch, an explicit reset or another non-empty scope means the held messages no longer
    // belong with the reply, so they go before anything is added. An empty scope says nothing and
    // keeps the old one.
    if (reply.chatEpoch != chatEpoch || reply.resetMessages ||
        (!reply.messageScope.empty() && reply.messageScope != messageScope)) {
        Messages.clear();
        HasOlder = true;
        chatEpoch = reply.chatEpoch;
        ++Revision;
    }
    if (!reply.messageScope.empty()) messageScope = reply.messageScope;
    const auto& incoming = reply.messages;
    // An empty full reply means the channel has no messages. An empty delta just means nothing
    // new, and an empty older page means there is nothing further back, so neither clears the
    // list.
    if (!reply.delta && !olderPage && incoming.empty() && !Messages.empty()) {
        Messages.clear();
        changed = true;
    }
    if (reply.messageCutoff > 0) {
        // With a cutoff of 500, a message created at 499 is removed and one at 500 stays.
        const auto removed = std::erase_if(Messages, [&](const auto& m) { return m.created < reply.messageCutoff; });
        changed = changed || removed > 0;
    }
    for (const auto& message : incoming) {
        // Replies can overlap, so a known id is updated in place rather than added twice.
        const auto known = std::find_if(Messages.begin(), Messages.end(), [&](const auto& m) { return m.id == message.id; });
        if (known == Messages.end()) {
            Messages.push_back(message);
            changed = true;
            continue;
        }
        if (known->body != message.body || known->name != message.name || known->guildInvite != message.guildInvite ||
            known->inviteExpired != message.inviteExpired) {
            known->body = message.body;
            known->name = message.name;
            known->guildInvite = message.guildInvite;
            known->guildName = message.guildName;
            known->inviteExpired = message.inviteExpired;
            changed = true;
        }
    }
    // Older pages are appended above and reach the front only through this sort. Poll reads the
    // last id and OlderRoutine the first, so both depend on it.
    std::stable_sort(Messages.begin(), Messages.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    if (changed) ++Revision;
    // A full page of 100 suggests more behind it, while 99 ends the history. A plain delta is
    // skipped, because its size says nothing about older messages.
    if (olderPage || !reply.delta || reply.resetMessages) HasOlder = incoming.size() == kPageSize;
}

void ChatClient::Older() {
    // The check for an empty list also protects OlderRoutine, which reads the first message's id.
    if (LoadingOlder || Messages.empty() || !HasOlder) return;
    StartRoutine(OlderRoutine());
}

base::Routine ChatClient::OlderRoutine() {
    const base::ScopedFlag loading{LoadingOlder};
    const int started = generation;
    const auto reply =
        co_await Request(fmt::format("/messages?channel={}&before={}", EscapeQuery(Channel), Messages.front().id),
                         std::nullopt);
    if (reply && generation == started) Merge(*reply, true);
}

void ChatClient::Send(std::string body, Done done) {
    // A view into `body`, copied into the request before this function returns. "  hi  " is sent
    // as "hi", and a line of blanks is refused through done(false).
    const std::string_view text = base::utf8::Trim(body);
    if (Busy || !SignedIn() || text.empty()) {
        if (done) done(false);
        return;
    }
    StartRoutine(SendRoutine({.channel = Channel, .body = std::string(text), .nonce = base::NewGuid()}, std::move(done)));
}

base::Routine ChatClient::SendRoutine(ChatRequest request, Done done) {
    bool sent = false;
    {
        const base::ScopedFlag busy{Busy};
        // Cleared before the request, or a successful reply would show the previous line's refusal
        // again.
        sendRefusal.clear();
        const auto reply = co_await Request("/messages", request);
        sent = reply && reply->ok;
        // Covers a refusal inside a successful exchange, where Request has set the connected text.
        // Keeping the reason in both places lets it survive the polls that follow.
        if (reply && !reply->ok && !reply->error.empty()) Status = sendRefusal = reply->error;
    }
    // The sent line is not added here; the poll made due by this brings it into the list.
    nextPoll = 0;
    if (done) done(sent);
}

}  // namespace online
