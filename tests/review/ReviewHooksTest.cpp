// The interface's review hooks: the decoration category hook picks each category's first kind in the world view,
// and outside test mode every hook leaves the interface and the world as they were.

#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "ui/creatures/Screens.h"
#include "ui/settlement/Screens.h"
#include "world/WorldView.h"

#include "../ui/PageHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace review {
namespace {

// Builds a world view and an interface with the settlement and creature screens, so a hook's
// effect can be read from both sides.
class ReviewHooksTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        // The fresh state is upgraded before MakeRoot, because it is moved away there and cannot
        // be changed through this variable afterwards.
        core::SaveMigration::Upgrade(state);
        auto& root = MakeRoot("quillmoor-review-hooks", std::move(state));
        view = &root.AddComponent<world::WorldView>();
        host->World = view;
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        ui::AddCreatureScreens(*ui);
        Frames(1);
    }
    // std::get names the stored type, so the hook must keep the category as an int; another type
    // fails the read.
    int Category() const { return std::get<int>(ui->review.Get("gardenCategory")); }

    world::WorldView* view = nullptr;
};

TEST_F(ReviewHooksTest, EachDecorationCategorySelectsItsFirstKind) {
    const int kinds[] = {0, 4, 7, 6};  // roads, trees, lamps, features
    // Category 0 and kind 0 are also the starting values, so 3 goes first; choosing 0 next must
    // visibly bring the tool back from 6 to 0.
    for (int category : {3, 0, 2, 1}) {
        ui->ReviewGarden015(category);
        EXPECT_EQ(Category(), category);
        EXPECT_EQ(view->GardenTool, kinds[category]) << "category " << category;
    }
    ui->ReviewGarden015(4);  // no such category
    // The loop ended on category 1, whose first kind is 4, and the refused call must leave both as
    // they were.
    EXPECT_EQ(Category(), 1);
    EXPECT_EQ(view->GardenTool, 4);
}

TEST_F(ReviewHooksTest, OutsideTestModeNoHookChangesAnything) {
    host->testMode = false;
    ui->Open("Creatures");
    // The scroll is set by hand to a value other than zero, so a hook that resets it would show as
    // well as one that moves it.
    ui->nav.scroll.y = 40;
    ui->ReviewGarden015(2);
    ui->ReviewScroll013(500);
    ui->ReviewElementFilter(3);
    ui->ReviewCapture152(172, 5);
    ui->ReviewCapture015(5);
    ui->ReviewCapture015(-1);
    Frames(1);
    EXPECT_EQ(Category(), 0);
    EXPECT_EQ(view->GardenTool, 0);
    EXPECT_EQ(ui->nav.scroll.y, 40);
    EXPECT_EQ(ui->Page(), "Creatures") << "neither a capture scene opened nor the page closed";
    // The capture time rests at -1 while no capture scene has been asked for.
    EXPECT_EQ(std::get<float>(ui->review.Get("captureReviewTime")), -1);

    // The same calls now take effect, which shows that the mode held them back before and not some
    // missing page or wrong argument.
    host->testMode = true;
    ui->ReviewScroll013(500);
    EXPECT_EQ(ui->nav.scroll.y, 500);
    ui->ReviewCapture152(172, 5);
    EXPECT_EQ(ui->Page(), "Capture");
    EXPECT_EQ(std::get<float>(ui->review.Get("captureReviewTime")), 5);
}

}  // namespace
}  // namespace review
