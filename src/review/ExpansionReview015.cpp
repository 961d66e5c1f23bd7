/*
 * Builds a far advanced save and matching states for the realm, campaign, legend, frontier and
 * raid clients, then photographs the lands, a list of pages, the map, a capture, a battle and a
 * building in mid-upgrade. The seeders share the game's clock, lands and team, so SeedTallory has
 * to run first. Positions, ids and names are repeated between them by hand: marches begin at realm
 * bases and end at frontier sites. A missing client or a refused battle throws and ends the tour
 * before its marker.
 */
#include "review/ExpansionReview015.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/sentinel/SentinelClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace review {

namespace {

constexpr double kShotDelay = 0.7;
constexpr double kReviewNow = 1791748800;  // 2026-10-11 20:00:00 UTC
constexpr int kAmount = 150000;
const char* const kKeeper = "Moon Keeper";
const char* const kOfficer = "Durerovu Officer";
const char* const kGuild = "Moonlit Guild";
// Each name is both the page to open and the source of the shot's file name, so renaming an entry
// changes both.
const char* const kPages[] = {"Expansions", "Sentinels", "Frontier", "Legends", "Quests",
                              "Formation",  "Summoner",  "Power",    "Marches", "Guild"};
// Pages whose lower part is photographed too.
bool HasLowerShot(const std::string& page) { return page == "Sentinels" || page == "Frontier" || page == "Quests"; }

// Finds a part of the game by its type and throws with the given description when there is none,
// so callers can use the reference without a check.
template <class T>
T& Client(online::GameHost& app, const char* what) {
    auto* found = app.Find<T>();
    if (!found) throw ReviewFailure(std::string("the expansion tour needs the ") + what);
    return *found;
}

protocol::RealmBase Base(int id, const char* name, const char* color, int x, int power, int basePower) {
    protocol::RealmBase base;
    base.id = id;
    base.name = name;
    base.nameColor = color;
    base.x = x;
    base.y = 64;
    base.manor = 10;
    base.guild = 1;
    base.power = power;
    base.basePower = basePower;
    return base;
}

// Makes five quests, the first with a target of its own. The progress list must hold at least five
// numbers, as it is indexed without a check. The daily call gives 500 of 500, 1 of 1 and three at
// 0 of 1; the weekly one gives 1 of 5000 and four at 1 of 5.
protocol::ObjectivePeriod Period(const char* name, double reset, int firstTarget, int target,
                                 const std::vector<int>& progress) {
    protocol::ObjectivePeriod period;
    period.period = name;
    period.reset = reset;
    for (int i = 0; i < 5; ++i)
        period.quests.push_back({.id = i, .progress = progress[static_cast<std::size_t>(i)],
                                 .target = i == 0 ? firstTarget : target});
    return period;
}

core::ArenaCreature Foe(int slot, int id, float hp, float attack, float defense) {
    return {.id = id, .level = 20, .slot = slot, .hp = hp, .attack = attack, .defense = defense, .enemy = true};
}

}  // namespace

std::string ExpansionReview015::PageShot(const std::string& page) {
    std::string shot;
    // The cast to unsigned char is required because tolower is undefined for negative values other
    // than EOF, which a plain char can hold. Spaces become hyphens, so a page called "Guild
    // settings" would give "guild-settings".
    for (const char c : page) shot += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return shot;
}

void ExpansionReview015::Awake() { StartRoutine(Tour()); }

base::Task<> ExpansionReview015::Shot(const std::string& name) { return ReviewRunner::Shot(folder, name, kShotDelay, 0); }

