/*
 * Puts fixed state into the guild, sentinel, chat and realm clients, then opens one screen after
 * another and takes screenshots of them. Tour seeds first and awaits the guild, sentinel and
 * infirmary steps in turn; they edit the same client state in place to show variants, so the
 * leader flag and the training queue are put back before the next step. Report validates and saves
 * the game, writes review.json and leaves the guild page open for whoever waits for the marker.
 */
#include "review/GuildReview0155.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "core/GameTables.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/realm/RealmClient.h"
#include "online/sentinel/SentinelClient.h"
#include "review/ReviewClients.h"
#include "review/ReviewFixtures.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace review {

namespace {
constexpr double kShotDelay = 0.3;
constexpr int kLevel = 10;
// Bounds for hut indexes 0 to 3 and form tiers 0 to 4. The forms are photographed in the last hut,
// index 3.
constexpr int kHuts = 4, kForms = 5;
const char* const kGuildName = "Moon Wardens";

// The page name in lower case with blanks replaced by "-".
std::string ShotName(std::string page) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values. "Guild research" becomes "guild-research".
    for (char& c : page) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return page;
}

// Guild 1 and y 64 are fixed, so the bases stand in one row with the guild that SeedRealm places
// at 64, 64, and count as its members' bases.
protocol::RealmBase Base(int id, const char* name, int x, int basePower) {
    protocol::RealmBase base;
    base.id = id;
    base.name = name;
    base.guild = 1;
    base.x = x;
    base.y = 64;
    base.basePower = basePower;
    return base;
}
}  // namespace

void GuildReview0155::Awake() { StartRoutine(Tour()); }

base::Routine GuildReview0155::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Guild0155", 3);
    Seed();
    co_await GuildPages();
    co_await SentinelPages();
    co_await InfirmaryPages();

    auto& ui = Interface();
    // Relies on the building ids from LanternHut to Infirmary being consecutive; an id inserted
    // between them would be opened and photographed too.
    for (int building = core::Building::LanternHut; building <= core::Building::Infirmary; ++building) {
        ui.OpenBuilding(building);
        co_await Shot("building-" + std::to_string(building));
    }
    ui.Open("Build");
    ui.ReviewScroll013(1500);
    co_await Shot("build-new-facilities");
    ui.nav.ReturnToTallory();
    co_await Shot("tallory-buildings");
    Report();
}

// The time is applied before anything else because the sentinel state, its clock and the realm
// reply below read game.Now. The world is rebuilt and the toasts are dropped last, so the first
// shot shows the seeded levels without messages caused by seeding.
void GuildReview0155::Seed() {
    auto& game = *app->Game;
    game.ApplyTrustedTime(static_cast<double>(std::time(nullptr)));
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    s.wallet.assign(8, 500000);
    // Each building gets level 10 or its own limit, whichever is lower: a limit of 5 gives 5, a
    // limit of 20 gives 10. Report validates this same save at the end.
    for (std::size_t id = 0; id < s.buildings.size(); ++id)
        s.buildings[id].level = std::min(kLevel, core::GameTables::BuildingLimit(static_cast<int>(id)));

    auto fixture = ReadGuildFixture();
    Client<online::GuildAdvancementClient>(*app, "guild advancement client").State = fixture.guild;
    // A reference to the client's own state, so the edits below reach the client without being
    // stored again.
    auto& sentinels = Client<online::SentinelClient>(*app, "sentinel client").State;
    sentinels = fixture.sentinels;
    // As a reply of this moment would: the countdowns of the queues read the server's time from it.
    sentinels->now = game.Now;
    Client<online::SentinelClient>(*app, "sentinel client").serverClock.Accept(game.Now,
                                                                               engine::Time::RealSinceStart());
    // All queues start idle, in the shared state as well as in each hut; the sentinel and
    // infirmary steps later fill just the one they want to show.
    sentinels->training.reset();
    sentinels->healing.reset();
    if (sentinels->huts)
        for (auto& hut : *sentinels->huts) hut.training.reset();

    SeedGuildmates();
    SeedRealm();
    app->World->Rebuild(false);
    app->Toast.clear();
}

// The ids have to agree across clients: 0 is the signed-in profile, the guild's owner, the first
// member and the realm's self, and guild 1 is used here, in SeedRealm and in Base. The size of 3
// matches the member list.
void GuildReview0155::SeedGuildmates() {
    auto& chat = *app->Chat;
    protocol::ChatProfile profile;
    profile.name = "Review Keeper";
    profile.id = 0;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 0, .size = 3, .badge = 2, .name = kGuildName,
                                        .invite = "MOONWD2026", .tag = "UNIT", .language = "English"};
    chat.Profile = profile;
    chat.Members = {{.id = 0, .rank = 0, .name = "Review Keeper", .guildRole = "Leader", .nameColor = "#FFD76B"},
                    {.id = 2, .rank = 3, .name = "Lantern Keeper - {UNIT}", .guildRole = "Officer",
                     .nameColor = "#C797FF"},
                    {.id = 3, .rank = 1, .name = "Durerovu Scout - {UNIT}", .guildRole = "Member",
                     .nameColor = "#7CE2A3"}};
    chat.Bulletin = "Welcome to the Moon Wardens!\nJoin our evening hunts, help each other's builders and contribute "
                    "to our research priority.";
    chat.SharesRemaining = 4;
    chat.Status.clear();
    // The member list above is this guild's details, as if they had just arrived for this account.
    chat.detailsOwner = profile.id;
    chat.detailsGuild = profile.guild->id;
}

