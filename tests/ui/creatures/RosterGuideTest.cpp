// With the guide docked below it in a tall window, the creature collection still shows the whole squad that the
// guide's training lesson is about: two full rows of cards.

#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/WrennaGuide018.h"

#include "../PageHarness.h"

#include <map>
#include <string>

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

}  // namespace