base::Routine ExpansionReview015::Tour() {
    co_await Begin(engine::Application::DataFolder() / kFolder);
    auto& ui = Interface();
    // The same id 1 is used for the profile, the realm's self, the raid state's self and the
    // keeper's base; they have to stay equal for the pages to agree on who is playing.
    app->ReviewAccountId(1);
    co_await engine::NextFrame();

    // First, because it sets the clock and the lands that the seeders below read.
    SeedTallory();
    SeedGarden();
    SeedProfile();
    SeedRealm();
    SeedCampaign();
    SeedLegends();
    SeedFrontier();
    SeedMarches();
    // Follows the seeding, so the world is built with the raised buildings, the lands and the
    // garden in place.
    app->World->Rebuild(false);
    app->Toast.clear();
    ui.Close();

    auto& world = Client<world::WorldView>(*app, "world view");
    co_await Shot("01-tallory");
    world.ShowAllLands({5, 0, 1}, 145);
    co_await Shot("02-all-lands");
    world.FocusLand(0);  // makes the shadow land the home, which the root announces
    world.Cam.orthographicSize = 16;
    app->Toast.clear();
    co_await Shot("03-shadow-decorations");
    world.BeginGarden();
    ui.ReviewGarden015(3);
    co_await Shot("04-decoration-editor");

    // Ends the editing begun for the previous shot before the ordinary pages are opened.
    world.EndGarden();
    for (const std::string page : kPages) {
        ui.Open(page);
        co_await Shot(PageShot(page));
        if (!HasLowerShot(page)) continue;
        ui.ReviewScroll013(400);
        co_await Shot(PageShot(page) + "-lower");
    }
    ui.Open("World");
    co_await Shot("realm-map");
    ui.Open("Legends");
    // Creature 170 is also the one at the first seeded legend site, the only site whose meter is
    // at 100.
    ui.ReviewCapture015(170);
    co_await Shot("capture");

    ui.ReviewCapture015(-1);
    ui.Close();
    BeginSentinelBattle();
    co_await Shot("battle-sentinels");

    Client<world::BattleController>(*app, "battle scene").Leave();
    ui.OpenBuilding(2);
    // A reference into the live save, to the building whose page was just opened. Stock of 200
    // stands beside an upgrade from level 10 to 11, and finish lies one full duration ahead, so
    // all 20000 seconds remain.
    auto& workshop = app->Game->S->buildings[2];
    workshop.stock = 200;
    workshop.target = 11;
    workshop.duration = 20000;
    workshop.finish = app->Game->Now + 20000;
    co_await Shot("production-during-upgrade");
    Marker(kMarker);
}

void ExpansionReview015::SeedTallory() {
    auto& g = *app->Game;
    g.Now = kReviewNow;
    auto& s = *g.S;
    s.quest = 9;
    FinishGuide(s);
    s.level = 37;
    for (auto& building : s.buildings) {
        building.level = 10;
        // A target of 0 clears upgrades left in the save, so the only one on show is the one the
        // tour sets at its end.
        building.target = 0;
    }
    for (auto& amount : s.wallet) amount = kAmount;
    for (auto& monster : s.monsters.value()) {
        monster.owned = true;
        monster.level = 50;
    }
    g.GrantBetaUltra(1);
    // Emptied first, so that exactly four lands remain however many the save had. Each started
    // 86401 seconds ago and finished 1 second ago: a build of 86400 seconds that is already
    // complete.
    g.S->lands.clear();
    for (int element = 0; element < 4; ++element)
        g.S->lands.push_back({.element = element, .started = g.Now - 86401, .finish = g.Now - 1});
    g.Changed();
}

void ExpansionReview015::SeedGarden() {
    auto& garden = app->Game->S->garden;
    for (int k = 12; k <= 23; ++k) {
        // Kinds 12 to 23 fill three rows, 7 apart across and 8 apart in depth. Kind 12 lands at x
        // -7, z 35; kind 17 has offset 5, so column 1 and row 1, at x 0, z 43; kind 23 ends the
        // grid at x 14, z 51.
        const int column = (k - 12) % 4, row = (k - 12) / 4;  // four to a row
        garden.push_back(std::make_shared<core::GardenItem>(core::GardenItem{
            .kind = k, .x = static_cast<float>(-7 + 7 * column), .z = static_cast<float>(35 + 8 * row)}));
    }
    // A line of 26 pieces in front of the grid at z 32, cycling through kinds 8 to 11. Adding 7
    // keeps the remainder from going negative: x -7 gives kind 8, x -4 gives 11 and x -3 gives 8
    // again.
    for (int x = -7; x <= 18; ++x)
        garden.push_back(std::make_shared<core::GardenItem>(
            core::GardenItem{.kind = 8 + (x + 7) % 4, .x = static_cast<float>(x), .z = 32}));
    app->Game->Changed();
}

