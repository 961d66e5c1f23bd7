/*
 * Drives the game service through the founding steps in one coroutine, Run, and stops at the first
 * step that does not succeed. The steps must keep their order, because each claim relies on the
 * quest state that the actions before it left behind. Building and production time is skipped by
 * moving the game's clock with Advance, while the fights run over real engine frames. Results pass
 * through Check, which logs a line or throws, so the completion line appears only after every
 * earlier check held.
 */
#include "review/TutorialFlow06.h"

#include "base/Log.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "review/ReviewRunner.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <memory>
#include <string>
#include <vector>

namespace review {

namespace {

// Used twice: for the gathering loop and for the size that `gathered` must have in the reloaded
// save.
constexpr int kNodes = 8;
constexpr int kApothecary = core::Building::Apothecary;
const core::Point3 kApothecaryAt{-7, 0, 2};
constexpr double kEssenceSeconds = 15;
constexpr double kProductionSeconds = 60;
constexpr int kManagementQuest = 9;

// Run computes a node's resource as `i % 3 + 1`, which relies on timber, stone and food being 1, 2
// and 3.
constexpr int kCrowns = 0, kTimber = 1, kStone = 2, kFood = 3;  // wallet entries

// The wallet entry that each producing building fills, with its label.
struct Producer {
    int building;
    int resource;
    const char* label;
};
constexpr Producer kProducers[] = {{core::Building::LumberWorkshop, kTimber, "Sustainable timber"},
                                   {core::Building::Stoneworks, kStone, "Sustainable stone"},
                                   {core::Building::MoonGreenhouse, kFood, "Sustainable food"},
                                   {core::Building::VelvetAtelier, kCrowns, "Sustainable gold"}};

std::string NodeId(int i) { return "0-node-" + std::to_string(i); }

world::WorldView& World(online::GameHost& app) {
    auto* view = app.Find<world::WorldView>();
    if (!view) throw ReviewFailure("the tutorial needs the world view");
    return *view;
}

world::BattleController& Battle(online::GameHost& app) {
    auto* battle = app.Find<world::BattleController>();
    if (!battle) throw ReviewFailure("the tutorial needs the battle scene");
    return *battle;
}

// Lets a fight run frame by frame until it ends or its seconds of game time are over.
base::Task<> Fight(world::BattleController* battle, double seconds) {
    // Running out of time is not an error here: the loop just ends, and the caller has to look at
    // Phase to tell a win from an unfinished fight.
    const double deadline = engine::Time::Elapsed() + seconds;
    while (battle->Phase == world::BattleController::Fighting && engine::Time::Elapsed() < deadline)
        co_await engine::NextFrame();
}

// Removes the decorations under the footprint of `building` at `at`.
void ClearFootprint(core::GameService& g, int building, core::Point3 at) {
    // Gathered into a list of its own first, so that nothing is removed from `garden` while the
    // loop is still walking it.
    std::vector<core::GardenPtr> under;
    for (const auto& item : g.S->garden)
        if (item && core::GameTables::Overlap({item->x, 0, item->z}, core::GameTables::GardenSize(item->kind), at,
                                              core::GameTables::BuildingSize(building)))
            under.push_back(item);
    for (const auto& item : under) TutorialFlow06::Check(g.RemoveGarden(core::Point3{item->x, 0, item->z}),
                                                         "Clear building footprint");
}

}  // namespace

void TutorialFlow06::Check(bool ok, std::string_view label) {
    if (!ok) throw ReviewFailure(kFail + std::string(label));
    base::Log::Info(kPass + std::string(label));
}

base::Task<> TutorialFlow06::Run(online::GameHost* app) {
    auto g = app->Game;
    // Comes before any action, so that a game with one of these flags on stops here instead of
    // passing later steps with help.
    Check(!g->FreeShop && !g->Invulnerable && !g->InstantBuild, "No admin assistance");
    Check(g->ClaimQuest(), "Welcome");
    // Nodes 0, 1, 2 give timber, stone, food and node 3 starts over, so eight nodes make three
    // timber, three stone and two food.
    for (int i = 0; i < kNodes; ++i)
        Check(g->Gather(NodeId(i), i % 3 + 1), "One-time starter supplies " + std::to_string(i));
    Check(g->ClaimQuest(), "Timber objective");
    Check(g->Recruit(0, 0) && g->ClaimQuest(), "Rowan invitation");
    Check(g->Place(kApothecary, kApothecaryAt), "Pay and place Apothecary");
    // The extra second carries the clock past the finish, so completion does not hinge on landing
    // exactly on it.
    g->Advance(g->BuildSeconds(kApothecary) + 1);
    Check(g->ClaimQuest(), "Complete Apothecary");
    Check(g->Role(0, kApothecary) && g->ClaimQuest(), "Assign Rowan");
    g->Advance(kEssenceSeconds);
    Check(g->Collect(kApothecary) && g->ClaimQuest(), "Collect produced essence");
    Check(g->Recruit(2, 0) && g->ClaimQuest(), "Invite Bram");

    // Copies, so that the loop does not depend on the world's entity list staying unchanged while
    // frames pass during the fights.
    std::vector<world::WorldEntity> enemies;
    for (const auto& entity : World(*app).Entities)
        if (entity.kind == "enemy") enemies.push_back(entity);
    auto& battle = Battle(*app);
    for (const auto& enemy : enemies) {
        Check(battle.Begin(enemy), "Enter tutorial fight " + enemy.id);
        battle.StartFight();
        battle.Speed = 2;
        co_await Fight(&battle, kFightSeconds);
        Check(battle.Phase == world::BattleController::Won, "Five starter creatures win " + enemy.id);
        battle.Leave();
        co_await engine::NextFrame();
    }
    Check(g->ClaimQuest(), "Two victories");

    for (const int building : core::GameTables::FoundingBuildings018) {
        // The supplies are claimed before the placement that has to be paid, and the footprint is
        // cleared before Place is tried.
        Check(g->ClaimFounding018(), "Earn construction supplies " + std::to_string(building));
        const core::Point3 at = g->BuildingPosition(building);
        ClearFootprint(*g, building, at);
        Check(g->Place(building, at), "Pay and place required building " + std::to_string(building));
        // Read after Place, so that the clock moves by the duration recorded for this job.
        g->Advance(g->S->buildings[static_cast<std::size_t>(building)].duration + 1);
    }
    // The loop claims before each placement, so this is one claim more than there are founding
    // buildings, made once the last is finished.
    Check(g->ClaimFounding018() && g->Build(core::Building::Manor), "Earn supplies and pay Manor upgrade");
    g->Advance(g->S->buildings[core::Building::Manor].duration + 1);
    Check(g->ClaimQuest() && g->S->quest == kManagementQuest, "Management unlock");
    co_await engine::NextFrame();

    // A copy taken before the clock moves; a reference would follow the wallet and show no gain.
    const std::vector<int> before = g->S->wallet;
    g->Advance(kProductionSeconds);
    for (const auto& producer : kProducers) {
        const auto r = static_cast<std::size_t>(producer.resource);
        // The four producers fill four different entries, so one cannot hide another's missing
        // output. A Collect that succeeds without adding anything still fails.
        Check(g->Collect(producer.building) && g->S->wallet[r] > before[r], producer.label);
    }
    // Repeats the very first gathering, node 0 with timber, and passes only when it is refused.
    Check(!g->Gather(NodeId(0), kTimber), "No starter supply respawn");
    Check(g->Summon() >= 0, "First summon from earned resources");

    app->Save();
    const core::GameState loaded = app->Saves->Load();
    Check(core::SaveStore::Valid(loaded) && loaded.quest == kManagementQuest && loaded.gathered.size() == static_cast<std::size_t>(kNodes),
          "Save and reload completed tallory");
    base::Log::Info(kComplete);
}

}  // namespace review
