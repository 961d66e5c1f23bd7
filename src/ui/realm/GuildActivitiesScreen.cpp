/*
 * Draws the guild activities page top to bottom: an overview card, the formation chooser, raven
 * hunts, guild rallies and status lines. Hunts come from the realm client's guild record and
 * rallies from the raid client's marches, so either half can lack data while the other has it. The
 * page copies the guild record and status strings once, then passes those copies to the drawing
 * methods, so a button pressed midway can't change what the rest of the pass draws. Small free
 * functions decide which hunts are open, finished or joinable, apart from any drawing.
 */
#include "ui/realm/GuildActivitiesScreen.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/raid/MarchTiming.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/RealmArt.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/Lodges.h"
#include "ui/widgets/Squads.h"

#include <algorithm>
#include <string>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Caps the finished hunts under the open ones; open hunts have no such cap.
constexpr std::size_t kFinishedShown = 5;
// A hunt with this many participants is full: HuntJoinable accepts a fifth squad but not a sixth.
constexpr int kRallySquads = 5;

// Gives null when the screen has no app, so callers check the pointer before reading any state.
template <class T>
T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

// Grows with the square of the tier: tier 2 gives 10000 and tier 3 gives 22500. It is only shown
// beside the combined power; the result text comes from the rally's win field.
int RavenPower(int tier) { return tier * tier * 2500; }

// The guild's rallies other than raven hunts (those are listed from the realm's own record).
std::vector<protocol::RaidMarch> GuildMarches(const protocol::RaidReply& state, int guild, double now) {
    std::vector<protocol::RaidMarch> shown;
    // The guild > 0 test keeps a player without a guild from matching marches whose rallyGuild is
    // 0.
    for (const auto& m : state.marches)
        if (guild > 0 && m.rallyGuild == guild && !m.hunt) shown.push_back(m);
    // Marches whose created time is still ahead come first, and within each group the earliest
    // deadline leads. With now at 100, one created at 150 precedes one created at 90, whatever
    // their deadlines. Equal deadlines keep the reply's order, so cards don't swap places between
    // frames.
    std::stable_sort(shown.begin(), shown.end(), [now](const auto& l, const auto& r) {
        const bool lg = l.created > now, rg = r.created > now;
        if (lg != rg) return lg;
        return online::MarchTiming::Deadline(l, now) < online::MarchTiming::Deadline(r, now);
    });
    return shown;
}

}  // namespace

// A resolved value of 0 means the hunt has no result yet, so hunts already marching are included
// too. The list's order is kept.
std::vector<protocol::RealmRally> OpenHunts(const std::vector<protocol::RealmRally>& rallies) {
    std::vector<protocol::RealmRally> open;
    std::copy_if(rallies.begin(), rallies.end(), std::back_inserter(open), [](const auto& r) { return r.resolved == 0; });
    return open;
}

// Takes the first entries up to the limit in the order given, without sorting, so which results
// are shown depends on the order of the realm's list.
std::vector<protocol::RealmRally> FinishedHunts(const std::vector<protocol::RealmRally>& rallies, std::size_t limit) {
    std::vector<protocol::RealmRally> done;
    for (const auto& r : rallies)
        if (r.resolved != 0 && done.size() < limit) done.push_back(r);
    return done;
}

// The comparison with depart is strict: at the very moment of departure joining closes, which is
// also when HuntCard switches its text to marching.
bool HuntJoinable(const protocol::RealmRally& rally, double now) {
    return rally.joined == 0 && rally.participants < kRallySquads && rally.depart > now;
}

