// Choosing a home from page "Expansions": the choice closes the page, and travel follows only when the keeper is
// away, never as a second command while the settlement is at home.

#include "../../online/SceneHost.h"

#include "core/GameService.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/ConstructionScreen018.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

// The fixture calls ConstructionScreen018 directly on a GameService, without drawing frames, and
// each test reads the outcome from the state, the open page and the callbacks. The interface is
// declared before the screen because the screen is constructed from it.
struct HomeChoice : ::testing::Test {
    testing_support::SceneHost host;
    TalloryUI interface;
    ConstructionScreen018 screen{interface};

    HomeChoice() {
        host.Game = std::make_shared<core::GameService>(core::GameState{});
        interface.app = &host;
        host.Game->Now = 2'000'000'000;
        // A finish of 87400 lies far behind Now, so this land is ready; home theme 2 depends on
        // it.
        host.Game->S->lands = {{.element = 1, .started = 1'000, .finish = 87'400}};
        // With two pages opened in turn, a full close can be told from a step back to "Build".
        interface.Open("Build");
        interface.Open("Expansions");
    }
};

TEST_F(HomeChoice, AFinishedLandBecomesHomeAndThePagesClose) {
    screen.ChooseHome(2);
    EXPECT_EQ(host.Game->S->homeTheme, 2);
    EXPECT_EQ(interface.Page(), "");
    EXPECT_TRUE(interface.nav.history.empty());
}

TEST_F(HomeChoice, ALandStillInPreparationIsRefusedAndThePageStays) {
    // Sixty past the clock, so the same choice now meets an unfinished land.
    host.Game->S->lands[0].finish = host.Game->Now + 60;
    std::vector<std::string> said;
    host.Game->Message.Add([&](const std::string& text) { said.push_back(text); });
    screen.ChooseHome(2);
    EXPECT_EQ(host.Game->S->homeTheme, 0);
    EXPECT_EQ(interface.Page(), "Expansions");
    EXPECT_EQ(said, std::vector<std::string>{"Finish unlocking this home land first."});
}

TEST_F(HomeChoice, TheServerGetsOneHomeCommandAndNoTravelAtHome) {
    std::vector<std::string> sent;
    host.Game->Authority020 = [&](const core::TalloryAction020& action) {
        sent.push_back(action.kind);
        return true;
    };
    screen.ChooseHome(2);
    // Comparing the whole list catches a travel command after "home" as well as a repeated "home".
    EXPECT_EQ(sent, std::vector<std::string>{"home"});
    EXPECT_EQ(interface.Page(), "");
}

}  // namespace
}  // namespace ui
