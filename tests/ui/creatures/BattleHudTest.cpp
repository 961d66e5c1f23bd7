#include "ui/creatures/BattleHudScreen.h"

#include "core/SaveMigration.h"
#include "engine/core/Component.h"
#include "engine/gui/Gui.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "online/climb/ClimbClient.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/WrennaGuide018.h"
#include "world/BattleController.h"

#include "../PageHarness.h"

#include <array>
#include <map>

#include <gtest/gtest.h>

#include <algorithm>

namespace ui {
namespace {

TEST(BattleHudTest, TimerCountsDownAndStopsAtZero) {
    EXPECT_EQ(BattleHudScreen::TimeLeft(0), "02:00");
    EXPECT_EQ(BattleHudScreen::TimeLeft(0.5f), "01:59");
    EXPECT_EQ(BattleHudScreen::TimeLeft(61), "00:59");
    EXPECT_EQ(BattleHudScreen::TimeLeft(120), "00:00");
    EXPECT_EQ(BattleHudScreen::TimeLeft(300), "00:00");
}

TEST(BattleHudTest, RewardGridCentresAShortLastRow) {
    EXPECT_TRUE(BattleHudScreen::RewardGrid(0, 300).empty());  // no rewards, no rows
    const auto four = BattleHudScreen::RewardGrid(4, 316);
    ASSERT_EQ(four.size(), 4u);
    // Three cells of (316 - 16) / 3 = 100 with gaps of 8, then one of the same width centred under them.
    EXPECT_FLOAT_EQ(four[0].width, 100);
    EXPECT_FLOAT_EQ(four[0].x, 0);
    EXPECT_FLOAT_EQ(four[2].x, 216);
    EXPECT_FLOAT_EQ(four[3].width, 100);
    EXPECT_FLOAT_EQ(four[3].x, 108);
    EXPECT_FLOAT_EQ(four[3].y, 119);
    const auto two = BattleHudScreen::RewardGrid(2, 208);
    EXPECT_FLOAT_EQ(two[0].width, 100);
    EXPECT_FLOAT_EQ(two[1].x, 108);
}

TEST(BattleHudTest, TheOutcomeHeadingHasRoomForAWholeLineOnTheBanner) {
    struct Case {
        const char* what;
        float W, H, s, size;
    };
    const Case cases[] = {
        {"landscape, the banner lower than the heading", 1422, 800, 240, 35},
        {"portrait", 480, 960, 288, 35},
        {"a boss heading on a banner that holds it", 480, 960, 288, 23},
    };
    for (const Case& c : cases) {
        const engine::Rect box = BattleHudScreen::TrophyHeadingBox(c.W, 0.18f * c.H, c.s, c.size);
        const float banner = 0.13f * c.s;
        EXPECT_GE(box.height, std::max(banner, 1.5f * c.size)) << c.what;
        EXPECT_FLOAT_EQ(box.y + box.height / 2, 0.18f * c.H + 0.69f * c.s + banner / 2) << c.what << ": on the banner";
        EXPECT_FLOAT_EQ(box.width, c.s - 34) << c.what;
    }
}

TEST(BattleHudTest, TheTrophyMakesRoomForUpToThreeRowsOfRewards) {
    using Places = BattleHudScreen::ResultPlaces;
    const auto panelRoom = [](float H, const Places& p) {
        return H - p.tabs - BattleHudScreen::kPanelUnderTabs - BattleHudScreen::kFootButtons;
    };
    // Interface heights of a tall phone and of every landscape window; panels of one row, of two rows and of three
    // rows of rewards with the status line.
    for (const auto& [H, c] : {std::pair{853.0f, 480.0f}, std::pair{800.0f, 620.0f}}) {
        const Places usual{0.18f * H, std::min(c - 28, 0.3f * H), 0.51f * H};
        const Places one = BattleHudScreen::ResultLayout(H, c, 119 + 38 + 8 + 28, 119 + 38 + 8 + 28);
        EXPECT_FLOAT_EQ(one.tabs, usual.tabs) << H << ": one row fits where the trophy stands";
        EXPECT_FLOAT_EQ(one.trophy, usual.trophy) << H;
        for (const float wanted : {2 * 119.0f + 38 + 8 + 28, 3 * 119.0f + 38 + 8 + 28}) {
            const Places p = BattleHudScreen::ResultLayout(H, c, wanted, wanted);
            EXPECT_GE(panelRoom(H, p), wanted) << H << " " << wanted;
            EXPECT_GE(p.trophyTop, BattleHudScreen::kTrophyHighest) << H << " " << wanted << ": under the title band";
            EXPECT_GE(p.trophy, usual.trophy / 2) << H << " " << wanted;
            EXPECT_FLOAT_EQ(p.tabs - p.trophyTop - p.trophy, usual.tabs - usual.trophyTop - usual.trophy) << H;
        }
    }
    // On a screen too short for the panel, the trophy stops at half its size and the panel scrolls.
    const Places tight = BattleHudScreen::ResultLayout(500, 620, 1000, 1000);
    EXPECT_FLOAT_EQ(tight.trophy, 75);
    EXPECT_FLOAT_EQ(tight.trophyTop, BattleHudScreen::kTrophyHighest);

    // The tips after a defeat may scroll: for them the trophy rises but keeps its size. A short wide window (the
    // guide docked under a page) leaves 633 units; status, replay note and three tips want 349 of them.
    const float H = 633, essential = 38 + 35 + 8 + 28;
    const Places defeat = BattleHudScreen::ResultLayout(H, 620, essential + 3 * 80, essential);
    EXPECT_FLOAT_EQ(defeat.trophy, 0.3f * H) << "shrunk for tips that scroll anyway";
    EXPECT_FLOAT_EQ(defeat.trophyTop, BattleHudScreen::kTrophyHighest);
    EXPECT_GE(panelRoom(H, defeat), essential);
}

TEST(BattleHudTest, AServerDecidedFightsTitleReadsInThePlayersLanguage) {
    Locale020::Set("de");
    EXPECT_EQ(BattleHudScreen::EncounterHeading("MOONLIT CLIMB · STAGE 12"), "MONDSCHEIN-AUFSTIEG · EBENE 12");
    EXPECT_EQ(BattleHudScreen::EncounterHeading("TALLORY RAID · Mira"), "TALLORY-RAUBZUG · Mira");
    EXPECT_EQ(BattleHudScreen::EncounterHeading("TALLORY RAID · Practice Hollow"),
              "TALLORY-RAUBZUG · " + Locale020::T("Practice Hollow"));
    EXPECT_EQ(BattleHudScreen::EncounterHeading("ARENA · STAGE left"), "ARENA · STAGE left") << "a name, not a stage";
    EXPECT_EQ(BattleHudScreen::EncounterHeading("Shadows on the trail"), Locale020::T("Shadows on the trail"));
    Locale020::Set("en");
    EXPECT_EQ(BattleHudScreen::EncounterHeading("MOONLIT CLIMB · STAGE 12"), "MOONLIT CLIMB · STAGE 12");
}

// Every art button of the last frame's repaint passes with where it stood, in drawing order.
struct ButtonPlaces final : GuideHooks {
    std::vector<std::pair<std::string, engine::Rect>> drawn;
    void WrennaObserve018(const engine::Rect&, std::string_view) override {}
    void WrennaHighlight018(const engine::Rect& r, std::string_view key) override {
        if (engine::gui::IsRepaint()) drawn.emplace_back(key, r);
    }
    // The `which`-th button of that caption.
    std::optional<engine::Rect> Find(std::string_view key, int which = 0) const {
        for (const auto& [caption, r] : drawn)
            if (caption == key && which-- == 0) return r;
        return std::nullopt;
    }
};

// The overlay over a real battle scene: the player's own squad against climb floors.
class BattleOverlayTest : public testing_support::PageHarness {
protected:
    static constexpr std::array<int, 5> kTeam{0, 3, 17, 104, 152};

    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        auto& root = MakeRoot("quillmoor-battle-overlay", Settlement());
        climb = &root.AddComponent<online::ClimbClient>(*settings);
        battle = &root.AddComponent<world::BattleController>();
        host->Battle = battle;
        AttachInterface();
        AddCreatureScreens(*ui);
        AddBattleScreens(*ui);
        ui->guide = &buttons;
        StartDrawing();
        Frame();
    }
    void TearDown() override {
        battle->Leave();
        ui->guide = nullptr;
        PageHarness::TearDown();
    }
    static core::GameState Settlement() {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        for (const int id : kTeam) (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
        s.team = std::vector<int>(kTeam.begin(), kTeam.end());
        return s;
    }
    void Frame() override {
        buttons.drawn.clear();
        PageHarness::Frame();
    }
    // A climb floor far above the squad, fought at full speed until it is lost.
    void LoseAFloor() {
        host->Game->S->climbFloor = 300;
        ASSERT_TRUE(battle->BeginClimb());
        battle->StartFight();
        battle->Speed = 60;
        for (int i = 0; i < 200 && battle->Phase != world::BattleController::Lost; ++i) Frame();
        ASSERT_EQ(battle->Phase, world::BattleController::Lost);
        Frame();
    }

    ButtonPlaces buttons;
    online::ClimbClient* climb = nullptr;
    world::BattleController* battle = nullptr;
};

TEST_F(BattleOverlayTest, TheAutoClimbStopServesTheClimbClientsAutoBattleToo) {
    host->Game->S->climbFloor = 1;
    ASSERT_TRUE(battle->BeginClimb());
    Frame();
    climb->Auto = true;
    Frame();
    EXPECT_FALSE(buttons.Find("Auto Climb · Stop after this stage")) << "never in the formation";
    battle->StartFight();
    climb->Auto = false;
    Frame();
    EXPECT_FALSE(buttons.Find("Auto Climb · Stop after this stage"));
    climb->Auto = true;  // the server climbs on while the player is away
    Frame();
    const auto stop = buttons.Find("Auto Climb · Stop after this stage");
    ASSERT_TRUE(stop);
    engine::testing::SavePicture(graphics->Capture(), "battle-hud-auto-climb");
    Press(*stop);
    // Without a server the request cannot leave, and the client says so.
    EXPECT_EQ(climb->Status, online::ClimbClient::kReconnecting) << "the stop goes to the server";
}

TEST_F(BattleOverlayTest, TheEvolutionTipOpensTheCreatureAtItsEvolutionPanel) {
    LoseAFloor();
    ASSERT_TRUE(buttons.Find("Go", 2)) << "three tips after a defeat";
    engine::testing::SavePicture(graphics->Capture(), "battle-result-defeat");
    Press(*buttons.Find("Go", 1));
    EXPECT_FALSE(battle->Active());
    EXPECT_EQ(ui->nav.Page, "Creature");
    EXPECT_EQ(ui->nav.Selected, kTeam[1]);
    Frame();
    EXPECT_GT(ui->nav.scroll.y, 0) << "the page shows its evolution panel";

    // The training tip opens the first creature at the top of its page.
    ui->nav.Close();
    LoseAFloor();
    Press(*buttons.Find("Go", 0));
    EXPECT_EQ(ui->nav.Page, "Creature");
    EXPECT_EQ(ui->nav.Selected, kTeam[0]);
    Frame();
    EXPECT_EQ(ui->nav.scroll.y, 0);
}

// A won climb stage that pays crowns, essence, food and keeper XP: two rows of rewards and the status under them
// show whole on a tall, a wide and a short wide screen, and the trophy's heading stays clear of the title band
// and the tabs however far the trophy rose to make room.
TEST_F(BattleOverlayTest, FourRewardsAndTheStatusShowWholeInEveryShape) {
    constexpr const char* kStatus = "Stage cleared. Rewards saved on the server.";
    std::vector<std::pair<std::string, engine::Rect>> texts;  // in pixels
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (engine::gui::IsRepaint()) texts.emplace_back(std::string(text), pixels);
    });
    const auto find = [&](std::string_view text) -> std::optional<engine::Rect> {
        for (const auto& [t, r] : texts)
            if (t == text) return r;
        return std::nullopt;
    };
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        host->Game->S->climbFloor = 1;
        ASSERT_TRUE(battle->BeginClimb());
        battle->StartFight();
        battle->Reward = {.RewardGold = 1250, .RewardEssence = 40, .RewardFood = 300, .RewardXP = 75};
        battle->Phase = world::BattleController::Won;
        battle->Status = kStatus;
        Frame();
        texts.clear();
        Frame();
        const float scale = ui->layout.scale;
        const auto xp = find("+75\nXP"), status = find(kStatus), heading = find("Victory");
        const auto band = find(BattleHudScreen::EncounterHeading(battle->Encounter));
        ASSERT_TRUE(xp && status && heading && band);
        EXPECT_NEAR(xp->height, 42 * scale, 1) << "the XP cell is cut";
        EXPECT_GE(status->height, 38 * scale - 1) << "the status line is cut";
        const auto tabs = buttons.Find("Rewards");
        ASSERT_TRUE(tabs);
        EXPECT_LE(heading->y + heading->height, tabs->y * scale + 1) << "the heading runs into the tabs";
        EXPECT_GE(heading->y, band->y + band->height) << "the heading runs into the title band";
        engine::testing::SavePicture(graphics->Capture(),
                                     "battle-result-four-rewards-" + std::to_string(w) + "x" + std::to_string(h));
        battle->Leave();
    }
    engine::gui::SetTextReader({});
}

