/*
 * Runs both the regular polls and the player's orders through one coroutine, Sync. Act builds a
 * new order, while Update either picks up a stored one or polls, and the orders also pass through
 * the action gate. Succeeded takes over a good reply, and the Done guard inside Sync picks the
 * time of the next attempt whatever the outcome. The journal is keyed by account, and ResetAccount
 * clears the rest when the account changes.
 */
#include "online/sentinel/SentinelClient.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "core/GameService.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/raid/RaidClient.h"

#include <algorithm>

namespace online {

using protocol::SentinelOrder;
using protocol::SentinelReply;
using protocol::SentinelTraining;

namespace {

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }
double RealTime() { return engine::Time::RealSinceStart(); }

void Clean(std::optional<SentinelTraining>& job) {
    // Later code only tests whether a job is present, so an empty one has to go. A job with
    // quantity 0 and finish 0 would otherwise count as due on every check in JobsDue020.
    if (job && job->quantity <= 0) job.reset();
}

std::string OrderNotice(const SentinelOrder& order, const SentinelReply& reply) {
    if (order.path == "/sentinels/heal")
        return reply.healing ? "Healing has started at the infirmary." : "Healing complete. Your Sentinels are ready.";
    if (order.path == "/sentinels/speedup") return "Speedup applied.";
    return "Sentinel training order saved.";
}

}  // namespace

SentinelClient::SentinelClient() : SentinelClient(engine::StoredSettings::Shared()) {}

SentinelClient::SentinelClient(engine::StoredSettings& settings) : settings_(settings), journal_(kJournal, settings) {}

void SentinelClient::Awake() { app = GetComponent<GameHost>(); }

void SentinelClient::OnPause(bool paused) {
    if (!paused) next = 0;
}

double SentinelClient::Now() const { return serverClock.Read(RealTime()); }

std::string SentinelClient::PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

std::string SentinelClient::Countdown(const std::optional<SentinelTraining>& job, std::string (*duration)(double)) const {
    if (!job) return "";
    // Finish times are server times, so without an accepted server clock there is nothing to
    // compare them with.
    if (!serverClock.Ready) return "Verifying treatment time…";
    const double now = Now();
    if (job->finish > now) return duration(job->finish - now);
    // The time is up but the job is still in State, so only a reply can remove it. An empty Status
    // means the last exchange went well; otherwise the player is told to reconnect.
    return Status.empty() ? "Confirming completion…" : "Reconnect to confirm completion";
}

// Picks the wait until the earliest finish, kept between 1 and 6 seconds. Jobs ending in 3.5 and
// 20 seconds give 3.5, one that is 4 seconds overdue gives 1, and no jobs give 6.
double SentinelClient::PollDelay(const SentinelReply& reply, double now) {
    double delay = 6;
    if (reply.huts)
        for (const auto& hut : *reply.huts)
            if (hut.training) delay = std::min(delay, std::max(1.0, hut.training->finish - now));
    if (reply.healing) delay = std::min(delay, std::max(1.0, reply.healing->finish - now));
    return std::clamp(delay, 1.0, 6.0);
}

bool SentinelClient::JobsDue020() const {
    if (!serverClock.Ready || !State) return false;
    const double now = Now();
    if (State->healing && State->healing->finish <= now) return true;
    if (State->huts)
        for (const auto& hut : *State->huts)
            if (hut.training && hut.training->finish <= now) return true;
    return false;
}

void SentinelClient::ResetAccount() {
    // Stopping comes first, so a Sync still running for the old account cannot write its results
    // over the fields reset below.
    StopAllRoutines();
    actions.Reset();
    State.reset();
    bound = app->AccountId();
    serverClock.Invalidate();
    Busy = false;
    next = 0;
    Status.clear();
    LastOrderError.clear();
}

std::optional<SentinelOrder> SentinelClient::Stored() const {
    const auto text = journal_.Text(app->AccountId());
    if (!text || text->empty()) return std::nullopt;
    return base::TryFromJson<SentinelOrder>(*text);
}

