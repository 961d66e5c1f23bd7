#pragma once
// What the frame benchmarks share: the main thread's processor time, a renderer that counts the time spent in it
// (so that the game's own time a frame is the whole less the renderer's), the whole game in an offscreen window
// with a data folder of its own, and the timed frame loop.

#include "app/QuillmoorGame.h"
#include "engine/core/Application.h"
#include "engine/core/FrameHooks.h"
#include "engine/gui/Toolkit.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"
#include "ui/frame/Locale020.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    bool Drawn() const override { return inner_.Drawn(); }
    void Invalidate() override { inner_.Invalidate(); }
    const std::vector<engine::FrameRect>* ShownParts() const override { return inner_.ShownParts(); }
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

inline double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// A fresh data folder for one run, named after the process, with the silent audio driver and (unless a real window
// is asked for) the offscreen video chosen; it goes away with the run.
class BenchData {
public:
    explicit BenchData(const std::string& prefix, bool window = false)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
        setenv("QUILLMOOR_DATA", path_.c_str(), 1);
        if (!window) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~BenchData() { std::filesystem::remove_all(path_); }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;

private:
    std::filesystem::path path_;
};

// How the benchmark's game runs: in an offscreen window on a fixed step of 1/60 s, or in the display's real window
// (the video driver the environment picks) on the clock, as a player runs it; on a fresh test state or, without the
// test switch, from the sign-in.
struct BenchGameOptions {
    bool window = false;
    bool testMode = true;
};

// The whole game with its real renderer and GUI, started and settled by its first 30 frames.
class BenchGame {
public:
    explicit BenchGame(const std::string& dataPrefix, BenchGameOptions options = {})
        : data_(dataPrefix, options.window),
          platform(options.testMode ? 2 : 1, Argv(), {.fixedStep = options.window ? 0 : 1.0 / 60}),
          renderer(graphics),
          toolkit(graphics) {
        platform.GetRuntime().SetRenderer(&renderer);
        ui::Locale020::UseFonts(&toolkit.Fonts());
        platform.GetRuntime().SetGuiDriver(&toolkit);
        root = &platform.GetRuntime().CreateEntity("Quillmoor Tallory");
        root->AddComponent<app::QuillmoorGame>();
        Frames(30);
    }
    ~BenchGame() {
        platform.GetRuntime().SetGuiDriver(nullptr);
        ui::Locale020::UseFonts(nullptr);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Whole frames, the window's event pump and swap included.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) platform.RunFrame();
    }

    // The main thread's milliseconds of each timed frame: the game's own and the renderer's.
    struct Times {
        std::vector<double> own, render;
    };

    // Runs `count` frames without the window's event pump and swap, timing each; `after` runs after each frame,
    // outside the timing.
    template <class After>
    Times Timed(int count, After&& after) {
        Times times;
        for (int i = 0; i < count; ++i) {
            renderer.spent = 0;
            const double start = ThreadSeconds();
            platform.GetRuntime().RunFrame(1.0 / 60);
            const double total = ThreadSeconds() - start;
            times.own.push_back((total - renderer.spent) * 1000);
            times.render.push_back(renderer.spent * 1000);
            after();
        }
        return times;
    }
    Times Timed(int count) {
        return Timed(count, [] {});
    }

    // The command line the figures launch the game with: test mode on a fresh state.
    static char** Argv() {
        static char name[] = "quillmoor-bench", visual[] = "-quillmoorVisual";
        static char* argv[] = {name, visual, nullptr};
        return argv;
    }

private:
    BenchData data_;

public:
    engine::App platform;
    engine::Graphics graphics;
    TimedRenderer renderer;
    engine::gui::Toolkit toolkit;
    engine::Entity* root = nullptr;
};

}  // namespace bench
