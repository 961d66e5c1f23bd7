// The regions page travels the keeper: a refused travel keeps the page, and on a server-owned settlement the page
// waits for the server's answer before it closes.

#include "core/SaveMigration.h"
#include "engine/core/Input.h"

#include "../PageHarness.h"

#include <string>
#include <vector>

namespace {

class RegionsPage : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-regions-page", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        StartDrawing();
        engine::InputFeed::Reset();
        ui->Open("Regions");
        Frame();
    }
    void TearDown() override {
        engine::InputFeed::Reset();
        PageHarness::TearDown();
    }
    void Frame() {
        Frames(1);
        engine::InputFeed::BeginFrame();
    }
    // A press and release on the first "TRAVEL" button of the last frame (the first region after the home).
    void Travel() {
        const auto button = buttons.at.find("TRAVEL");
        ASSERT_NE(button, buttons.at.end());
        const engine::Rect& r = button->second;
        const auto& m = ui->layout;
        const glm::vec2 at{m.safeX + (r.x + r.width / 2) * m.scale, m.safeY + (r.y + r.height / 2) * m.scale};
        engine::InputFeed::PointerMove(at);
        Frame();
        engine::InputFeed::PointerDown(at);
        Frame();
        engine::InputFeed::PointerUp(at);
        Frame();
    }
    // The server's answer, adopted: the settlement moved to that area.
    void Adopt(int zone) {
        auto moved = std::make_shared<core::GameState>(*host->Game->S);
        moved->zone = zone;
        host->Game->S = moved;
        Frame();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(RegionsPage, ARefusedTravelKeepsThePage) {
    std::vector<std::string> said;
    host->Game->Message.Add([&](const std::string& text) { said.push_back(text); });
    Travel();  // the trails open only after the tutorial
    EXPECT_EQ(said, std::vector<std::string>{"Finish Wrenna's tutorial to unlock the trails."});
    EXPECT_EQ(ui->Page(), "Regions");
    EXPECT_EQ(host->Game->S->zone, 0);
    EXPECT_EQ(host->world.rebuilds, 0);
}

TEST_F(RegionsPage, AServerOwnedTravelClosesThePageOnlyOnceTheKeeperArrived) {
    std::vector<core::TalloryAction020> sent;
    host->Game->Authority020 = [&](const core::TalloryAction020& action) {
        sent.push_back(action);
        return true;
    };
    Travel();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, "travel");
    EXPECT_EQ(sent[0].index, 1);
    EXPECT_EQ(ui->Page(), "Regions") << "sent is not arrived: the server may refuse";
    EXPECT_EQ(host->world.rebuilds, 0);
    Adopt(1);
    EXPECT_EQ(ui->Page(), "");
    EXPECT_EQ(host->world.rebuilds, 1);
}

TEST_F(RegionsPage, AnArrivalAfterThePlayerMovedOnLeavesThePageAlone) {
    host->Game->Authority020 = [](const core::TalloryAction020&) { return true; };
    Travel();
    ui->Open("Bag");
    ui->nav.Back();
    Frame();
    Adopt(1);
    EXPECT_EQ(ui->Page(), "Regions");
    EXPECT_EQ(host->world.rebuilds, 0);
}

}  // namespace
