/*
 * Seeds a settlement, a signed-in account and a realm, then opens one page after another and takes
 * a screenshot of each. The seeded parts describe the same small guild, so ids, names, levels and
 * positions have to agree between SeedAccount, SeedRealm and the settlement. Tour also changes the
 * live game state between shots, which makes the order of its lines part of what each picture
 * shows.
 */
#include "review/WorldReviewRunner.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "ui/frame/TalloryUI.h"

namespace review {

namespace {
constexpr double kShotWait = 0.5, kAfterShot = 0.15;
// The profile, the settlements, the anchor and the aid job all take their names from here, so the
// pages agree with each other.
const char* const kGuild = "Lantern Keepers";
const char* const kPlayer = "Ilsa Brightwater";
const char* const kGuildmate = "Corin Ashdown";
}  // namespace

void WorldReviewRunner::Awake() { StartRoutine(Tour()); }

base::Routine WorldReviewRunner::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review08");
    SeedSettlement();
    SeedAccount();
    SeedRealm();
    auto& ui = Interface();
    // A reference to the live state: the levels written below are what the next page works with.
    auto& s = *app->Game->S;
    // Any message left over from seeding is cleared and open pages are closed, so that the first
    // shot shows the plain HUD.
    app->Toast.clear();
    ui.Close();

    co_await Snap("01-builders-hud");
    ui.Open("Builders");
    co_await Snap("02-builders");
    ui.OpenBuilding(0);
    co_await Snap("03-manor-gate");
    // Lowered before the cap is asked for, so that the creature gets the cap that goes with this
    // level and not with level 11.
    s.buildings[0].level = 1;
    (*s.monsters)[0].owned = true;
    (*s.monsters)[0].level = app->Game->MonsterTrainingCap();
    ui.Open("Creature");
    ui.nav.Selected = 0;
    co_await Snap("04-creature-cap");
    // Back to the level from SeedSettlement, which is also the one SeedRealm gives the player's
    // own settlement on the map.
    s.buildings[0].level = 11;
    ui.Open("World");
    co_await Snap("05-world-map");
    ui.Open("Guild");
    co_await Snap("06-guild");
    ui.Open("Guild activities");
    co_await Snap("07-guild-aid");
    ui.Open("Shop");
    co_await Snap("08-shared-market");

    ui.Close();
    ui.Open("World");
    Marker(kMarker);
}

void WorldReviewRunner::SeedSettlement() {
    auto& game = *app->Game;
    auto& s = *game.S;
    for (auto& building : s.buildings) building.level = 10;
    s.quest = 9;
    FinishGuide(s);
    for (auto& amount : s.wallet) amount = 200000;
    // Has to follow the loop, which would otherwise set it back to 10. The wallet is filled and
    // this level set before the two Build calls draw on them.
    s.buildings[0].level = 11;
    game.Build(1);
    game.Build(2);
    app->World->Rebuild(false);
    LoadCommerce(*app, kShopFixture);
    LoadGuildAdvancement(*app);
}

void WorldReviewRunner::SeedAccount() {
    protocol::ChatProfile profile;
    // The same id as the guild's owner here and as `self` in SeedRealm.
    profile.id = 1;
    profile.name = kPlayer;
    profile.email = "ilsa.brightwater@example.com";
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 1, .size = 2, .name = kGuild};
    app->Chat->Profile = profile;
}

void WorldReviewRunner::SeedRealm() {
    auto* realm = app->Find<online::RealmClient>();
    if (!realm) throw ReviewFailure("the world tour has no realm client");
    // Read once, so that the reply, both settlements and the job share one moment.
    const double now = app->Game->Now;
    protocol::RealmReply reply;
    reply.ok = true;
    reply.self = 1;
    reply.size = 128;
    reply.now = now;
    reply.credits = 150;
    reply.teleports = 1;
    const auto base = [now](int id, std::string name, int manor, int x, int power) {
        protocol::RealmBase b;
        b.id = id;
        b.name = std::move(name);
        b.manor = manor;
        b.x = x;
        b.y = 64;
        b.guild = 1;
        b.guildName = kGuild;
        b.updated = now;
        b.power = power;
        return b;
    };
    // Both lie on row 64, four tiles apart, and share a guild, which matches the size of 2 in the
    // profile.
    reply.bases = {base(1, kPlayer, 11, 64, 4382), base(2, kGuildmate, 10, 68, 5920)};
    reply.anchors = {protocol::RealmAnchor{.id = 1, .x = 64, .y = 60, .owner = 1, .name = kGuild}};
    protocol::RealmGuild guild;
    guild.name = kGuild;
    guild.guild = 1;
    guild.owner = 1;
    guild.placed = true;
    guild.aidLimit = 6;
    // The same tile as the anchor above.
    guild.x = 64;
    guild.y = 60;
    guild.tech = 1;
    guild.xp = 60;
    guild.aidPercent = 1.1f;
    protocol::RealmJob job;
    job.id = "review";
    job.name = kGuildmate;
    // The guildmate's id, not the player's, so the job is one to help with.
    job.player = 2;
    job.building = 3;
    job.target = 10;
    job.duration = 172800;
    // With 12400 left of 172800, the job has 160400 behind it and is shown close to its end.
    job.finish = now + 12400;
    guild.aid = {job};
    guild.gifts = {protocol::RealmGift{.id = 1, .credits = 30, .label = "Raven Hunt · Tier 1"}};
    reply.guild = guild;
    realm->State = reply;
    realm->Online = true;
    realm->Status = "Live realm · drag to move · pinch to zoom";
}

base::Task<> WorldReviewRunner::Snap(std::string name) {
    co_await Shot(folder, std::move(name), kShotWait, kAfterShot);
}

}  // namespace review
