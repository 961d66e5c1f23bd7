#pragma once
// What the realm clients that hold a state of the shared realm share (the realm map, the world boss, the march
// actions): the state of the last reply with the unscaled time it came at, so that the server time runs on between
// replies, the busy flag and status line, the account the state belongs to, and the action journal.

#include "core/GameService.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Journal.h"

#include <optional>
#include <string>

namespace online {

// Clears a flag at the end of a routine, also when it is stopped part-way.
struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

template <class Reply>
class RealmStateClient : public engine::Component {
public:
    std::optional<Reply> State;
    bool Busy = false;
    std::string Status;
    int bound = 0;
    float received = 0;

    // The server time: the reply's `now` run on by unscaled time; the game clock without a state.
    double Now() const {
        if (State) return State->now + (static_cast<float>(engine::Time::Unscaled()) - received);
        return app && app->Game ? app->Game->Now : 0;
    }
    std::string PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

    void Awake() override { app = GetComponent<GameHost>(); }

protected:
    RealmStateClient(JournalRules rules, engine::StoredSettings& settings) : journal_(rules, settings) {}

    GameHost* app = nullptr;
    Journal journal_;
};

}  // namespace online