// The squad review with the real guide: docked at the foot of a tall screen or beside the page on a wide one, its
// panel takes room from the review, and the creatures still stand in what is left.
class GuidedReviewTest : public testing_support::PageHarness {
protected:
    // Asks each repaint pass to record where drawn texts' glyphs stand, before the interface draws: the toolkit
    // records them only on request (the guide asks only while its arrow has a target).
    struct InkRecorder : engine::Component {
        void OnGui() override { engine::gui::RecordTextInk(); }
    };
    static core::GameState GuidedSettlement() {
        core::GameState s;
        core::SaveMigration::Upgrade(s);
        for (const int id : {0, 3, 17, 104, 152}) (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
        s.team = std::vector<int>{0, 3, 17, 104, 152};
        return s;
    }
    void SetUp() override {
        auto& root = MakeRoot("quillmoor-guided-review", GuidedSettlement());
        root.AddComponent<online::ClimbClient>(*settings);
        battle = &root.AddComponent<world::BattleController>();
        host->Battle = battle;
        root.AddComponent<InkRecorder>();
        AttachInterface();
        AddBattleScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            if (text.starts_with("Squad ")) bands = pixels;
            if (text == "Tap a portrait to change its row.") hint = pixels;
            if (const auto& ink = toolkit->TextInk(); !ink.empty()) inked.emplace_back(std::string(text), ink.back());
        });
        StartDrawing();
        Frames(1);
    }
    void TearDown() override {
        battle->Leave();
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }

    // Opens the squad review of a climb floor on a w x h screen, with the guide's squad lesson or without it.
    void Review(int w, int h, bool guided) {
        engine::Screen::SetSize(w, h);
        host->Game->S->tutorialStep018 = guided ? 7 : core::GameService::GuideCount018;
        host->Game->S->climbFloor = 1;
        ASSERT_TRUE(battle->BeginClimb());
        Frames(3);
        inked.clear();
        Frames(1);
    }
    struct Shape {
        int w, h;
        bool guided;
    };
    static constexpr std::array kShapes{Shape{540, 960, true}, Shape{960, 540, true}, Shape{540, 960, false},
                                        Shape{960, 540, false}};
    static std::string Named(const Shape& s) {
        return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.guided ? "-guided" : "");
    }

    world::BattleController* battle = nullptr;
    engine::Rect bands, hint;  // in pixels from the top-left
    std::vector<std::pair<std::string, engine::Rect>> inked;  // every text of the last frame, with its glyphs' box
};

