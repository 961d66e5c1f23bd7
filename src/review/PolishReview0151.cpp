/*
 * Photographs a high-level settlement with its home lands and squad lodges, then counts
 * disturbances while the content refreshes. The single-home pictures must come before UnlockLands,
 * which changes the state for the rest of the tour. WatchStability fills the members interruptions
 * and rebuilds, and Tour reads them afterwards for the report. The counts are written out as
 * measured, without being judged here.
 */
#include "review/PolishReview0151.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/content/RemoteContent.h"
#include "online/raid/RaidClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <fmt/format.h>

namespace review {

namespace {
constexpr double kShotWait = 0.8;
constexpr double kReviewNow = 1791756000;  // 2026-10-11 22:00:00 UTC
constexpr double kWatchSeconds = 30;
constexpr int kShadowHome = 1;
}  // namespace

void PolishReview0151::Awake() { StartRoutine(Tour()); }

base::Routine PolishReview0151::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review0151");
    SeedFixture();
    auto& ui = Interface();
    auto& game = *app->Game;
    co_await Snap("01-single-home");

    ui.Open("Expansions");
    co_await Snap("02-home-selection");
    ui.ReviewScroll013(300);
    co_await Snap("03-unlock-readable");

    ui.Close();
    UnlockLands();
    for (int i = 0; i < 4; ++i) {
        // Homes are selected by 1 to 4 but pictures are numbered from 0, so 04-home-0 shows home
        // 1, the same one as kShadowHome.
        game.SelectHome(i + 1);
        app->World->Rebuild(false);
        co_await Snap("04-home-" + std::to_string(i));
    }

    co_await Lodges();

    ui.Close();
    game.SelectHome(kShadowHome);
    app->World->Rebuild(false);
    // Without a world view the picture is still taken, at whatever zoom is in force.
    if (auto* view = app->Find<world::WorldView>()) view->Cam.orthographicSize = 30;
    co_await Snap("10-shadow-overview");

    co_await WatchStability();
    // Must follow WatchStability, which sets both counters. The doubled braces are how fmt prints
    // single ones.
    const std::string report =
        fmt::format(R"({{"resourceScreenInterruptions":{},"idleRebuilds":{},"errors":{},"validSave":{}}})",
                    interruptions, rebuilds, Errors(), core::SaveStore::Valid(*game.S));
    WriteReport(folder / "stability.json", report);
    Marker(std::string(kMarker) + " " + report);
}

void PolishReview0151::SeedFixture() {
    auto& game = *app->Game;
    // The clock is set before anything reads game.Now, because the raid and campaign replies below
    // and the dates in UnlockLands are derived from it.
    game.ApplyTrustedTime(kReviewNow);
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    s.level = 41;
    for (auto& building : s.buildings) {
        building.level = 10;
        building.target = 0;
    }
    // monsters may be empty, in which case no creature is marked as owned.
    if (s.monsters)
        for (auto& monster : *s.monsters) {
            monster.owned = true;
            monster.level = 50;
        }
    for (auto& amount : s.wallet) amount = 150000;

    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = "Moon Keeper";
    profile.email = "moon.keeper@example.com";
    profile.role = "admin";
    // Owner 1 is the profile's own id, so the player leads this guild.
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 1, .size = 2, .name = "Moonlit Guild"};
    app->Chat->Profile = profile;

    if (auto* raids = app->Find<online::RaidClient>())
        raids->State = protocol::RaidReply{.ok = true, .self = 1, .now = game.Now};
    if (auto* campaign = app->Find<online::CampaignClient>())
        campaign->State = protocol::CampaignReply{.ok = true, .now = game.Now, .landCost = {300000, 120000, 80000, 40000}};
    app->World->Rebuild(false);
    app->Toast.clear();
}

void PolishReview0151::UnlockLands() {
    auto& game = *app->Game;
    auto& lands = game.S->lands;
    lands.clear();
    for (int element = 0; element < 4; ++element)
        lands.push_back({.element = element, .started = game.Now - 86401, .finish = game.Now - 1});
    // The objectives' reply lists the same lands as the state.
    if (auto* campaign = app->Find<online::CampaignClient>(); campaign && campaign->State)
        campaign->State->lands = lands;
    // Called last, when the state and the campaign reply already list the same lands.
    game.Changed();
}

// Formations are counted from 0, so index 1 is lodge two. The lodge is photographed empty before
// it is filled.
base::Task<> PolishReview0151::Lodges() {
    auto& ui = Interface();
    auto& game = *app->Game;
    ui.OpenFormation(1);
    co_await Snap("05-empty-lodge-two");
    ui.ReviewScroll013(360);
    co_await Snap("06-available-creatures");
    // Creatures 5 to 9 go to positions 0 to 4; creature 7, for example, takes position 2.
    for (int creature = 5; creature <= 9; ++creature) game.AssignFormationCreature(1, creature, creature - 5);
    ui.Close();
    ui.OpenFormation(1);
    co_await Snap("07-lodge-two-arranged");
    // Lodge two is made the selected one before lodge one is opened, so the next picture shows
    // whether lodge one kept its own squad.
    game.SelectFormation(1);
    ui.OpenFormation(0);
    co_await Snap("08-lodge-one-preserved");
    ui.OpenFormation(2);
    co_await Snap("09-lodge-three-empty");
}

// Counts frames, not separate incidents: content that is not ready for half a second at 60 frames
// per second adds 30.
base::Task<> PolishReview0151::WatchStability() {
    auto& content = Content();
    auto* view = app->Find<world::WorldView>();
    interruptions = 0;
    content.Retry();
    while (content.Busy) {
        if (!content.Ready) ++interruptions;
        co_await engine::NextFrame();
    }
    // Read once the first refresh has ended, so only rebuilds during the second refresh and the
    // rest of the 30 seconds count. Without a world view both readings are 0, and so is the
    // result.
    const int before = view ? view->RebuildCount : 0;
    const double deadline = engine::Time::Unscaled() + kWatchSeconds;
    content.Retry();
    while (engine::Time::Unscaled() < deadline) {
        if (!content.Ready) ++interruptions;
        co_await engine::NextFrame();
    }
    rebuilds = (view ? view->RebuildCount : 0) - before;
}

base::Task<> PolishReview0151::Snap(std::string name) {
    // Clears notices before each picture, so that those raised by the preceding steps do not cover
    // the page.
    app->Toast.clear();
    co_await Shot(folder, std::move(name), kShotWait, 0);
}

online::RemoteContent& PolishReview0151::Content() const {
    auto* content = app ? app->Find<online::RemoteContent>() : nullptr;
    if (!content) throw ReviewFailure("the polish tour has no content component to watch");
    return *content;
}

}  // namespace review
