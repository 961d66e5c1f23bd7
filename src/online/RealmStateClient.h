#pragma once
// What every client that holds a state of the shared realm shares (the realm map, the world boss, the frontier and
// the legendary encounters): the state of the last reply with the unscaled time it came at, so that the server
// time runs on between replies, the busy flag and status line, the account the state belongs to, the action
// journal with its journaled send, and the replay of a report's battle.

#include "core/ArenaReply.h"
#include "core/GameService.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/Journal.h"
#include "online/Request.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace online {

// The requests of the realm clients; a 426 on any of them asks for a content check.
inline constexpr RequestRules kRealmRequests{.timeout = 20, .contentCheck = ContentCheck::OnEveryReply};

// Clears a flag at the end of a routine, also when it is stopped part-way.
struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

template <class Reply>
class RealmStateClient : public engine::Component {
public:
    static constexpr RequestRules kRules = kRealmRequests;

    std::optional<Reply> State;
    bool Busy = false;
    std::string Status;
    int bound = 0;
    float received = 0;

    // The server time: the reply's `now` run on by unscaled time; the game clock without a state.
    double Now() const {
        if (State) return State->now + (Unscaled() - received);
        return app && app->Game ? app->Game->Now : 0;
    }
    std::string PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

    void Awake() override { app = GetComponent<GameHost>(); }

protected:
    RealmStateClient(JournalRules rules, engine::StoredSettings& settings) : journal_(rules, settings) {}

    static float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

    // Whether a reply may replace the state: updates from the live channel and from replies can cross, and an
    // older one must not undo a newer one.
    bool Newer(const Reply& reply) const { return !State || reply.now >= State->now; }
    void TakeState(Reply reply) {
        State = std::move(reply);
        received = Unscaled();
    }

    // Forgets the state and stops every request of the account that was signed in.
    void ResetState(int account) {
        StopAllRoutines();
        State.reset();
        bound = account;
        Status.clear();
        Busy = false;
    }

    // Shows the text as the status line and as a notice.
    void Tell(std::string text) {
        Status = std::move(text);
        app->Notice(Status);
    }

    // Stores the action in the journal before it leaves, sends it, and settles the journal by the reply: kept for
    // an unchanged resend (same nonce) after a lost or stale reply or a kept status, dropped otherwise.
    template <class R, class Action>
    base::Task<ApiReply<R>> SendJournaled(std::string path, Action action, RequestRules rules) {
        const int account = app->AccountId();
        journal_.Store(account, base::ToJson(action));
        auto reply = co_await Post<R>(std::move(path), std::move(action), rules);
        if (app->AccountId() == account) journal_.Settle(account, reply.status, reply.Succeeded(rules), reply.stale);
        co_return reply;
    }

    // The interface's revision as the player asks for a march; -1 without an interface.
    int NavigationRevision() const { return app->UI ? app->UI->NavigationRevision() : -1; }
    // Opens the marches for a march asked for at `navigation`, unless the player has moved on since.
    void MarchStarted(int navigation) {
        if (app->UI) app->UI->MarchStarted(navigation);
    }

    // Hands a report's battle to the battle scene and starts it; false when the scene refuses it or is absent.
    bool PlayReport(const core::ArenaReply& report) {
        if (!app->Battle || !app->Battle->BeginArena(std::make_shared<const core::ArenaReply>(report))) return false;
        app->Battle->StartFight();
        return true;
    }

    GameHost* app = nullptr;
    Journal journal_;
};

}  // namespace online