void GuildReview0155::SeedRealm() {
    protocol::RealmReply realm;
    realm.ok = true;
    realm.self = 0;
    realm.size = 128;
    realm.now = app->Game->Now;
    realm.credits = 2400;
    realm.teleports = 3;
    protocol::RealmGuild guild;
    guild.name = kGuildName;
    guild.guild = 1;
    guild.owner = 0;
    guild.placed = true;
    guild.x = guild.y = 64;
    guild.gifts = {{.id = 1, .credits = 90, .label = "Raven Hunt · Tier 3"},
                   {.id = 2, .credits = 50, .label = "Rally Assault · Level 2"}};
    realm.guild = guild;
    realm.bases = {Base(0, "Review Keeper", 64, 945000), Base(2, "Lantern Keeper", 66, 815000)};
    auto& client = Client<online::RealmClient>(*app, "realm client");
    client.State = realm;
    // Set by hand, since this state did not come from a server reply.
    client.Online = true;
}

base::Task<> GuildReview0155::GuildPages() {
    auto& ui = Interface();
    // Each page gives two pictures, one as it opens and one scrolled down by 430, the second with
    // "-lower" added to its name.
    for (const char* page : {"Guild", "Guild members", "Guild research", "Guild shop", "Guild gifts"}) {
        ui.Open(page);
        co_await Shot(ShotName(page));
        ui.ReviewScroll013(430);
        co_await Shot(ShotName(page) + "-lower");
    }
    auto& advancement = *Client<online::GuildAdvancementClient>(*app, "guild advancement client").State;
    // Only this flag tells the two versions of the research page apart; the rest of the guild
    // state stays as it was for the leader's shots.
    advancement.leader = false;
    ui.Open("Guild research");
    co_await Shot("research-member-permissions");
    // The client is asked again after the wait, so the flag goes into the state it holds now and
    // not through a reference taken before. Without this line the gift pages below would be shown
    // to a plain member.
    Client<online::GuildAdvancementClient>(*app, "guild advancement client").State->leader = true;
    Set("rareGuildGifts", true);
    ui.Open("Guild gifts");
    co_await Shot("rare-gifts-unavailable");
    // Switched off again so that the override lasts for one picture only.
    Set("rareGuildGifts", false);
}

base::Task<> GuildReview0155::SentinelPages() {
    auto& ui = Interface();
    for (int hut = 0; hut < kHuts; ++hut) {
        ui.OpenSentinelHut(hut);
        ui.ReviewScroll013(0);
        co_await Shot("hut-" + std::to_string(hut));
        ui.ReviewScroll013(390);
        co_await Shot("hut-" + std::to_string(hut) + "-controls");
    }
    ui.OpenSentinelHut(kHuts - 1);
    ui.ReviewScroll013(0);
    for (int tier = 0; tier < kForms; ++tier) {
        Set("previewSentinelTier", tier);
        co_await Shot("form-" + std::to_string(tier));
    }
    auto& state = Client<online::SentinelClient>(*app, "sentinel client").State;
    // The huts are optional and may be an empty list; front() on an empty vector is undefined, so
    // the tour stops here with a clear text.
    if (!state || !state->huts || state->huts->empty()) throw ReviewFailure("The guild fixture has no sentinel huts");
    // Finishing 1800 seconds after the game's present time makes the countdown start at about 30
    // minutes. The queue is placed in hut 0, the one opened next.
    state->huts->front().training = protocol::SentinelTraining{.quantity = 25, .finish = app->Game->Now + 1800};
    ui.OpenSentinelHut(0);
    ui.ReviewScroll013(420);
    co_await Shot("training-queue");
    Client<online::SentinelClient>(*app, "sentinel client").State->huts->front().training.reset();
}

base::Task<> GuildReview0155::InfirmaryPages() {
    auto& ui = Interface();
    ui.Open("Infirmary");
    co_await Shot("infirmary-injured");
    ui.ReviewScroll013(400);
    co_await Shot("infirmary-treatment");
    // The first two shots rest on the injured count from the fixture; this one adds a healing
    // queue of 30 that ends in 600 seconds, about ten minutes.
    Client<online::SentinelClient>(*app, "sentinel client").State->healing =
        protocol::SentinelTraining{.quantity = 30, .finish = app->Game->Now + 600};
    ui.Open("Infirmary");
    ui.ReviewScroll013(350);
    co_await Shot("infirmary-healing");
    auto& state = *Client<online::SentinelClient>(*app, "sentinel client").State;
    // The empty infirmary needs both changes: no queue running and nobody left to treat.
    state.healing.reset();
    state.injured = 0;
    ui.Open("Infirmary");  // already open: the page keeps the healing shot's scroll unless told otherwise
    ui.ReviewScroll013(0);
    co_await Shot("infirmary-empty");
}

// The save is validated before it is written to disk. In the report only the error count is
// computed; the other fields are fixed text, so a new group of screens needs its field added by
// hand.
void GuildReview0155::Report() {
    Check(core::SaveStore::Valid(*app->Game->S), "valid save after every screen", kTexts);
    Check(Errors() == 0, "no runtime or screen errors", kTexts);
    app->Save();
    WriteReport(folder / "review.json",
                "{\"errors\":" + std::to_string(Errors()) +
                    ",\"guildScreens\":true,\"fourHuts\":true,\"fiveForms\":true,\"infirmary\":true,"
                    "\"validSave\":true}");
    Interface().Open("Guild");
    Marker(kMarker);
}

base::Task<> GuildReview0155::Shot(const std::string& name) {
    return ReviewRunner::Shot(folder, name, kShotDelay, 0);
}

}  // namespace review
