#include "online/polling/PlayerActionGate.h"

#include "engine/core/Waits.h"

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

}  // namespace online
