/*
 * Plays a scripted navigation session against a seeded game and compares the open page and the map
 * camera with what each step should leave. Tour seeds the game, fixes a map view, runs the checks
 * one after another and then photographs the guild, storage and home pages. The member reference
 * holds the map view taken once near the start; SameView measures later steps against it, so a
 * step that moved the map would also upset the comparisons after it. The checks share one
 * interface and begin on the page the step before them left, which makes their order matter.
 * Server replies are built by hand and handed straight to the clients.
 */
#include "review/NavigationReview0153.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <glm/geometric.hpp>

#include <initializer_list>

namespace review {

namespace {
constexpr double kShotWait = 0.3;
// Longest wait, in unscaled seconds, for one replay to reach its result.
constexpr double kReplaySeconds = 12;
constexpr const char* kActivities[] = {"Legends", "Frontier", "Player tallory", "World boss",
                                       "Guild activities", "Formation", "Chat", "Bag"};
constexpr const char* kMarchPages[] = {"Legends", "Frontier", "Player tallory", "World boss", "Guild activities",
                                       "Marches"};
// Used for both the realm base and the chat profile, which also share id 0, so the two clients
// describe the same player.
const char* const kKeeper = "Navigation Keeper";
}  // namespace

void NavigationReview0153::Awake() { StartRoutine(Tour()); }

base::Routine NavigationReview0153::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Navigation0153", 3);
    SeedFixture();
    auto& ui = Interface();

    ui.Open("World");
    // The centre is the tile of the Raid Practice base from SeedFixture, while the player's own
    // base stands at (64, 64). A map that recentred on the player would therefore shift by 8 and 2
    // and fail SameView.
    Set("realmCenter", glm::vec2(72, 62));
    Set("realmZoom", 0.65f);
    Set("realmCentered", true);
    // Has to follow the three Set calls and precede the first check; with the values above it is
    // (72, 0.65, 62).
    reference = View();
    CheckActivitiesClose();
    CheckMarchReturns();
    co_await Shot(folder, "01-map-after-action", kShotWait, 0);
    CheckLateReplies();
    CheckLiveCompletions();
    for (const char* kind : {"raid", "legend", "frontier", "boss"}) co_await CheckBattleReturn(kind);

    ui.Open("Marches");
    auto* battle = app->Find<world::BattleController>();
    if (!battle) throw ReviewFailure("the navigation tour has no battle scene");
    // Left without StartFight, so this covers leaving before any fighting; CheckBattleReturn
    // covers leaving from the result.
    battle->BeginArena(Replay());
    battle->Leave();
    Check(ui.Page() == "World" && SameView(), "leaving a battle early preserves the world map", kTexts);
    co_await Shot(folder, "02-map-after-battle", kShotWait, 0);

    ui.nav.Back();
    Check(ui.Page().empty() && !ui.BrowsingRealm(), "Back on the map is an explicit return home", kTexts);
    // The map is opened again so that the account reset has navigation state to clear.
    ui.Open("World");
    ui.ResetAccountNavigation();
    Check(ui.Page().empty() && !ui.BrowsingRealm(), "account changes clear map navigation safely", kTexts);
    app->Save();
    Check(core::SaveStore::Valid(*app->Game->S), "navigation changes preserve a valid save", kTexts);

    SeedGuild();
    app->Toast.clear();  // the travel notices of the checks above would cover the guild pages
    ui.Open("Guild directory");
    co_await Shot(folder, "03-guild-directory", kShotWait, 0);
    app->Chat->PublicGuild = app->Chat->Guilds.at(1);
    ui.Open("Guild invitation");
    co_await Shot(folder, "04-guild-invitation", kShotWait, 0);
    ui.Open("Guild");
    co_await Shot(folder, "05-guild-leader", kShotWait, 0);
    // Level and stock are written straight into the state after the save was checked, so these
    // display values play no part in that check.
    auto& storage = app->Game->S->buildings.at(2);
    storage.level = 10;
    storage.stock = 35999;
    ui.OpenBuilding(2);
    co_await Shot(folder, "06-building-storage", kShotWait, 0);
    ui.nav.ReturnToTallory();
    co_await Shot(folder, "07-tallory-name", kShotWait, 0);

    WriteReport(folder / "review.json",
                R"({"activityClose":true,"marchCompletion":true,"lateResponses":true,"battleReturns":true,)"
                R"("mapPositionPreserved":true,"explicitHome":true,"accountReset":true,"validSave":true})");
    ui.Open("World");
    Marker(kMarker);
}

