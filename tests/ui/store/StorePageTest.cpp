// The store closes like every page: a "×" in its top band, beside its balance and milestone toggle.

#include "core/SaveMigration.h"
#include "ui/store/Screens.h"

#include "../PageHarness.h"

namespace {

class StorePage : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-store-page", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        ui::AddStoreScreens(*ui);
        StartDrawing();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(StorePage, TheStoreAndTheNightMarketHaveACloseSign) {
    for (const char* page : {"Store", "Shop"}) ExpectCloseSign(page, buttons);
}

}  // namespace
