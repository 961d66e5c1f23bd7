#include "world/BattleController.h"

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "world/TalloryAudio020.h"
#include "world/WorldView.h"

#include "GlTestContext.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace world {
namespace {

class Host final : public online::GameHost {
public:
    bool TestMode() const override { return true; }
    int AccountId() const override { return 0; }
    bool CanSave() const override { return true; }
    bool LoggedIn() const override { return loggedIn; }
    void Save() override { ++saves; }
    void Notice(const std::string& text) override { notices.push_back(text); }
    void ReportSaveFailure(const std::exception&) override {}
    void EnterAccount(int, bool) override {}
    void ExitAccount() override {}
    void AdvanceClock() override {}
    bool loggedIn = true;
    int saves = 0;
    std::vector<std::string> notices;
};

core::ArenaCreature Unit(int id, bool enemy, int slot, float hp = 100) {
    core::ArenaCreature c;
    c.id = id;
    c.enemy = enemy;
    c.slot = slot;
    c.level = 3 + slot;
    c.hp = hp;
    c.attack = 20;
    c.defense = 5;
    return c;
}

// Five attackers against five defenders, no events yet.
std::shared_ptr<core::ArenaReply> Record(int attackers = 5, int defenders = 5) {
    auto r = std::make_shared<core::ArenaReply>();
    for (int i = 0; i < attackers; ++i) r->units.push_back(Unit(i, false, i % 5));
    for (int i = 0; i < defenders; ++i) r->units.push_back(Unit(20 + i, true, i));
    r->events = std::vector<core::ArenaEvent>{};
    r->duration = 3;
    r->win = true;
    return r;
}

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::testing::EnsureGlContext());
        core::ContentCatalog::Bootstrap(true);
        engine::Screen::SetSize(540, 960);
        graphics = std::make_unique<engine::Graphics>(engine::testing::BakedResources());
        root = &runtime.CreateEntity("root");
        host = &root->AddComponent<Host>();
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        view = &root->AddComponent<WorldView>();
        battle = &root->AddComponent<BattleController>();
        host->Battle = battle;
        Frame();
    }
    void Frame(double seconds = 1.0 / 60) { runtime.RunFrame(seconds); }
    // Runs frames at speed 60 (one battle second a frame) until the fight is decided.
    void Fight(int frames = 200) {
        battle->Speed = 60;
        for (int i = 0; i < frames && battle->Phase == BattleController::Fighting; ++i) Frame();
    }
    const WorldEntity& Enemy(int index) const {
        for (const auto& e : view->Entities)
            if (e.kind == "enemy" && e.index == index) return e;
        throw std::logic_error("no such enemy");
    }

    std::unique_ptr<engine::Graphics> graphics;
    engine::Runtime runtime;
    engine::Entity* root = nullptr;
    Host* host = nullptr;
    WorldView* view = nullptr;
    BattleController* battle = nullptr;
};

