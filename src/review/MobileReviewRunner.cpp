/*
 * Plays through the game on a phone-sized screen, from sign-in to settings, taking numbered
 * screenshots and logging results as REVIEW_ lines. Awake starts Tour, whose five steps share one
 * save and run in a fixed order: the tutorial needs the starter settlement, the seeding after it
 * provides the team for the fights, and the climb step sets the floor back before later pages are
 * shown. Fight results are logged and not checked, so an unexpected result does not by itself end
 * the tour. At the end the game is saved, the marker is given and the application quits.
 */
#include "review/MobileReviewRunner.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "review/TutorialFlow06.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <memory>
#include <string>

namespace review {

namespace {

constexpr double kShotDelay = 0.7, kShotAfter = 0.3;
constexpr double kFirstClimbSeconds = 70;
constexpr int kDevelopedAmount = 1500, kDevelopedEntries = 6;  // crowns to moon stones
constexpr int kDevelopedLevel = 3;
constexpr int kTeamLevel = 5, kTeamCopies = 3;
// Both ends are included, so five creatures, 170 to 174, are marked as owned.
constexpr int kFirstLegend = 170, kLastLegend = 174;
constexpr int kHardFloor = 100, kSecondFloor = 2;
constexpr int kSummoner = 9, kLumberWorkshop = 2;
// Residents and the buildings they work in, in the order they are assigned.
constexpr int kRoles[][2] = {{0, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 8}};

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

world::BattleController& Battle(online::GameHost& app) {
    auto* battle = app.Find<world::BattleController>();
    if (!battle) throw ReviewFailure("the mobile tour needs the battle scene");
    return *battle;
}

world::WorldView& World(online::GameHost& app) {
    auto* view = app.Find<world::WorldView>();
    if (!view) throw ReviewFailure("the mobile tour needs the world view");
    return *view;
}

// Returns when the fight is over or the time is up, so a caller with a limit must still look at
// Phase. Called with 70 at an elapsed time of 50 it gives up at 120; a negative number of seconds
// means no limit.
base::Task<> WhileFighting(world::BattleController* battle, double seconds) {
    const double deadline = seconds < 0 ? -1 : engine::Time::Elapsed() + seconds;
    while (battle->Phase == world::BattleController::Fighting &&
           (deadline < 0 || engine::Time::Elapsed() < deadline))
        co_await engine::NextFrame();
}

}  // namespace

void MobileReviewRunner::Awake() { StartRoutine(Tour()); }

base::Task<> MobileReviewRunner::Shot(const char* name) {
    return ReviewRunner::Shot(folder, name, kShotDelay, kShotAfter);
}

base::Routine MobileReviewRunner::Tour() {
    co_await Begin(BesideAppData(kFolder), 0);
    engine::Application::RequestScreenSize(kWidth, kHeight);
    co_await engine::UnscaledSeconds(2);
    co_await SettlementShots();
    co_await CreatureShots();
    co_await ClimbFights();
    co_await ArenaReplay();
    co_await BuildingShots();
    Interface().Close();
    app->Save();
    Marker(kMarker);
    engine::Application::Quit(0);
}

// The sign-in screen, the starter settlement, the founding tutorial, then the developed settlement and its garden.
base::Task<> MobileReviewRunner::SettlementShots() {
    auto& ui = Interface();
    auto& world = World(*app);
    app->Toast.clear();
    ui.ReviewLogin = true;
    co_await Shot("01-login");
    // The flag is cleared right after its picture, or the sign-in screen would still be in the way
    // of the next one.
    ui.ReviewLogin = false;
    co_await Shot("02-starter-tallory");

    // Has to run before the seeding below, which finishes the guide and overwrites the stocks and
    // building levels the tutorial starts from.
    co_await TutorialFlow06::Run(app);

    SeedDevelopedTallory();
    co_await engine::UnscaledSeconds(1);
    app->Toast.clear();
    co_await Shot("03-developed-tallory");

    // The test is negated: True means that the player's figure is not active in the scene.
    base::Log::Info(std::string("REVIEW_NO_KEEPER ") + TrueFalse(!world.scene.ActiveInHierarchy(world.Player)));
    // LayFourWalkways ends this editing session itself, so no EndGarden follows here.
    world.BeginGarden();
    co_await Shot("04-garden-editor");
    LayFourWalkways();
    co_await Shot("05-four-walkways");
}

// The roster, one creature's training and evolution, the summoner and the climb hall.
base::Task<> MobileReviewRunner::CreatureShots() {
    auto& ui = Interface();
    // Undoes the camera focus that LayFourWalkways left on the road tiles.
    World(*app).CenterCamera();
    ui.Open("Creatures");
    co_await Shot("06-roster");
    ui.nav.Selected = 0;
    ui.Open("Creature");
    co_await Shot("07-creature-training");
    // Evolves creature 0, the one selected for the page above. The page stays open, so the next
    // picture shows the result once the toast is gone.
    app->Game->EvolveMonster(0);
    app->Toast.clear();
    co_await Shot("08-evolution");
    ui.OpenBuilding(kSummoner);
    co_await Shot("09-summoner-building");
    ui.Open("Summoner");
    co_await Shot("10-summoner");
    ui.Open("Climb");
    co_await Shot("11-climb");
}

// A climb fight won on the first floor, then one lost against a floor far above the team's power.
base::Task<> MobileReviewRunner::ClimbFights() {
    auto& battle = Battle(*app);
    // The fight does not run until StartFight, which leaves time to photograph the formation and
    // count the units.
    battle.BeginClimb();
    co_await Shot("12-formation");
    int own = 0;
    // Units holds both sides, so only those not marked as enemies are counted: five of each would
    // log 5.
    for (const auto& unit : battle.Units) own += unit.enemy ? 0 : 1;
    base::Log::Info("REVIEW_CREATURE_TEAM " + std::to_string(own));
    battle.StartFight();
    battle.Speed = 2;
    co_await engine::Seconds(0.3);
    co_await Shot("13-battle");
    co_await WhileFighting(&battle, kFirstClimbSeconds);
    co_await Shot("14-rewards");

    // True needs a win that moved the climb from floor 1 to 2, so it relies on the save standing
    // on floor 1. If the time limit ran out, the phase is still Fighting and this logs False.
    base::Log::Info(std::string("REVIEW_CLIMB_WIN ") +
                    TrueFalse(battle.Phase == world::BattleController::Won && app->Game->S->climbFloor == 2));
    battle.Leave();
    // Set between Leave and BeginClimb, so the next fight is made for floor 100. The loss counts
    // as True only if this number is unchanged afterwards.
    app->Game->S->climbFloor = kHardFloor;
    battle.BeginClimb();
    battle.StartFight();
    battle.Speed = 2;
    co_await WhileFighting(&battle, -1);
    co_await Shot("15-power-limit");

    base::Log::Info(std::string("REVIEW_CLIMB_LOSS ") + TrueFalse(battle.Phase == world::BattleController::Lost &&
                                                                  app->Game->S->climbFloor == kHardFloor));
    battle.Leave();
    // Back to the floor that a first win leads to, so floor 100 does not remain in the save that
    // Tour writes at the end.
    app->Game->S->climbFloor = kSecondFloor;
}

// A recorded arena fight replayed to its result, then the arena page.
base::Task<> MobileReviewRunner::ArenaReplay() {
    auto& battle = Battle(*app);
    const auto text = engine::Resources::Text(kArenaReplay);
    if (!text) throw ReviewFailure(std::string("the resource ") + kArenaReplay + " is missing");
    // The parsed reply is handed over as a shared pointer to const, so it can outlive this
    // statement and the replay cannot alter it.
    battle.BeginArena(std::make_shared<const core::ArenaReply>(base::FromJson<core::ArenaReply>(*text)));
    battle.StartFight();
    battle.Speed = 2;
    co_await engine::Seconds(1);
    co_await Shot("16a-arena-replay");
    co_await WhileFighting(&battle, -1);
    // The outcome comes from the recorded reply, so this logs True only while the resource holds a
    // fight that was won.
    base::Log::Info(std::string("REVIEW_ARENA_REPLAY ") + TrueFalse(battle.Phase == world::BattleController::Won));
    co_await Shot("16b-arena-result");

    battle.Leave();
    Interface().Open("Arena");
    co_await Shot("16-arena");
}

// The building catalogue, a building being placed, and the settings page.
base::Task<> MobileReviewRunner::BuildingShots() {
    auto& ui = Interface();
    auto& world = World(*app);
    ui.Open("Build");
    co_await Shot("17-building-catalog");
    ui.Close();
    world.BeginPlacement(kLumberWorkshop);
    world.PreviewPlacement({22, 0, 16});
    co_await Shot("18-placement");
    // The building was only previewed; cancelling after the picture ends the placement without
    // confirming it.
    world.CancelPlacement();
    ui.Open("Settings");
    co_await Shot("19-settings");
}

// Stocks, levels and the quest are set first, then the upgrade runs on them with gardenInitialized
// cleared, so it meets a garden marked as not yet set up. The world is rebuilt at the very end,
// when residents, roles and monsters are in place too.
void MobileReviewRunner::SeedDevelopedTallory() {
    auto& g = *app->Game;
    auto& s = *g.S;
    for (int r = 0; r < kDevelopedEntries; ++r) s.wallet[static_cast<std::size_t>(r)] = kDevelopedAmount;
    for (auto& building : s.buildings) building.level = kDevelopedLevel;
    s.quest = 9;
    FinishGuide(s);
    s.gardenInitialized = false;
    core::SaveMigration::Upgrade(s);
    for (auto& resident : s.residents) resident.recruited = true;
    // Comes after every resident is marked as recruited, so no role goes to someone who has not
    // joined. The pair 1, 8 sends resident 1 to building 8.
    for (const auto& role : kRoles) g.Role(role[0], role[1]);
    auto& monsters = g.S->monsters.value();
    for (const int id : g.S->team.value_or(std::vector<int>{})) {
        if (id < 0 || id >= static_cast<int>(monsters.size())) continue;
        monsters[static_cast<std::size_t>(id)].level = kTeamLevel;
        monsters[static_cast<std::size_t>(id)].copies = kTeamCopies;
    }
    // Unlike the team ids above, which are skipped when out of range, at() throws here if the list
    // has fewer than 175 monsters.
    for (int id = kFirstLegend; id <= kLastLegend; ++id) monsters.at(static_cast<std::size_t>(id)).owned = true;
    g.Changed();
    app->World->Rebuild(false);
}

// Four rows of six road tiles, one row of each road kind.
void MobileReviewRunner::LayFourWalkways() {
    auto& g = *app->Game;
    // The kind also selects the row: kind 0 lies at z -12 and kind 3 at z -9, each from x -8 to
    // -3, which makes 24 tiles. The camera focus at -5, -10 is close to their middle.
    for (int kind = 0; kind <= 3; ++kind)
        for (int x = -8; x <= -3; ++x)
            g.AddGarden(kind, {static_cast<float>(x), 0, static_cast<float>(kind - 12)});
    auto& world = World(*app);
    world.EndGarden();
    world.Rebuild(false);
    world.FocusOn({-5, 0, -10});
    app->Toast.clear();
}

}  // namespace review
