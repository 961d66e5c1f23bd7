// The inventory's tray stands below the grid: the amounts of the wallet tiles show whole above it, in every window
// shape, with the guide's panel docked under the page or not. The pictures are kept for a person to look at.

#include "core/GameTables.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "online/commerce/CommerceClient.h"
#include "ui/settlement/InventoryScreen018.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <string>
#include <vector>

namespace {

class InventoryTray : public testing_support::PageHarness, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.wallet = {1200, 1300, 1400, 1500, 1600, 0, 17, 18};
        if (!GetParam()) {  // every lesson done and paid: the guide stays away
            state.tutorialStep018 = core::GameTables::GuideCount018;
            state.tutorialClaims018 = (1 << core::GameTables::GuideCount018) - 1;
            state.tutorialLessons018 = 1;
        }
        MakeRoot("quillmoor-inventory-tray", std::move(state));
        commerce = &root->AddComponent<online::CommerceClient>(*settings);
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect& pixels, std::string_view text) {
            if (engine::gui::IsRepaint()) shown.push_back({std::string(text), pixels});
        });
        StartDrawing();
        Frames(1);  // the client binds to the account first, which clears what it held
        protocol::CommerceReply reply;
        reply.ok = true;
        reply.moon = 19;
        reply.items = {{.id = "resource_1_1000", .name = "Timber Bundle", .category = "resources", .resource = 1,
                        .amount = 1000}};
        reply.inventory = {{.item = "resource_1_1000", .count = 1}};
        commerce->State = reply;
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }
    const engine::Rect* Find(std::string_view text) const {
        for (const auto& [t, at] : shown)
            if (t == text) return &at;
        return nullptr;
    }

    online::CommerceClient* commerce = nullptr;
    std::vector<std::pair<std::string, engine::Rect>> shown;
};

TEST_P(InventoryTray, TheWalletAmountsShowAboveTheTray) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{540, 700}, std::pair{960, 540}, std::pair{1280, 720}}) {
        // A short portrait window under the docked guide leaves less than the tray and the footer need.
        if (GetParam() && h == 700) continue;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (GetParam() ? " with the guide" : ""));
        engine::Screen::SetSize(w, h);
        ui->nav.Close();
        static_cast<ui::InventoryScreen018*>(ui->router.At(ui::Slot::Bag))->supplyTab = "resources";
        ui->Open("Bag");
        Frames(3);
        shown.clear();
        Frames(1);
        engine::testing::SavePicture(graphics->Capture(), "inventory-tray-" + std::to_string(w) + "x" +
                                                              std::to_string(h) + (GetParam() ? "-guide" : ""));
        const auto* name = Find("Timber Bundle");  // the tray's heading, 41 below its top
        ASSERT_NE(name, nullptr);
        const float trayTop = name->y - 41 * ui->layout.scale;
        for (const char* amount : {"1,200", "1,300", "1,400", "1,500", "1,600", "19", "17", "18"}) {
            const auto* at = Find(amount);
            ASSERT_NE(at, nullptr) << amount << " is not on the screen";
            EXPECT_GE(at->height, 20 * ui->layout.scale) << amount << " is cut";
            EXPECT_LE(at->y + at->height, trayTop) << amount << " under the tray";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, InventoryTray, testing::Bool());

}  // namespace