TEST_F(BattleTest, WorldFightSetsUpTheSquadsAndAWinPaysOnce) {
    const auto enemy = Enemy(0);
    ASSERT_TRUE(battle->Begin(enemy));
    EXPECT_TRUE(battle->Active());
    EXPECT_EQ(battle->Encounter, "SHADOWS ON THE TRAIL");
    EXPECT_EQ(battle->Status, "Two creatures in front. Three in back. Tap to swap rows.");
    EXPECT_FALSE(view->scene.ActiveInHierarchy(view->zoneRoot));  // the world is suspended
    ASSERT_EQ(battle->Units.size(), 10u);
    // Two in front at z -2, three behind at -4.8, centred and shifted half a unit; the foes mirrored.
    EXPECT_FLOAT_EQ(battle->Units[0].home.x, -1.1f - 0.5f);
    EXPECT_FLOAT_EQ(battle->Units[0].home.z, -2);
    EXPECT_FLOAT_EQ(battle->Units[2].home.x, -2.2f - 0.5f);
    EXPECT_FLOAT_EQ(battle->Units[2].home.z, -4.8f);
    EXPECT_FLOAT_EQ(battle->Units[9].home.z, 4.8f);
    EXPECT_FALSE(battle->Begin(enemy));  // one battle at a time

    auto& state = *host->Game->S;
    for (auto& m : *state.monsters) m.level = 40;  // a squad that wins
    battle->Leave();
    ASSERT_TRUE(battle->Begin(enemy));
    const int kills = state.kills;
    battle->StartFight();
    EXPECT_EQ(battle->Status, "The battle begins");
    Fight();
    ASSERT_EQ(battle->Phase, BattleController::Won);
    EXPECT_EQ(battle->Status, "Your creatures held the field.");
    EXPECT_EQ(state.kills, kills + 1);
    EXPECT_FALSE(host->Game->Available(enemy.id));
    const auto rows = battle->ResultRewards();
    ASSERT_EQ(rows.size(), 3u);  // crowns, stone, XP
    EXPECT_EQ(rows[0], (core::BattleReward018{0, 35}));
    EXPECT_EQ(rows[1], (core::BattleReward018{2, 10}));
    EXPECT_EQ(rows[2], (core::BattleReward018{-1, 25}));
    EXPECT_FALSE(battle->Damage.empty());
    for (int i = 0; i < 70; ++i) Frame();  // damage numbers last one second, also after the fight
    EXPECT_TRUE(battle->Damage.empty());

    battle->Leave();
    EXPECT_FALSE(battle->Active());
    EXPECT_EQ(state.kills, kills + 1);  // leaving a won fight pays nothing more
    EXPECT_FALSE(battle->Begin(enemy));  // on cooldown
    EXPECT_TRUE(view->scene.ActiveInHierarchy(view->zoneRoot));
}

// Both squads stand between the title's side-power bands and the foot panel, feet to health bar, whichever way the
// screen is turned and on a short portrait screen too: the panel would otherwise hide the own back row.
TEST_F(BattleTest, TheFieldStandsBetweenTheBandsAndThePanelInBothShapes) {
    ASSERT_TRUE(battle->Begin(Enemy(0)));
    struct Shape {
        int w, h;
        float top, bottom;  // the free band, as shares of the height from the top
    };
    for (const auto& [w, h, top, bottom] : {Shape{540, 960, 0.14f, 0.71f}, Shape{540, 700, 0.19f, 0.605f}, Shape{960, 540, 0.185f, 0.685f}}) {
        engine::Screen::SetSize(w, h);
        Frame();
        for (const auto& u : battle->Units) {
            const glm::vec3 feet = u.home, bar = u.home + battle->Cam.Up() * (0.85f * u.visualHeight);
            for (const glm::vec3 point : {feet, bar}) {
                const float y = 1 - battle->Cam.WorldToScreenPoint(point, w, h).y / static_cast<float>(h);
                EXPECT_GE(y, top) << w << "x" << h << " " << u.name;
                EXPECT_LE(y, bottom) << w << "x" << h << " " << u.name;
            }
        }
    }
    engine::Screen::SetSize(540, 960);
}

// An interface that leaves the scene a picture the test sets.
class PictureInterface final : public online::InterfaceHooks {
public:
    const std::string& Page() const override { return page_; }
    int NavigationRevision() const override { return 0; }
    void Open(const std::string&) override {}
    void Close() override {}
    void OpenBuilding(int) override {}
    void OpenResident(int, bool) override {}
    bool Blocks(float, float) const override { return true; }
    bool PlacementBlocks(float, float) const override { return true; }
    void ResetAccountNavigation() override {}
    void MarchStarted(int) override {}
    engine::Rect FreePicture() const override { return picture; }
    engine::Rect picture{0, 0, 1, 1};

private:
    std::string page_;
};

