/*
 * Update decides when a request starts. Refresh and Act both lead to Run, which asks its gates,
 * sends a receipt or a plain read, and hands an accepted reply to Succeeded. Busy and the action
 * gate keep requests from overlapping, while next and refreshQueued settle when the following one
 * may start. A receipt stays in the stored settings under its account's key, so a later Run can
 * pick it up after a failure or a restart. When the account changes, Update drops what is held in
 * memory before it asks for anything new.
 */
#include "online/commerce/CommerceClient.h"

#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/Time.h"
#include "core/Balance.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/event/HalloweenClient019.h"

#include <algorithm>
#include <memory>

namespace online {

using protocol::CommerceAction;
using protocol::CommercePending;
using protocol::CommerceReply;

namespace {

constexpr std::string_view kCommercePath = "/commerce";

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

// Empty without a chat client. Run compares the value from before and after its request to notice
// a changed session.
std::string TokenOf(const GameHost* app) { return app && app->Chat ? app->Chat->token : std::string(); }

// The answers on which a refused receipt is given up. A 500 or a lost connection is not among
// them, because the action may still have been carried out.
bool Dropped(long status) { return status == 400 || status == 403 || status == 404 || status == 409; }

std::string NoticeFor(std::string_view path) {
    if (path == "/commerce/research") return "Research started.";
    if (path == "/commerce/voyage") return "Your airship is on its way.";
    return "Your supplies have been updated.";
}

// Runs `ended` however the request routine ends: finished, refused at a gate or stopped part-way.
struct OnEnd {
    std::function<void()> ended;
    ~OnEnd() { ended(); }
};

}  // namespace

CommerceClient::CommerceClient(engine::StoredSettings& settings) : settings_(settings) {}

void CommerceClient::Awake() { app = GetComponent<GameHost>(); }

std::string CommerceClient::Key() const {
    return std::string(kKeyPrefix) + std::to_string(app ? app->AccountId() : 0);
}

bool CommerceClient::ReceiptStored() const { return settings_.HasKey(Key()); }

// A stored receipt counts as busy even when no request is running, for example after a restart.
bool CommerceClient::ActionBusy() const { return actions.Active || ReceiptStored(); }

double CommerceClient::Now() const { return serverClock.Read(base::MonotonicSeconds()); }

// Passing 0 as time leaves only the server's ready flag to decide, since a finish above 0 can
// never have been reached at 0.
bool CommerceClient::HasReadyAirshipCargo(const std::optional<protocol::AirshipReply>& airship, double time) {
    if (!airship) return false;
    const auto voyages = airship->Voyages();
    return std::any_of(voyages.begin(), voyages.end(),
                       [&](const auto& v) { return v.ready || (v.finish > 0 && time >= v.finish); });
}

bool CommerceClient::AirshipCargoReady() const {
    const std::optional<protocol::AirshipReply> none;
    if (HasReadyAirshipCargo(State ? State->airship : none, serverClock.Ready ? Now() : 0)) return true;
    const auto* game = app ? app->Game.get() : nullptr;
    // The settlement's own voyage is measured by the game's clock, not the server clock used
    // above.
    return game && game->S && game->S->voyageFinish > 0 && game->S->voyageFinish <= game->Now;
}

bool CommerceClient::ResearchDue020() const {
    if (!serverClock.Ready || !State || !State->research || !State->research->job) return false;
    const auto& job = *State->research->job;
    return !job.node.empty() && job.finish <= Now();
}

float CommerceClient::ResearchPollDelay(const std::optional<CommerceReply>& reply, double time) {
    if (!reply || !reply->research || !reply->research->job || reply->research->job->node.empty()) return kPollSeconds;
    // Waits until the research finishes, held between 1 and 30 seconds: 12 seconds left gives 12,
    // 500 left gives 30, and a finish already past gives 1.
    return static_cast<float>(std::min(30.0, std::max(1.0, reply->research->job->finish - time)));
}

void CommerceClient::Refresh() {
    // Test mode makes no server traffic: it has no sign-in to send, so a request could only be refused, and the
    // state a review seeds stays as it was.
    if (!app || app->TestMode() || !app->LoggedIn()) return;
    if (Busy || actions.Active) {
        // The request is remembered rather than lost: Ended sees the flag and sets next to 0.
        refreshQueued = true;
        return;
    }
    refreshQueued = false;
    StartRoutine(Request(std::nullopt));
}

void CommerceClient::Act(const std::string& kind, CommerceAction action) {
    // Nor is a receipt stored in test mode that no server will ever settle.
    if (!app || app->TestMode() || actions.Active) return;
    // There is one receipt slot for each account. Writing a new action over an unsettled one would
    // lose its nonce, so the new action is turned away, not queued.
    if (ReceiptStored()) {
        Refresh();
        app->Notice(std::string(kCheckingReceipt));
        return;
    }
    action.nonce = base::NewGuid();
    CommercePending receipt{.path = std::string(kCommercePath) + "/" + kind, .data = std::move(action)};
    settings_.SetString(Key(), base::ToJson(receipt));
    // Must come before the routine starts: if the app died after sending, nothing would be left to
    // retry with.
    settings_.Save();
    StartRoutine(actions.RunSignedIn(*app, Busy, Run(std::move(receipt))));
}

base::Routine CommerceClient::Request(std::optional<CommercePending> receipt) { co_await Run(std::move(receipt)); }

base::Task<bool> CommerceClient::Ask(const std::function<void(Answer)>& gate) {
    if (!gate) co_return true;
    // Shared with the callback, which may answer at once, frames later or after this routine has
    // been stopped. Until it answers, Run waits here with Busy set.
    auto answer = std::make_shared<std::optional<bool>>();
    gate([answer](bool go) { *answer = go; });
    while (!*answer) co_await engine::NextFrame();
    co_return **answer;
}

base::Task<> CommerceClient::Run(std::optional<CommercePending> receipt) {
    Busy = true;
    FormationPreparing = receipt && receipt->path == "/commerce/voyage";
    const OnEnd end{[this] { Ended(); }};
    // Taken before the first wait, so the reply can be checked against the account and session
    // that asked for it.
    const int account = app->AccountId();
    const std::string token = TokenOf(app);
    const std::string key = Key();

    // Asked until a first reply has been accepted, and again after an account change, which clears
    // State.
    if (!State && !co_await Ask(beforeFirstRequest)) {
        Status = std::string(kBackupRefused);
        co_return;
    }
    // A plain refresh turns into a resend when a receipt is waiting, so polling also settles
    // interrupted actions.
    if (!receipt && settings_.HasKey(key)) {
        receipt = base::TryFromJson<CommercePending>(settings_.GetString(key));
        // An unreadable receipt is kept, not deleted, so ActionBusy stays true and nothing is
        // sent.
        if (!receipt || receipt->path.empty() || receipt->data.nonce.empty()) {
            Status = std::string(kReceiptUnreadable);
            co_return;
        }
    }
    // Worked out again because the receipt may only now have come from the settings.
    FormationPreparing = receipt && receipt->path == "/commerce/voyage";
    if (receipt && (receipt->path == "/commerce/research" || receipt->path == "/commerce/voyage") &&
        !co_await Ask(prepareSupplies)) {
        Status = std::string(kSuppliesNotSynced);
        co_return;
    }

    const auto reply = receipt ? co_await Post<CommerceReply>(receipt->path, receipt->data, kRules)
                               : co_await Get<CommerceReply>(std::string(kCommercePath), kRules);
    // A reply for another account or session changes nothing here, and its receipt stays stored.
    if (reply.stale || app->AccountId() != account || TokenOf(app) != token) co_return;

    const bool accepted = reply.record && reply.record->ok && reply.exchanged;
    if (accepted) {
        Succeeded(*reply.record, receipt);
        co_return;
    }
    // Needs a readable refusal as well as a listed code: a 409 with ok false deletes the receipt,
    // while a 409 without a record keeps it.
    if (receipt && reply.record && !reply.record->ok && Dropped(reply.status)) {
        settings_.DeleteKey(key);
        settings_.Save();
    }
    // Read after the deletion above, so the text promises a saved receipt only while one exists.
    Status = reply.FailureText(settings_.HasKey(key) ? kNoConnection : kNoConnectionNoReceipt);
    if (receipt) app->Notice(Status);
}

void CommerceClient::Succeeded(const CommerceReply& reply, const std::optional<CommercePending>& sent) {
    // The first accepted reply backs up the game before its values are changed below. A failed
    // backup is reported but does not stop the rest.
    if (!State && app->Saves && app->Game) {
        try {
            app->Saves->Backup(*app->Game);
        } catch (const std::exception& failure) {
            app->ReportSaveFailure(failure);
        }
    }
    State = reply;
    State->tallory.reset();  // the settlement sync has taken it
    // Wrenna's stars are bought through the store, so the seasonal event reads them afresh.
    if (auto* event = app->Find<HalloweenClient019>()) event->RefreshSoon();
    if (reply.now >= MonotonicClock::kEarliest) serverClock.Accept(reply.now, base::MonotonicSeconds());
    if (const auto game = app->Game) {
        game->CommerceManaged = true;
        game->EntitledBuilders = reply.builders;
        game->EntitledTeams = reply.teams;
        // A reply without research resets the bonuses, so those of an earlier reply do not linger.
        game->Research = reply.research ? reply.research->bonuses : core::ResearchBonuses{};
    }
    Status.clear();
    if (sent) {
        settings_.DeleteKey(Key());
        settings_.Save();
        app->Notice(NoticeFor(sent->path));
        if (afterAction) afterAction(sent->path);
    }
    if (const auto game = app->Game) {
        auto& wallet = game->S->wallet;
        const auto moon = static_cast<std::size_t>(core::Resource::Gems);
        // Makes the wallet agree with State again, which also keeps MoonMovedElsewhere from asking
        // once more.
        if (wallet.size() > moon) wallet[moon] = reply.moon;
    }
    app->Save();
}

void CommerceClient::Ended() {
    Busy = false;
    FormationPreparing = false;
    if (refreshQueued) {
        next = 0;
        return;
    }
    // An empty Status means the last request went through. After a failure, or without a server
    // clock, the retry delay applies.
    const float delay = Status.empty() && serverClock.Ready ? ResearchPollDelay(State, Now()) : kRetrySeconds;
    next = Unscaled() + delay;
}

void CommerceClient::Update() {
    if (!app) return;
    if (app->AccountId() != bound) {
        // Comes before the resets, which then overwrite whatever Ended sets as the routines stop.
        // The old account's receipt stays under its own key.
        StopAllRoutines();
        actions.Reset();
        State.reset();
        askedForMoon = -1;
        bound = app->AccountId();
        Busy = FormationPreparing = refreshQueued = false;
        serverClock.Invalidate();
        Status.clear();
        next = 0;
    }
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    if (MoonMovedElsewhere()) {
        Refresh();
        return;
    }
    const bool pending = ReceiptStored() || ResearchDue020();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), pending, next)) return;
    // Holds only until the request ends, when Ended sets the real delay.
    next = Unscaled() + kPollSeconds;
    Refresh();
}

bool CommerceClient::MoonMovedElsewhere() {
    const auto game = app->Game;
    const auto moon = static_cast<std::size_t>(core::Resource::Gems);
    if (!State || !game || !game->S || game->S->wallet.size() <= moon) return false;
    const int held = game->S->wallet[moon];
    // With 50 in State and 70 in the wallet it asks once and remembers 70. Only a different
    // balance, say 75, makes it ask again, even if the reply still says 50.
    if (held == State->moon || held == askedForMoon) return false;
    askedForMoon = held;
    return true;
}

void CommerceClient::OnPause(bool paused) {
    if (!paused) next = 0;
}

}  // namespace online
