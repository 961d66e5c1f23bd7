// The whole game played as a new player would, through the window's event queue against the game's own local
// server: an account, the guide's ten lessons followed where the guide points, a restart on the same data folder,
// then every area used once, and after another restart the tallory kept: objectives, a land, the airship, a
// speed-up, sentinels trained, marched and healed, and a decoration. Each launch runs in a process of its own,
// so that a restart starts from the disk.

#include "GuideSteps.h"
#include "SettlementSteps.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "core/Balance.h"
#include "core/GameService.h"
#include "core/GameTables.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "protocol/Account.h"
#include "server/GameServer.h"
#include "server/Store.h"
#include "ui/frame/OperatorLinks.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using playtest::Match;
using playtest::Player;
using playtest::Interface;
using playtest::kPassword;

constexpr const char* kName = "Nightjar";
constexpr const char* kEmail = "nightjar@example.org";

// ---- The second launch ----

constexpr const char* kFields[] = {"Moonlit crown cache", "Whisper timber grove", "Old stone quarry", "Night orchard"};

// The same keeper back in after a restart: a remembered sign-in, or the form when none is kept.
void ComeBack(Player& p) {
    p.Until([&] { return p.Game().LoggedIn() || p.Sees("Enter Tallory") || p.Sees("Retry Saved Sign-in"); },
            "the restarted game opening", 60);
    if (!p.Game().LoggedIn()) p.SignIn(kEmail, kPassword);
    if (p.Game().Game->TutorialActive018()) p.Fail("the finished lessons surviving the restart");
}

int Upgrading(const core::GameService& game) {
    int count = 0;
    for (const auto& b : game.S->buildings) count += b.target > b.level ? 1 : 0;
    return count;
}

void UpgradeABuilding(Player& p) {
    const auto& game = *p.Game().Game;
    const int before = Upgrading(game);
    p.TapText("Build", "the HUD's Build button");
    TapUnder(p, "Apothecary", "Manage", "the Apothecary's card in the build list");
    p.ScrollToAndTap("Upgrade to Level", "the Apothecary's upgrade button", Match::Start);
    p.Until([&] { return Upgrading(game) > before; }, "the Apothecary's upgrade starting");
    Interface(p).Close();
}

void SummonCreatureShards(Player& p) {
    const auto& game = *p.Game().Game;
    const auto charms = [&] { return game.S->wallet[static_cast<std::size_t>(core::Resource::Charms)]; };
    const int before = charms();
    p.TapText("Creatures", "the HUD's Creatures button");
    p.TapText("Summon", "the Summon button of the creature list");
    p.TapText("Summon ×1", "a single summon on offer", Match::Start);
    p.Until([&] { return charms() < before; }, "a summon spending its Pact Charm");
    Interface(p).Close();
}

// A resource field of the realm (a cache, grove, quarry or orchard) fully on the screen, nearest its middle.
std::optional<playtest::Shown> ResourceField(Player& p) {
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    const glm::vec2 middle{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    std::optional<playtest::Shown> best;
    for (const auto& shown : p.Screen()) {
        const bool field = std::any_of(std::begin(kFields), std::end(kFields),
                                       [&](const char* name) { return shown.text.starts_with(name); });
        const auto& r = shown.pixels;
        if (!field || r.x < 1 || r.y < 1 || r.x + r.width > static_cast<float>(w) - 1) continue;
        if (!best || glm::length(shown.Centre() - middle) < glm::length(best->Centre() - middle)) best = shown;
    }
    return best;
}

void MarchToHarvest(Player& p) {
    p.TapText("Explore", "the HUD's Explore button");
    std::optional<playtest::Shown> field;
    p.Until([&] { return (field = ResourceField(p)).has_value(); }, "a resource field showing on the realm map");
    p.Frames(10);  // the map settles on the player's tallory
    field = ResourceField(p);
    if (!field) p.Fail("the resource field staying on the realm map");
    p.Tap(field->Centre() - glm::vec2{0, 35 * Interface(p).layout.scale});  // the field stands above its name
    p.TapText("Send to harvest", "the field's harvest button");
    p.Until([&] { return p.Sees("MARCHING", Match::Start); }, "the march leaving");
}

void SendAChatMessage(Player& p) {
    constexpr std::string_view kLine = "Lanterns are lit over the Nightjar tallory";
    const auto* chat = p.Game().Chat;
    p.Until([&] { return p.Sees("WORLD") || p.Sees("GUILD"); }, "the HUD's chat bar showing");
    p.Tap((p.Sees("WORLD") ? p.Find("WORLD") : p.Find("GUILD"))->Centre());
    p.TapText("Type your message…", "the chat's message box");
    p.Type(kLine);
    // Escape while typing ends the typing and leaves the page open.
    const std::string page = Interface(p).Page();
    p.Key(SDLK_ESCAPE);
    p.Frames(2);
    if (Interface(p).Page() != page) p.Fail("Escape in the message box keeping the chat open");
    p.TapText("Send", "the chat's send button");
    p.Until([&] {
        return std::any_of(chat->Messages.begin(), chat->Messages.end(), [&](const auto& m) { return m.body == kLine; });
    }, "the chat message reaching the channel");
    Interface(p).Close();
}

// The store, and its long page scrolled by the keyboard: End to the foot, Page Up a screen back, Home to the top.
void OpenTheStore(Player& p) {
    p.TapText("Store", "the HUD's Store button");
    p.Until([&] { return Interface(p).Page() == "Store"; }, "the store opening");
    const float& scroll = Interface(p).nav.scroll.y;
    p.Key(SDLK_END);
    p.Frames(2);
    const float end = scroll;
    if (end <= 0 || end >= 1e5f) p.Fail("End scrolling the store to its foot");
    p.Key(SDLK_PAGEUP);
    p.Frames(2);
    if (scroll >= end || scroll < 0) p.Fail("Page Up scrolling the store back");
    p.Key(SDLK_HOME);
    p.Frames(2);
    if (scroll != 0) p.Fail("Home scrolling the store to its top");
    Interface(p).Close();
}

// The requests page from the settings' support section: it says that nothing was sent yet, and Escape leads back.
void LookAtTheRequests(Player& p) {
    p.TapText("Settings", "the HUD's Settings button");
    p.ScrollToAndTap("Support", "the settings' support entry");
    p.TapText("FEATURE & ISSUE REQUESTS", "the support section's requests button");
    p.Until([&] { return p.Sees("You have sent no requests yet."); }, "the empty requests page saying so");
    p.Key(SDLK_ESCAPE);
    p.Until([&] { return Interface(p).Page() != "Requests"; }, "Escape leaving the requests page");
    Interface(p).Close();
}

}  // namespace