void GuildActivitiesScreen::GuildActivitiesPage() {
    if (PlayerGuild(ui) <= 0) {
        ui.kit.Text(Locale020::T("Join a guild to hunt ravens and rally with guildmates."), ui.styles.subtitle);
        if (ui.kit.Btn("Find a Guild")) ui.Open("Guild directory");
        return;
    }
    auto* realm = Client<online::RealmClient>(ui);
    // A client without a state, or a state without a guild, also ends here, because the code below
    // dereferences both. The status and Retry button need only the client itself.
    if (!realm || !realm->State || !realm->State->guild) {
        ui.kit.Text(Locale020::T("Connecting to the realm…"), ui.styles.subtitle);
        if (realm) {
            ui.kit.Text(Locale020::T(realm->Status), ui.styles.small);
            if (ui.kit.Btn("Retry", {}, !realm->Busy)) realm->Refresh();
        }
        return;
    }
    // Copies: a reply or a button below may replace the realm state or start a request that sets its status
    // lines within this pass, whose layout was measured before the button.
    const protocol::RealmGuild guild = *realm->State->guild;
    const std::string action = realm->ActionStatus, status = realm->Status;
    // Read once so that hunt countdowns, card texts and join checks in this pass agree on the
    // time. Guild rallies use the raid client's own clock instead.
    const double now = realm->Now();
    Overview(guild);
    gui::Gap(10);
    HuntFormationChooser018(ui);
    gui::Gap(10);
    RavenHunts(guild, now);
    gui::Gap(10);
    GuildRallies();
    Statuses(action, status);
}

