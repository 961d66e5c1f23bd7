// The entries into the troop services and the speed-ups, as the building screen, the infirmary, the inventory and
// the HUD reach them through the interface.

#include "../../online/SceneHost.h"

#include "core/GameService.h"
#include "engine/core/Runtime.h"
#include "online/sentinel/SentinelClient.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/Screens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ui {
namespace {

struct ServiceEntries : ::testing::Test {
    testing_support::SceneHost host;
    TalloryUI interface;

    ServiceEntries() {
        host.Game = std::make_shared<core::GameService>(core::GameState{});
        interface.app = &host;
        AddSettlementScreens(interface);
    }
    template <class T>
    T Member(const std::string& name) const {
        return std::get<T>(interface.review.Get(name));
    }
};

TEST_F(ServiceEntries, AHutOpensOnItsOwnFormWithinTheFourHuts) {
    interface.review.Set("previewSentinelTier", 3);
    interface.OpenSentinelHut(7);
    EXPECT_EQ(interface.Page(), "Sentinels");
    EXPECT_EQ(Member<int>("sentinelHut"), 3);
    EXPECT_EQ(Member<int>("previewSentinelTier"), -1);
    interface.OpenSentinelHut(-2);
    EXPECT_EQ(Member<int>("sentinelHut"), 0);
}

// An update's "Sentinels" route opens the page by its name: it still asks for fresh troops and forgets the preview.
TEST(ServiceRoutes, TheSentinelsPageOpenedByNameRefreshesItsClient) {
    engine::Runtime runtime;
    auto& root = runtime.CreateEntity("root");
    auto& host = root.AddComponent<testing_support::SceneHost>();
    host.Game = std::make_shared<core::GameService>(core::GameState{});
    auto& sentinels = root.AddComponent<online::SentinelClient>();
    TalloryUI interface;
    interface.app = &host;
    AddSettlementScreens(interface);
    interface.review.Set("sentinelHut", 2);
    interface.review.Set("previewSentinelTier", 3);
    sentinels.next = 40;
    interface.Open("Sentinels");
    EXPECT_EQ(interface.Page(), "Sentinels");
    EXPECT_EQ(sentinels.next, 0);
    EXPECT_EQ(std::get<int>(interface.review.Get("previewSentinelTier")), -1);
    EXPECT_EQ(std::get<int>(interface.review.Get("sentinelHut")), 2);
}

TEST_F(ServiceEntries, SpeedupsOpenOnTheKindAndItemAndForgetTheLastTargetAndConfirmation) {
    interface.review.Set("speedupTarget0181", std::string("15"));
    interface.nav.confirm = "finish:15";
    interface.OpenSpeedups("healing", "healing_5", -1);
    EXPECT_EQ(interface.Page(), "Speed-ups");
    EXPECT_EQ(Member<std::string>("speedupKind"), "healing");
    EXPECT_EQ(Member<std::string>("speedupItem"), "healing_5");
    EXPECT_EQ(Member<std::string>("speedupTarget0181"), "");
    EXPECT_EQ(interface.nav.confirm, "");
    // A running research job's detail expands its own card.
    interface.OpenSpeedups("research", "", -1);
    interface.entries.speedupTarget("12");
    EXPECT_EQ(Member<std::string>("speedupTarget0181"), "12");
}

TEST_F(ServiceEntries, TheAirshipPageShowsTheSelectedSquadEachTimeItOpens) {
    host.Game->S->selectedFormation = 2;
    interface.review.Set("airshipSlot0181", 0);
    interface.Open("Airship");
    EXPECT_EQ(Member<int>("airshipSlot0181"), 2);
}

}  // namespace
}  // namespace ui
