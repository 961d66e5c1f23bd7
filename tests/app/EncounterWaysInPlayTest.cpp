// Every way into the realm's encounter pages, walked through the real game against its own local server.

#include "Player.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Messages.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "server/GameServer.h"
#include "ui/frame/TalloryUI.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using playtest::Match;
using playtest::Player;

ui::TalloryUI& Interface(Player& p) {
    auto* found = p.Game().Find<ui::TalloryUI>();
    if (!found) p.Fail("the interface opening");
    return *found;
}

// The page's title stands in its top band once the page is open.
void ExpectPage(Player& p, const std::string& page, std::string_view title, std::string_view way) {
    auto& ui = Interface(p);
    p.Until([&] { return ui.Page() == page && p.Sees(title); }, std::string(title) + " opening " + std::string(way));
}

// Back from an encounter page opened over the map returns to the map.
void BackToTheMap(Player& p) {
    auto& ui = Interface(p);
    p.TapText("‹ Back", "the page's Back button");
    p.Until([&] { return ui.Page() == "World"; }, "Back returning to the map");
}

// A map label once the camera has come to rest, so that a tap beside it lands on what it names.
playtest::Shown Settled(Player& p, std::string_view text) {
    std::optional<playtest::Shown> before;
    for (int frame = 0; frame < 120; ++frame) {
        p.Frame();
        const auto now = p.Find(text);
        if (now && before && now->pixels.x == before->pixels.x && now->pixels.y == before->pixels.y) return *now;
        before = now;
    }
    p.Fail(std::string(text) + " coming to rest on the map");
}

// The map's search tray finds a target of the tile's kind and opens its card.
void SearchTheMap(Player& p, std::string_view tile) {
    p.TapText("Search", "the map's search button");
    p.TapText(tile, "the search tray's tile");
    p.Frames(3);
    auto& realm = Interface(p).nav.realm;
    p.Until([&] { return p.Find("Search").has_value(); }, "the tray's search button");
    // The tray's own button is the last "Search" drawn.
    std::optional<playtest::Shown> last;
    for (const auto& shown : p.Screen())
        if (shown.text == "Search") last = shown;
    p.Tap(last->Centre());
    p.Until([&] { return realm.mapTargetKind >= 0; }, "the search finding its target");
}

