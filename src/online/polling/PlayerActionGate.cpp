#include "online/polling/PlayerActionGate.h"

#include "engine/core/Waits.h"
#include "online/GameHost.h"

namespace online {

namespace {

// Frees the gate when the action's routine ends or is stopped, unless the gate was reset meanwhile.
struct GateHold {
    PlayerActionGate& gate;
    int generation;
    ~GateHold() {
        if (gate.generation == generation) gate.Active = false;
    }
};

}  // namespace

base::Routine PlayerActionGate::Run(std::function<bool()> polling, std::function<bool()> current, base::Task<> action) {
    if (Active) co_return;
    Active = true;
    const GateHold hold{*this, generation};
    while (current() && polling()) co_await engine::NextFrame();
    if (current()) co_await std::move(action);
}

base::Routine PlayerActionGate::RunSignedIn(const GameHost& app, const bool& polling, base::Task<> action) {
    const int account = app.AccountId();
    return Run([&polling] { return polling; }, [&app, account] { return app.AccountId() == account && app.LoggedIn(); },
               std::move(action));
}

}  // namespace online