// The view frames both squads into the picture that a panel docked at the foot leaves, and when the panel goes as
// the fight begins it eases back to the usual view instead of jumping; a turned screen is framed anew at once.
TEST_F(BattleTest, TheViewFramesIntoThePictureLeftAndEasesWhenItGrows) {
    constexpr int w = 540, h = 960;
    PictureInterface ui;
    host->UI = &ui;
    ASSERT_TRUE(battle->Begin(Enemy(0)));
    Frame();
    const float usual = battle->Cam.orthographicSize;
    const glm::vec3 usualAt = battle->Cam.position;
    const auto shareFromTop = [&](glm::vec3 point) {
        return 1 - battle->Cam.WorldToScreenPoint(point, w, h).y / static_cast<float>(h);
    };
    const auto lowestFeet = [&] {
        float lowest = 0;
        for (const auto& u : battle->Units) lowest = std::max(lowest, shareFromTop(u.home));
        return lowest;
    };
    const float usualFeet = lowestFeet();

    ui.picture = {0, 0.25f, 1, 0.75f};
    Frame();  // the review is framed for its picture at once
    const float docked = battle->Cam.orthographicSize;
    EXPECT_GT(docked, usual);
    EXPECT_NEAR(lowestFeet(), usualFeet - 0.25f, 0.01f);  // as high over the picture's foot as over the screen's
    for (const auto& u : battle->Units)
        EXPECT_GT(shareFromTop(u.home + battle->Cam.Up() * (0.85f * u.visualHeight)), 0.1f) << u.name;

    battle->StartFight();
    ui.picture = {0, 0, 1, 1};
    Frame();
    const float first = battle->Cam.orthographicSize;
    EXPECT_LT(first, docked);
    EXPECT_GT(first, docked - 0.1f * (docked - usual));
    for (int i = 0; i < 30; ++i) Frame();
    const float half = battle->Cam.orthographicSize;
    EXPECT_LT(half, first);
    EXPECT_GT(half, usual);
    for (int i = 0; i < 180; ++i) Frame();
    EXPECT_FLOAT_EQ(battle->Cam.orthographicSize, usual);
    EXPECT_FLOAT_EQ(glm::distance(battle->Cam.position, usualAt), 0);

    ui.picture = {0, 0.25f, 1, 0.75f};
    Frame();
    engine::Screen::SetSize(h, w);
    Frame();
    const float turned = battle->Cam.orthographicSize;
    Frame();
    EXPECT_FLOAT_EQ(battle->Cam.orthographicSize, turned);
    engine::Screen::SetSize(w, h);
    battle->Leave();
    host->UI = nullptr;
}

TEST_F(BattleTest, LeavingARunningFightIsALossThatCostsNothing) {
    ASSERT_TRUE(battle->Begin(Enemy(1)));
    battle->StartFight();
    Frame();
    const auto wallet = host->Game->S->wallet;
    const int saves = host->saves;
    battle->Leave();
    EXPECT_EQ(battle->Phase, BattleController::Lost);
    EXPECT_EQ(battle->Status, "Train, evolve or change your formation. No supplies lost.");
    EXPECT_GE(host->saves, saves + 2);  // the loss, then the world given back
    EXPECT_EQ(host->Game->S->wallet, wallet);
    EXPECT_TRUE(battle->Units.empty());
    EXPECT_EQ(battle->Arena(), nullptr);
    battle->Leave();  // without a battle: nothing
    battle->StartFight();
    EXPECT_FALSE(battle->Active());
}

TEST_F(BattleTest, RowSwapGoesIntoTheSelectedLodge) {
    ASSERT_TRUE(battle->BeginClimb());
    EXPECT_EQ(battle->Encounter, "MOONLIT CLIMB · FLOOR 1");
    const int front = battle->Units[0].resident;
    const int back = battle->Units[2].resident;
    battle->ToggleRow(battle->Units[0]);
    EXPECT_TRUE(battle->Units[0].back);
    EXPECT_EQ(battle->Units[0].slot, 2);
    EXPECT_EQ(battle->Units[2].slot, 0);
    EXPECT_FALSE(battle->Units[2].back);
    EXPECT_FLOAT_EQ(battle->Units[2].home.z, -2);
    const auto& team = *host->Game->S->team;
    EXPECT_EQ(team[0], back);
    EXPECT_EQ(team[2], front);
    battle->ToggleRow(battle->Units[7]);  // a foe: nothing
    EXPECT_EQ(battle->Units[7].slot, 2);
    // The climb foes show the floor's level, read when asked.
    EXPECT_EQ(battle->LevelOf(battle->Units[5]), 1);
}