TEST(Playthrough, ANewPlayerFollowsTheGuideRestartsAndUsesEveryArea) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-play-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");

    const std::string first = playtest::InOwnProcess([] {
        Player p;
        playtest::FoundRivalGuild(p);
        p.SignUp(kName, kEmail, kPassword);
        if (ui::OperatorPage(ui::kPrivacyPage).empty()) p.Fail("the privacy page having an address");
        playtest::FollowGuide(p);
    });
    ASSERT_EQ(first, "") << "first launch";

    const std::string second = playtest::InOwnProcess([] {
        Player p;
        ComeBack(p);
        UpgradeABuilding(p);
        SummonCreatureShards(p);
        SendAChatMessage(p);
        OpenTheStore(p);
        LookAtTheRequests(p);
        MarchToHarvest(p);
    });
    ASSERT_EQ(second, "") << "second launch";

    const std::string third = playtest::InOwnProcess([] {
        Player p;
        ComeBack(p);
        playtest::ClaimObjectives(p);
        playtest::BuyALandAndMakeItHome(p);
        playtest::SendTheAirship(p);
        playtest::SpeedUpAConstruction(p);
        playtest::TrainAndHealSentinels(p);
        playtest::Decorate(p);
    });
    ASSERT_EQ(third, "") << "third launch";
    base::files::DeleteTree(folder);
}

// A token that the server no longer knows signs the player out, in play or at the next launch: the account screen
// opens on "Sign In" with the e-mail and says why, and keeps saying it until the player does something on it.
void SaysWhyUntilThePlayerActs(Player& p) {
    auto* chat = p.Game().Chat;
    p.Until([&] { return !chat->SignedIn(); }, "the dead token signing the player out", 60);
    p.Until([&] { return p.Sees("Please sign in again."); }, "the account screen saying why");
    p.Until([&] { return p.Sees("Enter Tallory"); }, "the account screen opening on Sign In", 5);
    if (!p.Sees("lapsed@example.com") || p.Sees("Lapsed")) p.Fail("the e-mail kept and the keeper name gone");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        p.Frame();
        if (!p.Sees("Please sign in again.")) p.Fail("the reason staying while the player does nothing");
    }
    p.TapText("Create Account", "the account screen's other tab");
    p.Until([&] { return !p.Sees("Please sign in again."); }, "the reason giving way once the player acts");
}

void ForgetEveryToken(SQLite::Database& db) { db.exec("DELETE FROM tokens"); }

TEST(Playthrough, ASignOutForcedByADeadTokenSaysSoUntilThePlayerActs) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-dead-token-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");
    EXPECT_EQ(playtest::InOwnProcess([] {
                  Player p(1.0 / 15, 360, 640);
                  p.SignUp("Lapsed", "lapsed@example.com", "lanterns-at-dusk");
                  auto* server = p.Game().LocalServer();
                  if (!server) p.Fail("the local server running");
                  server->Storage().Write(ForgetEveryToken);
                  SaysWhyUntilThePlayerActs(p);
                  // Signed in again, so that the next launch starts from a stored token.
                  p.TapText("Sign In", "the account screen's sign-in tab");
                  p.TapText("Your password", "the password field");
                  p.Type("lanterns-at-dusk");
                  p.TapText("Enter Tallory", "the sign-in button");
                  p.Until([&] { return p.Game().LoggedIn() && p.Game().AccountId() > 0; }, "signing in again");
              }),
              "")
        << "in play";
    {
        SQLite::Database db((folder / "server" / "quillmoor.db").string(), SQLite::OPEN_READWRITE);
        ForgetEveryToken(db);
    }
    EXPECT_EQ(playtest::InOwnProcess([] {
                  Player p(1.0 / 15, 360, 640);
                  SaysWhyUntilThePlayerActs(p);
              }),
              "")
        << "at the next launch";
    base::files::DeleteTree(folder);
}
