#pragma once
// What the realm clients share that send one journaled march action at a time (frontier expeditions, legendary
// encounters), over the realm state they hold: the poll of their state, a stored action sent before any new tap,
// the backup check of a chosen lodge, the supplies gate, the retry spacing after each send, and the texts of a
// failed send or replay. Which actions need supplies, how a reply is cleaned and what a success opens and
// announces are each client's own.

#include "base/Json.h"
#include "base/Routine.h"
#include "engine/core/Time.h"
#include "online/Answers.h"
#include "online/GameHost.h"
#include "online/RealmStateClient.h"
#include "online/Request.h"
#include "online/cloud/CloudProgress.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "online/raid/RaidClient.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class StoredSettings;
}

namespace online {

// Waits for the backup check of a chosen lodge; a root without cloud progress has nothing to check.
inline base::Task<bool> SettlementBackedUp(GameHost* app) {
    auto* cloud = app->Find<CloudProgress>();
    if (!cloud) co_return true;
    co_return co_await AwaitAnswer([cloud](Answer answer) { cloud->BeforeCommerce(std::move(answer)); });
}

// A client's constants that the shared march routines read.
struct MarchActionRules {
    RequestRules request = kRealmRequests;
    RequestRules report;
    JournalRules journal;
    std::string_view pollGroup;
    std::string_view statePath;   // GET of the whole state
    std::string_view reportPath;  // a report's replay, the id appended
    std::string_view inProgress;
    std::string_view backupFirst;  // a chosen lodge not yet backed up
    std::string_view noSync = "Your squad could not sync. Retry when connected.";
    std::string_view connectionLost;
    std::string_view reportUnavailable = "This report is unavailable. Refresh and try again.";
    double pollSpacing = 0;
    double retrySpacing = 4;
};

template <class Action, class Reply>
class MarchActionClient : public RealmStateClient<Reply> {
    using Base = RealmStateClient<Reply>;

public:
    using Base::Busy;
    using Base::State;
    using Base::Status;

    float next = 0;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    bool ActionBusy() const { return actions.Active; }

    void Replay(int report) {
        if (!app || actions.Active) return;
        this->StartRoutine(RunAction(Report(report)));
    }

    void Update() override {
        if (!app) return;
        if (app->AccountId() != this->bound) ResetAccount();
        if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
        const bool pending = journal_.Text(app->AccountId()).has_value();
        if (!polling020.Due(*app, rules_.pollGroup, State.has_value(), pending, next)) return;
        next = Base::Unscaled() + static_cast<float>(rules_.pollSpacing);
        auto stored = journal_.template Record<Action>(app->AccountId());
        if (stored && stored->path.empty()) {
            journal_.Clear(app->AccountId());
            stored.reset();
        }
        if (stored)
            this->StartRoutine(RunAction(Send(std::move(*stored), -1)));
        else
            this->StartRoutine(Refresh());
    }

protected:
    MarchActionClient(const MarchActionRules& rules, engine::StoredSettings& settings)
        : Base(rules.journal, settings), rules_(rules) {}

    using Base::app;
    using Base::journal_;

    // Whether a new tap may go out: not while an action runs (the player is told), and not while a stored action
    // is unanswered; that one goes out instead and the tap is not sent.
    bool MayAct() {
        if (!app) return false;
        if (actions.Active) {
            app->Notice(std::string(rules_.inProgress));
            return false;
        }
        if (auto stored = journal_.template Record<Action>(app->AccountId()); stored && !stored->path.empty()) {
            this->StartRoutine(RunAction(Send(std::move(*stored), -1)));
            return false;
        }
        return true;
    }

    // Sends a new action, remembering the interface's revision for the march's opening.
    void Dispatch(Action action) {
        this->StartRoutine(RunAction(Send(std::move(action), Base::NavigationRevision())));
    }

    virtual bool NeedsSupplies(const Action&) const { return true; }
    // After the state of an accepted action is taken and the marches refreshed.
    virtual void Accepted(const Action& action, int navigation) = 0;
    // Drops the entries of a reply that the pages cannot show.
    virtual void CleanReply(Reply&) const {}

private:
    MarchActionRules rules_;

    void ResetAccount() {
        Base::ResetState(app->AccountId());
        actions.Reset();
        next = 0;
    }

    base::Routine RunAction(base::Task<> work) { return actions.RunSignedIn(*app, Busy, std::move(work)); }

    base::Routine Refresh() {
        const ClearOnExit done{Busy};
        Busy = true;
        if (auto state = Take(co_await Get<Reply>(std::string(rules_.statePath), rules_.request)))
            Base::TakeState(std::move(*state));
    }

    base::Task<> Send(Action action, int navigation) {
        struct Done {
            MarchActionClient& client;
            ~Done() {
                client.Busy = false;
                client.next = Base::Unscaled() + static_cast<float>(client.rules_.retrySpacing);
            }
        } done{*this};
        Busy = true;
        const int account = app->AccountId();
        const auto gone = [this, account] { return app->AccountId() != account || !app->LoggedIn(); };
        if constexpr (requires { action.lodgeTeam; }) {
            if (!action.lodgeTeam.empty()) {
                const bool saved = co_await SettlementBackedUp(app);
                if (gone()) co_return;
                if (!saved) {
                    Base::Tell(std::string(rules_.backupFirst));
                    co_return;
                }
            }
        }
        if (NeedsSupplies(action)) {
            const bool ready = co_await PrepareSupplies(app);
            if (gone()) co_return;
            if (!ready) {
                Base::Tell(std::string(rules_.noSync));
                co_return;
            }
        }
        const std::string path = action.path;
        auto state = Take(co_await Base::template SendJournaled<Reply>(path, action, rules_.request));
        if (!state) co_return;
        Base::TakeState(std::move(*state));
        if (auto* raids = app->template Find<RaidClient>()) raids->Refresh();
        Accepted(action, navigation);
    }

    // The cleaned state of a current reply that succeeded; a failure tells the reply's error or the lost
    // connection.
    std::optional<Reply> Take(ApiReply<Reply> reply) {
        if (reply.stale) return std::nullopt;
        if (reply.Succeeded(rules_.request)) {
            Status.clear();
            CleanReply(*reply.record);
            return std::move(reply.record);
        }
        Base::Tell(reply.FailureText(rules_.connectionLost));
        return std::nullopt;
    }

    base::Task<> Report(int id) {
        const ClearOnExit done{Busy};
        Busy = true;
        const int account = app->AccountId();
        auto reply = co_await Get<core::ArenaReply>(std::string(rules_.reportPath) + std::to_string(id), rules_.report);
        if (app->AccountId() != account) co_return;
        if (reply.Succeeded(rules_.report) && !reply.record->cancelled && Base::PlayReport(*reply.record)) co_return;
        Base::Tell(std::string(rules_.reportUnavailable));
    }
};

}  // namespace online
