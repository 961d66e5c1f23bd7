/*
 * Photographs a fixed series of pages over invented data. Tour awaits Begin, then Seed fills the
 * game state and the chat profile and calls SeedRealm for the realm client's reply. The records
 * are put straight into the clients, so the pages show them without a request made here. The
 * marker is logged after the last shot.
 */
#include "review/AuditReview014.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/cloud/CloudProgress.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "ui/frame/TalloryUI.h"

#include <stdexcept>

namespace review {

namespace {
constexpr double kShotDelay = 0.7;
// One id for the profile, the realm's `self`, the settlement and the guild's owner, so that all of
// them mean the same player.
constexpr int kKeeper = 1;
const char* const kKeeperName = "Moon Keeper";
const char* const kGuildName = "Moonlit Guild";

}  // namespace

void AuditReview014::Awake() { StartRoutine(Tour()); }

base::Routine AuditReview014::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review014");
    Seed();
    auto& ui = Interface();

    ui.Open("Guild activities");
    ui.ReviewGuild014("Hunt");
    co_await Shot("01-hunt-limit");
    ui.ReviewScroll013(650);
    co_await Shot("02-hunt-action");
    ui.Open("Regions");
    co_await Shot("03-regions");

    auto& cloud = Client<online::CloudProgress>(*app, "cloud progress");
    cloud.Status = online::CloudProgress::kSaved;
    // Dated with the game's own clock, so the backup shows as just made.
    cloud.LastBackup = app->Game->Now;
    // The backup status heads the settings' "Save & Updates" section; its content and update figures follow.
    ui.Open("Settings / Save & Updates");
    ui.ReviewScroll013(0);
    co_await Shot("04-settings-backup");
    ui.ReviewScroll013(1700);
    co_await Shot("05-settings-resources");
    // With the page closed, the last shot shows the settlement itself.
    ui.Close();
    co_await Shot("06-tallory");
    Marker(kMarker);
}

// The seasoned keeper comes first, since the creature changes below build on its state, and the
// world is rebuilt once both are in place.
void AuditReview014::Seed() {
    auto& game = *app->Game;
    SeedSeasonedKeeper(game);
    auto& s = *game.S;
    // The creature list is optional; without one there is nothing to raise.
    if (s.monsters)
        for (auto& monster : *s.monsters) {
            monster.owned = true;
            monster.level = 25;
        }
    app->World->Rebuild(false);

    protocol::ChatProfile profile;
    profile.id = kKeeper;
    profile.name = kKeeperName;
    profile.email = "moon.keeper@example.com";
    profile.role = "admin";
    profile.canRequest = profile.canReviewRequests = profile.hasPassword = true;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = kKeeper, .size = 2, .name = kGuildName};
    app->Chat->Profile = profile;
    SeedRealm();
    // Cleared last, so that no message raised while seeding covers a shot.
    app->Toast.clear();
}

void AuditReview014::SeedRealm() {
    const double now = app->Game->Now;
    protocol::RealmReply realm;
    realm.ok = true;
    realm.self = kKeeper;
    realm.size = 128;
    realm.now = now;
    realm.credits = 150;
    realm.teleports = 1;
    protocol::RealmBase base;
    base.id = kKeeper;
    base.name = kKeeperName;
    base.manor = 5;
    // The middle of the map of 128 tiles each way.
    base.x = base.y = 64;
    base.updated = now;
    // The same guild id as in the profile and in the guild record below.
    base.guild = 1;
    base.power = 18000;
    realm.bases = {base};
    protocol::RealmGuild guild;
    guild.name = kGuildName;
    guild.guild = 1;
    guild.owner = kKeeper;
    guild.tech = 1;
    // None of the three daily hunts is left, and the reset lies 3600 seconds, one hour, ahead.
    guild.huntsRemaining = 0;
    guild.huntDailyLimit = 3;
    guild.huntsReset = now + 3600;
    guild.aidLimit = 6;
    guild.aidPercent = 10;
    realm.guild = guild;
    auto& client = Client<online::RealmClient>(*app, "realm client");
    // Replaces the whole state, so nothing of an earlier reply remains.
    client.State = realm;
    client.Online = true;
    client.Status = "Live realm";
    client.ActionStatus = "Daily Raven Hunts used. Return after the reset.";
}

// This overload hides the base class's Shot, hence the qualified call; it adds the tour's folder
// and delay.
base::Task<> AuditReview014::Shot(const std::string& name) {
    return ReviewRunner::Shot(folder, name, kShotDelay, 0);
}

}  // namespace review
