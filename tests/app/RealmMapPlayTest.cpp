// A new player on the realm map through the real game, tall and wide, while the guide's first lesson stands docked
// over part of the screen: the practice tallorys show beside the player's own, a tap on one opens its card with its
// own keeper's photo, and the wheel and a drag move the camera, which stays where the player left it.

#include "Player.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "ui/frame/TalloryUI.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using playtest::Match;
using playtest::Player;

ui::TalloryUI& Interface(Player& p) {
    auto* found = p.Game().Find<ui::TalloryUI>();
    if (!found) p.Fail("the interface opening");
    return *found;
}

// A new player, on a data folder of their own, who signs up in a tall window and, for the wide screen, turns it.
void PlayTheRealmMap(const std::filesystem::path& data, bool wide) {
    base::files::MakeFolders(data);
    setenv("QUILLMOOR_DATA", data.c_str(), 1);
    Player p(1.0 / 15, 270, 480);
    p.SignUp("Moonwarden", "moon-" + base::NewGuid().substr(0, 8) + "@example.com", "lanterns-at-dusk");
    if (wide) {
        SDL_SetWindowSize(p.Platform().Window(), 800, 450);  // the interface keeps at least 420 pixels high
        p.Frames(5);
    }
    p.TapText("Explore", "the HUD's Explore button");
    p.Until([&] { return p.Sees("Practice Hollow") && p.Sees("Moonwarden"); },
            "the own and the practice tallorys named at the opening camera");
    for (const char* name : {"Practice Mire", "Practice Fen", "Practice Crag"})
        if (!p.Sees(name)) p.Fail(std::string(name) + " named beside the own tallory");
    auto& realm = Interface(p).nav.realm;

    // A tap on a practice tallory's picture, which stands above its name.
    const auto label = p.Find("Practice Hollow");
    const float k = Interface(p).layout.scale;
    p.Tap({label->Centre().x, label->pixels.y - 40 * k});
    p.Until([&] { return realm.realmPlayer > 0 && p.Sees("Squad power"); }, "the practice tallory's card opening");
    p.TapText("×", "the card's close button");
    p.Until([&] { return realm.realmPlayer < 0; }, "the card closing");

    // The wheel zooms out and the zoom holds.
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    const glm::vec2 middle{static_cast<float>(w) / 2, static_cast<float>(h) * 0.35f};
    const float opening = realm.realmZoom;
    p.Wheel(middle, -2);
    p.Frames(20);
    if (!(realm.realmZoom < opening - 0.1f)) p.Fail("the wheel's zoom holding");
    const float zoomed = realm.realmZoom;

    // A drag pans, and the camera stays where the drag left it.
    const glm::vec2 before = realm.realmCenter;
    p.Drag(middle, middle + glm::vec2{60 * k, 40 * k});
    p.Frames(20);
    const glm::vec2 after = realm.realmCenter;
    if (!(after.x < before.x - 0.5f && after.y < before.y - 0.3f)) p.Fail("the drag's pan holding");
    EXPECT_EQ(realm.realmZoom, zoomed);
    p.Frames(30);
    EXPECT_EQ(realm.realmCenter, after);
}

class RealmMapPlay : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-realm-play-" + base::NewGuid());
        base::files::MakeFolders(folder);
        setenv("QUILLMOOR_CREDENTIALS", "file", 1);
        unsetenv("QUILLMOOR_SERVER");
    }
    void TearDown() override { base::files::DeleteTree(folder); }
    std::filesystem::path folder;
};

TEST_F(RealmMapPlay, ANewPlayerTapsAPracticeTalloryZoomsAndPansUnderTheGuideTallAndWide) {
    EXPECT_EQ(playtest::InOwnProcess([this] { PlayTheRealmMap(folder / "tall", false); }), "");
    EXPECT_EQ(playtest::InOwnProcess([this] { PlayTheRealmMap(folder / "wide", true); }), "");
}

}  // namespace
