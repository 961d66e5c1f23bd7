/*
 * Keeps one set of frame clocks for the process. BeginFrame turns the measured or fixed step into
 * this frame's deltas and adds them to the totals that the getters return. RealSinceStart alone
 * reads the monotonic clock, counting from the first use of the clocks.
 */
#include "engine/core/Time.h"

#include "base/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Clocks {
    float delta = 0;
    float unscaledDelta = 0;
    double elapsed = 0;
    double unscaled = 0;
    std::int64_t frames = 0;
    float scale = 1;
    double fixedStep = 0;
    double start = base::MonotonicSeconds();
};

Clocks& clocks() {
    static Clocks state;
    return state;
}

}  // namespace

float Time::Delta() { return clocks().delta; }
float Time::UnscaledDelta() { return clocks().unscaledDelta; }
double Time::Elapsed() { return clocks().elapsed; }
double Time::Unscaled() { return clocks().unscaled; }
double Time::RealSinceStart() { return base::MonotonicSeconds() - clocks().start; }
std::int64_t Time::FrameCount() { return clocks().frames; }
float Time::Scale() { return clocks().scale; }
// A negative scale becomes 0, which stops game time; NaN or infinity becomes 1.
void Time::SetScale(float scale) { clocks().scale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f; }
void Time::SetFixedStep(double seconds) { clocks().fixedStep = std::isfinite(seconds) ? std::max(0.0, seconds) : 0; }
double Time::FixedStep() { return clocks().fixedStep; }

void Time::BeginFrame(double measuredSeconds) {
    auto& c = clocks();
    double step = c.fixedStep > 0 ? c.fixedStep : measuredSeconds;
    if (!std::isfinite(step) || step < 0) step = 0;
    // The fixed step is capped too. A 2 s stall counts as 1/3 s, and at scale 0.5 adds about 0.167
    // s to Elapsed.
    step = std::min(step, kMaxDelta);
    c.unscaledDelta = static_cast<float>(step);
    c.delta = c.unscaledDelta * c.scale;
    c.unscaled += step;
    c.elapsed += static_cast<double>(c.delta);
    ++c.frames;
}

void Time::Reset() {
    // Carried over so that RealSinceStart runs on across a reset.
    const double start = clocks().start;
    clocks() = Clocks{};
    clocks().start = start;
}

}  // namespace engine
