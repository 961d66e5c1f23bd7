#pragma once
// Lets a client run at most one player action against the server at a time: the action waits while the client's
// own poll runs, and is dropped when the situation it was asked in (the account, the gates) has passed.
//
//     StartRoutine(actions.RunSignedIn(*app, Busy, Capture(creature)));

#include "base/Routine.h"

#include <functional>

namespace online {

class GameHost;

class PlayerActionGate {
public:
    bool Active = false;
    int generation = 0;

    // Ends at once when an action holds the gate. Otherwise takes it, waits one frame at a time while `current`
    // and `polling` both hold, runs `action` when `current` still holds, and frees the gate, also when stopped
    // part-way; an action begun before a Reset leaves the gate alone.
    base::Routine Run(std::function<bool()> polling, std::function<bool()> current, base::Task<> action);
    // `Run` for the account signed in now: the action waits while `polling` is set and is dropped once that account
    // has signed out or another has signed in. `app` and `polling` outlive the routine.
    base::Routine RunSignedIn(const GameHost& app, const bool& polling, base::Task<> action);

    void Reset() {
        Active = false;
        ++generation;
    }
};

}  // namespace online
