/*
 * Photographs the store and related pages over a seeded rich save. Tour awaits Begin, seeds the
 * state both runs share, and then takes one of two paths: PricingRun, which ends the application
 * with an exit code, or StoreTour, which ends with FinalCheck and the marker line. Pages are
 * steered by setting interface members by name, and each picture goes to whatever folder is
 * current when Shot is called.
 */
#include "review/ShopReview016.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "review/ReviewFixtures.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <stdexcept>

namespace review {

namespace {
constexpr double kShotDelay = 0.25;
constexpr int kResearchBuilding = 18;

// The name with every blank replaced by "-", letter case and punctuation kept.
std::string Dashed(std::string name) {
    // "Builders & Squads" becomes "Builders-&-Squads".
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// All bases lie on row 64, so only x tells their places apart.
protocol::RealmBase Base(int id, std::string name, int x, int manor, int guild, int power, int basePower) {
    protocol::RealmBase base;
    base.id = id;
    base.name = std::move(name);
    base.x = x;
    base.y = 64;
    base.manor = manor;
    base.guild = guild;
    base.power = power;
    base.basePower = basePower;
    return base;
}
}  // namespace

void ShopReview016::Awake() { StartRoutine(Tour()); }

base::Routine ShopReview016::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Shop016");
    Seed();
    if (HasArgument(kPricingSwitch))
        co_await PricingRun();
    else
        co_await StoreTour();
}

// Runs before either path. The pricing run later replaces the commerce state and switches FreeShop
// off again, so changes here to those two reach only the store tour.
void ShopReview016::Seed() {
    auto& game = *app->Game;
    game.ApplyTrustedTime(static_cast<double>(std::time(nullptr)));
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    // Resizes the wallet to exactly eight entries, whatever it held before.
    s.wallet.assign(8, 500000);
    // Level 15 is also the manor that SeedRealm gives the keeper on the map. Both at() calls throw
    // if the save has too few buildings; the second needs at least 19.
    s.buildings.at(0).level = 15;
    s.buildings.at(kResearchBuilding).level = 4;
    LoadCommerce(*app, kShopFixture);
    game.FreeShop = true;
    app->Toast.clear();
}

base::Task<> ShopReview016::PricingRun() {
    // Replaces the folder set by Begin with one under the working directory, so the pictures and
    // the report of this run land there.
    folder = std::filesystem::absolute("Logs/StorePricing0224");
    base::files::MakeFolders(folder);
    LoadCommerce(*app, kPricingFixture);
    app->Game->FreeShop = false;
    FinishGuide(*app->Game->S);
    auto& ui = Interface();
    for (const char* tab : {"Daily", "Passes", "Explorer", "Handbook", "Supplies", "Moon Stones", "Speed-ups"}) {
        ui.Open("Store");
        Set("shopCategory", std::string(tab));
        Scroll(0);
        co_await Shot(Dashed(tab));
        Scroll(650);
        co_await Shot(Dashed(tab) + "-lower");
    }
    // Read once, so the report and the exit code cannot differ if another error is logged in
    // between.
    const int errors = Errors();
    // The 14 is seven tabs with two pictures each; it is fixed text and has to follow any change
    // to the tab list. No marker is written on this path.
    WriteReport(folder / "result.json", "{\"errors\":" + std::to_string(errors) + ",\"screens\":14}");
    engine::Application::Quit(errors > 0 ? 1 : 0);
}

base::Task<> ShopReview016::StoreTour() {
    auto& ui = Interface();
    for (const char* category :
         {"Daily", "Weekly", "Passes", "Supplies", "Moon Stones", "Speed-ups", "Builders & Squads", "Exchange"}) {
        ui.Open("Shop");
        // Returns to the top, since the previous pass left the page scrolled down.
        Scroll(0);
        Set("shopCategory", std::string(category));
        co_await Shot("shop-" + Dashed(category));
        Scroll(430);
        co_await Shot("shop-" + Dashed(category) + "-lower");
    }
    Set("shopCategory", std::string("Passes"));
    Scroll(1400);
    co_await Shot("shop-lifetime");
    Scroll(2300);
    co_await Shot("shop-handbook");

    constexpr std::array<std::pair<const char*, const char*>, 3> kSupplies{
        {{"items", "summon_1"}, {"resources", "resource_1_1000"}, {"speedups", "building_5"}}};
    // The tab name also goes into the file name, while the item is only selected.
    for (const auto& [tab, item] : kSupplies) {
        ui.Open("Bag");
        Scroll(0);
        Set("supplyTab", std::string(tab));
        Set("selectedSupply", std::string(item));
        co_await Shot(std::string("inventory-") + tab);
        Scroll(450);
        co_await Shot(std::string("inventory-") + tab + "-lower");
    }

    for (const char* category : {"Development", "Creatures", "Squads", "World"}) {
        ui.Open("Research");
        Scroll(0);
        Set("researchCategory", std::string(category));
        // Only Development gets a chosen node. The string_view makes this a comparison of the
        // text, where two plain char pointers would be compared by address.
        Set("researchNode", std::string(category == std::string_view("Development") ? "materials" : ""));
        co_await Shot(std::string("research-") + category);
        Scroll(370);
        co_await Shot(std::string("research-") + category + "-lower");
    }

    ui.Open("Airship");
    Scroll(0);
    co_await Shot("airship");
    Scroll(750);
    co_await Shot("airship-lower");

    co_await MapCards();

    for (int lodge = 0; lodge < 3; ++lodge) {
        ui.OpenFormation(lodge);
        Scroll(0);
        co_await Shot("formation-" + std::to_string(lodge));
    }
    // Comes last, so that its error count and save check cover the whole tour.
    FinalCheck();
}

base::Task<> ShopReview016::MapCards() {
    auto& ui = Interface();
    SeedRealm();
    ui.Open("World");
    // Column 66 is the middle of the three seeded bases, which stand at 64, 66 and 68.
    Set("realmCenter", glm::vec2(66, 64));
    Set("realmZoom", 0.85f);
    Set("realmCentered", true);
    for (const int id : {0, 2, 3}) {
        Set("realmPlayer", id);
        Set("realmTile", glm::ivec2(64 + id, 64));
        co_await Shot("map-camp-" + std::to_string(id));
        // Leaves the open card before the next one is set, so that cards do not pile up in the
        // navigation.
        ui.nav.Back();
    }
    Set("mapSearchOpen", true);
    co_await Shot("map-search");
    ui.nav.Back();
    Set("mapTargetKind", 0);
    // The targets must exist in SeedRealm's data: 1 is the id of the "Raven Hunt" site, and 172
    // further down is the creature of the legend site.
    Set("mapTargetId", 1);
    co_await Shot("map-hunt");
    ui.nav.Back();
    Set("mapTargetKind", 1);
    Set("mapTargetId", 172);
    co_await Shot("map-legend");
    ui.nav.Back();
}

void ShopReview016::SeedRealm() {
    const double now = app->Game->Now;
    protocol::RealmReply realm;
    realm.ok = true;
    realm.self = 0;
    realm.size = 128;
    // Uses the game's clock, which Seed set from the system time, so the map and the save share
    // one time.
    realm.now = now;
    protocol::RealmGuild guild;
    guild.placed = true;
    guild.guild = 1;
    guild.owner = 0;
    guild.x = guild.y = 64;
    realm.guild = guild;
    realm.bases = {Base(0, "Review Keeper - {UNIT}", 64, 15, 1, 45000, 250000),
                   Base(2, "Durerovu Officer - {UNIT}", 66, 10, 1, 35000, 180000),
                   Base(3, "Rival Keeper", 68, 5, 0, 5000, 19000)};
    // Index 1 is the base with id 2, not the one with id 1; reordering the list would give the
    // officer's guild name and role to another base.
    realm.bases[1].guildName = "Moon Wardens";
    realm.bases[1].guildRole = "Officer";
    auto& realmClient = Client<online::RealmClient>(*app, "realm client");
    realmClient.State = realm;
    realmClient.Online = true;

    protocol::FrontierReply frontier;
    frontier.ok = true;
    frontier.sites = {{.id = 1, .kind = 4, .tier = 5, .x = 65, .y = 66, .stock = 1, .power = 4000, .name = "Raven Hunt"},
                      {.id = 2, .kind = 1, .tier = 2, .x = 66, .y = 66, .stock = 5000, .name = "Timber Grove"}};
    Client<online::FrontierClient>(*app, "frontier client").State = frontier;

    protocol::LegendaryReply legend;
    legend.ok = true;
    // Makes the optional collection present with default contents.
    legend.collection.emplace();
    legend.sites = {{.creature = 172, .x = 67, .y = 65, .meter = 46, .remaining = 2}};
    Client<online::LegendClient>(*app, "legend client").State = legend;
}

// Throws on an invalid save or any logged error before the report is written, which is why the
// report can state zero errors and a valid save as fixed text. The 43 pictures are 16 shop
// categories, 2 further shop views, 6 inventory, 8 research, 2 airship, 6 map and 3 formation;
// adding or removing a Shot means changing that number.
void ShopReview016::FinalCheck() {
    if (!core::SaveStore::Valid(*app->Game->S)) throw ReviewFailure("SHOP016 review save is invalid.");
    if (Errors() >= 1) throw ReviewFailure("SHOP016 runtime errors: " + std::to_string(Errors()));
    WriteReport(folder / "review.json", R"({"errors":0,"screens":43,"saveValid":true})");
    Marker(kMarker);
}

base::Task<> ShopReview016::Shot(const std::string& name) {
    return ReviewRunner::Shot(folder, name, kShotDelay, 0);
}

void ShopReview016::Scroll(float y) { Interface().ReviewScroll013(y); }

}  // namespace review