void WalkTheWaysIn(const std::filesystem::path& data) {
    base::files::MakeFolders(data);
    setenv("QUILLMOOR_DATA", data.c_str(), 1);
    Player p(1.0 / 15, 360, 640);
    p.SignUp("Wayfinder", "ways-" + base::NewGuid().substr(0, 8) + "@example.com", "lanterns-at-dusk");
    auto& ui = Interface(p);
    auto& realm = ui.nav.realm;
    p.TapText("Explore", "the HUD's Explore button");
    p.Until([&] { return ui.Page() == "World"; }, "the realm map opening");

    // The featured legend found by the search: its card leads to its page.
    SearchTheMap(p, "Legend");
    p.TapText("Legendary Encounters", "the legend card's page button");
    ExpectPage(p, "Legends", "Legendary Encounters", "from the legend's card");
    if (!p.Sees("Featured") || !p.Sees("Saved Shards")) p.Fail("the legendary page's two views");
    BackToTheMap(p);

    // A tap on the legend's marker, which stands above its ribbon at the map's centre.
    const auto ribbon = Settled(p, "MATCHED · 4 / 4 TODAY");
    const float k = ui.layout.scale;
    p.Tap({ribbon.Centre().x, ribbon.pixels.y - 40 * k});
    p.Until([&] { return realm.mapTargetKind == 1; }, "the legend's marker opening its card");
    p.TapText("Legendary Encounters", "the legend card's page button");
    ExpectPage(p, "Legends", "Legendary Encounters", "from the legend's marker");
    BackToTheMap(p);

    // A frontier site found by the search: its card leads to the frontier page, whose featured legend leads on.
    SearchTheMap(p, "Solo");
    p.TapText("Explore the Realm", "the site card's page button");
    ExpectPage(p, "Frontier", "Explore the Realm", "from the site's card");
    p.ScrollToAndTap("Featured Legendary", "the frontier page's featured legend");
    ExpectPage(p, "Legends", "Legendary Encounters", "from the frontier page");
    p.TapText("‹ Back", "the legendary page's Back button");
    p.Until([&] { return ui.Page() == "Frontier"; }, "Back returning to the frontier page");
    // "Show on Map" centres the map on a site, whose marker opens its card, which leads back to the frontier
    // page with that site alone.
    p.ScrollToAndTap("Show on Map", "a site's map button");
    p.Until([&] { return ui.Page() == "World"; }, "the map centred on the site");
    const auto* frontier = p.Game().Find<online::FrontierClient>();
    std::string label;
    for (const auto& site : frontier->State->sites)
        if (glm::vec2(site.x, site.y) == realm.realmCenter) label = site.name + " · " + std::to_string(site.tier);
    if (label.empty()) p.Fail("the map centred on a frontier site");
    const auto marker = Settled(p, label);
    p.Tap({marker.Centre().x, marker.pixels.y - 30 * k});
    p.Until([&] { return realm.mapTargetKind == 0; }, "the site's marker opening its card");
    p.TapText("Explore the Realm", "the site card's page button");
    ExpectPage(p, "Frontier", "Explore the Realm", "from the site's marker");
    p.ScrollToAndTap("Show All Matching Sites", "the frontier page's way back to every site");
    BackToTheMap(p);

    // The world boss's button on the map, then its marker where "Locate on Map" centres the map.
    p.TapText("World Boss", "the map's world boss button", Match::Start);
    ExpectPage(p, "World boss", "World Boss", "from the map's boss button");
    p.TapText("Locate on Map", "the boss page's map button");
    p.Until([&] { return ui.Page() == "World" && p.Sees("DREADMAW · WORLD BOSS"); }, "the map centred on the boss");
    const auto boss = Settled(p, "DREADMAW · WORLD BOSS");
    p.Tap({boss.Centre().x, boss.pixels.y - 60 * k});
    ExpectPage(p, "World boss", "World Boss", "from the boss's marker");
    BackToTheMap(p);

    // A tapped notification names its page; each of the three opens, over the map as at home.
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Legends");
    ExpectPage(p, "Legends", "Legendary Encounters", "from a notification");
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "World boss");
    ExpectPage(p, "World boss", "World Boss", "from a notification");
    p.TapText("‹ Back", "the boss page's Back button");
    ExpectPage(p, "Legends", "Legendary Encounters", "again by Back");
    BackToTheMap(p);
    p.TapText("Tallory", "the map's way home");
    p.Until([&] { return ui.Page().empty(); }, "the tallory showing again");
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Frontier");
    ExpectPage(p, "Frontier", "Explore the Realm", "from a notification at home");
    p.TapText("‹ Back", "the frontier page's Back button");
    p.Until([&] { return ui.Page().empty(); }, "the tallory showing again");

    // The seasonal event's shortcut: a task that sends the player to banish shades opens the frontier page on the
    // shades' sites.
    p.TapText("Halloween", "the HUD's seasonal event shortcut", Match::Whole, 40);
    ExpectPage(p, "Halloween", "Wrenna's Halloween", "from the HUD's shortcut");
    p.ScrollToAndTap("Adventure", "the event's Adventure tasks");
    // The task's own "Go" sits below its title, at the card's left: the page scrolls until both show.
    const auto taskGo = [&]() -> std::optional<playtest::Shown> {
        const auto title = p.Find("Banish 5 shades in the wilds");
        if (!title) return std::nullopt;
        std::optional<playtest::Shown> go;
        for (const auto& shown : p.Screen())
            if (shown.text == "Go" && shown.pixels.y > title->pixels.y &&
                (!go || shown.pixels.y < go->pixels.y))
                go = shown;
        return go;
    };
    for (int turn = 0; turn < 60 && !taskGo(); ++turn) {
        p.Wheel({180, 320}, -1);
        p.Frames(2);
    }
    const auto go = taskGo();
    if (!go) p.Fail("the shade task's Go button showing");
    p.Tap(go->Centre());
    ExpectPage(p, "Frontier", "Explore the Realm", "from the seasonal event's task");
    for (int turn = 0; turn < 40 && !p.Sees("Whisperwood shades", Match::Start); ++turn) {
        p.Wheel({180, 320}, -1);
        p.Frames(2);
    }
    if (!p.Sees("Whisperwood shades", Match::Start) || p.Sees("Whisper timber grove", Match::Start))
        p.Fail("the frontier page listing the shades' sites");
}

// Time passes on the server, and the game, back in front of the player, takes the realm's time again.
void TimePasses(Player& p, double seconds) {
    p.Game().LocalServer()->Clock().Skip(seconds);
    p.LeaveAndReturn();
    p.Until([&] { return p.Game().LoggedIn(); }, "the game taking the realm's time again", 30);
}

// A replay that has come to its result, and the result's way back.
void WatchToTheEnd(Player& p, std::string_view back) {
    p.Until([&] { return p.Sees(back); }, "the replay ending with " + std::string(back), 90);
}