void NavigationReview0153::SeedFixture() {
    auto& game = *app->Game;
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    for (auto& building : s.buildings) building.level = 5;
    // The levels above were changed directly in the state, so the world is rebuilt to match them.
    app->World->Rebuild(false);

    auto* realm = app->Find<online::RealmClient>();
    if (!realm) throw ReviewFailure("the navigation tour has no realm client");
    protocol::RealmReply reply;
    reply.ok = true;
    // Equal to keeper.id below, which makes the base in the middle of the 128-wide realm the
    // player's own.
    reply.self = 0;
    reply.size = 128;
    reply.now = game.Now;
    protocol::RealmBase keeper;
    keeper.id = 0;
    keeper.x = keeper.y = 64;
    keeper.manor = 5;
    keeper.power = game.SquadPower();
    keeper.name = kKeeper;
    protocol::RealmBase practice;
    practice.id = 2;
    practice.x = 72;
    practice.y = 62;
    practice.manor = 2;
    practice.power = 1200;
    practice.name = "Raid Practice";
    reply.bases = {keeper, practice};
    realm->State = reply;
    realm->Online = true;
}

// Expects the map to be the current page on entry. The page name alone would not reveal a map that
// had been recentred, so the browsing state and the view are checked with it.
void NavigationReview0153::CheckActivitiesClose() {
    auto& ui = Interface();
    for (const char* page : kActivities) {
        ui.Open(page);
        ui.Close();
        Check(OnMap() && ui.BrowsingRealm() && SameView(),
              std::string("closing ") + page + " returns to the same map view", kTexts);
    }
    // Builds a path three pages deep. Back should drop one level, from Creature to Formation,
    // while Close should then skip Frontier and land on the map.
    ui.Open("Frontier");
    ui.Open("Formation");
    ui.Open("Creature");
    ui.nav.Back();
    Check(ui.Page() == "Formation", "nested Back still returns to the previous activity", kTexts);
    ui.Close();
    Check(OnMap(), "closing a nested activity returns to the map", kTexts);
}

// The revision is read after the page has opened, so MarchStarted receives the current one;
// CheckLateReplies covers outdated ones. No Close stands between the rounds: each page opens from
// the map that the previous MarchStarted restored.
void NavigationReview0153::CheckMarchReturns() {
    auto& ui = Interface();
    for (const char* page : kMarchPages) {
        ui.Open(page);
        ui.MarchStarted(ui.NavigationRevision());
        Check(OnMap() && SameView(), std::string("successful ") + page + " march returns to the map without recentering",
              kTexts);
    }
}

// Notes a revision, navigates on, and only then delivers it, as a slow reply would arrive. It
// starts on the map and ends in camp, which is why CheckLiveCompletions opens the map again.
void NavigationReview0153::CheckLateReplies() {
    auto& ui = Interface();
    ui.Open("Legends");
    int revision = ui.NavigationRevision();
    ui.Open("Settings");
    ui.MarchStarted(revision);
    Check(ui.Page() == "Settings", "late success does not close a newer menu", kTexts);
    ui.Close();

    ui.Open("Frontier");
    revision = ui.NavigationRevision();
    ui.nav.ReturnToTallory();
    ui.MarchStarted(revision);
    Check(ui.Page().empty() && !ui.BrowsingRealm(), "late success respects an explicit return home", kTexts);
    // No page ever noted the revision -1, so the empty page left by the return home must stay
    // empty.
    ui.MarchStarted(-1);
    Check(ui.Page().empty(), "background receipt retries never redirect the player", kTexts);

    // The player is now in camp and not on the map, so a current revision leads to Marches where
    // CheckMarchReturns expects the map.
    ui.Open("Legends");
    ui.MarchStarted(ui.NavigationRevision());
    Check(ui.Page() == "Marches", "actions started at camp retain their existing report flow", kTexts);
    ui.Close();
    Check(ui.Page().empty(), "camp activity closes to camp", kTexts);
}

void NavigationReview0153::CheckLiveCompletions() {
    auto& ui = Interface();
    ui.Open("World");
    const double now = app->Game->Now;
    // A default raid save keeps the outcome independent of what the loaded save held.
    app->Game->S->raids = core::RaidSave{};
    auto* raids = app->Find<online::RaidClient>();
    auto* bosses = app->Find<online::WorldBossClient>();
    if (!raids || !bosses) throw ReviewFailure("the navigation tour needs the raid and world boss clients");
    protocol::RaidReply raid{.ok = true, .self = 0, .now = now};
    raid.reports = {protocol::RaidReport{.id = 1, .attacking = true}};
    raids->AcceptLive(raid);
    // The report above has id 1, so a replay queued for it could not be mistaken for the 0
    // expected here.
    Check(raids->pendingReplay == 0, "raid completion does not auto-open a battle over the map", kTexts);
    protocol::WorldBossReply boss{.ok = true, .now = now};
    boss.reports = {protocol::BossReport{.id = 1}};
    bosses->Accept(boss);
    Check(bosses->pendingReplay == 0, "boss completion does not auto-open a battle over the map", kTexts);
}

