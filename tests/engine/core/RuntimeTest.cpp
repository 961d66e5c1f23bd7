/*
 * Drives the runtime frame by frame without a window and checks the order of component callbacks,
 * GUI passes, routines and input. Small components write what happens to them into vectors, and
 * the tests compare these with the expected sequence. Time, input, screen size and the log are
 * global, so the fixture sets the first three before each test, while LogCapture holds the log
 * only for its own lifetime. Frame numbers in the traces rely on the clock being reset in SetUp.
 */
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LogCapture {
    std::vector<base::LogLine> lines;
    int handle;
    // The callback keeps `this`, so a capture must stay where it was made. `lines` is declared
    // before `handle` and therefore exists before the first line can arrive.
    LogCapture() : handle(base::Log::Subscribe([this](const base::LogLine& line) { lines.push_back(line); })) {
        base::Log::SetTerminal(false);
    }
    // Unsubscribing comes before the members are destroyed, so no later line is pushed into a dead
    // vector.
    ~LogCapture() {
        base::Log::Unsubscribe(handle);
        base::Log::SetTerminal(true);
    }
    int Count(base::LogKind kind) const {
        int count = 0;
        for (const auto& line : lines) count += line.kind == kind;
        return count;
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Time::SetFixedStep(1.0 / 60);
        InputFeed::Reset();
        // The height matters to the input test, which expects y to be turned over within these 960
        // units.
        Screen::SetSize(540, 960);
    }
    void TearDown() override { Time::SetFixedStep(0); }
    // BeginFrame comes after the frame, so what a test feeds before calling Frame() is still new
    // while the components run. The other way round, a press would already have lost its "down"
    // state when the frame looked at it.
    void Frame() {
        runtime.RunFrame(1.0 / 60);
        InputFeed::BeginFrame();
    }
    Runtime runtime;
};

// Writes its callbacks into a vector that belongs to the test body. That vector is gone before the
// fixture's runtime is, so a Recorder must not write to it from a destructor.
struct Recorder : Component {
    std::vector<std::string>& trace;
    std::string name;
    Recorder(std::vector<std::string>& t, std::string n) : trace(t), name(std::move(n)) {}
    void Awake() override { trace.push_back(name + ".Awake"); }
    void Start() override { trace.push_back(name + ".Start"); }
    void Update() override { trace.push_back(name + ".Update"); }
    void LateUpdate() override { trace.push_back(name + ".LateUpdate"); }
};

TEST_F(RuntimeTest, AttachAwakesAtOnceStartPrecedesTheFirstStepAndComponentsStepInOrder) {
    std::vector<std::string> trace;
    auto& root = runtime.CreateEntity("root");
    root.AddComponent<Recorder>(trace, "a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake"}));
    root.AddComponent<Recorder>(trace, "b");
    trace.clear();
    Frame();
    // The phases run across all components: both Starts come before either Update, and both
    // Updates before either LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                               "b.LateUpdate"}));
    EXPECT_EQ(root.GetComponent<Recorder>()->name, "a");
    EXPECT_EQ(root.GetComponent<RuntimeTest>(), nullptr);
}

struct Marker : Component {};

// Asks for a Marker as it goes away.
struct Prober : Component {
    // Points at the test's own pointer, which can still be read after this component is gone.
    const Marker** seen;
    explicit Prober(const Marker** s) : seen(s) {}
    ~Prober() override { *seen = GetComponent<Marker>(); }
};

TEST_F(RuntimeTest, ALookupSeesComponentsAttachedAfterItAndNoneDestroyedBeforeIt) {
    const Marker* seen = nullptr;
    {
        Entity entity("probe");
        entity.AddComponent<Prober>(&seen);
        EXPECT_EQ(entity.GetComponent<Marker>(), nullptr);
        const Marker& marker = entity.AddComponent<Marker>();
        EXPECT_EQ(entity.GetComponent<Marker>(), &marker);
        // Set to something other than null, so that the null expected below can only come from the
        // lookup in ~Prober.
        seen = &marker;
    }  // the marker, attached last, goes first
    EXPECT_EQ(seen, nullptr);
}