// The featured legend attacked from its page and the encounter watched there to its victory, whose result leads
// back to the page.
void WinTheFeaturedLegend(Player& p) {
    auto& ui = Interface(p);
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Legends");
    ExpectPage(p, "Legends", "Legendary Encounters", "from a notification");
    p.ScrollToAndTap("Attack · 30s March", "the legend's attack");
    p.Until([&] { return ui.Page() == "Marches"; }, "the march shown among the marches");
    ui.Close();
    TimePasses(p, 40);
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Legends");
    ExpectPage(p, "Legends", "Legendary Encounters", "again from a notification");
    p.ScrollToAndTap("Watch Battle", "the encounter's replay");
    WatchToTheEnd(p, "Back to Legendary Encounters");
    if (!p.Sees("Victory! Capture progress is saved. Open Legendary Encounters to continue."))
        p.Fail("the legendary victory's result");
    p.TapText("Back to Legendary Encounters", "the result's way back");
    ExpectPage(p, "Legends", "Legendary Encounters", "after the replay");
}

void WalkTheReturnsAfterReplays(const std::filesystem::path& data) {
    base::files::MakeFolders(data);
    setenv("QUILLMOOR_DATA", data.c_str(), 1);
    Player p(1.0 / 15, 360, 640);
    p.SignUp("Returner", "returns-" + base::NewGuid().substr(0, 8) + "@example.com", "lanterns-at-dusk");
    auto& ui = Interface(p);
    const auto open = [&](const std::string& page, std::string_view title) {
        engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", page);
        ExpectPage(p, page, title, "from a notification");
    };
    const auto home = [&] {
        ui.Close();
        p.Until([&] { return ui.Page().empty(); }, "the tallory showing again");
    };

    // A solo enemy of the frontier fought: the frontier page's reports list it, and its replay returns to them.
    open("Frontier", "Explore the Realm");
    p.TapText("Solo enemies", "the frontier page's solo enemies");
    p.ScrollToAndTap("Attack", "a solo enemy's attack");
    p.Until([&] { return ui.Page() == "Marches"; }, "the expedition shown among the marches");
    home();
    TimePasses(p, 180);
    open("Frontier", "Explore the Realm");
    p.TapText("Reports", "the frontier page's reports");
    p.Until([&] { return ui.Page() == "Marches"; }, "the reports opening");
    p.ScrollToAndTap("Watch Battle", "the expedition's replay");
    WatchToTheEnd(p, "Back to Marches");
    p.TapText("Back to Marches", "the result's way back");
    p.Until([&] { return ui.Page() == "Marches" && p.Sees("Whisperwood shades", Match::Start); },
            "the reports again after the replay");
    home();

    // The featured legend fought: its page lists the encounter, whose replay returns to the page, where the
    // victory's shards show, in the creature's view and among the saved shards.
    WinTheFeaturedLegend(p);
    p.Until([&] { return p.Sees("2/50"); }, "the victory's shards on the legend's page");
    p.TapText("Saved Shards", "the saved shards view");
    p.Until([&] { return p.Sees("2 / 50 shards · Featured"); }, "the victory's shards among the saved shards");
    home();

    // The world boss attacked: its page replays the battle, by itself as the report comes or by its "Watch
    // Battle", and the result returns to the page.
    open("World boss", "World Boss");
    p.ScrollToAndTap("Attack · 30s March", "the boss's attack");
    p.Until([&] { return ui.Page() == "Marches"; }, "the march shown among the marches");
    home();
    TimePasses(p, 40);
    open("World boss", "World Boss");
    p.Until([&] { return p.Sees("Back to World Boss") || p.Sees("Watch Battle"); }, "the boss battle's report");
    if (!p.Sees("Back to World Boss")) p.ScrollToAndTap("Watch Battle", "the boss battle's replay");
    WatchToTheEnd(p, "Back to World Boss");
    p.TapText("Back to World Boss", "the result's way back");
    ExpectPage(p, "World boss", "World Boss", "after the replay");
}

