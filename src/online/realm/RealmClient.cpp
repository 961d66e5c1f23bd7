/*
 * Exchanges realm state with the server and carries one player action at a time. Act journals a
 * request with a fresh nonce before sending it; RefreshRoutine later resends whatever is still
 * journaled, or else polls. Both go through Call, which settles the journal, keeps the wait after
 * a 429 and hands good replies to AcceptLive, where live updates can enter as well. AcceptLive
 * also merges guild aid into the local buildings. Hunt first gets the supplies confirmed through
 * the raid client and then ends in Act, with Busy and HuntPreparing guarding against overlap.
 */
#include "online/realm/RealmClient.h"

#include "base/Crypto.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/RaidClient.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace online {

using protocol::RealmJob;
using protocol::RealmPending;
using protocol::RealmReply;
using protocol::RealmRequest;

namespace {

// These two paths also identify a hunt afterwards: HuntPending compares the journaled path with
// them, and Call uses them to decide whether a march has started.
constexpr std::string_view kRally = "/world/rally";
constexpr std::string_view kJoinRally = "/world/join-rally";
constexpr double kAidShare = 0.3;

}  // namespace

RealmClient::RealmClient() : RealmClient(engine::StoredSettings::Shared()) {}

RealmClient::RealmClient(engine::StoredSettings& settings) : RealmStateClient(kJournal, settings) {
    Status = std::string(kConnecting);
}

int RealmClient::RetryIn() const {
    // The wait is whole seconds from the reply's frame; rounding in the sum must not add one more.
    constexpr double kRoundingSlack = 1e-6;
    // A wait until 100 read at 40 gives 59.999999, which rounds up to 60. Once the time has passed
    // the result is 0, which callers take as free to send.
    return static_cast<int>(std::ceil(std::max(0.0, actionRetryAt - engine::Time::Unscaled() - kRoundingSlack)));
}

// An unreadable entry looks the same as no entry here. Code that must tell them apart asks the
// journal for its text, as Act does.
std::optional<RealmPending> RealmClient::Pending() const {
    if (!app) return std::nullopt;
    const auto text = journal_.Text(app->AccountId());
    if (!text) return std::nullopt;
    return base::TryFromJson<RealmPending>(*text);
}

bool RealmClient::HuntPending() const {
    if (HuntPreparing) return true;
    const auto pending = Pending();
    return pending && (pending->path == kRally || pending->path == kJoinRally);
}

int RealmClient::HelpAvailable() const {
    if (!State || !State->guild || !app) return 0;
    const auto& guild = *State->guild;
    const double now = Now();
    // A job stops counting once 30% of its duration has been saved: one of 1000 seconds qualifies
    // while less than 300 are saved. Saved time also brings its end forward, so the job must still
    // be running at finish - saved.
    return static_cast<int>(std::count_if(guild.aid.begin(), guild.aid.end(), [&](const RealmJob& job) {
        return job.player != app->AccountId() && !job.helped && job.saved < kAidShare * job.duration &&
               now < job.finish - job.saved && job.helpers < guild.aidLimit;
    }));
}

void RealmClient::ResetAccount(int account) {
    bound = account;
    State.reset();
    ActionStatus.clear();
    nextSync = 0;
    actionRetryAt = 0;
}

// Without server ownership the poll always runs, because it is also what reports the construction
// jobs. Otherwise it is needed for a first state, for a journaled action to resend, or when the
// live channel is not healthy.
bool RealmClient::PollWanted() const {
    const auto* community = app->Find<CommunityClient>();
    return !app->Game->ServerOwned020() || !State || journal_.Text(app->AccountId()) || !community ||
           !community->LiveHealthy();
}

void RealmClient::Update() {
    if (!app || app->TestMode()) return;
    if (!app->Chat || !app->Chat->AccountReady() || !app->LoggedIn()) {
        State.reset();
        // A zero binding sends the next sign-in through ResetAccount, even for the same account.
        bound = 0;
        return;
    }
    if (app->AccountId() != bound) ResetAccount(app->AccountId());
    if (Busy) return;
    if (Unscaled() >= nextSync && PollWanted()) Refresh();
}

