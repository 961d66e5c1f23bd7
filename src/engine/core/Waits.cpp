/*
 * Builds waits as small polls over the frame clocks: true ends the wait, nullopt keeps it waiting.
 * The timed ones fix their target when the function is called, not when the result is awaited.
 */
#include "engine/core/Waits.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace engine {

base::Wait NextFrame() { return Frames(1); }

base::Wait Frames(int count) {
    // Called in frame 10, Frames(3) ends in frame 13; a count of 0 or less acts as 1.
    const std::int64_t until = Time::FrameCount() + std::max(1, count);
    return {base::WaitPhase::Update,
            [until]() -> std::optional<bool> {
                if (Time::FrameCount() >= until) return true;
                return std::nullopt;
            }};
}

base::Wait Seconds(double seconds) {
    // While the time scale is 0 Elapsed stands still, so a positive wait does not end until the
    // scale rises.
    const double until = Time::Elapsed() + seconds;
    return {base::WaitPhase::Update,
            [until]() -> std::optional<bool> {
                if (Time::Elapsed() >= until) return true;
                return std::nullopt;
            }};
}

base::Wait UnscaledSeconds(double seconds) {
    const double until = Time::Unscaled() + seconds;
    return {base::WaitPhase::Update,
            [until]() -> std::optional<bool> {
                if (Time::Unscaled() >= until) return true;
                return std::nullopt;
            }};
}

base::Wait EndOfFrame() {
    // The phase does the waiting; the poll itself is true at once.
    return {base::WaitPhase::EndOfFrame, []() -> std::optional<bool> { return true; }};
}

base::Wait Until(std::function<bool()> condition, double deadlineSeconds) {
    // -1 marks "no deadline", and any negative argument leads to it.
    const double deadline = deadlineSeconds >= 0 ? Time::Unscaled() + deadlineSeconds : -1;
    return {base::WaitPhase::Update,
            [condition = std::move(condition), deadline]() -> std::optional<bool> {
                // Asked before the deadline, so a condition that comes true in the very frame the
                // deadline passes still answers true.
                if (condition()) return true;
                if (deadline >= 0 && Time::Unscaled() >= deadline) return false;
                return std::nullopt;
            },
            true};
}

}  // namespace engine
