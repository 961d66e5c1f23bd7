// With the guide docked below it in a tall window, the creature collection still shows the whole squad that the
// guide's training lesson is about: two full rows of cards.

#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/creatures/CreatureScreens018.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/WrennaGuide018.h"

#include "../PageHarness.h"

#include <map>
#include <string>
#include <vector>

namespace {

class RosterUnderTheGuide : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.tutorialStep018 = 7;  // train a creature
        team = *state.team;
        MakeRoot("quillmoor-roster-guide", std::move(state));
        AttachInterface();
        ui::AddCreatureScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            shown[std::string(text)] = pixels;
        });
        StartDrawing();
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }

    std::vector<int> team;
    std::map<std::string, engine::Rect> shown;
};

TEST_F(RosterUnderTheGuide, ShowsTheWholeSquad) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    engine::Screen::SetSize(540, 960);
    ui->Open("Creatures");
    Frames(3);
    ASSERT_TRUE(guide->WrennaActive018());
    const float k = ui->layout.scale;
    const float panelTop = guide->wrennaPanel018.y * k;
    ASSERT_GT(guide->wrennaPanel018.height, 0);
    ASSERT_EQ(team.size(), 5u);
    float tallest = 0;
    for (const int id : team) {
        const std::string name = core::MonsterCatalog::Definition(id).name;
        const auto found = shown.find(name);
        ASSERT_NE(found, shown.end()) << name << " is not on the screen";
        EXPECT_LT(found->second.y + found->second.height, panelTop) << name << " under the guide's panel";
        tallest = std::max(tallest, found->second.height);
    }
    // A card cut by the bottom of the list shows its name shorter than the others, or not at all.
    for (const int id : team)
        EXPECT_FLOAT_EQ(shown[core::MonsterCatalog::Definition(id).name].height, tallest)
            << core::MonsterCatalog::Definition(id).name << " is cut";
}

// Every text of the last repaint pass, in drawing order, where it showed in pixels.
struct ShownText {
    std::string text;
    engine::Rect at;
};

// On every window shape, with the guide docked below or beside the collection, the grid keeps room for a whole
// row of cards: at some scroll position three cards show from their level line to their name, uncut, above the
// guide's panel; and the filter rows show at the top of the page.
class RosterRoomUnderTheGuide : public testing_support::PageHarness, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        // Lesson 1 already met pays at once, so the guide says the longer "Already complete" words; lesson 7
        // asks for training.
        state.tutorialStep018 = GetParam();
        if (GetParam() == 1) state.quest = 2;
        team = *state.team;
        MakeRoot("quillmoor-roster-room", std::move(state));
        AttachInterface();
        ui::AddCreatureScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            shown.push_back({std::string(text), pixels});
        });
        StartDrawing();
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }
    void Pass() {
        shown.clear();
        Frames(1);
    }
    const ShownText* Find(std::string_view text) const {
        for (const auto& s : shown)
            if (s.text == text) return &s;
        return nullptr;
    }
    // The team's cards that show whole and above `floor` (pixels): the name uncut, with an uncut level line above
    // it in the same column.
    int WholeCards(float k, float floor) const {
        const float level = ui::creatures::CreatureScreens018::CardCorners({0, 0, 100, 168}).left.height * k;
        int whole = 0;
        for (const int id : team) {
            const auto* name = Find(core::MonsterCatalog::Definition(id).name);
            if (!name || name->at.height < 23 * k - 0.5f || name->at.YMax() > floor) continue;
            for (const auto& s : shown)
                if (s.text.starts_with("Lv ") && s.at.height >= level - 0.5f && s.at.y < name->at.y &&
                    s.at.x < name->at.XMax() && name->at.x < s.at.XMax()) {
                    ++whole;
                    break;
                }
        }
        return whole;
    }

    std::vector<int> team;
    std::vector<ShownText> shown;
};

TEST_P(RosterRoomUnderTheGuide, KeepsARowOfCardsOnEveryShape) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{640, 700}, std::pair{540, 700}, std::pair{960, 540}, std::pair{1920, 1080},
                               std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        ui->Open("Creatures");
        Frames(3);
        ASSERT_TRUE(guide->DockedPanel018().has_value());
        const float k = ui->layout.scale;
        const float floor = guide->wrennaPanel018.y * k;
        ui->nav.scroll = {0, 0};
        Pass();
        for (const char* filter : {"My collection", "All rarities", "Squads · Off", "All lodges"}) {
            const auto* at = Find(filter);
            ASSERT_NE(at, nullptr) << filter << " is not on the screen";
            EXPECT_LT(at->at.YMax(), floor) << filter;
        }
        bool row = false;
        for (float y = 0; y <= 400 && !row; y += 4) {
            ui->nav.scroll = {0, y};
            Pass();
            row = WholeCards(k, floor) >= 3;
        }
        EXPECT_TRUE(row) << "no row of cards shows whole";
        engine::testing::SavePicture(graphics->Capture(),
                                     "roster-guide-" + std::to_string(GetParam()) + "-" + std::to_string(w) + "x" +
                                                                 std::to_string(h));
    }
}

// Without the guide the cards keep their usual width, a third of the column less the gaps, in both shapes; they
// shrink only where one row would not fit, and for the guide's two rows of the squad.
TEST(RosterRoom, CardsKeepTheirWidthUnlessARowCannotShow) {
    using S = ui::creatures::CreatureScreens018;
    const struct {
        float width, height;
        bool squad;
        float card;  // the card's width
    } cases[] = {
        {540, 960, false, (540 - 57) / 3.0f},
        {620, 540, false, (620 - 57) / 3.0f},  // landscape: the grid scrolls under the filters
        {620, 700, false, (620 - 57) / 3.0f},
        {540, 960, true, (540 - 57) / 3.0f},  // two rows fit anyway
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.squad ? " squad" : ""));
        const auto room = S::MeasureRoster(c.width, c.height, c.squad);
        EXPECT_FLOAT_EQ(room.fit * room.fullCard, c.card);
        EXPECT_FLOAT_EQ(room.fullCard, (c.width - 57) / 3);
    }
    // A view too short for one row of full cards, and the squad taught in landscape: smaller cards, still whole.
    for (const auto& [height, squad] : {std::pair{400.0f, false}, std::pair{540.0f, true}}) {
        const auto room = S::MeasureRoster(620, height, squad);
        EXPECT_LT(room.fit, 1);
        EXPECT_LE(1.68f * room.fit * room.fullCard + 7, room.view);
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, RosterRoomUnderTheGuide, testing::Values(1, 7));

}  // namespace
