// The Manor's list of the starting buildings that lag behind it: one button a building, each of one height, each
// caption at one size whatever the length of the building's name. The picture is kept for a person to look at.

#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <set>
#include <string>

namespace {

class ManorRequirements : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.buildings[core::Building::Manor].level = 3;
        for (int n = 1; n <= 10; ++n) state.buildings[static_cast<std::size_t>(n)].level = n % 3;
        MakeRoot("quillmoor-manor-requirements", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        ui::AddSettlementScreens(*ui);
        StartDrawing();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(ManorRequirements, EveryLaggingBuildingHasAButtonOfOneSize) {
    engine::Screen::SetSize(540, 960);
    ui->OpenBuilding(core::Building::Manor);
    ui->nav.scroll = {0, 700};
    Frames(6);
    engine::testing::SavePicture(graphics->Capture(), "manor-required-upgrades");
    std::set<float> heights;
    int rows = 0;
    for (const auto& [key, at] : buttons.at)
        if (key.find(" / 3") != std::string::npos) {
            ++rows;
            heights.insert(at.height);
        }
    EXPECT_GE(rows, 5);
    EXPECT_EQ(heights.size(), 1u);
}

}  // namespace