// kind is a copy held in the coroutine's frame, so it stays valid across every wait whatever the
// caller does with its own string.
base::Task<> NavigationReview0153::CheckBattleReturn(std::string kind) {
    auto& ui = Interface();
    auto* battle = app->Find<world::BattleController>();
    if (!battle) throw ReviewFailure("the navigation tour has no battle scene");
    ui.Open("Marches");
    auto replay = Replay();
    // All four kinds play the same recorded fight and differ only in these flags. raid is set for
    // each of them: "legend" gives raid and legend, while "raid" leaves the other three false.
    replay->raid = true;
    replay->legend = kind == "legend";
    replay->frontier = kind == "frontier";
    replay->boss = kind == "boss";
    Check(battle->BeginArena(replay), kind + " replay starts", kTexts);
    battle->StartFight();
    battle->Speed = 60;
    const double deadline = engine::Time::Unscaled() + kReplaySeconds;
    // Relies on the order of the phases: anything up to Fighting counts as unfinished, anything
    // later as a result. When the deadline passes first, the loop simply ends and the check below
    // sees the unfinished phase.
    while (battle->Phase <= world::BattleController::Fighting && engine::Time::Unscaled() < deadline)
        co_await engine::NextFrame();
    Check(battle->Phase > world::BattleController::Fighting, kind + " replay reaches its result", kTexts);
    Call("LeaveBattleResult");
    co_await engine::NextFrame();
    Check(!battle->Active() && OnMap() && SameView(), kind + " battle result returns to the same map", kTexts);
}

void NavigationReview0153::SeedGuild() {
    auto& chat = *app->Chat;
    protocol::ChatProfile profile;
    profile.id = 0;
    profile.name = kKeeper;
    // Owner 0 equals the profile's id, which makes the player the leader that the guild hub
    // picture needs.
    profile.guild = protocol::GuildInfo{
        .id = 1, .owner = 0, .size = 12, .name = "Moon Wardens", .invite = "LUMENA4821", .tag = "UNIT"};
    chat.Profile = profile;
    protocol::PublicGuild own;
    // Assigns only the GuildInfo part of the entry, so directory and profile agree on id, name,
    // tag, invite and size. The lines below fill in the rest.
    static_cast<protocol::GuildInfo&>(own) = *profile.guild;
    own.language = "English";
    own.minimum = 1;
    own.rank = 1;
    own.power = 1254321;
    own.leader = "Navigation Keeper - {UNIT}";
    protocol::PublicGuild other;
    other.id = 2;
    other.owner = 2;
    other.name = "Guardians of the Midnight";
    other.tag = "MOON";
    other.invite = "NOCTIS7306";
    other.size = 48;
    other.power = 945312;
    other.approval = true;
    other.rank = 2;
    other.minimum = 5;
    other.language = "All languages";
    // The order matters: Tour takes at(1) for the invitation page, so the guild the player does
    // not belong to must come second.
    chat.Guilds = {own, other};
    chat.DirectoryStatus = "Ranked by combined tallory power · 200 members maximum";
}

// Needs realmCenter to hold a vec2 and realmZoom a float, the same types that Tour stores with
// Set.
glm::vec3 NavigationReview0153::View() const {
    const auto center = std::get<glm::vec2>(Field("realmCenter"));
    return {center.x, std::get<float>(Field("realmZoom")), center.y};
}

bool NavigationReview0153::SameView() const {
    const glm::vec3 d = View() - reference;
    // A squared distance below 1e-10 is a distance below 0.00001. Near 72, neighbouring floats lie
    // about 0.0000076 apart, so a centre that is off by one step passes and one that is off by two
    // fails.
    return glm::dot(d, d) < 1e-10f;
}

bool NavigationReview0153::OnMap() const { return Interface().Page() == "World"; }

// Parses a new object on each call, so the flags CheckBattleReturn sets on one replay never reach
// the next.
std::shared_ptr<core::ArenaReply> NavigationReview0153::Replay() const {
    const auto text = engine::Resources::Text(kReplay);
    if (!text) throw ReviewFailure(std::string("the resource ") + kReplay + " is missing");
    return std::make_shared<core::ArenaReply>(base::FromJson<core::ArenaReply>(*text));
}

}  // namespace review
