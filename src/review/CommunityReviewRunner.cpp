/*
 * Fills the running game with a signed-in keeper, a guild, a neighbour and conversations, then
 * walks the interface and photographs each page. Seed sets the clock first and the client states
 * after it, because the later seeders take their times from that clock. The rally is built on
 * those states: SeedRally puts one march into the raid client, the tour shifts its start time for
 * the second march shot, and BeginRallyBattle makes a separate arena reply for the battle. Both
 * the march and the battle take their creatures from the save's current team.
 */
#include "review/CommunityReviewRunner.h"

#include "base/Files.h"
#include "core/ArenaReply.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Waits.h"
#include "engine/render/Image.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/avatar/AvatarClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "ui/frame/TalloryUI.h"

#include <memory>
#include <stdexcept>

namespace review {

namespace {
constexpr double kShotDelay = 0.5;
constexpr double kReviewNow = 1791660000;  // 2026-10-10 19:20:00 UTC
// Zero stands for the keeper's own side next to the account id 1: the keeper's private reply is
// sent by 0, while the world chat line and the realm base use 1. Portraits are therefore
// registered for both.
constexpr int kKeeper = 1, kPeer = 2, kOwnSide = 0;
constexpr int kSquadSize = 5, kRallyUnits = 30;
const char* const kKeeperName = "Moon Keeper";
const char* const kPeerName = "Rowan Vale";
const char* const kGuildName = "Moonlit Guild";

protocol::RealmBase Base(int id, const char* name, int x, int manor, double now) {
    protocol::RealmBase base;
    base.id = id;
    base.name = name;
    base.x = x;
    base.y = 64;
    base.manor = manor;
    base.updated = now;
    return base;
}

core::ArenaCreature Unit(int id, int slot, bool enemy = false) {
    core::ArenaCreature unit;
    unit.id = id;
    unit.slot = slot;
    unit.level = 5;
    unit.hp = 350;
    unit.attack = 50;
    unit.defense = 20;
    unit.enemy = enemy;
    return unit;
}
}  // namespace

void CommunityReviewRunner::Awake() { StartRoutine(Tour()); }

base::Routine CommunityReviewRunner::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review011");
    Seed();
    auto& ui = Interface();
    ui.Close();

    co_await Shot("01-tallory");
    // The number in a shot name belongs to the page and not to the order of the tour, so 15 is
    // taken between 03 and 04. Renumbering by position would change names that are already in use
    // further down, such as 08 and 12.
    for (const auto& [page, shot] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Profile", "02-profile"},
             {"Settings", "03-settings"},
             {"Chat language", "15-chat-language"},
             {"Chat", "04-world-chat"},
             {"Private chat", "05-private-chat"},
             {"Notifications", "06-notifications"},
             {"Formation", "07-formation"},
             {"Guild settings", "10-guild-settings"},
             {"Creatures", "11-spare-duplicates"}}) {
        ui.Open(page);
        co_await Shot(shot);
    }

    ui.Close();
    // This switch and CreatingAccount together choose the screen: true gives the sign-up shot and
    // false the sign-in shot. The switch goes off again before the rally pages are opened.
    ui.ReviewLogin = true;
    ui.account.form.CreatingAccount = true;
    co_await Shot("08-signup");
    ui.account.form.CreatingAccount = false;
    co_await Shot("09-login");
    ui.ReviewLogin = false;
    ui.Close();

    // Writes into the raid state that Seed handed to the client, so it cannot run before Seed.
    SeedRally();
    ui.Open("Marches");
    co_await Shot("12-guild-rally");
    auto& raids = Client<online::RaidClient>(*app, "raid client");
    // SeedRally set created 58 seconds ahead, which shows a rally still gathering. Moved to 20
    // seconds ago, with arrival still 100 seconds ahead, the same march is 20 seconds into a span
    // of 120.
    raids.State->marches.front().created = app->Game->Now - 20;
    ui.Open("World");
    co_await Shot("13-shared-march");

    BeginRallyBattle();
    co_await Shot("14-rally-battle");
    app->Battle->Leave();
    Marker(kMarker);
}

void CommunityReviewRunner::Seed() {
    auto& game = *app->Game;
    // Set before anything else, since the realm, the raid state, the messages and the rally all
    // derive their times from it.
    game.Now = kReviewNow;
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    s.level = 15;
    for (auto& building : s.buildings) building.level = 5;
    // Must follow the loop, which would set it back to 5. The 6 agrees with the manor level given
    // to the keeper's base in SeedRealm.
    s.buildings.at(0).level = 6;
    app->World->Rebuild(false);

    protocol::ChatProfile profile;
    profile.id = kKeeper;
    profile.name = kKeeperName;
    profile.email = "moon.keeper@example.com";
    profile.hasPassword = true;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = kKeeper, .size = 2, .name = kGuildName};
    app->Chat->Profile = profile;
    // The guild's details count as loaded for this profile, as after the account client's guild request.
    app->Chat->detailsOwner = kKeeper;
    app->Chat->detailsGuild = profile.guild->id;

    SeedPortraits();
    SeedRealm();
    // A state without marches; SeedRally replaces the list later, after the pages before it have
    // been photographed.
    protocol::RaidReply raids;
    raids.self = kKeeper;
    raids.now = game.Now;
    Client<online::RaidClient>(*app, "raid client").State = raids;
    SeedConversations();
    // Comes last so that a message raised while seeding does not appear in the first shot.
    app->Toast.clear();
}