void RealmClient::Refresh() {
    if (!app || Busy || !app->Chat || !app->Chat->AccountReady()) return;
    StartRoutine(RefreshRoutine());
}

// Taking the smaller value means a refresh due in 30 seconds moves to 1, while one already due is
// not pushed back. A running 429 wait still holds, since RefreshRoutine checks it separately.
void RealmClient::Dirty() { nextSync = std::min(nextSync, Unscaled() + 1); }

RealmRequest RealmClient::SyncRequest() const {
    const auto& state = *app->Game->S;
    RealmRequest request;
    if (state.buildings.size() > core::Building::Manor) request.manor = state.buildings[core::Building::Manor].level;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const auto& building = state.buildings[i];
        // A target of zero or less means that nothing is being built. The loop index is sent as
        // the building number, so skipped entries must not shift it.
        if (building.target <= 0) continue;
        request.jobs.push_back(RealmJob{.id = building.jobId.value_or(""),
                                        .building = static_cast<int>(i),
                                        .target = building.target,
                                        .finish = building.finish + building.helpSeconds,
                                        .duration = building.duration});
    }
    return request;
}

base::Routine RealmClient::RefreshRoutine() {
    const ClearOnExit done{Busy};
    Busy = true;
    const std::string page = app->UI ? app->UI->Page() : "";
    const bool map = page == "World" || page == "Guild activities";
    // Set before the request, so a failure also waits for the next interval: 15 seconds on the two
    // map pages, 45 elsewhere.
    nextSync = Unscaled() + static_cast<float>(map ? kMapPoll : kIdlePoll);
    // The first load is a plain read and comes before the wait check, so the realm can be shown
    // even while actions are held back by a 429.
    if (!State) {
        co_await Call("/world", std::nullopt, false, -1);
        if (!State) co_return;
    }
    if (RetryIn() > 0) {
        Status = "Realm loaded. Queued changes can retry in " + std::to_string(RetryIn()) + "s.";
        co_return;
    }
    // The journaled request goes out with its original nonce, and its reply brings the realm state
    // too, so no separate poll follows.
    if (const auto pending = Pending(); pending && !pending->path.empty()) {
        co_await Call(pending->path, pending->request, true, -1);
        co_return;
    }
    // An entry that cannot be read or names no path can never be sent; left in place it would refuse every
    // new action for good.
    journal_.Clear(app->AccountId());
    if (app->Game->ServerOwned020())
        co_await Call("/world", std::nullopt, false, -1);
    else
        co_await Call("/world/sync", SyncRequest(), false, -1);
}

base::Task<> RealmClient::Call(std::string path, std::optional<RealmRequest> body, bool mutation, int navigation) {
    Status = "Connecting…";
    // Remembered before the await, so the journal entry settled afterwards belongs to the account
    // that sent the request.
    const int account = app->AccountId();
    // The view query is added only to the URL. The bare path is kept for the comparison with the
    // rally paths below.
    const std::string url = path + (app->UI ? app->UI->RealmQuery() : std::string());
    auto reply = co_await PostOrGet<RealmReply>(url, std::move(body), kRules);
    // A stale reply leaves a journaled action in place, to be sent again by a later refresh.
    if (reply.stale) co_return;
    if (reply.Succeeded(kRules)) {
        if (mutation) journal_.Clear(account);
        const std::string notice = reply.record->notice;
        AcceptLive(reply.record);
        if (!mutation) co_return;
        ActionStatus = notice.empty() ? "Action complete." : notice;
        app->Notice(ActionStatus);
        if (path == kRally || path == kJoinRally) MarchStarted(navigation);
        co_return;
    }
    // A 4xx answer shows that the server is reachable, so the realm stays online if a state is
    // loaded. Other failures count as offline.
    Online = reply.status >= 400 && reply.status < 500 && State.has_value();
    Status = reply.FailureText(kUnavailable);
    if (reply.status == 429) {
        // A wait of 0 in the reply becomes 1 second, and the longest is one day; a 429 without a
        // readable body waits 60.
        const int wait = reply.record ? std::clamp(reply.record->retryAfter, 1, 86400) : 60;
        actionRetryAt = engine::Time::Unscaled() + wait;
        // The larger value is kept, so a poll already planned for later is not pulled forward by a
        // short wait.
        nextSync = std::max(nextSync, static_cast<float>(actionRetryAt));
        Status += " Retry in " + std::to_string(RetryIn()) + "s.";
    }
    // A refused action will never be taken: the next refresh comes soon and shows the realm as it stands.
    if (mutation && journal_.Settle(account, reply.status, false, false) == JournalOutcome::Drop)
        nextSync = Unscaled() + 1;
    if (mutation) {
        ActionStatus = Status;
        app->Notice(ActionStatus);
    }
}

