// The objectives page drawn through the real interface: an unfinished "Start a raid" card's "Go" takes the
// player to the realm map with the search tray open on the solo-enemy kind, keeping the level the player left it
// at; inside a guild it opens the guild's hunts instead.

#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

namespace {

constexpr int kStartARaid = 3;

class ObjectiveGoTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.tutorialStep018 = core::GameTables::GuideCount018;  // the page "Quests" is the objectives page
        auto& root = MakeRoot("quillmoor-objective-go", std::move(state));
        chat = &root.AddComponent<online::ChatClient>();
        host->Chat = chat;
        campaign = &root.AddComponent<online::CampaignClient>();
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        ui->guide = &buttons;
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
        protocol::CampaignReply reply{.ok = true};
        reply.daily = protocol::ObjectivePeriod{
            .period = "daily", .reset = 1'800'000'000, .quests = {{.id = kStartARaid, .progress = 0, .target = 1}}};
        campaign->State = reply;
    }
    void InGuild() {
        protocol::ChatProfile profile{.id = kAccount, .name = "Ashwren", .email = "ashwren@example.org"};
        profile.guild = protocol::GuildInfo{.id = 5, .owner = kAccount, .size = 1, .name = "Moonriders"};
        chat->Profile = profile;
    }
    // Opens the objectives page and presses the only card's "Go".
    void Go() {
        ui->Open("Quests");
        Frames(3);
        const auto found = buttons.at.find("Go");
        ASSERT_NE(found, buttons.at.end()) << "the unfinished card offers Go";
        ASSERT_EQ(buttons.at.count("Go"), 1u);
        Press(found->second);
    }

    testing_support::ButtonPlaces buttons;
    online::ChatClient* chat = nullptr;
    online::CampaignClient* campaign = nullptr;
};

TEST_F(ObjectiveGoTest, OutsideAGuildTheMapOpensWithTheSearchOnSoloEnemies) {
    auto& realm = ui->nav.realm;
    realm.mapSearchKind = 1;
    realm.mapSearchLevel = 7;
    Go();
    EXPECT_EQ(ui->Page(), "World");
    EXPECT_TRUE(realm.mapSearchOpen) << "set after the map's opening cleared the search";
    EXPECT_EQ(realm.mapSearchKind, 4);
    EXPECT_EQ(realm.mapSearchLevel, 7) << "the level stays as the player left it";
    EXPECT_EQ(realm.mapTargetKind, -1);
}

TEST_F(ObjectiveGoTest, InAGuildTheHuntsOpenAndTheMapSearchStaysShut) {
    InGuild();
    ui->nav.guildTab = "Aid";
    Go();
    EXPECT_EQ(ui->Page(), "Guild activities");
    EXPECT_EQ(ui->nav.guildTab, "Hunt");
    EXPECT_FALSE(ui->nav.realm.mapSearchOpen);
}

}  // namespace