struct Thrower : Component {
    int updates = 0;
    // Counts before it throws, so the count shows that the component is called again in the next
    // frame and not switched off after its first exception.
    void Update() override {
        ++updates;
        throw std::runtime_error("drawing failed");
    }
};

TEST_F(RuntimeTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    std::vector<std::string> trace;
    auto& root = runtime.CreateEntity("root");
    auto& thrower = root.AddComponent<Thrower>();
    // Attached after the thrower on purpose: its updates show that the exception ends only the one
    // callback and not the rest of the step.
    root.AddComponent<Recorder>(trace, "after");
    Frame();
    Frame();
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.Update"), 2);
    EXPECT_EQ(log.Count(base::LogKind::Exception), 2);
    EXPECT_NE(log.lines[0].text.find("drawing failed"), std::string::npos);
}

// Counts OnGui calls by event type, the way the toolkit sees them.
struct GuiCounter : Component, GuiDriver {
    std::vector<GuiEventType> passes;
    std::vector<GuiEventType> seenByComponents;
    Runtime* runtime = nullptr;
    void BeginPass(const GuiEvent& event) override { passes.push_back(event.type); }
    void EndPass() override {}
    // The current event is read without a null check, which holds only inside a GUI pass;
    // `runtime` has to be set before the first frame.
    void OnGui() override { seenByComponents.push_back(runtime->CurrentGuiEvent()->type); }
};

TEST_F(RuntimeTest, TheGuiPassRunsOncePerEventEachAfterALayoutPass) {
    auto& gui = runtime.CreateEntity("ui").AddComponent<GuiCounter>();
    gui.runtime = &runtime;
    runtime.SetGuiDriver(&gui);
    InputFeed::PointerDown({10, 10});
    InputFeed::PointerMove({10, 30});
    InputFeed::PointerUp({10, 30});
    InputFeed::Wheel({0, 1});
    Frame();
    using T = GuiEventType;
    // Four input events and the closing repaint make five passes, each with a layout before it:
    // ten entries. The move arrives as a drag because the button is down.
    const std::vector<T> expected{T::Layout, T::MouseDown, T::Layout, T::MouseDrag, T::Layout, T::MouseUp,
                                  T::Layout, T::ScrollWheel, T::Layout, T::Repaint};
    EXPECT_EQ(gui.passes, expected);
    EXPECT_EQ(gui.seenByComponents, expected);
    // The driver is a component owned by the runtime's entity, so it is taken out while it still
    // lives.
    runtime.SetGuiDriver(nullptr);
}

struct Client : Component {
    bool Busy = false;
    std::vector<std::string> trace;
    int frameAtStart = 0;

    base::Routine Poll(int rounds) {
        // The flag lives in the coroutine's own frame: it is set as soon as the body starts and
        // cleared when the body ends or the routine is destroyed while waiting.
        const base::ScopedFlag busy{Busy};
        for (int i = 0; i < rounds; ++i) {
            co_await NextFrame();
            trace.push_back("frame " + std::to_string(Time::FrameCount()));
        }
    }
    base::Routine Capture() {
        co_await EndOfFrame();
        trace.push_back("end of frame " + std::to_string(Time::FrameCount()));
    }
    // `flag` is a reference kept across the waits, so the caller's variable must outlive the
    // routine. The wait gives true when the condition held and false when the deadline passed
    // first.
    base::Routine WaitFor(bool& flag, double deadline) {
        const bool came = co_await Until([&flag] { return flag; }, deadline);
        trace.push_back(came ? "came" : "timed out");
    }
    void Update() override { trace.push_back("update " + std::to_string(Time::FrameCount())); }
};

TEST_F(RuntimeTest, NextFrameResumesAfterTheNextStepOfEveryComponent) {
    auto& client = runtime.CreateEntity("root").AddComponent<Client>();
    Frame();  // frame 1
    client.trace.clear();
    client.StartRoutine(client.Poll(2));
    // Already set without a frame in between: starting a routine runs it up to its first wait.
    EXPECT_TRUE(client.Busy);
    Frame();
    Frame();
    Frame();
    // The routine started after frame 1, so its two rounds end in frames 2 and 3, each behind that
    // frame's update. Frame 4 has only the update, as the routine is finished.
    EXPECT_EQ(client.trace, (std::vector<std::string>{"update 2", "frame 2", "update 3", "frame 3", "update 4"}));
    EXPECT_FALSE(client.Busy);
    EXPECT_EQ(client.RoutineCount(), 0u);
}