TEST_F(BattleTest, ArenaRecordsThatCannotBeShownAreRefused) {
    struct Case {
        const char* name;
        std::function<void(core::ArenaReply&)> change;
    };
    const std::vector<Case> cases{
        {"five units", [](core::ArenaReply& r) { r.units.resize(5); }},
        {"thirty-one units", [](core::ArenaReply& r) { r.units.resize(31, Unit(3, true, 1)); }},
        {"one side", [](core::ArenaReply& r) { for (auto& u : r.units) u.enemy = true; }},
        {"no event list", [](core::ArenaReply& r) { r.events.reset(); }},
        {"no such creature", [](core::ArenaReply& r) { r.units[3].id = 999; }},
        {"event beyond the units", [](core::ArenaReply& r) { r.events->push_back({0.1f, 5, 0, 10, 3, "hit", false}); }},
        {"event before the units", [](core::ArenaReply& r) { r.events->push_back({0.1f, 5, -1, 2, 3, "hit", false}); }},
    };
    for (const auto& c : cases) {
        auto r = Record();
        c.change(*r);
        EXPECT_FALSE(battle->BeginArena(r)) << c.name;
        EXPECT_FALSE(battle->Active()) << c.name;
    }
    EXPECT_FALSE(battle->BeginArena(nullptr));
    auto six = Record(1, 5);
    six->attacker = 7;  // an arena challenge between two players
    six->defender = 9;
    ASSERT_TRUE(battle->BeginArena(six));
    EXPECT_FALSE(battle->WorldFightReplay());
    EXPECT_EQ(battle->Encounter, "ARENA · ");
    battle->StartFight();
    EXPECT_EQ(battle->Status, "The squads clash");
    for (int i = 0; i < 3 * 60 + 20; ++i) Frame();
    EXPECT_EQ(battle->Phase, BattleController::Fighting);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(battle->Phase, BattleController::Won);
    EXPECT_EQ(battle->Status, "Rating 0 (+0)");
}

// The server's record of a fight against a world enemy reads as the keeper's own fight: the enemy's title, the
// local fight's outcome texts and, on a win, what the server paid, in the order a local win lists it.
TEST_F(BattleTest, AServerDecidedWorldFightReadsAsTheKeepersOwnFight) {
    const auto wallet = host->Game->S->wallet;
    for (const bool win : {true, false}) {
        auto r = Record();
        r->opponent = "Shadows on the trail";
        r->win = win;
        r->duration = 0;
        r->serverRewards = {{0, 35}, {2, 10}, {-1, 25}};
        ASSERT_TRUE(battle->BeginArena(r));
        EXPECT_TRUE(battle->WorldFightReplay());
        EXPECT_EQ(battle->Encounter, "Shadows on the trail");
        battle->StartFight();
        Fight();
        EXPECT_EQ(battle->Phase, win ? BattleController::Won : BattleController::Lost);
        EXPECT_EQ(battle->Status, win ? "Your creatures held the field."
                                      : "Train, evolve or change your formation. No supplies lost.");
        EXPECT_EQ(battle->ResultRewards(), win ? (std::vector<core::BattleReward018>{{0, 35}, {2, 10}, {-1, 25}})
                                               : std::vector<core::BattleReward018>{});
        EXPECT_EQ(host->Game->S->wallet, wallet);  // the server paid; the replay does not
        battle->Leave();
    }
}

