/*
 * Runs one coroutine that seeds a save, walks through the squad, garden, chat, request and
 * climbing screens, and takes seven numbered screenshots with checks between them. Awake starts
 * Tour, which awaits its steps one after another, so a step begins with the save and pages the
 * step before left behind. Garden and climb values are kept in members and compared with the state
 * after an action. The order matters beyond that: the request draft points at pictures that
 * earlier steps have taken.
 */
#include "review/FeedbackReviewRunner.h"

#include "base/Files.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/feedback/FeedbackClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <cmath>
#include <string>

namespace review {

namespace {

constexpr double kShotDelay = 0.5, kShotAfter = 0.3;
constexpr int kAmount = 1500, kBuildingLevel = 2, kTeamLevel = 8;
constexpr int kLanternTool = 7, kMoveTool = -2;
const glm::vec3 kLanternAt{20, 0, -14}, kLanternTo{18, 0, -14};
// Bounds the wait for two cleared floors, so a climb that makes no progress ends in a failed check
// and not in an endless loop.
constexpr double kClimbSeconds = 100;
// Written straight into the save as the current floor, far above what a team at kTeamLevel is
// meant to beat; the defeat check also expects to find exactly this number afterwards.
constexpr int kDefeatFloor = 200;
const char* const kPlayer = "Ivy Lantern";
const char* const kOther = "Tobin Reed";
const char* const kBody =
    "The garden preview helps me place lanterns before spending gold. Now I can move them too.";

// Turns a missing battle controller into a ReviewFailure with a readable text, so the steps can
// work on a reference without testing for null.
world::BattleController& Battle(online::GameHost& app) {
    auto* battle = app.Find<world::BattleController>();
    if (!battle) throw ReviewFailure("the feedback tour needs the battle scene");
    return *battle;
}

world::WorldView& World(online::GameHost& app) {
    auto* view = app.Find<world::WorldView>();
    if (!view) throw ReviewFailure("the feedback tour needs the world view");
    return *view;
}

// Compares the item's footprint with that of each building in the save, whatever the building's
// level, and stops at the first overlap. The height is passed as 0, so only x and z come from the
// item.
bool UnderBuilding(const core::GameService& g, const core::GardenItem& item) {
    for (int b = 0; b < static_cast<int>(g.S->buildings.size()); ++b)
        if (core::GameTables::Overlap(g.BuildingPosition(b), core::GameTables::BuildingSize(b), {item.x, 0, item.z},
                                      core::GameTables::GardenSize(item.kind)))
            return true;
    return false;
}

}  // namespace

void FeedbackReviewRunner::Awake() { StartRoutine(Tour()); }

base::Task<> FeedbackReviewRunner::Shot(const char* name) {
    return ReviewRunner::Shot(folder, name, kShotDelay, kShotAfter);
}

base::Routine FeedbackReviewRunner::Tour() {
    co_await Begin(BesideAppData(kFolder), 0);
    engine::Application::RequestScreenSize(kWidth, kHeight);
    co_await engine::UnscaledSeconds(2);
    SeedTallory();
    co_await engine::UnscaledSeconds(1);
    app->Toast.clear();
    co_await Shot("01-tallory");
    co_await SquadBack();
    co_await GardenPreview();
    co_await Community();
    co_await AutoClimb();
    Marker(kMarker);
    engine::Application::Quit(0);
}

base::Task<> FeedbackReviewRunner::SquadBack() {
    auto& ui = Interface();
    ui.Open("Formation");
    co_await Shot("02-formation");
    ui.Open("Creature");
    ui.nav.Selected = 1;
    // Back has somewhere to return to only because Formation was opened before Creature; opening
    // Creature alone would make the check below meaningless.
    ui.nav.Back();
    Check(ui.Page() == "Formation", "back returns to formation");
    ui.Close();
}

base::Task<> FeedbackReviewRunner::GardenPreview() {
    auto& ui = Interface();
    auto& world = World(*app);
    const auto g = app->Game;
    world.BeginGarden();
    world.SelectGardenTool(kLanternTool);
    world.EditGardenAt(kLanternAt, nullptr);
    crowns = g->S->wallet[0];
    decorations = g->S->garden.size();
    world.FocusOn(kLanternAt);
    // The camera stops at the land's south edge, so the open catalogue would cover the lantern it previews.
    ui.gardenCatalog0181 = false;
    co_await Shot("03-garden-preview");
    Check(g->S->wallet[0] == crowns && g->S->garden.size() == decorations, "preview has no cost");
    // Comparing with the exact count catches both a missing and a double placement: with 12
    // decorations before, only 13 passes.
    Check(world.ConfirmGarden() && g->S->garden.size() == decorations + 1, "confirm places once");
    // Moving takes two edits: the first names the lantern's present place at x 20, the second its
    // target at x 18. Nothing is settled until ConfirmGarden returns true.
    world.SelectGardenTool(kMoveTool);
    world.EditGardenAt(kLanternAt, nullptr);
    world.EditGardenAt(kLanternTo, nullptr);
    Check(world.ConfirmGarden(), "lantern moves with preview");
    world.EndGarden();
    app->Toast.clear();
}

base::Task<> FeedbackReviewRunner::Community() {
    auto& ui = Interface();
    SeedChat();
    ui.Open("Chat");
    co_await Shot("04-chat");
    ui.Close();
    ui.Open("Requests");
    co_await Shot("05-requests");
    ui.Open("New request");
    // Filled in after the page is open, so whatever opening does to a draft cannot touch these
    // texts.
    SeedDraft();
    co_await Shot("06-new-request");
    ui.Close();
}

// Automatic climbing clears floors in a row, stops on a defeat and ends when the battle is left.
base::Task<> FeedbackReviewRunner::AutoClimb() {
    auto& battle = Battle(*app);
    const auto g = app->Game;
    auto& monsters = g->S->monsters.value();
    // A save without a team yields an empty list and changes nothing, and ids outside the monster
    // list are skipped. A save without monsters, however, already throws at value() above.
    for (const int id : g->S->team.value_or(std::vector<int>{}))
        if (id >= 0 && id < static_cast<int>(monsters.size())) monsters[static_cast<std::size_t>(id)].level = kTeamLevel;
    // The goal is relative to the floor the save stands on: from floor 1 the loop waits for floor
    // 3, so a single win, which gives 2, does not pass.
    floor = g->S->climbFloor;
    battle.Speed = 2;
    battle.StartAutoClimb();
    deadline = engine::Time::Elapsed() + kClimbSeconds;
    while (g->S->climbFloor < floor + 2 && engine::Time::Elapsed() < deadline) co_await engine::NextFrame();
    Check(g->S->climbFloor >= floor + 2, "auto climb clears consecutive floors");
    battle.AutoClimb = false;
    co_await Shot("07-auto-climb");

    // The first battle is left before the floor is overwritten, so the second climb starts afresh
    // on floor 200.
    battle.Leave();
    g->S->climbFloor = kDefeatFloor;
    battle.StartAutoClimb();
    while (battle.Phase == world::BattleController::Fighting) co_await engine::NextFrame();
    // Three things must hold together: the fight was lost, the controller switched automatic
    // climbing off by itself, and the defeat left the floor where it was.
    Check(battle.Phase == world::BattleController::Lost && !battle.AutoClimb && g->S->climbFloor == kDefeatFloor,
          "auto climb stops on defeat");
    battle.Leave();
    Check(!battle.AutoClimb, "leave cancels auto climb");
}

// Levels and quest are set before the upgrade, and the garden is thinned after it, so the overlap
// test sees whatever decorations and buildings the upgrade leaves. Changed and Rebuild come last
// because they should work from the finished state.
void FeedbackReviewRunner::SeedTallory() {
    auto& g = *app->Game;
    auto& s = *g.S;
    for (auto& amount : s.wallet) amount = kAmount;
    s.quest = 9;
    FinishGuide(s);
    for (auto& building : s.buildings) building.level = kBuildingLevel;
    core::SaveMigration::Upgrade(s);
    // Null entries are kept, since the test on item fails before it is dereferenced.
    std::erase_if(s.garden, [&](const core::GardenPtr& item) { return item && UnderBuilding(g, *item); });
    g.Changed();
    app->World->Rebuild(false);
}

void FeedbackReviewRunner::SeedChat() {
    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = kPlayer;
    profile.email = "ivy.lantern@example.com";
    profile.canRequest = profile.canReviewRequests = true;
    app->Chat->Profile = profile;
    const double now = std::floor(base::UnixNow());
    for (int i = 1; i <= kMessages; ++i) {
        protocol::ChatMessage message;
        message.id = i;
        // Odd ids belong to player 2 and even ones to player 1, the signed-in profile, so 25
        // messages give 13 foreign and 12 own.
        message.player = i % 2 == 1 ? 2 : 1;
        message.name = i % 2 == 1 ? kOther : kPlayer;
        // Message 24 is an own one and holds 200 wide letters without a blank, which shows how a
        // bubble copes with text that has no place to wrap.
        message.body = i == 24 ? std::string(200, 'W') : kBody;
        message.created = now;
        app->Chat->Messages.push_back(message);
    }
    // Raised once, after the last message is in the list, so one new revision covers the whole
    // batch.
    ++app->Chat->Revision;
}

void FeedbackReviewRunner::SeedDraft() {
    auto* feedback = app->Find<online::FeedbackClient>();
    if (!feedback) throw ReviewFailure("the feedback tour needs the feedback client");
    feedback->Draft.title = "Lantern placement preview";
    feedback->Draft.description =
        "I can preview a lantern on the grid and move it. Here are two screenshots showing where I want it.";
    // These names must match those given to Shot in GardenPreview and Tour, and both pictures have
    // to be taken before this runs. The nonces differ to keep the two photos apart.
    feedback->Draft.photos.push_back({.path = (folder / "03-garden-preview.png").string(), .nonce = "test"});
    feedback->Draft.photos.push_back({.path = (folder / "01-tallory.png").string(), .nonce = "test2"});
}

}  // namespace review