void RealmClient::Act(const std::string& path, std::optional<RealmRequest> request, int navigation) {
    if (!app) return;
    if (Busy || !app->Chat || !app->Chat->AccountReady()) {
        app->Notice(std::string(kSyncing));
        return;
    }
    if (RetryIn() > 0) {
        app->Notice("Please wait " + std::to_string(RetryIn()) + "s before another realm action.");
        return;
    }
    // Tests the raw text, so an unreadable entry blocks as well until Refresh clears it. The new
    // action is dropped, not queued; the player has to tap again.
    if (journal_.Text(app->AccountId())) {
        app->Notice(std::string(kPreviousAction));
        Refresh();
        return;
    }
    ActionStatus.clear();
    RealmRequest body = request.value_or(RealmRequest{});
    // Replaces whatever nonce the caller passed. The body is journaled with it before sending, so
    // a repeat after a lost reply is recognisably the same action.
    body.nonce = base::NewGuid();
    journal_.Store(app->AccountId(), base::ToJson(RealmPending{.path = path, .request = body}));
    if (navigation < 0) navigation = NavigationRevision();
    // Raised before the routine starts, so a second Act is refused even if the first has not begun
    // to run.
    Busy = true;
    StartRoutine(ActionRoutine(path, std::move(body), navigation));
}

base::Routine RealmClient::ActionRoutine(std::string path, RealmRequest request, int navigation) {
    const ClearOnExit done{Busy};
    Busy = true;
    co_await Call(std::move(path), std::move(request), true, navigation);
}

void RealmClient::AcceptLive(const std::optional<RealmReply>& reply) {
    if (!reply || !app || reply->self != app->AccountId()) return;
    if (!Newer(*reply)) return;
    TakeState(*reply);
    Online = true;
    Status = reply->notice.empty() ? std::string(kLive) : reply->notice;
    ++Revision;
    if (!app->Game) return;
    auto& service = *app->Game;
    auto& buildings = service.S->buildings;
    std::vector<std::string> notices;
    bool changed = false;
    for (const auto& job : reply->jobs) {
        // Matched by job id, not by building number, so a late reply about a finished upgrade
        // cannot shorten the next one in the same building.
        const auto building = std::find_if(buildings.begin(), buildings.end(), [&](const core::BuildingState& b) {
            return b.target > 0 && b.jobId && *b.jobId == job.id;
        });
        if (building == buildings.end()) continue;
        // Must be built before ApplyBuildingJob, which overwrites the helpSeconds that this text
        // is measured against.
        const std::string notice = GuildAidNotice018(&job, building->helpSeconds);
        bool helped = false;
        // The call stands left of the || so that it runs for every job; the other way round, the
        // first change would skip the rest.
        changed = ApplyBuildingJob(*building, job, helped) || changed;
        if (helped && !notice.empty()) notices.push_back(notice);
    }
    const bool restored = service.RecoverCompletedBuildings(&reply->completedBuildings);
    std::string joined;
    for (const auto& notice : notices) joined += (joined.empty() ? "" : "\n") + notice;
    if (changed) {
        service.Advance(0);
        // With aid alone, one Touch carrying the notices is enough. When levels were restored as
        // well, control falls through, so Touch still happens once, after the world has been
        // rebuilt.
        if (!restored) {
            service.Touch(joined);
            return;
        }
    }
    if (!restored) return;
    if (app->World) app->World->Rebuild(true);
    service.Touch(joined.empty() ? std::string(kRestored) : joined);
    // Restored levels may have changed the manor, which SyncRequest reports, so the next sync is
    // brought forward.
    Dirty();
}