TEST_F(GuidedReviewTest, BothSquadsStandInThePictureLeftByTheReviewAndTheGuide) {
    const auto* guide = dynamic_cast<const WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const Shape& shape : kShapes) {
        const auto [w, h, guided] = shape;
        SCOPED_TRACE(Named(shape));
        Review(w, h, guided);
        engine::testing::SavePicture(graphics->Capture(), "squad-review-" + Named(shape));
        ASSERT_EQ(guide->WrennaActive018(), guided);
        const float k = ui->layout.scale;
        const engine::Rect& p = guide->wrennaPanel018;
        const engine::Rect panel{p.x * k, p.y * k, p.width * k, p.height * k};
        EXPECT_EQ(panel.height > 0, guided);
        // The picture left to the scene is the screen less the docked panel's strip.
        const engine::Rect free = ui->FreePicture();
        const engine::Rect picture{free.x * w, (1 - free.y - free.height) * h, free.width * w, free.height * h};
        if (guided) {
            const engine::Rect both = engine::Intersect(picture, panel);
            EXPECT_FALSE(both.width > 0 && both.height > 0);
            EXPECT_GT(picture.width * picture.height, 0.5f * w * h);
        } else {
            EXPECT_EQ(free, (engine::Rect{0, 0, 1, 1}));
        }
        ASSERT_GT(hint.y, bands.y + bands.height);
        for (const auto& u : battle->Units) {
            SCOPED_TRACE(u.name + (u.enemy ? " (foe)" : " (own)"));
            const auto onScreen = [&](glm::vec3 point) {
                const glm::vec3 s = battle->Cam.WorldToScreenPoint(point, w, h);
                return glm::vec2{s.x, static_cast<float>(h) - s.y};
            };
            const glm::vec2 feet = onScreen(u.home);
            const glm::vec2 mark = onScreen(u.home + battle->Cam.Up() * (0.85f * u.visualHeight));
            EXPECT_GE(mark.y, bands.y + bands.height);
            EXPECT_LE(feet.y, hint.y);
            for (const glm::vec2 at : {feet, mark}) {
                EXPECT_TRUE(at.x >= 0 && at.x <= static_cast<float>(w)) << at.x;
                EXPECT_FALSE(panel.Contains(at)) << at.x << "," << at.y << " under the guide";
            }
        }
        battle->Leave();
    }
}

