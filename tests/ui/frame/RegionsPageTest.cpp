// The regions page travels the keeper: a refused travel keeps the page, and on a server-owned settlement the page
// waits for the server's answer before it closes.

#include "core/ContentCatalog.h"
#include "core/SaveMigration.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Toolkit.h"
#include "ui/frame/Locale020.h"

#include "../PageHarness.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

class RegionsPage : public testing_support::PageHarness {
protected:
    // Asks each repaint pass, before the interface draws, to record where the glyphs of drawn texts stand.
    struct InkRecorder : engine::Component {
        void OnGui() override { engine::gui::RecordTextInk(); }
    };
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-regions-page", std::move(state)).AddComponent<InkRecorder>();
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
    // A press and release on the first "TRAVEL" button of the last frame (the first region after the home).
    void Travel() { Press(buttons, "TRAVEL"); }
    // The server's answer, adopted: the settlement moved to that area.
    void Adopt(int zone) {
        auto moved = std::make_shared<core::GameState>(*host->Game->S);
        moved->zone = zone;
        host->Game->S = moved;
        Frame();
    }

    testing_support::ButtonPlaces buttons;
};

// The page stands in the router's page rectangle with the shared frame's header: "‹" steps back to the settings
// section it was opened from, "×" closes every page.
TEST_F(RegionsPage, IsDrawnInTheSharedFrameWhoseButtonsStepBackAndClose) {
    engine::Screen::SetSize(1920, 1080);
    const auto openFromSettings = [&] {
        ui->nav.Close();
        for (const char* page : {"Settings", "Settings / Save & Updates", "Regions"}) ui->Open(page);
        Frames(2);
    };
    openFromSettings();
    engine::testing::SavePicture(graphics->Capture(), "regions-page-1920x1080");
    EXPECT_NEAR(ui->Modal.x, 196.1f, .1f);
    EXPECT_EQ(ui->Modal.y, 20);
    EXPECT_EQ(ui->Modal.width, 1030);
    EXPECT_EQ(ui->Modal.height, 760);
    // The header row: 44-wide buttons at either end of the frame's area, 16 in from the rectangle and 12 down.
    const engine::Rect m = ui->Modal;
    const glm::vec2 back{m.x + 16 + 22, m.y + 12 + 24}, close{m.XMax() - 16 - 22, m.y + 12 + 24};
    Tap(back);
    EXPECT_EQ(ui->Page(), "Settings / Save & Updates");
    openFromSettings();
    Tap(close);
    EXPECT_EQ(ui->Page(), "");
    EXPECT_EQ(buttons.at.count("TRAVEL") + buttons.at.count("CURRENT REGION"), 0u);
}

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

// Each region's Manor requirement stands whole above its button, in the tall and the wide window and in scripts whose
// lines run taller than the Latin font's.
TEST_F(RegionsPage, TheManorRequirementStandsClearOfTheTravelButton) {
    float lowestInk = 0;  // the lowest requirement's glyphs and the top of the caption drawn after them
    std::vector<std::pair<float, float>> rows;
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        const auto& ink = toolkit->TextInk();
        const auto& areas = core::ContentCatalog::Current().areas;
        const bool requirement = std::any_of(areas.begin(), areas.end(), [&](const core::ContentArea& area) {
            return text == ui::Locale020::F("Tallory Manor {0} required", area.manor);
        });
        if (requirement && !ink.empty())
            lowestInk = ink.back().y + ink.back().height;
        else if (text == ui::Locale020::T("TRAVEL") || text == ui::Locale020::T("CURRENT REGION"))
            rows.emplace_back(lowestInk, pixels.y);
    });
    for (const std::string language : {"en", "de", "ja", "ru"})
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
            SCOPED_TRACE(language + " at " + std::to_string(w) + "x" + std::to_string(h));
            ui::Locale020::Set(language);
            engine::Screen::SetSize(w, h);
            Frames(2);
            rows.clear();
            Frames(1);
            ASSERT_GE(rows.size(), 2u);
            for (const auto& [ink, button] : rows) EXPECT_LE(ink, button);
        }
    engine::gui::SetTextReader({});
    ui::Locale020::Set("en");
}

}  // namespace