TEST_F(BattleTest, ReplayAppliesEventsInListOrder) {
    auto r = Record();
    r->duration = 10;
    r->events = std::vector<core::ArenaEvent>{{1.5f, 60, 0, 5, 40, "hit", false},
                                              {0.5f, 50, 1, 6, 50, "hit", true},
                                              {1.8f, 0, 6, 0, 0, "stun", false},
                                              {9.0f, 10, 0, 7, 90, "hit", false},
                                              {30.0f, 0, 0, 8, 100, "hit", false}};
    ASSERT_TRUE(battle->BeginArena(r));
    battle->StartFight();
    battle->Speed = 60;
    Frame();  // one battle second: the second event is due but waits behind the first
    EXPECT_EQ(battle->replayIndex, 0);
    EXPECT_FLOAT_EQ(battle->Units[6].hp, 100);
    Frame();
    EXPECT_EQ(battle->replayIndex, 3);
    EXPECT_FLOAT_EQ(battle->Units[5].hp, 60);
    EXPECT_FLOAT_EQ(battle->Units[0].damageDealt, 40);
    EXPECT_FLOAT_EQ(battle->Units[1].skillAt, battle->Clock + 8);
    EXPECT_EQ(battle->Units[0].stunTurns, 1);
    EXPECT_EQ(battle->Status, battle->Units[1].name + " · " + core::MonsterCatalog::Definition(1).SkillName());
    Fight();
    EXPECT_EQ(battle->Phase, BattleController::Won);
    EXPECT_EQ(battle->replayIndex, 4);  // the event after the end never applies
    EXPECT_FLOAT_EQ(battle->Units[8].hp, 100);
    EXPECT_EQ(battle->LevelOf(battle->Units[2]), 5);
}

TEST_F(BattleTest, AWorldBossReplayEndsWithTheDamageItDealt) {
    auto r = Record();
    r->boss = true;
    r->win = false;
    r->damage = 1344;
    r->duration = 0;
    ASSERT_TRUE(battle->BeginArena(r));
    battle->StartFight();
    Fight();
    EXPECT_EQ(battle->Phase, BattleController::Lost);
    EXPECT_EQ(battle->Status,
              "1,344 damage dealt. Damage saved to the shared boss. Rally again to finish it. Your supplies are safe.");
}

TEST_F(BattleTest, ADefendedRaidThatTheAttackersWonIsALoss) {
    auto r = Record();
    r->raid = true;
    r->attacking = false;
    r->win = true;
    r->loot = {100, 0, 30};
    r->duration = 0;
    ASSERT_TRUE(battle->BeginArena(r));
    EXPECT_EQ(battle->Encounter, "TALLORY RAID · ");
    EXPECT_TRUE(battle->RaidReplay());
    EXPECT_TRUE(battle->OwnSide(battle->Units[7]));  // the defenders are the player's own creatures
    battle->StartFight();
    Fight();
    EXPECT_EQ(battle->Phase, BattleController::Lost);
    EXPECT_EQ(battle->Status,
              "Your tallory lost 100 Crowns · 0 Timber · 30 Stone · 0 Food. Supplies saved on the server.");
    const auto rows = battle->ResultRewards();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (core::BattleReward018{0, -100}));
    EXPECT_EQ(rows[1], (core::BattleReward018{2, -30}));
}

TEST_F(BattleTest, RallySquadsStandInBands) {
    auto r = Record(25, 5);
    r->rally = true;
    ASSERT_TRUE(battle->BeginArena(r));
    EXPECT_EQ(battle->Status, "Guild raid · All participating squads");
    // Squads of the first band at -2.5, 0 and 2.5; the second band 2.6 behind, at -1.25 and 1.25.
    EXPECT_FLOAT_EQ(battle->Units[0].home.x, -2.5f - 0.5f * 0.85f);
    EXPECT_FLOAT_EQ(battle->Units[0].home.z, -0.2f);
    EXPECT_FLOAT_EQ(battle->Units[8].home.x, 0);
    EXPECT_FLOAT_EQ(battle->Units[8].home.z, -1.55f);
    EXPECT_FLOAT_EQ(battle->Units[15].home.x, -1.25f - 0.5f * 0.85f);
    EXPECT_FLOAT_EQ(battle->Units[15].home.z, -0.2f - 2.6f);
    EXPECT_FLOAT_EQ(battle->Units[0].visualHeight, 1.08f);
    battle->Leave();

    auto twelve = Record(12, 5);
    twelve->rally = true;
    ASSERT_TRUE(battle->BeginArena(twelve));
    EXPECT_FLOAT_EQ(battle->Units[0].home.x, -1.25f - 0.5f * 0.85f);
    EXPECT_FLOAT_EQ(battle->Units[10].home.x, 3.75f - 0.5f * 0.85f);
    EXPECT_FLOAT_EQ(battle->Units[0].visualHeight, 1.35f);
}

