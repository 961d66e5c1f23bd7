/*
 * Stages a world boss hunt from roster to report, using invented records and a stored fight. Tour
 * seeds the settlement and then the clients, and either photographs the map's edge and quits or
 * runs the whole boss tour. BossTour edits the seeded client states between shots, so seeding has
 * to come first. Squad, levels, ids and places are shared between the records so that the pages
 * agree with each other.
 */
#include "review/BossReviewRunner.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <memory>
#include <string>

namespace review {

namespace {

constexpr double kShotDelay = 0.6;
constexpr int kSquadLevel = 25;
constexpr int kReportsTab = 2;  // the marches page's merged reports
// The order gives the slots, 0 to 4; SeedTallory also uses each id as an index into the creature
// list.
const std::vector<int> kSquad{core::MonsterCatalog::UltraId, 4, 0, 2, 3};
const char* const kKeeper = "Moon Keeper";
const char* const kGuildmate = "Rowan Vale";
const char* const kGuild = "Moonlit Guild";
const char* const kBoss = "Quilltory Dreadmaw";

// Turns a missing component into a ReviewFailure that names it, so callers can use the reference
// without a null test.
template <class T>
T& Client(online::GameHost& app, const char* what) {
    auto* found = app.Find<T>();
    if (!found) throw ReviewFailure(std::string("the boss tour needs the ") + what);
    return *found;
}

protocol::RealmBase Base(int id, const std::string& name, int x, int y, double now) {
    protocol::RealmBase base;
    base.id = id;
    base.name = name;
    base.x = x;
    base.y = y;
    base.manor = 5;
    base.updated = now;
    return base;
}

}  // namespace

void BossReviewRunner::Awake() { StartRoutine(Tour()); }

base::Task<> BossReviewRunner::Shot(const char* name) { return ReviewRunner::Shot(folder, name, kShotDelay, 0); }

base::Routine BossReviewRunner::Tour() {
    co_await Begin(engine::Application::DataFolder() / kFolder);
    SeedTallory();
    SeedRealm();
    // The map edge run ends the application itself and never reaches the marker.
    if (HasArgument(kMapEdgeSwitch)) {
        co_await MapEdge();
        co_return;
    }
    app->Toast.clear();
    co_await BossTour();
    Marker(kMarker);
}

base::Task<> BossReviewRunner::BossTour() {
    auto& ui = Interface();
    auto& raids = Client<online::RaidClient>(*app, "raid client");
    auto& boss = Client<online::WorldBossClient>(*app, "world boss client");
    auto& battle = Client<world::BattleController>(*app, "battle scene");
    // Taken once; the rally's times below count from this moment, not from the time of each shot.
    const double now = app->Game->Now;

    ui.Open("Creatures");
    co_await Shot("01-ultra-roster");
    ui.Open("Creature");
    ui.nav.Selected = core::MonsterCatalog::UltraId;
    co_await Shot("02-ultra-detail");
    ui.Open("World boss");
    co_await Shot("03-boss-page");

    protocol::RaidMarch rally;
    rally.boss = true;
    rally.bossMarch = 1;
    rally.id = -100000001;
    rally.attacker = 1;
    rally.attackerName = kKeeper;
    rally.defenderName = kBoss;
    rally.rallyGuild = 1;
    // From the keeper's settlement at (64, 64) to the boss at (66, 67), the places SeedRealm sets.
    rally.ax = 64, rally.ay = 64, rally.dx = 66, rally.dy = 67;
    // Created 60 seconds ahead, the rally is still gathering in the next shot; the march itself
    // then takes 30 seconds.
    rally.created = now + 60;
    rally.arrival = now + 90;
    rally.team = SquadList();
    rally.members = {{.id = 1, .name = kKeeper, .team = rally.team}, {.id = 2, .name = kGuildmate, .team = rally.team}};
    raids.State->marches = {rally};
    ui.Open("Marches");
    co_await Shot("04-boss-rally");

    // A reference into the client's own list, so the new times change the march on the map, not a
    // copy.
    auto& marching = raids.State->marches.front();
    // Now 10 of the 30 seconds lie behind `now`, so the march is at least a third of the way
    // along.
    marching.created = now - 10;
    marching.arrival = now + 20;
    ui.Open("World");
    co_await Shot("05-boss-map");

    const auto text = engine::Resources::Text(kFight);
    if (!text) throw ReviewFailure(std::string("the resource ") + kFight + " is missing");
    // Shared because the battle plays this reply and the report below takes its damage from it.
    const auto fight = std::make_shared<const core::ArenaReply>(base::FromJson<core::ArenaReply>(*text));
    battle.BeginArena(fight);
    battle.StartFight();
    co_await Shot("06-boss-battle");
    // Unscaled seconds, so the wait does not depend on the game's time scale.
    co_await engine::UnscaledSeconds(3);
    co_await Shot("07-boss-attack");
    // Sped up so that the fight reaches its result within the next wait.
    battle.Speed = 60;
    co_await engine::UnscaledSeconds(3);
    co_await Shot("08-boss-result");

    battle.Leave();
    protocol::BossReport report;
    report.id = 1;
    report.bossId = 1;
    // The damage of the fight just shown, so the report matches the battle.
    report.damage = fight->damage;
    // Read afresh, since the battle has taken time after `now` was stored.
    report.arrival = app->Game->Now;
    boss.State->reports = {report};
    ui.nav.marchTab018 = kReportsTab;
    ui.Open("Marches");
    co_await Shot("09-boss-report");
}

base::Task<> BossReviewRunner::MapEdge() {
    auto& ui = Interface();
    // Replaces the folder that Begin was given, so the new one has to be made here before the
    // first shot.
    folder = std::filesystem::absolute(kMapEdgeFolder);
    base::files::MakeFolders(folder);
    app->Toast.clear();
    ui.Open("World");
    co_await engine::NextFrame();
    Set("realmZoom", 0.12f);
    co_await Shot("border-overview");
    Set("realmZoom", 0.46f);
    co_await Shot("clear-center");
    engine::Application::Quit(0);
}

void BossReviewRunner::SeedTallory() {
    auto& g = *app->Game;
    SeedSeasonedKeeper(g);
    // Granted before the squad is set, because the squad's first member is this creature.
    g.GrantBetaUltra(1);
    SetSquad(g, kSquad);
    // Unlike a plain test, value() and at() throw when the list is missing or too short, which
    // stops the tour before it shows wrong creatures.
    auto& monsters = g.S->monsters.value();
    for (const int id : kSquad) monsters.at(static_cast<std::size_t>(id)).level = kSquadLevel;
    app->World->Rebuild(false);

    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = kKeeper;
    profile.email = "moon.keeper@example.com";
    profile.hasPassword = true;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 1, .size = 2, .name = kGuild};
    app->Chat->Profile = profile;
}