// Merges so that help never shrinks and the finish never moves later, which makes an old or
// repeated reply harmless. With 100 seconds already helped, a finish of 5000 and 250 saved give
// help 250 and an end of 4750; a late reply with 50 saved changes nothing. Help is capped at the
// building's duration, and helped ignores gains of up to 0.001 seconds.
bool RealmClient::ApplyBuildingJob(core::BuildingState& building, const RealmJob& job, bool& helped) {
    const double old = building.helpSeconds;
    const double help = std::max(old, std::min(building.duration, job.saved));
    helped = help > old + 0.001;
    bool changed = false;
    const double end = job.finish - job.saved;
    if (building.finish > end) {
        building.finish = end;
        changed = true;
    }
    if (help != old) changed = true;
    building.helpSeconds = help;
    return changed;
}

std::string RealmClient::GuildAidNotice018(const RealmJob* job, double previous) {
    if (!job || job->saved <= previous + 0.001) return "";
    std::vector<std::string> names;
    for (const auto& event : job->aidEvents) {
        // Events whose running total was already covered are skipped. With 60 seconds known and
        // totals of 60 and 120, only the second helper is named; if 120 are saved in all, the text
        // reports the 60 new ones. Up to three different names are listed.
        if (event.seconds <= 0 || event.total <= previous + 0.001) continue;
        const std::string name = event.name.empty() ? "Guildmate" : event.name;
        if (std::find(names.begin(), names.end(), name) == names.end() && names.size() < 3) names.push_back(name);
    }
    std::string who;
    for (const auto& name : names) who += (who.empty() ? "" : ", ") + name;
    if (who.empty()) who = "Your guild";
    return who + " helped — " + core::GameService::DurationText(job->saved - previous) + " saved.";
}

void RealmClient::Hunt(int tier, int rally) {
    if (!app) return;
    if (HuntPending()) {
        app->Notice(std::string(kPreparing));
        return;
    }
    StartRoutine(PrepareHunt(tier, rally));
}

base::Routine RealmClient::PrepareHunt(int tier, int rally) {
    const ClearOnExit done{HuntPreparing};
    HuntPreparing = true;
    // Lodge, interface revision and account are taken before the first await, so the hunt uses
    // what was selected at the tap.
    const int slot = app->Game->ActivityFormation();
    const int navigation = NavigationRevision();
    const int account = app->AccountId();
    ActionStatus = "Preparing your five-creature squad…";
    app->Notice(ActionStatus);
    // One deadline covers both waits. If the first wait and the supplies sync take 10 of the 25
    // seconds, the second wait gets 15.
    const float deadline = Unscaled() + static_cast<float>(kHuntDeadline);
    auto* raids = app->Find<RaidClient>();
    const auto left = [deadline] { return std::max(0.0, static_cast<double>(deadline - Unscaled())); };
    co_await engine::Until([this, raids] { return !Busy && !(raids && raids->Busy); }, left());
    // Tested after the first wait and again after the supplies sync, so that a hunt is not
    // continued for an account that has changed or signed out.
    const auto gone = [this, account] { return app->AccountId() != account || !app->LoggedIn(); };
    if (gone()) co_return;
    if (Busy || (raids && raids->Busy)) {
        ActionStatus = "Squad sync is still busy. Please try again.";
        app->Notice(ActionStatus);
        co_return;
    }
    const bool ready = co_await PrepareSupplies(app);
    if (gone()) co_return;
    if (!ready) {
        ActionStatus = raids ? raids->Status : std::string();
        app->Notice(ActionStatus);
        co_return;
    }
    // A realm poll may have started during the supplies sync, and Act turns requests away while
    // Busy is set.
    co_await engine::Until([this] { return !Busy; }, left());
    if (Busy) {
        ActionStatus = "Realm sync is still busy. Please try again.";
        app->Notice(ActionStatus);
        co_return;
    }
    // HuntPreparing is still raised while Act journals the request, so HuntPending shows no gap
    // between preparing and pending in which a second hunt could start.
    Act(std::string(rally > 0 ? kJoinRally : kRally), RealmRequest{.rally = rally, .tier = tier, .slot = slot},
        navigation);
}

}  // namespace online