TEST_F(BattleTest, WorldBossAndClimbRecords) {
    auto boss = Record();
    boss->boss = true;
    boss->units[5].id = core::MonsterCatalog::WorldBossId;
    boss->units[5].hp = 4000;
    ASSERT_TRUE(battle->BeginArena(boss));
    EXPECT_TRUE(battle->WorldBossReplay());
    EXPECT_FLOAT_EQ(battle->Units[5].maxHP, 4000);  // no recorded maximum: the recorded health
    EXPECT_FLOAT_EQ(battle->Units[5].home.z, 1.4f);
    EXPECT_FLOAT_EQ(battle->Units[5].visualHeight, 5);
    battle->Leave();

    auto climb = Record();
    climb->climb = true;
    climb->stage = 40;
    climb->stageRewards = {10, 20, 30};
    ASSERT_TRUE(battle->BeginArena(climb));
    battle->StartFight();
    Fight();
    EXPECT_EQ(battle->Phase, BattleController::Won);
    EXPECT_EQ(battle->Status, "Stage cleared. Rewards saved on the server.");
    EXPECT_TRUE(battle->ResultRewards().empty());
}

// With the server owning the settlement a world fight still opens on the squad review; "Enter Battle" hands it to
// the server once, the rows are fixed from then on, and the server's record takes the review's place.
TEST_F(BattleTest, ServerOwnedFightsOpenOnTheSquadReviewAndGoToTheServer) {
    std::vector<core::TalloryAction020> sent;
    host->Game->Authority020 = [&](const core::TalloryAction020& a) {
        sent.push_back(a);
        return true;
    };
    const auto battles = [&] {
        return std::count_if(sent.begin(), sent.end(), [](const auto& a) { return a.kind == "battle"; });
    };
    ASSERT_TRUE(battle->Begin(Enemy(0)));
    EXPECT_TRUE(battle->Active());
    EXPECT_EQ(battle->Phase, BattleController::Formation);
    EXPECT_FALSE(battle->PvP);
    EXPECT_EQ(battle->Units.size(), 10u);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(battle->AwaitingServerFight());
    EXPECT_FALSE(battle->BeginArena(Record()));  // nothing asked yet: another replay waits its turn

    auto& front = battle->Units[0];
    battle->ToggleRow(front);
    EXPECT_TRUE(front.back);  // the rows are the player's to change until the fight is sent

    battle->StartFight();
    battle->StartFight();
    ASSERT_EQ(battles(), 1);
    EXPECT_EQ(sent.back().target, Enemy(0).id);
    EXPECT_EQ(battle->Phase, BattleController::Formation);
    EXPECT_TRUE(battle->AwaitingServerFight());
    battle->ToggleRow(front);
    EXPECT_TRUE(front.back);

    const int revision = battle->Revision;
    ASSERT_TRUE(battle->BeginArena(Record()));
    EXPECT_TRUE(battle->PvP);
    EXPECT_FALSE(battle->AwaitingServerFight());
    EXPECT_EQ(battle->Revision, revision + 1);
    battle->StartFight();
    EXPECT_EQ(battle->Phase, BattleController::Fighting);
    EXPECT_EQ(battles(), 1);
    battle->Leave();

    // A review left before "Enter Battle" asks nothing.
    ASSERT_TRUE(battle->Begin(Enemy(1)));
    battle->Leave();
    EXPECT_EQ(battles(), 1);
    EXPECT_FALSE(battle->BeginClimb());
    EXPECT_EQ(host->notices.back(), "Open Climb to start a server-verified battle.");
}

TEST_F(BattleTest, AutoClimbGoesOnToTheNextFloorAfterAWin) {
    for (auto& m : *host->Game->S->monsters) m.level = 60;
    battle->StartAutoClimb();
    ASSERT_EQ(battle->Phase, BattleController::Fighting);
    EXPECT_TRUE(battle->AutoClimb);
    Fight();
    ASSERT_EQ(battle->Phase, BattleController::Won);
    EXPECT_EQ(host->Game->S->climbFloor, 2);
    const int revision = battle->Revision;
    battle->Speed = 1;
    for (int i = 0; i < 60 * 4 + 10; ++i) Frame();  // four seconds of real time
    EXPECT_EQ(battle->Revision, revision + 1);
    EXPECT_EQ(battle->Encounter, "MOONLIT CLIMB · FLOOR 2");
    EXPECT_EQ(battle->Phase, BattleController::Fighting);
    battle->OnPause(true);
    EXPECT_FALSE(battle->AutoClimb);
}

