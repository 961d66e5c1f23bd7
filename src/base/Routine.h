#pragma once
// Routines: coroutines that a component owns and the frame loop resumes.
//
// A `Routine` runs at once up to its first wait, so a flag it sets before waiting is set before its caller goes
// on. It takes its arguments by value (a reference parameter would dangle after the first wait). It waits on a
// `Wait`, which the engine builds (next frame, game seconds, end of frame, a condition with a deadline, a reply),
// or on a nested `Task<T>`, which runs when awaited and hands back its value or its exception.
//
// Stopping a routine destroys its frames, innermost first, so clean-up lives in destructors (`ScopedFlag`, a
// request's handle, a gate's token). A routine that is stopped while it runs (it stopped itself, or its owner)
// is destroyed as soon as it suspends or ends. An exception that leaves a routine is logged as an exception and
// ends that routine alone.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace base {

// When a wait is looked at: after the components' step, or once everything of the frame is drawn.
enum class WaitPhase { Update, EndOfFrame };

// One thing a routine waits for. `poll` answers none while the routine keeps waiting, else the value of the
// `co_await` (true: what was awaited happened; false: its deadline passed first). With `checkAtOnce` the poll is
// asked before suspending, so a wait that is already over does not cost a frame.
struct Wait {
    Wait(WaitPhase when, std::function<std::optional<bool>()> answer, bool atOnce = false)
        : phase(when), poll(std::move(answer)), checkAtOnce(atOnce) {}

    WaitPhase phase = WaitPhase::Update;
    std::function<std::optional<bool>()> poll;
    bool checkAtOnce = false;

    bool await_ready();
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiting);
    bool await_resume() const { return result_; }

private:
    friend class Routine;
    void Suspend(struct RoutineState& state, std::coroutine_handle<> waiting);
    bool result_ = true;
};

// The shared state of one routine and all the tasks it awaits: what it waits for and which frame to resume.
struct RoutineState {
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    Wait* wait = nullptr;
    bool running = false;
    bool abandoned = false;
    bool finished = false;
};

namespace routine_detail {

struct PromiseBase {
    std::shared_ptr<RoutineState> state;
};

void LogEscapedException(std::exception_ptr error);

}  // namespace routine_detail

template <class Promise>
void Wait::await_suspend(std::coroutine_handle<Promise> waiting) {
    Suspend(*waiting.promise().state, waiting);
}

// The owner of one top-level routine. Move-only; destroying it stops the routine.
class [[nodiscard]] Routine {
public:
    struct promise_type : routine_detail::PromiseBase {
        Routine get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state->finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { routine_detail::LogEscapedException(std::current_exception()); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : state_(std::move(other.state_)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

    // True once the routine has ended (or was never started).
    bool Done() const { return !state_ || state_->finished; }
    // Looks at the routine's wait in `phase` and resumes it when the wait is over. Returns true when it resumed.
    bool Step(WaitPhase phase);
    // Stops the routine: destroys it now, or as soon as it suspends when it is running.
    void Stop() { Release(); }

private:
    friend class RoutineSet;
    explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    static bool StepState(const std::shared_ptr<RoutineState>& state, WaitPhase phase);
    void Release();
    std::shared_ptr<RoutineState> state_;
};

// A nested routine that hands back a value. It starts when awaited and resumes its awaiter when it ends; an
// exception inside it comes out of the `co_await`. Destroying it (with the routine awaiting it) destroys it.
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            if (auto next = self.promise().continuation) return next;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct PromiseValue : routine_detail::PromiseBase {
        std::variant<std::monostate, T, std::exception_ptr> result;
        template <class U>
        void return_value(U&& value) {
            result.template emplace<1>(std::forward<U>(value));
        }
    };
    struct PromiseVoid : routine_detail::PromiseBase {
        std::variant<std::monostate, std::monostate, std::exception_ptr> result;
        void return_void() { result.template emplace<1>(); }
    };

    struct promise_type : std::conditional_t<std::is_void_v<T>, PromiseVoid, PromiseValue> {
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() { this->result.template emplace<2>(std::current_exception()); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
        handle_.promise().state = awaiting.promise().state;
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() {
        auto& result = handle_.promise().result;
        if (result.index() == 2) std::rethrow_exception(std::get<2>(result));
        if constexpr (!std::is_void_v<T>) return std::move(std::get<1>(result));
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// The routines of one owner, stepped in the order they were started. Stopping them all from inside one of them,
// or from another's step, is safe: running ones are destroyed when they suspend.
class RoutineSet {
public:
    using Id = std::uint64_t;

    Id Add(Routine routine);
    void Stop(Id id);
    void StopAll();
    // Steps every routine that was there when the call began, then forgets the ones that ended.
    void Step(WaitPhase phase);
    // Routines that have not ended.
    std::size_t Count() const;

private:
    struct Entry {
        Id id;
        Routine routine;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace base