void CommunityReviewRunner::SeedPortraits() {
    const auto bytes = engine::Resources::Bytes("Art/Brand011/app-icon.png");
    if (!bytes) throw ReviewFailure("The community tour's portrait Art/Brand011/app-icon is missing");
    // Decoded once and shared as a read-only image by all three player ids.
    const auto picture = std::make_shared<const engine::Image>(engine::DecodeImage(*bytes));
    auto& avatars = Client<online::AvatarClient>(*app, "avatar client");
    for (const int player : {kOwnSide, kKeeper, kPeer}) avatars.ReviewPortrait(player, picture);
}

void CommunityReviewRunner::SeedRealm() {
    const double now = app->Game->Now;
    protocol::RealmReply realm;
    realm.ok = true;
    realm.self = kKeeper;
    realm.size = 128;
    realm.now = now;
    protocol::RealmGuild guild;
    guild.name = kGuildName;
    guild.guild = 1;
    guild.owner = kKeeper;
    guild.aidLimit = 5;
    guild.aidPercent = 10;
    protocol::RealmJob job;
    job.id = "test";
    job.name = kPeerName;
    job.player = kPeer;
    job.duration = 600;
    // Finish lies one full duration ahead, so the peer's job appears as just begun, with all 600
    // seconds left to help with. The guild's aidPercent of 10 matches the saving named in the
    // keeper's private reply.
    job.finish = now + 600;
    guild.aid = {job};
    realm.guild = guild;
    realm.bases = {Base(kKeeper, kKeeperName, 64, 6, now), Base(kPeer, kPeerName, 62, 5, now)};
    auto& client = Client<online::RealmClient>(*app, "realm client");
    client.State = realm;
    client.Online = true;
}

void CommunityReviewRunner::SeedConversations() {
    const double now = app->Game->Now;
    auto& community = Client<online::CommunityClient>(*app, "community client");
    community.Peer = kPeer;
    community.PeerName = kPeerName;
    community.Status = std::string("Private · only you and ") + kPeerName;
    community.Messages = {
        {.id = 1, .sender = kPeer, .recipient = kKeeper, .name = kPeerName,
         .body = "My new profile photo looks great! Can you help with my Manor upgrade?", .created = now},
        {.id = 2, .sender = kOwnSide, .recipient = kPeer, .name = kKeeperName,
         .body = "Yes — tap Help all and it saves 10% of the build time.", .created = now}};
    community.Notifications = {
        {.id = 1, .kind = "building", .title = "Construction complete",
         .body = "Your Lumber Workshop upgrade is ready.", .route = "Building:2", .created = now},
        {.id = 2, .kind = "private", .title = std::string("Message from ") + kPeerName,
         .body = "Open your private conversation.", .route = "Private:2", .created = now}};
    app->Chat->Messages.push_back(
        {.id = 1, .player = kPeer, .name = kPeerName, .body = "The new photo shows up here too.", .created = now});
    app->Chat->Messages.push_back({.id = 2, .player = kKeeper, .name = kKeeperName,
                                   .body = "Tap my name to send a private message.", .created = now});
}

std::vector<core::ArenaCreature> CommunityReviewRunner::SquadList() const {
    std::vector<core::ArenaCreature> squad;
    // A save without a team gives an empty squad; the march is then seeded with empty teams.
    const auto team = app->Game->S->team.value_or(std::vector<int>{});
    for (std::size_t i = 0; i < team.size(); ++i) squad.push_back(Unit(team[i], static_cast<int>(i)));
    return squad;
}

void CommunityReviewRunner::SeedRally() {
    const double now = app->Game->Now;
    const auto squad = SquadList();
    protocol::RaidMarch rally;
    rally.id = 77;
    rally.attacker = kKeeper;
    rally.attackerName = kKeeperName;
    rally.defender = 3;
    rally.defenderName = "Raid Practice";
    rally.rallyGuild = 1;
    // Keeper and peer bring the same squad, since the save holds only one team to draw on.
    rally.members = {{.id = kKeeper, .name = kKeeperName, .team = squad}, {.id = kPeer, .name = kPeerName, .team = squad}};
    // The march starts on the tile of the keeper's own realm base, 64 and 64. Moving that base
    // means moving this point too.
    rally.ax = 64;
    rally.ay = 64;
    rally.dx = 72;
    rally.dy = 70;
    rally.created = now + 58;
    rally.arrival = now + 100;
    rally.team = squad;
    Client<online::RaidClient>(*app, "raid client").State->marches = {rally};
}

void CommunityReviewRunner::BeginRallyBattle() {
    const auto team = app->Game->S->team.value_or(std::vector<int>{});
    auto reply = std::make_shared<core::ArenaReply>();
    reply->ok = reply->raid = reply->attacking = reply->rally = true;
    reply->opponent = "Raid Practice";
    // An empty team would make the last remainder below divide by zero. Otherwise 30 units are
    // laid out in six groups of five slots: indices 0 to 24 fight for the rally and 25 to 29 are
    // the enemy. Index 29 is an enemy in slot 4, and with a team of three it takes creature 4 % 3
    // = 1.
    if (!team.empty())
        for (int i = 0; i < kRallyUnits; ++i)
            reply->units.push_back(Unit(team[static_cast<std::size_t>(i % kSquadSize) % team.size()], i % kSquadSize,
                                        i > 24));
    // The event list is present but empty, which is not the same as leaving it unset.
    reply->events.emplace();
    reply->duration = 60;
    // A refused replay leaves the shot without a battle; the tour goes on, as a player's would.
    if (app->Battle->BeginArena(reply)) app->Battle->StartFight();
}

base::Task<> CommunityReviewRunner::Shot(const std::string& name) {
    // The class name is needed: this one-argument Shot hides the inherited one, which an
    // unqualified call would not find.
    return ReviewRunner::Shot(folder, name, kShotDelay, 0);
}

}  // namespace review