void ExpansionReview015::SeedProfile() {
    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = kKeeper;
    profile.email = "moon.keeper@example.com";
    profile.role = "admin";
    profile.canRequest = profile.canReviewRequests = profile.hasPassword = true;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 1, .size = 2, .name = kGuild};
    app->Chat->Profile = profile;
}

void ExpansionReview015::SeedRealm() {
    const double now = app->Game->Now;
    protocol::RealmReply map;
    map.ok = true;
    map.self = 1;
    map.size = 128;
    map.now = now;
    map.guild = protocol::RealmGuild{.guild = 1, .owner = 1, .tech = 1, .aidLimit = 6, .huntDailyLimit = 3,
                                     .huntsRemaining = 2, .aidPercent = 10, .name = kGuild, .huntsReset = now + 3600};
    // Both bases lie at y 64, with x 64 for the keeper and 68 for the officer. SeedMarches starts
    // its two marches from these points.
    map.bases = {Base(1, kKeeper, "#FFD56A", 64, 32000, 420000), Base(2, kOfficer, "#C797FF", 68, 36000, 360000)};
    auto& realm = Client<online::RealmClient>(*app, "realm client");
    realm.State = map;
    realm.Online = true;

    protocol::SentinelReply sentinels;
    sentinels.ok = true;
    sentinels.level = 10;
    sentinels.tier = 1;
    // Available and deployed add up to the total, 200 + 100 = 300, and stay below the capacity of
    // 1000. Keep the sum when changing one of them.
    sentinels.available = 200;
    sentinels.deployed = 100;
    sentinels.total = 300;
    sentinels.capacity = 1000;
    sentinels.marchCapacity = 200;
    Client<online::SentinelClient>(*app, "sentinel client").State = sentinels;
}

void ExpansionReview015::SeedCampaign() {
    const double now = app->Game->Now;
    protocol::CampaignReply campaign;
    campaign.ok = true;
    // Copied from the save, so the campaign reply lists the same four finished lands as the world
    // shows.
    campaign.lands = app->Game->S->lands;
    campaign.landCost = {300000, 120000, 80000, 40000};
    campaign.daily = Period("daily", now + 3600, 500, 1, {500, 1, 0, 0, 0});
    campaign.weekly = Period("weekly", now + 100000, 5000, 5, {1, 1, 1, 1, 1});
    Client<online::CampaignClient>(*app, "campaign client").State = campaign;
}

void ExpansionReview015::SeedLegends() {
    const double now = app->Game->Now;
    protocol::LegendaryReply legends;
    legends.ok = true;
    legends.reset = now + 3600;
    // Creatures 170 to 174 stand in a row, 4 apart, from x 58 to x 74. Only the first has a full
    // meter, so the page shows both a full one and partly filled ones.
    for (int i = 0; i < 5; ++i)
        legends.sites.push_back({.creature = 170 + i, .x = 58 + 4 * i, .y = 58, .meter = i == 0 ? 100 : 40,
                                 .shards = 25, .remaining = 2, .last_win = 1});
    legends.reports.push_back({.id = 1, .creature = 170, .arrival = now - 10, .win = true});
    Client<online::LegendClient>(*app, "legend client").State = legends;
}

void ExpansionReview015::SeedFrontier() {
    protocol::FrontierReply frontier;
    frontier.ok = frontier.lucien = true;
    // SeedMarches refers to these sites by number and position: the assignment names site 2, the
    // harvest ends at site 1 and the rally at site 3. A site that moves needs its march moved as
    // well.
    frontier.sites = {{.id = 1, .kind = 1, .tier = 5, .x = 61, .y = 69, .stock = 15000, .name = "Timber grove"},
                      {.id = 2, .kind = 4, .tier = 10, .x = 69, .y = 69, .stock = 1, .power = 18000,
                       .name = "Whisperwood shades"},
                      {.id = 3, .kind = 5, .tier = 20, .x = 72, .y = 61, .stock = 1, .power = 90000,
                       .name = "Chapel warden"}};
    Client<online::FrontierClient>(*app, "frontier client").State = frontier;
}

