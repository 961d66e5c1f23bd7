// The account client's guild calls: the player's guild (details, create, leave, the leader's administration) and
// the directory (search, preview by invitation code, join, sharing the invitation).
#include "base/Crypto.h"
#include "base/ScopedFlag.h"
#include "base/Utf8.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"

#include <fmt/format.h>

namespace online {

using protocol::ChatReply;
using protocol::ChatRequest;

namespace {

// Used by GuildAction when the action went through but the reply marks the membership as still
// pending.
constexpr std::string_view kJoinPending = "Join request sent. Your guild leader can approve it.";
// The count assumed after ClearGuildDiscovery, until a details or share reply brings the server's
// own number.
constexpr int kDailyShares = 5;

}  // namespace

void ChatClient::ClearGuildDetails() {
    detailsOwner = 0;
    detailsGuild = 0;
    Members.clear();
    JoinRequests.clear();
    Bulletin.clear();
}

// Forgets only whose details are loaded and leaves the lists alone. A caller that also wants the
// lists gone clears them itself, as the realm move does, or uses ClearGuildDetails.
void ChatClient::InvalidateGuildDetails() {
    detailsOwner = 0;
    detailsGuild = 0;
}

void ChatClient::RefreshGuild() {
    if (!SignedIn() || Busy || LoadingGuild) return;
    StartRoutine(LoadGuild());
}

// Replaces all guild details from one reply. A missing reply leaves the earlier details standing.
base::Routine ChatClient::LoadGuild() {
    const base::ScopedFlag loading{LoadingGuild};
    const int started = generation;
    const auto reply = co_await Request("/guild/details", std::nullopt);
    // The realm move raises generation, so a reply requested before it is dropped here instead of
    // filling the new realm's lists with the old guild.
    if (!reply || generation != started) co_return;
    Members = reply->members;
    JoinRequests = reply->requests;
    Bulletin = reply->bulletin.value_or("");
    SharesRemaining = reply->sharesRemaining;
    ShareResets = reply->shareResets;
    if (reply->profile) Profile = *reply->profile;
    // Both ids fall back to 0 when the reply has no profile, and the guild id also when the
    // profile has no guild, so the details then count as belonging to no one.
    detailsOwner = reply->profile ? reply->profile->id : 0;
    detailsGuild = reply->profile && reply->profile->guild ? reply->profile->guild->id : 0;
}

// The operation becomes part of the request path, so nothing but the two known words gets through.
// The value travels as both name and code.
void ChatClient::Guild(std::string operation, std::string value) {
    if (Busy || !SignedIn()) return;
    if (operation != "create" && operation != "leave") return;
    StartRoutine(GuildAction("/guild/" + operation, {.name = value, .code = value}));
}

// The inner block ends before the reload on purpose: RefreshGuild returns at once while Busy is
// set, so the flag has to drop first.
base::Routine ChatClient::GuildAction(std::string path, ChatRequest body) {
    {
        const base::ScopedFlag busy{Busy};
        const auto reply = co_await Request(path, body);
        // Only a carried-out action with the new profile changes the guild; a refusal shows its text.
        if (reply && reply->ok && reply->profile) {
            Profile = *reply->profile;
            StoreSession();
            Select(InGuild() ? "guild" : "world");
            if (reply->pending) Status = kJoinPending;
        } else if (reply) {
            Status = reply->error.empty() ? "The guild could not be changed." : reply->error;
        }
    }
    nextPoll = 0;
    if (InGuild()) {
        RefreshGuild();
    } else {
        Members.clear();
        Bulletin.clear();
    }
}

// The new rank is not written into Members here. The list changes through the reload, which starts
// only if Busy is clear by the time the callback runs.
void ChatClient::SetGuildRank(int player, int rank) {
    if (Busy) return;
    StartRoutine(EditProfile("/guild/rank", {.player = player, .rank = rank}, [this](bool ok) {
        if (ok) RefreshGuild();
    }));
}

void ChatClient::DecideGuildRequest(int player, bool accept) {
    if (Busy) return;
    StartRoutine(EditProfile("/guild/request", {.player = player, .accept = accept}, [this](bool ok) {
        if (ok) RefreshGuild();
    }));
}

void ChatClient::SaveGuildSettings(ChatRequest settings, Done done) {
    if (Busy) return;
    // Copies just the seven editable settings, so a player, rank, code or nonce left in the
    // caller's request is not sent along.
    const ChatRequest body{.name = settings.name,
                           .body = settings.body,
                           .tag = settings.tag,
                           .language = settings.language,
                           .badge = settings.badge,
                           .minimum = settings.minimum,
                           .approval = settings.approval};
    StartRoutine(EditProfile("/guild/settings", body, std::move(done)));
}

// ---- The directory ----

void ChatClient::ClearGuildDiscovery() {
    // Raising the revision makes a preview still in flight drop its reply, which would otherwise
    // bring PublicGuild back after this clear.
    ++previewRevision;
    Guilds.clear();
    PublicGuild.reset();
    GuildHasMore = false;
    shareNonce.clear();
    GuildNotice.clear();
    DirectoryStatus.clear();
    GuildSearch.clear();
    ShareResets = 0;
    SharesRemaining = kDailyShares;
}

void ChatClient::BrowseGuilds(std::string term, bool more) {
    if (!SignedIn() || DirectoryBusy) return;
    StartRoutine(Browse(more, std::move(term)));
}

// Runs a new search or appends the next page. For a next page the term is ignored and the stored
// GuildSearch is used again, so the pages cannot mix two searches.
base::Routine ChatClient::Browse(bool more, std::string term) {
    DirectoryStatus = "Finding guilds…";
    const base::ScopedFlag busy{DirectoryBusy};
    const std::string startToken = token;
    std::size_t offset = 0;
    if (more) {
        // The number of guilds already listed is the offset: with 20 loaded, the request asks from
        // offset 20 and the reply is appended behind them.
        offset = Guilds.size();
    } else {
        Guilds.clear();
        GuildHasMore = false;
        GuildSearch = std::string(base::utf8::Trim(term));
    }
    const auto reply = co_await Request(fmt::format("/guild/browse?q={}&offset={}", EscapeQuery(GuildSearch), offset),
                                        std::nullopt);
    if (token != startToken) co_return;
    // After a failed next page the list and GuildHasMore are unchanged, so asking again repeats
    // the same offset. After a failed new search the list stays empty.
    if (!reply) {
        DirectoryStatus = Status;
        co_return;
    }
    if (more)
        Guilds.insert(Guilds.end(), reply->guilds.begin(), reply->guilds.end());
    else
        Guilds = reply->guilds;
    GuildHasMore = reply->hasMore;
    DirectoryStatus = Guilds.empty() ? "No guilds found. Try a name, tag or invitation code."
                                     : "Ranked by combined tallory power · 200 members maximum";
}

void ChatClient::PreviewGuild(std::string code) {
    if (!SignedIn()) return;
    StartRoutine(Preview(std::move(code)));
}

// No busy flag holds previews back, so several can be in flight and the revision picks the last.
// If the first took number 4 and a second raises it to 5, the first finds 4 != 5 and leaves the
// screen to the second.
base::Routine ChatClient::Preview(std::string code) {
    PublicGuild.reset();
    DirectoryStatus = "Opening guild invitation…";
    const int number = ++previewRevision;
    const std::string startToken = token;
    const auto reply = co_await Request("/guild/preview?code=" + EscapeQuery(code), std::nullopt);
    if (token != startToken || number != previewRevision) co_return;
    if (reply) {
        PublicGuild = reply->publicGuild;
        DirectoryStatus.clear();
    } else {
        PublicGuild.reset();
        DirectoryStatus = Status;
    }
}

void ChatClient::JoinPublicGuild() {
    if (Busy || !PublicGuild) return;
    StartRoutine(Join(PublicGuild->invite));
}

// Takes the invitation by value, because PublicGuild can be replaced or reset by another preview
// while the request is out.
base::Routine ChatClient::Join(std::string invite) {
    {
        const base::ScopedFlag busy{Busy};
        const std::string startToken = token;
        DirectoryStatus = "Sending your request…";
        const auto reply = co_await Request("/guild/join", ChatRequest{.code = invite});
        if (token != startToken) co_return;
        if (!reply || !reply->ok || !reply->profile) {
            DirectoryStatus = reply && !reply->error.empty() ? reply->error : Status;
        } else {
            Profile = *reply->profile;
            StoreSession();
            // The player may have opened another guild meanwhile, so the pending mark is set only
            // if the preview still shows the invitation that was sent.
            if (PublicGuild && PublicGuild->invite == invite) PublicGuild->pending = reply->pending;
            // When the join took effect at once, the preview takes the member count from the new
            // profile, so that it includes the player.
            if (InGuild() && PublicGuild && PublicGuild->id == Profile->guild->id)
                PublicGuild->size = Profile->guild->size;
            DirectoryStatus =
                reply->pending ? "Application sent. The guild leader will review it." : "Welcome to your new guild!";
            nextPoll = 0;
        }
    }
    // Placed after the block for the same reason as in GuildAction: the reload needs Busy to be
    // clear.
    if (InGuild()) RefreshGuild();
}

void ChatClient::ShareGuildInvite() {
    if (Busy || !InGuild() || Profile->guild->owner != Profile->id) return;
    // A nonce kept from an unanswered share is used again only for the same guild and the same
    // leader; a change of either makes a new one.
    if (shareNonce.empty() || shareGuild != Profile->guild->id || sharePlayer != Profile->id) {
        shareNonce = base::NewGuid();
        shareGuild = Profile->guild->id;
        sharePlayer = Profile->id;
    }
    StartRoutine(Share(shareNonce));
}

base::Routine ChatClient::Share(std::string nonce) {
    const base::ScopedFlag busy{Busy};
    const std::string startToken = token;
    const auto reply = co_await Request("/guild/share", ChatRequest{.nonce = nonce});
    // A reply for a session that has ended belongs to nobody; the sign-out has already cleared the share.
    if (token != startToken) co_return;
    if (!reply || !reply->ok) {
        // The nonce stays, so that a retry after a lost reply is not counted twice.
        GuildNotice = !reply ? Status : !reply->error.empty() ? reply->error : "The invitation could not be shared.";
        // An explicit refusal is a final answer, so the next tap starts a new share with a new
        // nonce. Without a reply the outcome is unknown and the nonce has to stay.
        if (reply && !reply->ok) shareNonce.clear();
        co_return;
    }
    SharesRemaining = reply->sharesRemaining;
    ShareResets = reply->shareResets;
    shareNonce.clear();
    GuildNotice = fmt::format("Invitation shared to world chat. {} of 5 shares left today.", SharesRemaining);
    nextPoll = 0;
    if (app) app->Notice(GuildNotice);
}

}  // namespace online