TEST_F(BattleTest, SidePowerRoundsEachUnitHalfToEven) {
    auto r = Record();
    r->units[0].attack = 0;
    r->units[0].defense = 0;
    r->units[0].hp = 5;  // 2.5 → 2
    ASSERT_TRUE(battle->BeginArena(r));
    const int rest = 4 * (200 + 40 + 50);
    EXPECT_EQ(battle->SidePower(false), 2 + rest);
}

// A foe's power is worked out from decimal scales: 1.35 for the boss, 0.5 + 0.3 x the area's template for shades,
// times the area's enemy scale. Where that makes an exact half it goes to the even neighbour, whatever the
// single-precision stats make of it (the boss of the home reads 5,339, not 5,340).
TEST_F(BattleTest, FoesPowerRoundsExactHalvesToEvenInEveryArea) {
    const auto& areas = core::ContentCatalog::Current().areas;
    WorldEntity foe = Enemy(0);
    for (std::size_t zone = 0; zone < areas.size(); ++zone)
        for (const bool boss : {false, true})
            for (int index = 0; index < 20; ++index) {
                SCOPED_TRACE("zone " + std::to_string(zone) + (boss ? " boss" : " index " + std::to_string(index)));
                host->Game->S->zone = static_cast<int>(zone);
                foe.boss = boss;
                foe.index = index;
                ASSERT_TRUE(battle->Begin(foe));
                const auto& area = areas[zone];
                // The scale in thousandths, and each foe's power in two-thousandths of a point.
                const long long scale = std::llround((boss ? 1350.0 : 500.0 + 300.0 * area.template_) *
                                                     std::round(area.enemyScale * 100) / 100);
                long long expected = 0;
                for (int slot = 0; slot < 5; ++slot) {
                    const int id = boss ? 170 + slot : (slot + 5 * index) % 100;
                    const auto& d = core::MonsterCatalog::Definition(id);
                    const long long parts = scale * (20LL * d.attack + 16LL * d.defense + d.health);
                    long long whole = parts / 2000;
                    const long long rest = parts % 2000;
                    if (rest > 1000 || (rest == 1000 && whole % 2 == 1)) ++whole;
                    expected += whole;
                }
                EXPECT_EQ(battle->SidePower(true), expected);
                if (zone == 0 && boss) EXPECT_EQ(battle->SidePower(true), 5339);
                battle->Leave();
                if (boss) break;
            }
}

TEST_F(BattleTest, ManyBattlesAndRebuildsLeaveNothingBehind) {
    const std::size_t worldNodes = view->scene.Count();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(battle->BeginClimb());
        battle->StartFight();
        Frame();
        view->Rebuild(true);  // a rebuild while the battle holds the screen keeps the world hidden
        EXPECT_FALSE(view->scene.ActiveInHierarchy(view->zoneRoot));
        battle->Leave();
        Frame();  // the left battle's scene is freed on the next frame
        ASSERT_EQ(battle->Arena(), nullptr);
    }
    EXPECT_TRUE(view->scene.ActiveInHierarchy(view->zoneRoot));
    EXPECT_EQ(view->scene.Count(), worldNodes);
    EXPECT_TRUE(battle->spells.empty());
    EXPECT_TRUE(battle->guards.empty());
}