// Over the field every creature keeps a name plate below the side-power bands, and the plates of a row stand
// apart: narrowed, set smaller or shortened to the room beside their neighbours.
TEST_F(GuidedReviewTest, TheNamePlatesOverTheSquadsStandApart) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Named(shape));
        Review(shape.w, shape.h, shape.guided);
        const auto plateOf = [&](const std::string& text) {
            for (const auto& u : battle->Units) {
                if (text == u.name) return true;
                constexpr std::string_view kEllipsis = "…";
                if (text.ends_with(kEllipsis) && text.size() > kEllipsis.size() &&
                    u.name.starts_with(text.substr(0, text.size() - kEllipsis.size())))
                    return true;
            }
            return false;
        };
        std::vector<std::pair<std::string, engine::Rect>> plates;
        for (const auto& [text, glyphs] : inked)
            if (glyphs.y + glyphs.height <= hint.y && plateOf(text)) plates.emplace_back(text, glyphs);
        EXPECT_EQ(plates.size(), battle->Units.size());
        for (const auto& [text, glyphs] : plates) EXPECT_GE(glyphs.y, bands.y + bands.height) << text;
        for (std::size_t i = 0; i < plates.size(); ++i)
            for (std::size_t j = i + 1; j < plates.size(); ++j) {
                const engine::Rect both = engine::Intersect(plates[i].second, plates[j].second);
                EXPECT_FALSE(both.width > 0 && both.height > 0) << plates[i].first << " meets " << plates[j].first;
            }
        battle->Leave();
    }
}

