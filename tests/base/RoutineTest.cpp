/*
 * Drives coroutines by hand and checks when they run, suspend, stop and fail. A test opens a Gate,
 * then calls Step on a RoutineSet for one phase; a routine waiting in that phase polls the gate
 * and goes on if it is open. Flags, counters and trace vectors passed by reference show what the
 * coroutine frames did, and LogCapture collects what reaches the log. The routines keep references
 * to these locals, so the tests declare them before the set, which is then destroyed first.
 */
#include "base/Log.h"
#include "base/Routine.h"
#include "base/ScopedFlag.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace base {
namespace {

// A wait that a test opens by hand, standing in for the engine's frame waits.
struct Gate {
    bool open = false;
    bool result = true;
    Wait operator()(WaitPhase phase = WaitPhase::Update) {
        // A returned value ends the wait, while nullopt keeps it pending. The lambda holds this,
        // so a gate must stay in place for as long as a wait on it may be polled.
        return Wait(phase, [this]() -> std::optional<bool> {
            if (!open) return std::nullopt;
            // Closing again makes one opening release one wait: of two routines on the same gate,
            // the first polled goes on and the second stays suspended.
            open = false;
            return result;
        });
    }
};

struct LogCapture {
    std::vector<LogLine> lines;
    int handle;
    // The callback writes to lines, which is declared before handle and so already exists when the
    // subscription starts. It captures this, so the object must not be copied or moved.
    LogCapture() : handle(Log::Subscribe([this](const LogLine& line) { lines.push_back(line); })) {
        Log::SetTerminal(false);
    }
    ~LogCapture() {
        // Without this the log would keep a callback into a destroyed object.
        Log::Unsubscribe(handle);
        Log::SetTerminal(true);
    }
};

Task<int> Twice(Gate& gate, int value, std::vector<std::string>& trace) {
    trace.push_back("child begins");
    co_await gate();
    trace.push_back("child ends");
    co_return value * 2;
}

Routine Parent(Gate& gate, std::vector<std::string>& trace, bool& busy) {
    const ScopedFlag flag{busy};
    trace.push_back("parent begins");
    // The child task is a temporary kept in this frame while the await is pending. Its co_return
    // value, 21 * 2 = 42, becomes the result of the await.
    const int got = co_await Twice(gate, 21, trace);
    trace.push_back("parent got " + std::to_string(got));
}

TEST(Routine, RunsAtOnceToItsFirstWaitThenNestsAndCleansUp) {
    Gate gate;
    std::vector<std::string> trace;
    bool busy = false;
    RoutineSet set;
    set.Add(Parent(gate, trace, busy));
    EXPECT_TRUE(busy) << "the flag is set before the caller goes on";
    EXPECT_EQ(trace, (std::vector<std::string>{"parent begins", "child begins"}));

    set.Step(WaitPhase::Update);
    EXPECT_EQ(set.Count(), 1u) << "nothing happens while the wait is closed";
    set.Step(WaitPhase::EndOfFrame);
    gate.open = true;
    set.Step(WaitPhase::EndOfFrame);
    EXPECT_EQ(set.Count(), 1u) << "an update wait is not looked at in the end-of-frame step";
    gate.open = true;
    // One step carries the whole chain: the child resumes and returns, the parent records 42, its
    // flag guard runs and the finished routine leaves the set.
    set.Step(WaitPhase::Update);
    EXPECT_EQ(trace.back(), "parent got 42");
    EXPECT_FALSE(busy);
    EXPECT_EQ(set.Count(), 0u);
}

Routine Forever(Gate& gate, bool& busy, int& cleanups) {
    // The loop below has no end, so this destructor runs when the suspended frame is destroyed,
    // and count tells how often that happened.
    struct Counter {
        int& count;
        ~Counter() { ++count; }
    } counter{cleanups};
    const ScopedFlag flag{busy};
    for (;;) co_await gate();
}

Task<> NestedForever(Gate& gate, bool& inner) {
    const ScopedFlag flag{inner};
    for (;;) co_await gate();
}

Routine OuterForever(Gate& gate, bool& outer, bool& inner) {
    const ScopedFlag flag{outer};
    // The suspended expression owns the inner task, so destroying this frame destroys the inner
    // one and releases its guard too.
    co_await NestedForever(gate, inner);
}

TEST(Routine, StoppingDestroysEveryFrameSoGuardsRelease) {
    Gate gate;
    bool busy = false, outer = false, inner = false;
    int cleanups = 0;
    RoutineSet set;
    set.Add(Forever(gate, busy, cleanups));
    set.Add(OuterForever(gate, outer, inner));
    // Checked before stopping, so that the false values below can be put down to StopAll.
    ASSERT_TRUE(busy && outer && inner);
    set.StopAll();
    EXPECT_FALSE(busy);
    EXPECT_FALSE(outer);
    EXPECT_FALSE(inner);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(set.Count(), 0u);
}

Routine StopsItself(Gate& gate, RoutineSet& set, bool& busy, bool& after) {
    const ScopedFlag flag{busy};
    co_await gate();
    set.StopAll();  // its own set: destroyed once it suspends
    EXPECT_TRUE(busy) << "still running: nothing is destroyed under it";
    // The gate closed itself when it released the first wait, so this one really suspends.
    co_await gate();
    after = true;
}

Routine StopsOther(Gate& gate, RoutineSet& other) {
    co_await gate();
    other.StopAll();
}

TEST(Routine, ARoutineStoppedFromInsideItselfIsDestroyedWhenItSuspends) {
    Gate gate;
    bool busy = false, after = false;
    RoutineSet set;
    set.Add(StopsItself(gate, set, busy, after));
    gate.open = true;
    set.Step(WaitPhase::Update);
    EXPECT_FALSE(busy);
    EXPECT_EQ(set.Count(), 0u);
    // A frame that had survived would pass its second wait in this step and set after.
    gate.open = true;
    set.Step(WaitPhase::Update);
    EXPECT_FALSE(after);
}

TEST(Routine, StoppingAnotherSetFromARoutineDestroysItsRoutinesAtOnce) {
    Gate first, second;
    bool busy = false;
    int cleanups = 0;
    RoutineSet a, b;
    a.Add(StopsOther(first, b));
    b.Add(Forever(second, busy, cleanups));
    first.open = true;
    a.Step(WaitPhase::Update);
    EXPECT_FALSE(busy);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(b.Count(), 0u);
}

Task<int> Fails(Gate& gate) {
    // Awaiting first makes the exception arise inside a later Step rather than during Add.
    co_await gate();
    throw std::runtime_error("check failed");
}

Routine CatchesNested(Gate& gate, std::string& caught) {
    try {
        co_await Fails(gate);
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
}

Routine LetsItEscape(Gate& gate, bool& busy) {
    const ScopedFlag flag{busy};
    co_await Fails(gate);
}

TEST(Routine, ExceptionsTravelOutOfNestedTasksAndEscapingOnesAreLogged) {
    LogCapture log;
    Gate gate;
    std::string caught;
    bool busy = false;
    RoutineSet set;
    set.Add(CatchesNested(gate, caught));
    set.Add(LetsItEscape(gate, busy));
    gate.open = true;
    set.Step(WaitPhase::Update);  // the first resumes and throws; the gate is closed again for the second
    EXPECT_EQ(caught, "check failed");
    gate.open = true;
    set.Step(WaitPhase::Update);
    EXPECT_FALSE(busy);
    EXPECT_EQ(set.Count(), 0u);
    // Both routines met the exception, but the one that CatchesNested handled leaves no line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].kind, LogKind::Exception);
    EXPECT_EQ(log.lines[0].text, "std::runtime_error: check failed");
    EXPECT_EQ(log.lines[0].stackTrace, "in a routine");
}

TEST(Log, AHandledExceptionIsNamedByItsTypeAndMessage) {
    LogCapture log;
    struct Refusal {};
    for (const auto& raise : std::vector<std::function<void()>>{[] { throw std::out_of_range("index 9"); },
                                                                [] { throw 42; }, [] { throw Refusal{}; }}) {
        try {
            raise();
        } catch (...) {
            // It is given just a context text, so it must be called inside a handler, where the
            // current exception can still be looked up.
            Log::HandledException("in a test");
        }
    }
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].text, "std::out_of_range: index 9");
    EXPECT_EQ(log.lines[1].text, "int");
    EXPECT_NE(log.lines[2].text.find("Refusal"), std::string::npos);
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.kind, LogKind::Exception);
        EXPECT_EQ(line.stackTrace, "in a test");
    }
}

Routine TakesResult(Gate& gate, std::vector<bool>& results) {
    results.push_back(co_await gate());
    results.push_back(co_await gate());
}

TEST(Routine, AWaitHandsOverItsResult) {
    Gate gate;
    std::vector<bool> results;
    RoutineSet set;
    set.Add(TakesResult(gate, results));
    // The gate reads result at the moment it is polled, so the value has to be set before the
    // step.
    gate.result = false;
    gate.open = true;
    set.Step(WaitPhase::Update);
    gate.result = true;
    gate.open = true;
    set.Step(WaitPhase::Update);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace base
