// The guild's pages and the guild directory close like every page: a "×" in the top band.

#include "core/SaveMigration.h"
#include "ui/social/Screens.h"

#include "../PageHarness.h"

namespace {

class GuildPagesClose : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-guild-pages-close", std::move(state));
        AttachInterface();
        ui->guide = &buttons;
        ui::AddSocialScreens(*ui);
        StartDrawing();
    }

    testing_support::ButtonPlaces buttons;
};

TEST_F(GuildPagesClose, TheGuildHubPagesAndTheDirectoryHaveACloseSign) {
    for (const char* page : {"Guild research", "Guild gifts", "Guild shop", "Guild directory"})
        ExpectCloseSign(page, buttons);
}

}  // namespace