// Blows that land on one creature at once rise in lanes of their own instead of on one another, and a number keeps
// its lane while it rises; a blow on another creature starts in the first lane over that one.
TEST_F(GuidedReviewTest, DamageNumbersOverOneCreatureStandApart) {
    Review(540, 960, false);
    const float now = static_cast<float>(engine::Time::Elapsed());
    const glm::vec3 front = battle->Units.front().home, other = battle->Units.back().home;
    battle->Damage.clear();
    for (int k = 0; k < 4; ++k) battle->Damage.push_back({front, 101 + k, now, true});
    battle->Damage.push_back({other, 201, now, false});
    std::map<std::string, engine::Rect> first;
    for (int frame = 0; frame < 3; ++frame) {
        inked.clear();
        Frames(1);
        std::vector<std::pair<std::string, engine::Rect>> numbers;
        for (const auto& [text, glyphs] : inked)
            if (text == "101" || text == "102" || text == "103" || text == "104" || text == "201")
                numbers.emplace_back(text, glyphs);
        ASSERT_GE(numbers.size(), 5u);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            for (std::size_t j = i + 1; j < numbers.size(); ++j) {
                if (numbers[i].first == numbers[j].first || numbers[i].first == "201" || numbers[j].first == "201")
                    continue;  // a number's shadow, or one over another creature
                const engine::Rect both = engine::Intersect(numbers[i].second, numbers[j].second);
                EXPECT_FALSE(both.width > 0 && both.height > 0) << numbers[i].first << " over " << numbers[j].first;
            }
        for (const auto& [text, glyphs] : numbers) {
            const auto [at, added] = first.emplace(text, glyphs);
            if (!added) EXPECT_NEAR(glyphs.x, at->second.x, 1) << text << " keeps its lane";
        }
    }
}