void BossReviewRunner::SeedRealm() {
    const double now = app->Game->Now;
    auto& realm = Client<online::RealmClient>(*app, "realm client");
    protocol::RealmReply map;
    map.ok = true;
    map.self = 1;
    map.size = 128;
    map.now = now;
    map.guild = protocol::RealmGuild{.guild = 1, .owner = 1, .aidLimit = 5, .aidPercent = 10, .name = kGuild};
    map.bases = {Base(1, kKeeper, 64, 64, now), Base(2, kGuildmate, 62, 64, now)};
    realm.State = map;
    realm.Online = true;

    protocol::RaidReply raids;
    raids.self = 1;
    raids.now = now;
    // Gives the raid client a state with no marches; BossTour writes its rally into this one.
    Client<online::RaidClient>(*app, "raid client").State = raids;

    protocol::WorldBossReply boss;
    boss.ok = true;
    boss.now = now;
    boss.betaPlace = 1;
    // 36000 seconds, ten hours ahead.
    boss.nextSpawn = now + 36000;
    // The boss has lost 1000000 - 967380 = 32620 hit points; 16200 of them are the player's, which
    // leaves 16420 for the other participant.
    boss.boss = protocol::RealmBoss{.id = 1, .x = 66, .y = 67, .maximum = 1000000, .participants = 2, .hp = 967380,
                                    .contribution = 16200, .name = kBoss};
    Client<online::WorldBossClient>(*app, "world boss client").State = boss;
}

// Turns the saved team into battle creatures: position becomes slot, and all share one level and
// the same fixed figures. Without a team the list is empty.
std::vector<core::ArenaCreature> BossReviewRunner::SquadList() const {
    std::vector<core::ArenaCreature> squad;
    // value_or returns a temporary, which the const reference keeps alive to the end of the
    // function.
    const auto& team = app->Game->S->team.value_or(std::vector<int>{});
    for (std::size_t slot = 0; slot < team.size(); ++slot)
        squad.push_back({.id = team[slot], .level = kSquadLevel, .slot = static_cast<int>(slot), .hp = 700,
                         .attack = 160, .defense = 30});
    return squad;
}

}  // namespace review
