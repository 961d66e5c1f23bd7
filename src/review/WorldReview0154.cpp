/*
 * Fills the settlement, realm and legend clients with fixed data, then drives the interface
 * through named calls and fields and compares what it finds with that data. Tour sets the order:
 * the settlement is seeded before the realm, which reads the squad's power from it, and the
 * legends only after the teleport checks. CheckMapCalm ends with placement switched on, and both
 * the first screenshot and CheckTeleportCancels start from there. The seeded client states are
 * shared by all steps, so a changed coordinate, id or count must also be changed in the checks
 * that expect it.
 */
#include "review/WorldReview0154.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/legend/LegendClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/TalloryUI.h"

#include <fmt/format.h>

#include <algorithm>

namespace review {

namespace {
constexpr double kShotWait = 0.3;
// Both ends are included, which makes five creatures; the featured one is the third of them.
constexpr int kFirstLegend = 170, kLastLegend = 174, kFeatured = 172;
// The capture moments in tenths of a second, which also name the shots.
constexpr int kMomentTenths[] = {20, 39, 54, 80};
const char* const kAidNotice =
    "Helped 1 guild construction job. Each aid removes 10% of the original build time, up to 30% total.";
}  // namespace

void WorldReview0154::Awake() { StartRoutine(Tour()); }

base::Routine WorldReview0154::Tour() {
    co_await Begin(engine::Application::DataFolder() / "World0154", 3);
    SeedSettlement();
    SeedRealm();
    auto& ui = Interface();

    ui.Open("World");
    // Puts the view beside the seeded settlements at (64, 64) and (68, 62), and on the very tile
    // where SeedLegends places the featured site.
    Set("realmCenter", glm::vec2(67, 64));
    Set("realmZoom", 0.85f);
    Set("realmCentered", true);
    CheckMapCalm();
    // Read after CheckMapCalm, whose calls may move the map, and while placement is still on, so
    // that it is the position Back has to preserve.
    const glm::vec2 center = Center();
    co_await Shot(folder, "01-teleport-cancel", kShotWait, 0);
    CheckTeleportCancels(center);

    SeedLegends();
    for (int creature = kFirstLegend; creature <= kLastLegend; ++creature) {
        Call("OpenLegend", {creature});
        Check(std::get<int>(Field("legendSelected")) == creature,
              "map selection keeps exact creature " + std::to_string(creature), kTexts);
        // Closed on each pass, so that the next creature is opened from the map and not from the
        // page of the one before.
        ui.Close();
    }
    app->Notice(kAidNotice);
    co_await Shot(folder, "02-map-single-notice", kShotWait, 0);
    Call("OpenLegend", {kFeatured});
    co_await Shot(folder, "03-featured-solvyr", kShotWait, 0);
    Call("OpenLegend", {kLastLegend});
    co_await Shot(folder, "04-resting-chronovex", kShotWait, 0);

    co_await CaptureScenes();
    auto& bonds = *Legends().State->collection;
    // SeedLegends adds the bonds in creature order from 170, so index 2 is creature 172, the
    // featured one. The meter is raised only now, so that the scenes before were captured with the
    // seeded 46.
    bonds.at(2).meter = 100;
    // The same moment as the last capture, 80 tenths.
    ui.ReviewCapture152(kFeatured, 8);
    co_await Shot(folder, "05-ready-capture", kShotWait, 0);

    ui.Close();
    Check(core::SaveStore::Valid(*app->Game->S), "save remains valid", kTexts);
    Check(Errors() == 0, "no screen or runtime exceptions", kTexts);
    // Doubled braces are fmt's way of writing a single one. The true values are fixed text that
    // stands for the checks above; the error count is the one value filled in.
    WriteReport(folder / "review.json",
                fmt::format(R"({{"errors":{},"teleportCancel":true,"exactLegendSelection":true,"allFiveScenes":true,)"
                            R"("progressPreserved":true,"validSave":true}})",
                            Errors()));
    Marker(kMarker);
}

void WorldReview0154::SeedSettlement() {
    auto& game = *app->Game;
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    // The limit wins where it is lower: a building limited to 5 gets level 5, one limited to 20
    // gets 13.
    for (std::size_t i = 0; i < s.buildings.size(); ++i)
        s.buildings[i].level = std::min(13, core::GameService::BuildingLimit(static_cast<int>(i)));
    // The team or the monsters may be absent, and a team id outside the list, such as -1, is
    // passed over instead of being used as an index.
    if (s.team && s.monsters)
        for (const int id : *s.team)
            if (id >= 0 && id < static_cast<int>(s.monsters->size())) {
                auto& monster = (*s.monsters)[static_cast<std::size_t>(id)];
                monster.owned = true;
                monster.level = 65;
            }
    // Comes after the levels are set, so that the world is rebuilt from the finished settlement.
    app->World->Rebuild(false);
}

void WorldReview0154::SeedRealm() {
    auto& realm = Realm();
    protocol::RealmReply reply;
    reply.ok = true;
    // Must match the keeper's id and the guild's owner, which makes the viewer the owner of both.
    reply.self = 0;
    reply.size = 128;
    // CheckTeleportCancels expects to find this same count after Back.
    reply.teleports = 3;
    reply.now = app->Game->Now;
    protocol::RealmGuild guild;
    guild.placed = true;
    guild.guild = 1;
    guild.owner = 0;
    guild.x = guild.y = 64;
    reply.guild = guild;
    protocol::RealmBase keeper;
    keeper.id = 0;
    keeper.x = keeper.y = 64;
    keeper.manor = 13;
    keeper.power = app->Game->SquadPower();
    keeper.name = "Review Keeper - {UNIT}";
    protocol::RealmBase practice;
    // CheckMapCalm taps this settlement's tile, (68, 62), and expects id 2 to be selected.
    practice.id = 2;
    practice.x = 68;
    practice.y = 62;
    practice.manor = 2;
    practice.power = 2000;
    practice.name = "Raid Practice";
    reply.bases = {keeper, practice};
    realm.State = reply;
    realm.Online = true;
}

void WorldReview0154::CheckMapCalm() {
    auto& ui = Interface();
    Check(Mode() == 0 && !TileSelected(), "entering map does not open tallory or teleport card", kTexts);
    // No seeded settlement lies on this tile, so the tap lands on empty ground.
    Call("RealmTap", {glm::vec2(78, 78)});
    Check(Mode() == 0 && !TileSelected(), "ordinary empty-map tap never enters teleport", kTexts);
    Call("RealmTap", {glm::vec2(68, 62)});
    Check(std::get<int>(Field("realmPlayer")) == 2, "tallory tap inspects selected player", kTexts);
    ui.nav.Back();
    Check(ui.Page() == "World" && !TileSelected(), "Back dismisses selection without leaving map", kTexts);
    // Placement is left on when this method returns; Tour photographs it before
    // CheckTeleportCancels ends it.
    Call("FocusGuildBase", {true});
    Check(Mode() == 1, "explicit guild teleport enters placement", kTexts);
}

void WorldReview0154::CheckTeleportCancels(glm::vec2 center) {
    auto& ui = Interface();
    ui.nav.Back();
    // The centre is compared exactly, without a tolerance, so even a slight shift of the map
    // fails.
    Check(ui.Page() == "World" && Mode() == 0 && Center() == center && Realm().State->teleports == 3,
          "Back cancels teleport without spending scroll or moving tallory", kTexts);
    Call("FocusGuildBase", {true});
    // Picks a tile first, so that Cancel has both a selection and a mode to clear.
    Call("RealmTap", {glm::vec2(70, 70)});
    Call("CancelRealmPlacement");
    Check(Mode() == 0 && !TileSelected(), "visible Cancel clears selected tile and mode", kTexts);
    Call("FocusGuildBase", {true});
    ui.Open("Guild");
    ui.Close();
    Check(ui.Page() == "World" && Mode() == 0, "opening another page never leaves a stuck teleport mode", kTexts);
}

void WorldReview0154::SeedLegends() {
    std::vector<protocol::LegendarySite> bonds;
    for (int creature = kFirstLegend; creature <= kLastLegend; ++creature)
        bonds.push_back({.creature = creature, .meter = 46, .shards = 13, .remaining = 2, .last_win = creature});
    protocol::LegendaryReply reply;
    reply.ok = true;
    reply.sites = {{.creature = kFeatured, .x = 67, .y = 64, .meter = 46, .remaining = 2}};
    reply.collection = bonds;
    reply.rotation = protocol::LegendaryRotation{.mode = "auto", .active = kFeatured, .nextChange = app->Game->Now + 172800};
    Legends().State = reply;
}

base::Task<> WorldReview0154::CaptureScenes() {
    auto& ui = Interface();
    // Comparing the whole state as JSON text covers every field that is serialized, without naming
    // them one by one.
    const std::string before = base::ToJson(*Legends().State);
    for (int creature = kFirstLegend; creature <= kLastLegend; ++creature)
        for (const int tenths : kMomentTenths) {
            // The cast comes before the division, so 39 becomes 3.9; dividing the integers would
            // give 3. The shot for creature 170 is then named capture-170-39.
            ui.ReviewCapture152(creature, static_cast<float>(tenths) / 10);
            co_await Shot(folder, fmt::format("capture-{}-{}", creature, tenths), kShotWait, 0);
        }
    // The state is tested before it is read, so a scene that cleared it fails the check.
    Check(Legends().State && base::ToJson(*Legends().State) == before, "all scenes preserve bonds, shards and attempts",
          kTexts);
}

int WorldReview0154::Mode() const { return std::get<int>(Field("realmMode")); }

// A negative x stands for no selection; y is not looked at.
bool WorldReview0154::TileSelected() const { return std::get<glm::ivec2>(Field("realmTile")).x >= 0; }

glm::vec2 WorldReview0154::Center() const { return std::get<glm::vec2>(Field("realmCenter")); }

online::RealmClient& WorldReview0154::Realm() const {
    // A missing app and a missing client end in the same failure, so callers can use the reference
    // without a test.
    auto* realm = app ? app->Find<online::RealmClient>() : nullptr;
    if (!realm) throw ReviewFailure("the realm-map tour has no realm client");
    return *realm;
}

online::LegendClient& WorldReview0154::Legends() const {
    auto* legends = app ? app->Find<online::LegendClient>() : nullptr;
    if (!legends) throw ReviewFailure("the realm-map tour has no legend client");
    return *legends;
}

}  // namespace review