// A keeper one victory short of a legend's capture: the victory fills its shards, the capture scene it offers leads
// to the creature, whose capture spends them and the victory, and the legendary page counts them afresh and offers
// the scene no more.
void WalkTheCaptureOfALegend(const std::filesystem::path& data) {
    base::files::MakeFolders(data);
    setenv("QUILLMOOR_DATA", data.c_str(), 1);
    Player p(1.0 / 15, 360, 640);
    p.SignUp("Befriender", "capture-" + base::NewGuid().substr(0, 8) + "@example.com", "lanterns-at-dusk");
    auto& ui = Interface(p);
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Legends");
    ExpectPage(p, "Legends", "Legendary Encounters", "from a notification");
    const auto* legends = p.Game().Find<online::LegendClient>();
    p.Until([&] { return legends->Featured() != nullptr; }, "the featured legend");
    const int creature = legends->Featured()->creature;
    const std::string name = core::MonsterCatalog::Definition(creature).name;
    // Twenty-four earlier victories, as the server keeps them.
    auto* local = p.Game().LocalServer();
    local->Storage().Write([&](SQLite::Database& db) {
        SQLite::Statement progress(db, "INSERT INTO legend_progress (account, creature, meter, shards, used, day, "
                                       "last_win) VALUES (?, ?, 96, 48, 0, 0, 0)");
        SQLite::bind(progress, p.Game().AccountId(), creature);
        progress.exec();
        SQLite::Statement shards(db, "INSERT INTO pact_shards (account, creature, amount) VALUES (?, ?, 48)");
        SQLite::bind(shards, p.Game().AccountId(), creature);
        shards.exec();
    });
    ui.Close();

    WinTheFeaturedLegend(p);
    p.Until([&] { return p.Sees("50/50"); }, "the fiftieth shard on the legend's page");
    p.ScrollToAndTap("Meet " + name + " · 50 Shards", "the capture scene's button");
    p.Until([&] { return ui.Page() == "Capture"; }, "the capture scene");
    p.TapText("Skip", "the scene's Skip");
    p.TapText("View Creature", "the scene's way to the creature");
    p.Until([&] { return ui.Page() == "Creature"; }, "the creature's page");
    p.ScrollToAndTap("Capture Creature", "the creature's capture");
    p.Until([&] { return ui.Page() == "Capture" && p.Sees("Skip"); }, "the capture's scene");
    p.TapText("Skip", "the scene's Skip");
    p.Until([&] { return p.Sees("CAPTURE COMPLETE"); }, "the capture completed");
    if (!(*p.Game().Game->S->monsters)[static_cast<std::size_t>(creature)].owned) p.Fail("the legend owned");

    // The legendary page after the capture: the shards were spent, and the saved shards say so too.
    engine::Messages::Post("Quillmoor Tallory", "OnNotificationRoute", "Legends");
    ExpectPage(p, "Legends", "Legendary Encounters", "after the capture");
    p.Until([&] { return p.Sees("0/50"); }, "the spent shards on the legend's page");
    p.TapText("Saved Shards", "the saved shards view");
    p.Until([&] { return p.Sees("0 / 50 shards · Featured"); }, "the spent shards among the saved shards");
    // The victory that the capture used up offers its scene no more.
    p.Until([&] { return legends->Progress(creature) && legends->Progress(creature)->last_win == 0; },
            "the server spending the legend's won encounter");
    p.TapText("Featured", "the featured view again, from its top");
    for (int turn = 0; turn < 60 && !p.Sees("Open Creature Collection"); ++turn) {
        if (p.Sees("Meet " + name, Match::Start)) p.Fail("the scene offered again for a legend already captured");
        p.Wheel({180, 320}, -1);
        p.Frames(2);
    }
    if (!p.Sees("Open Creature Collection") || p.Sees("Meet " + name, Match::Start))
        p.Fail("the legend's page without the capture scene's button");
}

// The seasonal event runs from yesterday for a month, so that its tasks can be followed.
std::string EventWindowAroundToday() {
    using namespace std::chrono;
    const auto today = floor<days>(system_clock::now());
    const auto date = [](sys_days day) {
        const year_month_day ymd{day};
        return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                           static_cast<unsigned>(ymd.day()));
    };
    return date(today - days{1}) + "," + date(today + days{30});
}

class EncounterWaysIn : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-ways-in-" + base::NewGuid());
        base::files::MakeFolders(folder);
        setenv("QUILLMOOR_CREDENTIALS", "file", 1);
        setenv("QUILLMOOR_EVENT_WINDOW", EventWindowAroundToday().c_str(), 1);
        unsetenv("QUILLMOOR_SERVER");
    }
    void TearDown() override {
        unsetenv("QUILLMOOR_EVENT_WINDOW");
        base::files::DeleteTree(folder);
    }
    std::filesystem::path folder;
};

TEST_F(EncounterWaysIn, EveryWayIntoLegendsWorldBossAndFrontierOpensItsPage) {
    EXPECT_EQ(playtest::InOwnProcess([this] { WalkTheWaysIn(folder / "player"); }), "");
}

TEST_F(EncounterWaysIn, AReplayReturnsToThePageItWasWatchedFrom) {
    EXPECT_EQ(playtest::InOwnProcess([this] { WalkTheReturnsAfterReplays(folder / "player"); }), "");
}

TEST_F(EncounterWaysIn, ALegendWonToItsFiftiethShardIsCapturedOnceAndItsPageCountsTheShardsAfresh) {
    EXPECT_EQ(playtest::InOwnProcess([this] { WalkTheCaptureOfALegend(folder / "player"); }), "");
}

}  // namespace
