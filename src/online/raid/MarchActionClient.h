#pragma once
// What the realm clients share that send one journaled march action at a time (frontier expeditions, legendary
// encounters): the poll of their state, a stored action sent before any new tap, the backup check of a chosen
// lodge, the supplies gate, the journal around the call (cleared on success and on a final refusal), the retry
// spacing after each send, and the replay of a report's battle. Which actions need supplies, how a reply is
// cleaned and what a success opens and announces are each client's own.

#include "base/Json.h"
#include "base/Routine.h"
#include "core/ArenaReply.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/Journal.h"
#include "online/RealmStateClient.h"
#include "online/Request.h"
#include "online/cloud/CloudProgress.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "online/raid/RaidClient.h"

#include <memory>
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
    const auto answer = std::make_shared<std::optional<bool>>();
    cloud->BeforeCommerce([answer](bool ready) { *answer = ready; });
    co_await engine::Until([answer] { return answer->has_value(); });
    co_return answer->value_or(false);
}

// A client's constants that the shared march routines read.
struct MarchActionRules {
    RequestRules request;
    RequestRules report;
    JournalRules journal;
    std::string_view pollGroup;
    std::string_view statePath;   // GET of the whole state
    std::string_view reportPath;  // a report's replay, the id appended
    std::string_view inProgress;
    std::string_view backupFirst;  // a chosen lodge not yet backed up
    std::string_view noSync;
    std::string_view connectionLost;
    std::string_view reportUnavailable;
    double pollSpacing = 0;
    double retrySpacing = 0;
};

template <class Action, class Reply>
class MarchActionClient : public engine::Component {
public:
    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<Reply> State;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    bool ActionBusy() const { return actions.Active; }
    std::string PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

    void Replay(int report) {
        if (!app || actions.Active) return;
        StartRoutine(RunAction(Report(report)));
    }

    void Awake() override { app = GetComponent<GameHost>(); }

    void Update() override {
        if (!app) return;
        if (app->AccountId() != bound) ResetAccount();
        if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
        const bool pending = journal_.Text(app->AccountId()).has_value();
        if (!polling020.Due(*app, rules_.pollGroup, State.has_value(), pending, next)) return;
        next = Unscaled() + static_cast<float>(rules_.pollSpacing);
        auto stored = journal_.Record<Action>(app->AccountId());
        if (stored && stored->path.empty()) {
            journal_.Clear(app->AccountId());
            stored.reset();
        }
        if (stored)
            StartRoutine(RunAction(Send(std::move(*stored), -1)));
        else
            StartRoutine(Refresh());
    }

protected:
    MarchActionClient(const MarchActionRules& rules, engine::StoredSettings& settings)
        : rules_(rules), journal_(rules.journal, settings) {}

    GameHost* app = nullptr;

    // Whether a new tap may go out: not while an action runs (the player is told), and not while a stored action
    // is unanswered; that one goes out instead and the tap is not sent.
    bool MayAct() {
        if (!app) return false;
        if (actions.Active) {
            app->Notice(std::string(rules_.inProgress));
            return false;
        }
        if (auto stored = journal_.Record<Action>(app->AccountId()); stored && !stored->path.empty()) {
            StartRoutine(RunAction(Send(std::move(*stored), -1)));
            return false;
        }
        return true;
    }

    // Sends a new action, remembering the interface's revision for the march's opening.
    void Dispatch(Action action) {
        StartRoutine(RunAction(Send(std::move(action), app->UI ? app->UI->NavigationRevision() : -1)));
    }

    virtual bool NeedsSupplies(const Action&) const { return true; }
    // After the state of an accepted action is taken and the marches refreshed.
    virtual void Accepted(const Action& action, int navigation) = 0;
    // Drops the entries of a reply that the pages cannot show.
    virtual void CleanReply(Reply&) const {}

private:
    MarchActionRules rules_;
    Journal journal_;

    static float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

    void ResetAccount() {
        StopAllRoutines();
        actions.Reset();
        State.reset();
        bound = app->AccountId();
        Status.clear();
        Busy = false;
        next = 0;
    }

    base::Routine RunAction(base::Task<> work) { return actions.RunSignedIn(*app, Busy, std::move(work)); }

    base::Routine Refresh() {
        const ClearOnExit done{Busy};
        Busy = true;
        auto reply = co_await Call(std::string(rules_.statePath), std::nullopt, nullptr);
        if (reply) State = std::move(*reply);
    }

    // Fails with the status text and a notice.
    void Refuse(std::string_view text) {
        Status = std::string(text);
        app->Notice(Status);
    }

    base::Task<> Send(Action action, int navigation) {
        struct Done {
            MarchActionClient& client;
            ~Done() {
                client.Busy = false;
                client.next = Unscaled() + static_cast<float>(client.rules_.retrySpacing);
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
                    Refuse(rules_.backupFirst);
                    co_return;
                }
            }
        }
        if (NeedsSupplies(action)) {
            const bool ready = co_await PrepareSupplies(app);
            if (gone()) co_return;
            if (!ready) {
                Refuse(rules_.noSync);
                co_return;
            }
        }
        journal_.Store(account, base::ToJson(action));
        long code = 0;
        auto reply = co_await Call(action.path, action, &code);
        if (reply) {
            State = std::move(*reply);
            journal_.Clear(account);
            if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
            Accepted(action, navigation);
            co_return;
        }
        if (code >= 400 && code < 500 && code != 408 && code != 426 && code != 429 && app->AccountId() == account)
            journal_.Clear(account);
    }

    base::Task<std::optional<Reply>> Call(std::string path, std::optional<Action> body, long* code) {
        auto reply = co_await PostOrGet<Reply>(path, std::move(body), rules_.request);
        if (reply.stale) co_return std::nullopt;
        if (code) *code = reply.status;
        if (reply.Succeeded(rules_.request)) {
            Status.clear();
            CleanReply(*reply.record);
            co_return std::move(reply.record);
        }
        Refuse(reply.FailureText(rules_.connectionLost));
        co_return std::nullopt;
    }

    base::Task<> Report(int id) {
        const ClearOnExit done{Busy};
        Busy = true;
        const int account = app->AccountId();
        auto reply = co_await Get<core::ArenaReply>(std::string(rules_.reportPath) + std::to_string(id), rules_.report);
        if (app->AccountId() != account) co_return;
        const bool playable = reply.Succeeded(rules_.report) && !reply.record->cancelled && app->Battle &&
                              app->Battle->BeginArena(std::make_shared<const core::ArenaReply>(*reply.record));
        if (playable) {
            app->Battle->StartFight();
            co_return;
        }
        Refuse(rules_.reportUnavailable);
    }
};

}  // namespace online
