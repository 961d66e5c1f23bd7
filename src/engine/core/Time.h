#pragma once
// The frame clocks: scaled game time (slowed or stopped by the time scale), unscaled time (the same frames at
// their real pace), real time since start (a watchdog that nothing can slow), and the frame count. The frame loop
// advances them once a frame; everything else reads them.

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of this frame, scaled by the time scale.
    static float Delta();
    // Seconds of this frame, as measured (or the fixed step), at most kMaxDelta.
    static float UnscaledDelta();
    // Scaled seconds since start: the sum of every frame's Delta.
    static double Elapsed();
    // Unscaled seconds since start: the sum of every frame's UnscaledDelta.
    static double Unscaled();
    // Wall-clock seconds since start from a monotonic clock, unaffected by the scale, the step or a long frame.
    static double RealSinceStart();
    // Frames begun since start; the first frame is frame 1.
    static std::int64_t FrameCount();

    static float Scale();
    static void SetScale(float scale);

    // Fixed step in seconds for headless runs (every frame then counts exactly that long); 0 measures real time.
    static void SetFixedStep(double seconds);
    static double FixedStep();

    // The frame loop's side: begins a frame that took `measuredSeconds` since the last one.
    static void BeginFrame(double measuredSeconds);
    // Back to the state before the first frame (tests).
    static void Reset();

    static constexpr double kMaxDelta = 1.0 / 3.0;
};

}  // namespace engine
