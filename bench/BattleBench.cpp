// Battle figures while a 30-unit server battle replays at 540 x 960 with its HUD: the game's own processor time a
// frame (the main thread's CPU time outside the renderer's calls into OpenGL: the battle step, the scene upkeep
// and the HUD's GUI passes), and the main thread's time inside the renderer, which with a software OpenGL is
// mostly the driver's vertex work and binning.

#include "Bench.h"
#include "GameFrames.h"
#include "app/QuillmoorGame.h"
#include "core/ArenaReply.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/gui/Toolkit.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"
#include "ui/frame/Locale020.h"
#include "world/BattleController.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace bench {
namespace {

// A guild rally of 25 creatures against 5 defenders, a blow every 0.05 s for two minutes.
std::shared_ptr<core::ArenaReply> Rally() {
    auto r = std::make_shared<core::ArenaReply>();
    r->rally = true;
    r->raid = true;
    r->attacking = true;
    for (int i = 0; i < 30; ++i) {
        core::ArenaCreature c;
        c.id = i < 25 ? i * 3 % 170 : 170 + (i - 25);
        c.enemy = i >= 25;
        c.slot = i < 25 ? i % 5 : i - 25;
        c.level = 10;
        c.hp = i < 25 ? 900 : 100000;
        c.attack = 60;
        c.defense = 20;
        c.supportCount = i % 4 == 0 ? 2 : 0;
        r->units.push_back(c);
    }
    std::vector<core::ArenaEvent> events;
    float hp = 100000;
    for (int k = 0; k < 2400; ++k) {
        const int source = k % 30, target = source < 25 ? 25 + k % 5 : k % 25;
        hp -= 10;
        events.push_back({0.05f * static_cast<float>(k), std::max(1.0f, hp), source, target, 10, "hit", k % 40 == 0});
    }
    r->events = std::move(events);
    r->duration = 125;
    return r;
}


double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

}  // namespace

void BattleFigures(Report& report) {
    const auto data = std::filesystem::temp_directory_path() / ("quillmoor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    setenv("QUILLMOOR_DATA", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static char name[] = "quillmoor-bench", visual[] = "-quillmoorVisual";
    static char* argv[] = {name, visual, nullptr};
    {
        engine::App platform(2, argv, {.fixedStep = 1.0 / 60});
        engine::Graphics graphics;
        TimedRenderer renderer(graphics);
        platform.GetRuntime().SetRenderer(&renderer);
        engine::gui::Toolkit toolkit(graphics);
        ui::Locale020::UseFonts(&toolkit.Fonts());
        platform.GetRuntime().SetGuiDriver(&toolkit);
        auto& root = platform.GetRuntime().CreateEntity("Quillmoor Tallory");
        root.AddComponent<app::QuillmoorGame>();
        for (int i = 0; i < 30; ++i) platform.RunFrame();
        auto* battle = root.GetComponent<world::BattleController>();
        if (battle && battle->BeginArena(Rally())) {
            battle->StartFight();
            for (int i = 0; i < 60; ++i) platform.RunFrame();
            constexpr int kFrames = 600;
            std::vector<double> own, render, calls;
            for (int i = 0; i < kFrames; ++i) {
                renderer.spent = 0;
                const double start = ThreadSeconds();
                platform.GetRuntime().RunFrame(1.0 / 60);  // the frame without the window's event pump and swap
                const double total = ThreadSeconds() - start;
                own.push_back((total - renderer.spent) * 1000);
                render.push_back(renderer.spent * 1000);
                calls.push_back(graphics.Gui().DrawCalls() + graphics.World().DrawCalls());
            }
            report.Add("battle_cpu", Mean(own), "ms/frame");
            std::sort(own.begin(), own.end());
            report.Add("battle_cpu_p95", own[kFrames * 95 / 100], "ms/frame");
            report.Add("battle_render_cpu", Mean(render), "ms/frame");
            report.Add("battle_draw_calls", Mean(calls), "calls/frame");
        }
        platform.GetRuntime().SetGuiDriver(nullptr);
        ui::Locale020::UseFonts(nullptr);
    }
    std::filesystem::remove_all(data);
}

}  // namespace bench
