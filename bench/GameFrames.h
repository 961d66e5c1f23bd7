#pragma once
// What the frame benchmarks share: the main thread's processor time and a renderer that counts the time spent in
// it, so that the game's own time a frame is the whole less the renderer's.

#include "engine/core/FrameHooks.h"

#include <time.h>

namespace bench {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The renderer, with the main thread's CPU time spent in it counted.
class TimedRenderer final : public engine::FrameRenderer {
public:
    explicit TimedRenderer(engine::FrameRenderer& inner) : inner_(inner) {}
    void BeginFrame(engine::FrameSize size) override { Timed([&] { inner_.BeginFrame(size); }); }
    void EndFrame() override { Timed([&] { inner_.EndFrame(); }); }
    double spent = 0;

private:
    template <class F>
    void Timed(F&& call) {
        const double start = ThreadSeconds();
        call();
        spent += ThreadSeconds() - start;
    }
    engine::FrameRenderer& inner_;
};

}  // namespace bench
