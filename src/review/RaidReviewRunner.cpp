/*
 * Sets up a raid scene from fixed data and photographs it in seven pictures. Awake starts the Tour
 * coroutine, where Begin has to run first because it sets the app pointer and the folder that the
 * seeding methods and Shot use. The seeding methods write straight into the save and into the
 * clients' State and Profile fields, and the pages are opened over that data. The same player ids,
 * names and guild run through all of them, so the map, the cards, the march and the report agree
 * with each other.
 */
#include "review/RaidReviewRunner.h"

#include "base/Files.h"
#include "base/Json.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <cmath>
#include <memory>
#include <string>

namespace review {

namespace {

constexpr double kShotDelay = 0.4;
constexpr int kPlayer = 1, kGuildmate = 2, kRival = 3;
const char* const kPlayerName = "Ivy Lantern";
const char* const kGuildmateName = "Rowan Vale";
const char* const kRivalName = "Raid Practice";
const char* const kGuild = "Lantern Wardens";
// Shared by the rival's profile and the raid report, so the loot on the card equals the loot in
// the report.
const std::vector<int> kLoot{2000, 2000, 2000, 2000};

protocol::RealmBase Base(int id, const std::string& name, int x, int y, int manor, int power, double t) {
    protocol::RealmBase base;
    base.id = id;
    base.name = name;
    base.x = x;
    base.y = y;
    base.manor = manor;
    base.power = power;
    base.updated = t;
    return base;
}

// Takes the base by value and returns the changed copy, so it can wrap Base() inside the list in
// SeedRealm. The rival does not pass through it, and its guild id stays at the default.
protocol::RealmBase Guildmate(protocol::RealmBase base, const char* role) {
    base.guild = 1;
    base.guildName = kGuild;
    base.guildRole = role;
    return base;
}

}  // namespace

void RaidReviewRunner::Awake() { StartRoutine(Tour()); }

// Not a coroutine itself: it hands on the base class's task, which holds its own copies of the
// folder and the name.
base::Task<> RaidReviewRunner::Shot(const char* name) { return ReviewRunner::Shot(folder, name, kShotDelay, 0); }

base::Routine RaidReviewRunner::Tour() {
    co_await Begin(engine::Application::DataFolder() / kFolder);
    auto& raids = Client<online::RaidClient>(*app, "raid client");
    auto& ui = Interface();
    SeedTallory();
    // One whole-second value goes to both seeds, so the bases, the march and the report are all
    // dated from the same moment.
    const double t = std::floor(base::UnixNow());
    SeedRealm(t);
    SeedRaids(t);
    app->Toast.clear();

    ui.Open("World");
    co_await Shot("01-marching-squad");
    // The wait is in real time. With Shot's own 0.4 seconds about 3.4 seconds lie between the two
    // pictures, a small step of the 60-second march.
    co_await engine::UnscaledSeconds(3);
    co_await Shot("02-march-motion");

    Call("OpenPlayerTallory", {kGuildmate});
    // Assigned after the card is opened, so this profile replaces whatever the call left there;
    // the opposite order could lose it.
    raids.Profile = GuildmateProfile();
    co_await Shot("03-guildmate-profile");
    Call("OpenPlayerTallory", {kRival});
    raids.Profile = RivalProfile();
    co_await Shot("04-rival-profile");

    ui.ShowMarches();
    co_await Shot("05-marches-reports");
    co_await ReplayedRaid();
    ui.Open("World");
    Marker(kMarker);
}

// Position, manor and power repeat what SeedRealm gives this player (62, 64, manor 3, power 4200).
// Change both places together, or the card and the map disagree.
protocol::RaidProfile RaidReviewRunner::GuildmateProfile() const {
    protocol::RaidProfile guildmate;
    guildmate.id = kGuildmate;
    guildmate.manor = 3;
    guildmate.x = 62, guildmate.y = 64;
    guildmate.name = kGuildmateName;
    guildmate.guild = 1;
    guildmate.guildName = kGuild;
    guildmate.guildRole = "Leader";
    guildmate.friendly = true;
    guildmate.power = 4200;
    guildmate.team = SquadList();
    guildmate.ready = true;
    return guildmate;
}

// Repeats the rival's entry in SeedRealm: 68, 66, manor 1, power 1528.
protocol::RaidProfile RaidReviewRunner::RivalProfile() const {
    protocol::RaidProfile rival;
    rival.id = kRival;
    rival.manor = 1;
    rival.x = 68, rival.y = 66;
    rival.name = kRivalName;
    rival.guildRole = "Independent";
    rival.practice = true;
    rival.power = 1528;
    rival.team = SquadList();
    rival.ready = true;
    rival.loot = kLoot;
    rival.travel = 23;
    return rival;
}

// A stored raid replayed full screen at double speed up to its result, then left.
base::Task<> RaidReviewRunner::ReplayedRaid() {
    auto& battle = Client<world::BattleController>(*app, "battle scene");
    const auto text = engine::Resources::Text(kReplay);
    // Raised before the battle is touched, so a missing replay leaves no half-started arena
    // behind.
    if (!text) throw ReviewFailure(std::string("the resource ") + kReplay + " is missing");
    battle.BeginArena(std::make_shared<const core::ArenaReply>(base::FromJson<core::ArenaReply>(*text)));
    battle.StartFight();
    co_await engine::UnscaledSeconds(2);
    co_await Shot("06-fullscreen-raid");
    // Set after the first picture, so the opening two seconds run at the speed the battle started
    // with.
    battle.Speed = 2;
    // Relies on the order of the phase values: any phase declared after Fighting ends the wait.
    co_await engine::Until([&battle] { return battle.Phase > world::BattleController::Fighting; });
    co_await Shot("07-raid-result");
    battle.Leave();
}

void RaidReviewRunner::SeedTallory() {
    auto& g = *app->Game;
    auto& s = *g.S;
    s.quest = 9;
    FinishGuide(s);
    for (auto& building : s.buildings) building.level = 3;
    for (std::size_t r = 0; r < 4; ++r) s.wallet[r] = 25000;
    // Both calls follow the edits, so whatever they refresh finds level 3 buildings and 25,000 of
    // each of the first four resources.
    g.Changed();
    app->World->Rebuild(false);

    protocol::ChatProfile profile;
    profile.id = kPlayer;
    profile.name = kPlayerName;
    profile.email = "ivy.lantern@example.com";
    // The owner is the guildmate, not the player, matching the "Leader" and "Member" roles and the
    // guild owner in SeedRealm.
    profile.guild = protocol::GuildInfo{.id = 1, .owner = kGuildmate, .size = 2, .name = kGuild};
    app->Chat->Profile = profile;
}

void RaidReviewRunner::SeedRealm(double t) {
    protocol::RealmReply map;
    map.ok = true;
    map.self = kPlayer;
    map.size = 128;
    map.teleports = 1;
    map.credits = 100;
    map.now = t;
    map.guild = protocol::RealmGuild{.guild = 1, .owner = kGuildmate, .name = kGuild};
    auto rival = Base(kRival, kRivalName, 68, 66, 1, 1528, t);
    rival.guildRole = "Independent";
    map.bases = {Guildmate(Base(kPlayer, kPlayerName, 64, 64, 3, 3100, t), "Member"),
                 Guildmate(Base(kGuildmate, kGuildmateName, 62, 64, 3, 4200, t), "Leader"), rival};
    auto& realm = Client<online::RealmClient>(*app, "realm client");
    realm.State = map;
    realm.Status = "Drag to move · Pinch to zoom · Tap a tallory";
    realm.Online = true;
}

// Dates everything around t and sets the reply's time back by its age, so that the client's clock
// reads t now. If the reply was received at 10 seconds of running time and it is now 14, the reply
// says t - 4 and the client adds the 4 back.
void RaidReviewRunner::SeedRaids(double t) {
    auto& raids = Client<online::RaidClient>(*app, "raid client");
    protocol::RaidReply reply;
    reply.ok = true;
    reply.self = kPlayer;
    // The client's clock is its reply's time plus the running time since it was received.
    reply.now = t - (engine::Time::Unscaled() - raids.received);
    protocol::RaidMarch march;
    march.id = 1;
    march.attacker = kPlayer;
    march.attackerName = kPlayerName;
    march.defender = kRival;
    march.defenderName = kRivalName;
    march.ax = 64, march.ay = 64, march.dx = 68, march.dy = 66;
    // The trip takes 60 seconds, of which 25 have passed, so the squad is on its way in both
    // pictures and does not arrive before they are taken.
    march.created = t - 25;
    march.arrival = t + 35;
    march.team = SquadList();
    reply.marches = {march};
    protocol::RaidReport report;
    report.id = 1;
    report.attacker = kPlayer;
    report.attackerName = kPlayerName;
    report.defender = kRival;
    report.defenderName = kRivalName;
    report.win = true;
    report.arrival = t - 200;
    report.loot = kLoot;
    reply.reports = {report};
    raids.State = reply;
    raids.Status = "Connected · Guildmates protected";
    raids.Online = true;
}

// Turns the save's team into arena creatures that all have the same level and strength, with the
// place in the team as the slot. A team of {5, 9} gives id 5 in slot 0 and id 9 in slot 1; a save
// without a team gives an empty squad.
std::vector<core::ArenaCreature> RaidReviewRunner::SquadList() const {
    std::vector<core::ArenaCreature> squad;
    const auto team = app->Game->S->team.value_or(std::vector<int>{});
    for (std::size_t slot = 0; slot < team.size(); ++slot)
        squad.push_back({.id = team[slot], .level = 1, .slot = static_cast<int>(slot), .hp = 120, .attack = 24,
                         .defense = 8});
    return squad;
}

}  // namespace review
