// Battle figures while a 30-unit server battle replays at 540 x 960 with its HUD: the game's own processor time a
// frame (the main thread's CPU time outside the renderer's calls into OpenGL: the battle step, the scene upkeep
// and the HUD's GUI passes), and the main thread's time inside the renderer, which with a software OpenGL is
// mostly the driver's vertex work and binning.

#include "Bench.h"
#include "GameFrames.h"
#include "core/ArenaReply.h"
#include "engine/core/Screen.h"
#include "world/BattleController.h"

#include <algorithm>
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

}  // namespace

void BattleFigures(Report& report) {
    BenchGame game("quillmoor-bench-");
    auto* battle = game.root->GetComponent<world::BattleController>();
    if (!battle || !battle->BeginArena(Rally())) return;
    battle->StartFight();
    game.Frames(60);
    constexpr int kFrames = 600;
    std::vector<double> calls;
    auto times = game.Timed(kFrames, [&] {
        calls.push_back(game.graphics.Gui().DrawCalls() + game.graphics.World().DrawCalls());
    });
    report.Add("battle_cpu", Mean(times.own), "ms/frame");
    std::sort(times.own.begin(), times.own.end());
    report.Add("battle_cpu_p95", times.own[kFrames * 95 / 100], "ms/frame");
    report.Add("battle_render_cpu", Mean(times.render), "ms/frame");
    report.Add("battle_draw_calls", Mean(calls), "calls/frame");
}

}  // namespace bench
