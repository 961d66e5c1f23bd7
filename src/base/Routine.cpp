/*
 * Runs coroutines in slices: a wait that suspends records itself and the innermost frame in the
 * routine's shared state, and a later step polls that wait and resumes that frame once it has an
 * answer. Destroying the root frame ends a routine, and with it the nested tasks its frames hold.
 * Since resumed code may stop its own routine or change the set that is stepping it, the code
 * detaches handles and list entries before it runs or destroys anything.
 */
#include "base/Routine.h"

#include "base/Log.h"

#include <exception>

namespace base {
namespace routine_detail {

void LogEscapedException(std::exception_ptr error) {
    try {
        // Rethrown because the log reads the exception being handled, which needs a catch block.
        std::rethrow_exception(error);
    } catch (...) {
        Log::HandledException("in a routine");
    }
}

}  // namespace routine_detail

bool Wait::await_ready() {
    // Without a poll the wait is over at once, and the co_await gives the initial true.
    if (!poll) return true;
    if (!checkAtOnce) return false;
    // Tests whether there is an answer, not its value: a passed deadline answers false and also
    // ends the wait.
    if (const auto done = poll()) {
        result_ = *done;
        return true;
    }
    return false;
}

void Wait::Suspend(RoutineState& state, std::coroutine_handle<> waiting) {
    // Only a pointer is kept, so the Wait must live until the routine resumes; one made in the
    // co_await expression lives in the suspended frame.
    state.wait = this;
    state.leaf = waiting;
}

Routine Routine::promise_type::get_return_object() {
    state = std::make_shared<RoutineState>();
    state->root = std::coroutine_handle<promise_type>::from_promise(*this);
    return Routine(state);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Release();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Routine::Release() {
    // Emptied first, so a destructor that reaches this owner again finds nothing to release. The
    // local copy also keeps the state alive once the frame and its promise are gone.
    const auto state = std::move(state_);
    if (!state) return;
    if (state->running) {
        state->abandoned = true;  // the code that resumed it destroys it when it suspends
        return;
    }
    if (auto root = std::exchange(state->root, {})) root.destroy();
    state->finished = true;
}

bool Routine::Step(WaitPhase phase) { return StepState(state_, phase); }

bool Routine::StepState(const std::shared_ptr<RoutineState>& shared, WaitPhase phase) {
    // A copy, not a reference: it keeps the state alive while the routine may stop itself.
    const auto state = shared;  // NOLINT(performance-unnecessary-copy-initialization)
    // `running` also turns away a nested step of a routine that is in the middle of its own.
    if (!state || state->finished || state->running || !state->wait || state->wait->phase != phase) return false;
    Wait* wait = state->wait;
    std::optional<bool> done;
    try {
        done = wait->poll();
    } catch (...) {
        routine_detail::LogEscapedException(std::current_exception());
        // The frame is still suspended at its wait, so it can be destroyed here.
        if (auto root = std::exchange(state->root, {})) root.destroy();
        state->finished = true;
        return false;
    }
    if (!done) return false;
    wait->result_ = *done;
    // Wait and leaf are cleared before resuming, because the resumed code may set both anew at its
    // next wait; clearing them afterwards would lose that wait. The old Wait may be gone by then
    // too.
    state->wait = nullptr;
    state->running = true;
    std::exchange(state->leaf, {}).resume();
    state->running = false;
    if (state->abandoned) {
        if (auto root = std::exchange(state->root, {})) root.destroy();
        state->finished = true;
    }
    return true;
}

RoutineSet::Id RoutineSet::Add(Routine routine) {
    const Id id = nextId_++;
    // A routine that ended before its first wait isn't listed; stopping its id does nothing.
    if (!routine.Done()) entries_.push_back({id, std::move(routine)});
    return id;
}

void RoutineSet::Stop(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id != id) continue;
        Routine stopped = std::move(it->routine);
        entries_.erase(it);
        return;  // `stopped` is destroyed here, after the list is consistent again
    }
}

void RoutineSet::StopAll() {
    // Moved out first, so destructors that add or stop routines work on a list that isn't being
    // torn down.
    auto stopped = std::move(entries_);
    entries_.clear();
    stopped.clear();
}

void RoutineSet::Step(WaitPhase phase) {
    // Resumed routines may add or stop others and so move the entries; the copied states stay
    // valid, and newcomers wait for the next step.
    std::vector<std::pair<Id, std::shared_ptr<RoutineState>>> due;
    due.reserve(entries_.size());
    for (const auto& entry : entries_) due.emplace_back(entry.id, entry.routine.state_);
    for (const auto& [id, state] : due) {
        // A routine stopped by an earlier one in this step is no longer listed and stays as it is.
        bool listed = false;
        for (const auto& entry : entries_) listed = listed || entry.id == id;
        if (listed) Routine::StepState(state, phase);
    }
    // Keeps the ended routines until the loop is done, as their destructors may change the list.
    std::vector<Entry> ended;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->routine.Done()) {
            ended.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t RoutineSet::Count() const {
    std::size_t count = 0;
    // During a step, routines that have ended may still be listed.
    for (const auto& entry : entries_) count += entry.routine.Done() ? 0 : 1;
    return count;
}

}  // namespace base
