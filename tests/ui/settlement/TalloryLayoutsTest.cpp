// The settlement layouts page: its confirmation keys and plan lines, what applying hands to the rules or to the
// server's hook, and the page drawn through the real interface in both shapes.

#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/settlement/Screens.h"
#include "ui/settlement/TalloryLayouts021.h"

#include "../PageHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ui {
namespace {

using core::GameService;

TEST(TalloryLayouts, ConfirmationKeysNameOnlyKnownLayouts) {
    EXPECT_EQ(TalloryLayouts021::ConfirmKey(2), "layout:2");
    EXPECT_EQ(TalloryLayouts021::ConfirmedLayout("layout:2"), 2);
    EXPECT_EQ(TalloryLayouts021::ConfirmedLayout("layout:0"), 0);
    // Past the last layout, below the first, no number, text after the number, or another page's
    // key: each gives -1, so a confirmation meant for something else never applies a layout.
    for (const char* other : {"", "layout:", "layout:3", "layout:-1", "layout:1x", "role:1:2", "finish:1"})
        EXPECT_EQ(TalloryLayouts021::ConfirmedLayout(other), -1) << other;
    EXPECT_EQ(TalloryLayouts021::PlanLine(0, 0, 0), "Nothing to arrange yet: place trees, lamps or features first.");
    EXPECT_EQ(TalloryLayouts021::PlanLine(4, 0, 0), "Your decorations already follow this layout.");
    EXPECT_EQ(TalloryLayouts021::PlanLine(14, 9, 0), "Moves 14 decorations");
    EXPECT_EQ(TalloryLayouts021::PlanLine(14, 12, 3), "Moves 14 decorations · Stores 3");
}

// Calls Apply directly, without drawing. Each test starts on the layouts page, opened over
// "Build", with the confirmation for layout 1 pending, so it can see whether Apply closed the page
// and cleared the key.
struct LayoutChoice : ::testing::Test {
    testing_support::SceneHost host;
    // Declared after the host it points to and before the screen that is built from it; members
    // are destroyed in reverse order, so neither outlives what it uses.
    TalloryUI interface;
    TalloryLayouts021 screen{interface};
    std::vector<core::TalloryAction020> sent;

    LayoutChoice() {
        host.Game = std::make_shared<GameService>(core::GameState{});
        interface.app = &host;
        interface.Open("Build");
        interface.Open("Tallory layouts");
        interface.nav.confirm = TalloryLayouts021::ConfirmKey(1);
    }
    // Installs the hook that stands for the server: it records the action and answers with
    // `accepted`. A test that does not call this leaves the hook unset, and the local rules
    // decide.
    void Serve(bool accepted) {
        host.Game->Authority020 = [this, accepted](const core::TalloryAction020& action) {
            sent.push_back(action);
            return accepted;
        };
    }
};

TEST_F(LayoutChoice, TheServerGetsTheLayoutAndItsPriceAndThePageCloses) {
    Serve(true);
    screen.Apply(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, "gardenLayout");
    EXPECT_EQ(sent[0].index, 1);
    // The expected price comes from the game's own rule, so this checks that the action carries
    // that price and not what the price is.
    EXPECT_EQ(sent[0].value, GameService::GardenLayoutPrice(1));
    EXPECT_EQ(interface.nav.confirm, "");
    // Empty rather than "Build": applying closes the whole stack of pages, not just the top one.
    EXPECT_EQ(interface.Page(), "");
    EXPECT_EQ(host.world.rebuilds, 0) << "the server's answer redraws it";
}

TEST_F(LayoutChoice, AnActionTheHookCannotTakeKeepsThePageAndItsConfirmation) {
    Serve(false);
    screen.Apply(1);
    // The action did reach the hook once; the refusal is what keeps the page open, with the
    // confirmation ready for another try.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(interface.Page(), "Tallory layouts");
    EXPECT_EQ(interface.nav.confirm, "layout:1");
}

TEST_F(LayoutChoice, LocallyTheRulesMoveAndChargeOrRefuse) {
    // One Crown short of the price, 899 against 900, the closest case that must be refused.
    host.Game->S->wallet[0] = GameService::GardenLayoutPrice(1) - 1;
    std::vector<std::string> said;
    host.Game->Message.Add([&](const std::string& text) { said.push_back(text); });
    screen.Apply(1);
    EXPECT_EQ(interface.Page(), "Tallory layouts");
    EXPECT_EQ(said.back(), "Not enough supplies: 900 Crowns");
    host.Game->S->wallet[0] = 1000;
    screen.Apply(1);
    EXPECT_EQ(said.back(), "Moonlit Grove applied");
    // 1000 - 900 leaves 100. Had the refused attempt also charged, the wallet would not matter
    // here, since it is set anew before the second try.
    EXPECT_EQ(host.Game->S->wallet[0], 100);
    EXPECT_EQ(interface.Page(), "");
    // One rebuild after two calls: the refused one must not redraw the home.
    EXPECT_EQ(host.world.rebuilds, 1) << "the home is redrawn with its new arrangement";
}

class TalloryLayoutsPage : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        // 600 Crowns lie between the prices 350 and 900, so one drawing shows both a button that
        // can be pressed and one that cannot.
        state.wallet[0] = 600;
        MakeRoot("quillmoor-tallory-layouts", std::move(state));
        AttachInterface();
        // The recorder takes the guide's place before the first page opens, so the buttons drawn
        // from then on are noted with their state.
        ui->guide = &buttons;
        AddSettlementScreens(*ui);
        StartDrawing();
        ui->Open("Build");
        ui->Open("Tallory layouts");
    }
    void Draw(int width, int height, const std::string& name) {
        engine::Screen::SetSize(width, height);
        Frames(3);
        engine::testing::SavePicture(graphics->Capture(), "tallory-layouts-" + name);
    }

    testing_support::DrawnButtons buttons;
};

TEST_F(TalloryLayoutsPage, EveryLayoutOffersItsPriceWhereTheCrownsAllowIt) {
    for (const auto& [w, h, shape] : {std::tuple{540, 960, "portrait"}, std::tuple{960, 540, "landscape"}}) {
        SCOPED_TRACE(shape);
        Draw(w, h, shape);
        EXPECT_TRUE(buttons.Enabled("Apply · 350 Crowns"));
        EXPECT_TRUE(buttons.Has("Apply · 900 Crowns"));
        // Too dear a layout still shows its price; the button is drawn but disabled, which is why
        // Has and Enabled are asked separately.
        EXPECT_FALSE(buttons.Enabled("Apply · 900 Crowns"));
        EXPECT_TRUE(buttons.Enabled("Back"));
    }
    // A pending confirmation for the first layout puts "Confirm" and "Cancel" in place of its
    // price button.
    ui->nav.confirm = TalloryLayouts021::ConfirmKey(0);
    Draw(540, 960, "confirm");
    EXPECT_TRUE(buttons.Enabled("Confirm"));
    EXPECT_TRUE(buttons.Has("Cancel"));
    EXPECT_FALSE(buttons.Has("Apply · 350 Crowns"));
}

}  // namespace
}  // namespace ui