void SentinelClient::Update() {
    if (!app) return;
    if (bound != app->AccountId()) ResetAccount();
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    // A stored order or a finished job makes the poll urgent; both are passed on as the due flag.
    const bool due = journal_.Text(app->AccountId()).has_value() || JobsDue020();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), due, next)) return;
    // Only a provisional time that keeps the next frames from starting another run; Done replaces
    // it when Sync ends.
    next = Unscaled() + static_cast<float>(kPollSpacing);
    if (auto order = Stored())
        StartRoutine(RunAction(Sync(std::move(order))));
    else
        StartRoutine(Poll());
}

base::Routine SentinelClient::Poll() { co_await Sync(std::nullopt); }

base::Routine SentinelClient::RunAction(base::Task<> order) {
    return actions.RunSignedIn(*app, Busy, std::move(order));
}

void SentinelClient::Act(const std::string& path, int hut, int quantity, const std::string& item) {
    if (!app || actions.Active) return;
    LastOrderError.clear();
    // There is one stored order per account, so a second would overwrite one the server may not
    // have answered. The new order is refused and the old one hurried along instead.
    if (journal_.Text(app->AccountId())) {
        app->Notice(std::string(kPrevious));
        next = 0;
        return;
    }
    SentinelOrder order{.quantity = quantity, .hut = hut, .nonce = base::NewGuid(), .path = path, .item = item};
    StartRoutine(RunAction(Sync(std::move(order))));
}

void SentinelClient::CleanJobs(SentinelReply& reply) {
    Clean(reply.training);
    Clean(reply.healing);
    if (reply.huts)
        for (auto& hut : *reply.huts) Clean(hut.training);
}

base::Task<> SentinelClient::Sync(std::optional<SentinelOrder> order) {
    struct Done {
        SentinelClient& client;
        // Runs at every exit from Sync, so no early return can leave Busy set. Only a state with a
        // ready clock and an empty Status earns the job-based delay; anything else waits
        // kFailureDelay.
        ~Done() {
            client.Busy = false;
            const bool fresh = client.State && client.serverClock.Ready && client.Status.empty();
            const double delay = fresh ? PollDelay(*client.State, client.Now()) : kFailureDelay;
            client.next = Unscaled() + static_cast<float>(delay);
        }
    } done{*this};
    Busy = true;
    // Taken before the first wait, so the journal entry stored and later cleared belongs to the
    // account that sent the order.
    const int account = app->AccountId();
    if (order) {
        // Leaving here stores nothing, so a new order that fails this step is gone and the player
        // has to give it again.
        if (!co_await PrepareSupplies(app)) {
            Status = LastOrderError = std::string(kWaitForSupplies);
            app->Notice(Status);
            co_return;
        }
        journal_.Store(account, base::ToJson(*order));
    }
    // Without an order this is a plain read; an order that carries no path is sent as training.
    const std::string path = !order ? "/sentinels" : order->path.empty() ? "/sentinels/train" : order->path;
    auto reply = co_await PostOrGet<SentinelReply>(path, order, kRules);
    // A stale reply changes neither State nor the journal, so a stored order stays there to be
    // sent again.
    if (reply.stale) co_return;
    if (reply.Succeeded(kRules)) {
        Succeeded(std::move(*reply.record), order, account);
        co_return;
    }
    Status = reply.FailureText(kInterrupted);
    // Both conditions are needed to forget the order. A failure without an error status, such as a
    // dropped connection, keeps it stored for another try.
    if (Journal::Judge(kJournal, reply.status, false, false) == JournalOutcome::Drop && reply.status >= 400)
        journal_.Clear(account);
    if (order) {
        LastOrderError = Status;
        app->Notice(Status);
    }
}

void SentinelClient::Succeeded(SentinelReply reply, const std::optional<SentinelOrder>& order, int account) {
    CleanJobs(reply);
    // A time below the earliest accepted one is ignored and the clock keeps its previous reading.
    if (reply.now >= MonotonicClock::kEarliest) serverClock.Accept(reply.now, RealTime());
    State = std::move(reply);
    Status.clear();
    if (!order) return;
    LastOrderError.clear();
    journal_.Clear(account);
    // Trained or healed sentinels change what the marches may take along.
    if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
    // Reads State because the reply itself was moved into it above.
    app->Notice(OrderNotice(*order, *State));
}

}  // namespace online
