/*
 * Photographs the realm map, the home, the creatures, the summoner and the market of a mid-level
 * settlement. Three seeding steps first fill the save, the chat profile and the realm and raid
 * replies, which must agree on the player's id 1 and on the guild for the pages to show one
 * consistent player. The tour makes no checks of its own and ends on the map before it writes the
 * marker.
 */
#include "review/PolishReviewRunner.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "review/ReviewClients.h"
#include "ui/frame/TalloryUI.h"

namespace review {

namespace {
constexpr double kShotWait = 0.6;
constexpr int kCharms = 6;
const char* const kGuild = "Moonlit Wardens";
const char* const kGuildmate = "Maren Quill";
}  // namespace

void PolishReviewRunner::Awake() { StartRoutine(Tour()); }

base::Routine PolishReviewRunner::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review010");
    SeedSettlement();
    SeedAccount();
    SeedRealm();
    auto& ui = Interface();
    app->Toast.clear();

    ui.Open("World");
    co_await Shot(folder, "01-realm", kShotWait, 0);
    ui.nav.ReturnToTallory();  // closing the map's page keeps the realm open; the home needs the way back
    app->Toast.clear();         // the journey's "Arrived in ..." would cover the next four pages
    co_await Shot(folder, "02-tallory", kShotWait, 0);
    ui.Open("Creatures");
    co_await Shot(folder, "03-creatures", kShotWait, 0);
    ui.Open("Summoner");
    co_await Shot(folder, "04-summoner", kShotWait, 0);
    ui.Open("Shop");
    co_await Shot(folder, "05-market", kShotWait, 0);
    ui.Open("World");
    Marker(kMarker);
}

void PolishReviewRunner::SeedSettlement() {
    auto& s = *app->Game->S;
    s.quest = 9;
    FinishGuide(s);
    s.level = 15;
    for (auto& building : s.buildings) building.level = 5;
    // Matches the manor level 6 that SeedRealm gives the player's base, so home and map agree.
    s.buildings[0].level = 6;
    for (auto& amount : s.wallet) amount = 25000;
    // Has to follow the loop, which would otherwise raise this entry from 10 to 25000.
    s.wallet[kCharms] = 10;
    if (s.monsters)
        for (const int id : {100, 101, 102, 103, 104, 150, 151, 152, 170})
            (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
    app->World->Rebuild(false);
    LoadCommerce(*app, kShopFixture);
}

void PolishReviewRunner::SeedAccount() {
    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = "Tiverlan";
    profile.email = "tiverlan@example.com";
    // Owner 2 is not the player's id 1, so the player is an ordinary member. In SeedRealm the base
    // with id 2 carries the Leader role to match.
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 2, .size = 2, .name = kGuild};
    app->Chat->Profile = profile;
}

// Requires the realm client, without which there is no map to photograph, but goes on without a
// raid client.
void PolishReviewRunner::SeedRealm() {
    const double now = app->Game->Now;
    auto* realm = app->Find<online::RealmClient>();
    if (!realm) throw ReviewFailure("the polish tour has no realm client");
    protocol::RealmReply reply;
    reply.ok = true;
    reply.self = 1;
    reply.size = 128;
    reply.credits = 100;
    reply.teleports = 1;
    reply.donationsRemaining = 5;
    reply.now = now;
    // Builds one base, stamped with the same time as the reply. Guild 0 means no guild and leaves
    // guildName empty, as for Raid Practice.
    const auto base = [now](int id, int x, int y, int manor, std::string name, int guild, std::string role, int power) {
        protocol::RealmBase b;
        b.id = id;
        b.x = x;
        b.y = y;
        b.manor = manor;
        b.name = std::move(name);
        b.guild = guild;
        if (guild > 0) b.guildName = kGuild;
        b.guildRole = std::move(role);
        b.power = power;
        b.updated = now;
        return b;
    };
    // The first entry has the id in reply.self and is the player's base. The other two stand
    // within four tiles of it on each axis, and so does the guild's own place at (64, 60).
    reply.bases = {base(1, 64, 64, 6, "Tiverlan", 1, "Member", 5700), base(2, 62, 64, 5, kGuildmate, 1, "Leader", 4300),
                   base(3, 68, 66, 1, "Raid Practice", 0, "Independent", 1622)};
    protocol::RealmGuild guild;
    guild.name = kGuild;
    guild.guild = 1;
    guild.owner = 2;
    guild.placed = true;
    guild.x = 64;
    guild.y = 60;
    reply.guild = guild;
    realm->State = reply;
    // Status and Online are set by hand, since the reply is put into the client directly and not
    // received from a server.
    realm->Status = "Live realm";
    realm->Online = true;

    if (auto* raids = app->Find<online::RaidClient>())
        raids->State = protocol::RaidReply{.ok = true, .self = 1, .now = now};
}

}  // namespace review