TEST_F(BattleTest, ARallyReplayIsDrawnOnItsOwnStage) {
    auto r = Record(25, 5);
    r->rally = true;
    for (int i = 0; i < 25; i += 4) r->units[static_cast<std::size_t>(i)].supportCount = 3;
    for (int k = 0; k < 40; ++k) r->events->push_back({0.1f * static_cast<float>(k), 50, k % 30, k % 30 < 25 ? 25 + k % 5 : k % 25, 12, "hit", false});
    r->duration = 10;
    ASSERT_TRUE(battle->BeginArena(r));
    EXPECT_EQ(battle->guards.size(), 7u);
    battle->StartFight();
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(battle->spells.empty() && battle->sparks.empty());
    graphics->BeginFrame({540, 960, 540, 960});
    graphics->EndFrame();
    const auto picture = graphics->Capture();
    // The stage's backdrop covers the frame: no pixel keeps the camera's clear colour in the top band.
    int cleared = 0;
    for (int x = 0; x < 540; x += 9) {
        const auto p = picture.Get(x, 900);
        cleared += p.r == 26 && p.g == 61 && p.b == 71;
    }
    EXPECT_EQ(cleared, 0);
    engine::testing::SavePicture(picture, "battle-rally");
}

// ---- the audio mixer ------------------------------------------------------------------------------------------------

class AudioTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        file = std::filesystem::temp_directory_path() / ("quillmoor-audio-" + std::to_string(::getpid()) + ".json");
        settings = std::make_unique<engine::StoredSettings>(file);
        audio = &root->AddComponent<TalloryAudio020>(*settings, mixer);
        audio->AwaitClips();
    }
    void TearDown() override { std::filesystem::remove(file); }

    std::filesystem::path file;
    std::unique_ptr<engine::StoredSettings> settings;
    engine::AudioMixer mixer;
    TalloryAudio020* audio = nullptr;
};

TEST_F(AudioTest, SettingsHaveTheirDefaultsAndAreClamped) {
    EXPECT_TRUE(audio->Music());
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.22f);
    EXPECT_FLOAT_EQ(audio->EffectVolume(), 0.4f);
    audio->SetVolume(true, 3);
    audio->SetVolume(false, -1);
    audio->SetMusic(false);
    engine::StoredSettings reread(file);
    EXPECT_FLOAT_EQ(reread.GetFloat(TalloryAudio020::kMusicVolumeKey), 1);
    EXPECT_FLOAT_EQ(reread.GetFloat(TalloryAudio020::kEffectsVolumeKey), 0);
    EXPECT_EQ(reread.GetInt(TalloryAudio020::kMusicKey, 1), 0);
}

TEST_F(AudioTest, MusicCrossFadesIntoTheFightAndAWinPlaysItsSting) {
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(audio->tallory->Volume(), 0.2f, 0.01f);  // 0.4 a second toward 0.22
    EXPECT_TRUE(audio->tallory->IsPlaying());
    EXPECT_FLOAT_EQ(audio->effects->Volume(), 0.4f);
    for (auto& m : *host->Game->S->monsters) m.level = 60;
    ASSERT_TRUE(battle->BeginClimb());
    battle->StartFight();
    battle->Speed = 0.01f;  // the fight waits while the music fades
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_NEAR(audio->battle->Volume(), 0.85f * 0.22f, 0.001f);
    EXPECT_FLOAT_EQ(audio->tallory->Volume(), 0);
    EXPECT_EQ(audio->phase, BattleController::Fighting);
    Fight();
    Frame();
    EXPECT_EQ(audio->phase, BattleController::Won);

    host->loggedIn = false;  // nobody playing: silence
    Frame();
    EXPECT_FLOAT_EQ(audio->effects->Volume(), 0);
}

TEST_F(AudioTest, ImpactsAreRateLimitedAndPauseStopsEverything) {
    for (int i = 0; i < 5; ++i) Frame();
    audio->nextImpact = 0;
    audio->Impact(false);
    const double first = audio->nextImpact;
    EXPECT_GT(first, 0);
    audio->Impact(true);  // too soon: dropped, not queued
    EXPECT_DOUBLE_EQ(audio->nextImpact, first);
    audio->OnPause(true);
    EXPECT_TRUE(audio->paused);
    EXPECT_FALSE(audio->tallory->IsPlaying());
    audio->OnPause(false);
    Frame();
    EXPECT_TRUE(audio->tallory->IsPlaying());
}

}  // namespace
}  // namespace world