void ExpansionReview015::SeedMarches() {
    const double now = app->Game->Now;
    const auto squad = SquadList();
    protocol::RaidReply raids;
    raids.ok = true;
    raids.self = 1;
    raids.now = now;
    // Binds the squad's slot 0 to frontier site 2, apart from the two marches below.
    raids.assignments.push_back({.kind = "frontier", .reference = 2, .slot = 0, .team = squad});

    protocol::RaidMarch rally;
    rally.frontier = true;
    rally.frontierMarch = 1;
    rally.kind = 5;
    rally.tier = 20;
    rally.id = -300000001;
    rally.attacker = 2;
    rally.attackerName = kOfficer;
    rally.defenderName = "Chapel warden";
    rally.rallyGuild = 1;
    rally.ax = 68, rally.ay = 64, rally.dx = 72, rally.dy = 61;
    // Created 90 seconds ahead, so this rally is still gathering. Travel then takes 30 seconds,
    // from 90 to 120; the return begins at that same moment and takes another 30, to 150.
    rally.created = now + 90;
    rally.travelEnd = now + 120;
    rally.arrival = now + 150;
    rally.returnAt = now + 120;
    rally.team = squad;
    rally.members = {{.id = 2, .name = kOfficer, .team = squad}};

    protocol::RaidMarch harvest;
    harvest.frontier = true;
    harvest.frontierMarch = 2;
    harvest.kind = 1;
    harvest.tier = 0;
    harvest.id = -300000002;
    harvest.attacker = 1;
    harvest.attackerName = kKeeper;
    harvest.defenderName = "Timber grove";
    harvest.ax = 64, harvest.ay = 64, harvest.dx = 61, harvest.dy = 69;
    // Already under way: 15 of the 30 outward seconds are gone. It reaches the site at 15, stays
    // 70 seconds until the return at 100, and needs 30 more to be home at 130.
    harvest.created = now - 15;
    harvest.travelEnd = now + 15;
    harvest.arrival = now + 130;
    harvest.returnAt = now + 100;
    harvest.team = squad;
    raids.marches = {rally, harvest};
    Client<online::RaidClient>(*app, "raid client").State = raids;
}

void ExpansionReview015::BeginSentinelBattle() {
    auto fight = std::make_shared<core::ArenaReply>();
    fight->opponent = "Chapel Warden";
    fight->ok = fight->raid = fight->frontier = fight->attacking = true;
    fight->events.emplace();
    fight->duration = 100;
    fight->units = SquadList();
    // The foes use slots 0 to 2, which the keeper's squad may also fill; the enemy flag set by Foe
    // keeps the two sides apart.
    fight->units.push_back(Foe(0, core::MonsterCatalog::ChapelWardenId, 20000, 700, 80));
    fight->units.push_back(Foe(1, core::MonsterCatalog::WildShadeId, 5000, 200, 30));
    fight->units.push_back(Foe(2, core::MonsterCatalog::WildShadeId, 5000, 200, 30));
    // A refused fight ends the tour here, since the battle shot would otherwise be taken without a
    // battle.
    if (!Client<world::BattleController>(*app, "battle scene").BeginArena(fight)) throw ReviewFailure(kRejected);
}

std::vector<core::ArenaCreature> ExpansionReview015::SquadList() const {
    std::vector<core::ArenaCreature> squad;
    // Without a team the squad is empty, and the marches and the battle are built with no
    // creatures on the keeper's side. The position in the team becomes the slot, so the order of
    // the save is kept.
    const auto team = app->Game->S->team.value_or(std::vector<int>{});
    for (std::size_t slot = 0; slot < team.size(); ++slot)
        squad.push_back({.id = team[slot], .level = 50, .slot = static_cast<int>(slot), .supportCount = 20,
                         .supportTier = 1, .hp = 1000, .attack = 100, .defense = 20});
    return squad;
}

}  // namespace review