void GuildActivitiesScreen::Overview(const protocol::RealmGuild& guild) {
    const auto* realm = Client<online::RealmClient>(ui);
    // The three 44-high buttons start at 80, 130 and 180, so the last ends at 224 and leaves 12
    // below it. Another row needs a taller card.
    const Rect card = gui::Reserve(0, 236, {.stretchWidth = true});
    GuildPanel018(ui, card);
    // The guild's name is its members' own text.
    ui.kit.Label({card.x + 18, card.y + 12, card.width - 36, 36}, guild.name,
                 ui.kit.Label018(22, TextAlign::MiddleLeft));
    ui.kit.Label({card.x + 18, card.y + 48, card.width - 36, 24},
                 Locale020::F("Guild research level {0}", std::to_string(guild.tech)),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    const float fw = card.width - 36;
    // The client is looked up again here, and a missing one simply counts as no help available.
    const int help = realm ? realm->HelpAvailable() : 0;
    GuildFeature018(ui, {card.x + 18, card.y + 80, fw, 44}, GuildIcon::Aid, Locale020::T("Guild Aid"), [this] {
        ui.nav.guildTab = "Aid";
    }, help);
    GuildFeature018(ui, {card.x + 18, card.y + 130, fw, 44}, GuildIcon::Hunt, Locale020::T("Raven Hunt"), [this] {
        ui.nav.guildTab = "Hunt";
    });
    GuildFeature018(ui, {card.x + 18, card.y + 180, fw, 44}, GuildIcon::Battles, Locale020::T("View Guild Marches"),
                    [this] {
                        // The tab is set before ShowMarches so the choice is already in place when
                        // the marches are opened.
                        ui.nav.marchTab018 = 1;
                        ui.ShowMarches();
                    });
}

void GuildActivitiesScreen::RavenHunts(const protocol::RealmGuild& guild, double now) {
    ui.kit.Heading018(gui::Reserve(0, 38, {.stretchWidth = true}), "Raven Hunts", 22);
    {
        const Rect daily = gui::Reserve(0, 64, {.stretchWidth = true});
        ui.kit.ServicePanel018(daily);
        ui.kit.Label({daily.x + 16, daily.y + 8, daily.width * 0.6f, 48},
                     Locale020::F("{0} / {1} hunts remaining today", std::to_string(guild.huntsRemaining),
                                  std::to_string(guild.huntDailyLimit)),
                     ui.kit.Label018(16, TextAlign::MiddleLeft));
        ui.kit.Label({daily.x + daily.width * 0.6f, daily.y + 8, daily.width * 0.4f - 16, 48},
                     Locale020::F("Resets in\n{0}", Duration(guild.huntsReset - now)),
                     ui.kit.Label018(14, TextAlign::MiddleRight));
    }
    // Filtered into its own list because it is used twice: for the cards, and to decide whether to
    // show the empty text with its button to the Hunt tab.
    const auto open = OpenHunts(guild.rallies);
    for (const auto& rally : open) {
        gui::Gap(6);
        HuntCard(rally, now);
    }
    if (open.empty()) {
        ui.kit.Text(Locale020::T("No raven hunt is gathering. Call one from the Raven Hunt tab."), ui.styles.small);
        if (ui.kit.Btn("Raven Hunt")) ui.nav.guildTab = "Hunt";
    }
    for (const auto& rally : FinishedHunts(guild.rallies, kFinishedShown)) {
        const Rect row = gui::Reserve(0, 58, {.stretchWidth = true});
        ui.kit.Tile018(row);
        ui.kit.Label({row.x + 12, row.y + 4, row.width - 24, 26},
                     Locale020::F("Tier {0} · {1}", std::to_string(rally.tier),
                                  Locale020::T(rally.win != 0 ? "Victory · Guild gift ready" : "Defeat")),
                     ui.kit.Label018(15, TextAlign::MiddleLeft));
        ui.kit.Label({row.x + 12, row.y + 30, row.width - 24, 24},
                     Locale020::F("Combined power {0} / {1}", Grouped(rally.power),
                                  Grouped(RavenPower(rally.tier))),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        gui::Gap(4);
    }
}

void GuildActivitiesScreen::HuntCard(const protocol::RealmRally& rally, double now) {
    const Rect card = gui::Reserve(0, 132, {.stretchWidth = true});
    const float x = card.x, y = card.y, w = card.width;
    ui.kit.ServicePanel018(card);
    RavenPortrait018({x + 12, y + 12, 96, 108});
    ui.kit.Label({x + 120, y + 12, w - 136, 30},
                 Locale020::F("Tier {0} · {1} squads", std::to_string(rally.tier), std::to_string(rally.participants)),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // The countdown runs to departure first and then to the finish, so the remaining time can jump
    // up when the squads leave.
    const std::string timing = rally.depart > now ? Locale020::F("Departs in {0}", Duration(rally.depart - now))
                                                  : Locale020::F("Marching · {0}", Duration(rally.finish - now));
    ui.kit.Label({x + 120, y + 42, w - 136, 26}, timing, ui.kit.Label018(14, TextAlign::MiddleLeft));
    const protocol::RealmRally copy = rally;
    // Joining also waits while a formation request is in progress. A hunt already joined fails
    // HuntJoinable, so its "Squad Joined" button is always disabled.
    const bool enabled = HuntJoinable(rally, now) && !FormationRequestBusy(ui);
    if (ui.kit.GoldAction018({x + 120, y + 76, w - 136, 44}, rally.joined != 0 ? "Squad Joined" : "Join Hunt", {},
                             enabled))
        join_.JoinHunt018(copy);
}

void GuildActivitiesScreen::GuildRallies() {
    ui.kit.Heading018(gui::Reserve(0, 38, {.stretchWidth = true}), "Guild Rallies", 22);
    const auto* raid = Client<online::RaidClient>(ui);
    if (!raid || !raid->State) {
        // Without a client there is no status to read, so the fixed connecting text stands in. It
        // is wrapped in a string to give both branches one type.
        ui.kit.Text(Locale020::T(raid ? raid->Status : std::string(online::RaidClient::kConnecting)), ui.styles.small);
        return;
    }
    // The result holds copies of the marches, so the loop below doesn't depend on the raid state
    // staying unchanged while cards are drawn.
    const auto shown = GuildMarches(*raid->State, PlayerGuild(ui), raid->Now());
    if (shown.empty())
        ui.kit.Text(Locale020::T("No guild rallies are gathering or marching right now."), ui.styles.small);
    for (const auto& m : shown) {
        marches_.DrawMarchCard018(m);
        gui::Gap(10);
    }
}

// Takes the strings copied at the start of the page, so a request started by a button above shows
// its new status on a later pass. The action line takes no space when empty, while the status line
// is always drawn.
void GuildActivitiesScreen::Statuses(const std::string& action, const std::string& status) {
    if (!action.empty()) ui.kit.Text(Locale020::T(action), ui.styles.small);
    ui.kit.Text(Locale020::T(status), ui.styles.small);
}

}  // namespace ui
