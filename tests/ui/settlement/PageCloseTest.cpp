// Every full-screen page of the home can be left the same way: a "×" in its top band, in every window shape.

#include "core/SaveMigration.h"
#include "ui/settlement/Screens.h"

#include "../PageHarness.h"

#include <string>

namespace {

class PageClose : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-page-close", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        ui::AddSettlementScreens(*ui);
        StartDrawing();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(PageClose, EveryHomePageHasACloseSignInItsTopBand) {
    for (const char* page : {"Bag", "Build", "Speed-ups", "Tallory layouts", "Sentinels"}) ExpectCloseSign(page, buttons);
}

}  // namespace