TEST_F(RuntimeTest, EndOfFrameWaitsResumeAfterDrawingInTheSameFrame) {
    auto& client = runtime.CreateEntity("root").AddComponent<Client>();
    Frame();
    client.trace.clear();
    client.StartRoutine(client.Capture());
    Frame();
    EXPECT_EQ(client.trace, (std::vector<std::string>{"update 2", "end of frame 2"}));
}

TEST_F(RuntimeTest, AConditionWaitEndsWhenItHoldsOrWhenItsDeadlinePasses) {
    auto& client = runtime.CreateEntity("root").AddComponent<Client>();
    Frame();
    bool never = false, soon = false;
    client.StartRoutine(client.WaitFor(never, 0.5));
    client.StartRoutine(client.WaitFor(soon, 10));
    client.trace.clear();
    Frame();
    soon = true;
    Frame();
    // With the two frames above this makes 42 steps of 1/60, or 0.7 seconds: past the deadline of
    // 0.5, but far from the 10 of the other wait, which has to end by its condition.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(std::count(client.trace.begin(), client.trace.end(), "came"), 1);
    EXPECT_EQ(std::count(client.trace.begin(), client.trace.end(), "timed out"), 1);
    bool already = true;
    client.trace.clear();
    client.StartRoutine(client.WaitFor(already, 1));
    EXPECT_EQ(client.trace, (std::vector<std::string>{"came"})) << "a condition that holds costs no frame";
}

// Never returns by itself, so the flag can be cleared only by destroying the suspended coroutine.
// That makes it a probe for whether a routine was really stopped.
base::Routine Hold(bool& external) {
    const base::ScopedFlag flag{external};
    for (;;) co_await NextFrame();
}

TEST_F(RuntimeTest, DestroyingAnEntityAtTheEndOfTheFrameStopsItsRoutines) {
    auto& entity = runtime.CreateEntity("root");
    auto& client = entity.AddComponent<Client>();
    bool held = false;
    client.StartRoutine(Hold(held));
    Frame();
    ASSERT_TRUE(held);
    runtime.DestroyEntity(entity);
    EXPECT_TRUE(held) << "nothing goes before the frame ends";
    Frame();
    EXPECT_FALSE(held);
    EXPECT_TRUE(runtime.Entities().empty());
}

TEST_F(RuntimeTest, InputIsFedAsOneFingerWithYFromTheBottom) {
    InputFeed::PointerDown({100, 900});
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // 960 - 900 = 60. In the same way, the move from 900 up to 880 below becomes +20.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    InputFeed::BeginFrame();
    InputFeed::PointerMove({100, 880});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, 20) << "finger up is positive movement";
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    InputFeed::BeginFrame();
    InputFeed::PointerUp({100, 880});
    // The first finger's release and a whole second click fall into one frame. The buttons report
    // both edges at once, but a touch has a single phase a frame, so the new touch shows Began now
    // and Ended one frame later.
    InputFeed::PointerDown({50, 50});
    InputFeed::PointerUp({50, 50});
    EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0)) << "down and up in one frame";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "the quick click's touch ends in the next frame";
    InputFeed::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    InputFeed::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);

    InputFeed::KeyDown(Key::D);
    InputFeed::KeyDown(Key::Up);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
    // An axis name that is not known gives 0 and no error.
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
    InputFeed::KeyDown(Key::Escape);
    EXPECT_TRUE(Input::BackPressed());
    InputFeed::BeginFrame();
    // The last argument marks a key repeat. D was never released, and BeginFrame above has dropped
    // its first press, so only the repeat could make GetKeyDown true here.
    InputFeed::KeyDown(Key::D, {}, true);
    EXPECT_FALSE(Input::GetKeyDown(Key::D)) << "a repeat is no new press";
    InputFeed::Wheel({0, 2});
    EXPECT_EQ(Input::MouseScrollDelta().y, 2);
    EXPECT_EQ(Input::GuiEvents().back().delta.y, -2) << "the GUI's wheel delta grows towards the end of a list";
}

}  // namespace
}  // namespace engine