// A short name leaves the room it does not need to the long one beside it; plates of other rows keep theirs, and
// one without the room of the narrowest plate gives way to its neighbours.
TEST(BattlePlates, PlatesOfARowShareTheRoomBetweenThem) {
    using R = engine::Rect;
    const float gap = BattleHudScreen::kPlateGap;
    const auto apart = BattleHudScreen::PlatesApart({R{-20, 0, 40, 22}, R{0, 0, 120, 22}, R{40, 60, 120, 22}});
    EXPECT_EQ(apart[0], (R{-20, 0, 40, 22}));
    EXPECT_FLOAT_EQ(apart[1].x, 20 + gap);  // what the short name leaves, up to the gap
    EXPECT_FLOAT_EQ(apart[1].x + apart[1].width / 2, 60);
    EXPECT_EQ(apart[2], (R{40, 60, 120, 22}));  // another row

    const auto crowded = BattleHudScreen::PlatesApart({R{-60, 0, 120, 22}, R{-50, 0, 120, 22}, R{40, 0, 120, 22}});
    EXPECT_FLOAT_EQ(crowded[0].width, 0);
    EXPECT_FLOAT_EQ(crowded[1].width, 0);
    EXPECT_FLOAT_EQ(crowded[2].width, 120);  // its neighbours gave way: it keeps its whole plate
}

// Once the squads clash the guide draws no panel, and so keeps no room for one: the battle's bar stands at the foot
// of the screen as it does without the guide, whatever page the fight was started from.
TEST_F(GuidedReviewTest, TheFightKeepsNoRoomForTheHiddenGuide) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::map<bool, float> leave;  // the bar's "Leave" caption, with the guide and without
        for (const bool guided : {false, true}) {
            Review(w, h, guided);
            ui->Open("Climb");
            battle->StartFight();
            Frames(3);
            for (const auto& [text, glyphs] : inked)
                if (text == "Leave") leave[guided] = glyphs.y;
            inked.clear();
            Frames(1);
            for (const auto& [text, glyphs] : inked)
                if (text == "Leave") leave[guided] = glyphs.y;
            battle->Leave();
            ui->nav.Close();
        }
        ASSERT_EQ(leave.size(), 2u);
        EXPECT_FLOAT_EQ(leave[true], leave[false]);
    }
}

}  // namespace
}  // namespace ui
