#pragma once
// The waits a routine can `co_await`, built on the frame clocks. Each answers true when what it waits for came;
// a wait with a deadline answers false when the deadline came first.
//
//     co_await engine::NextFrame();
//     co_await engine::Seconds(0.5);                    // game time: slowed by the time scale
//     if (!co_await engine::Until([&] { return ready; }, 25)) Status = "Timed out";

#include "base/Routine.h"

#include <functional>

namespace engine {

// Resumes in the next frame's routine step, after every component has stepped once more.
base::Wait NextFrame();
// Resumes after this many frames (at least one).
base::Wait Frames(int count);
// Resumes once this many seconds of scaled game time have passed.
base::Wait Seconds(double seconds);
// Resumes once this many seconds of unscaled time have passed.
base::Wait UnscaledSeconds(double seconds);
// Resumes at the end of this frame, after all drawing and before the picture is shown (screen capture).
base::Wait EndOfFrame();
// Resumes once `condition` holds (looked at now and then once a frame): true. With a deadline in unscaled
// seconds, resumes with false once it has passed without the condition holding.
base::Wait Until(std::function<bool()> condition, double deadlineSeconds = -1);

}  // namespace engine
