// The page "Join raid": one remembered rally of any kind, followed in every pass against the raid (and for a raven
// hunt the realm) state, with the activity lodge, the block rules and the send button.

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/MarchesScreen.h"
#include "ui/realm/RealmArt.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

// Remembers one rally together with the account that opened it, and looks it up again by id in
// every pass instead of relying on the remembered copy. JoinMarch018 stores the march and opens
// the page; JoinHunt018 first turns a realm hunt rally into a march whose id is the negated rally
// id. CurrentJoiningMarch018 gives the live rally or nothing, and JoiningBlock018 turns that into
// a reason text; an empty reason enables the send button. SendJoiningMarch018 repeats both checks
// before it hands the join to the client for the rally's kind.
template <class T>
T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

}  // namespace

void JoinRallyScreen::JoinMarch018(const std::optional<protocol::RaidMarch>& march) {
    if (!march) {
        if (ui.app) ui.app->Notice("That rally is no longer available. Refresh the guild rallies.");
        return;
    }
    joiningMarch018 = march;
    // The account is kept beside the march so that Remembered() ignores the march once another
    // account is signed in.
    joiningAccount018 = ui.app ? ui.app->AccountId() : 0;
    ui.Open("Join raid");
    if (auto* raid = Client<online::RaidClient>(ui)) raid->Refresh();
    // CurrentJoiningMarch018 takes a hunt's times and tier from the realm state, so that client
    // has to be refreshed as well as the raid client.
    if (march->hunt)
        if (auto* realm = Client<online::RealmClient>(ui)) realm->Refresh();
}

void JoinRallyScreen::JoinHunt018(const protocol::RealmRally& rally) {
    // An entry the raid state already holds is preferred, because the march built below fills in
    // just a few fields. The ids differ in sign: rally 12 is looked up as march -12.
    if (const auto* raid = Client<online::RaidClient>(ui); raid && raid->State)
        for (const auto& m : raid->State->marches)
            if (m.hunt && m.id == -rally.id) {
                JoinMarch018(m);
                return;
            }
    protocol::RaidMarch built;
    built.hunt = true;
    built.id = -rally.id;
    built.tier = rally.tier;
    built.attacker = rally.leader;
    built.defenderName = "Raven Hunt · Tier " + std::to_string(rally.tier);
    // The departure goes into created and the finish into arrival, since the page compares created
    // with the clock to tell a gathering rally from a departed one.
    built.created = rally.depart;
    built.arrival = rally.finish;
    built.rallyGuild = PlayerGuild(ui);
    JoinMarch018(built);
}

// An empty result means that the rally is gone or the account has changed. For other kinds the
// raid state alone decides; a hunt must also be an unresolved rally of the guild in the realm
// state.
std::optional<protocol::RaidMarch> JoinRallyScreen::CurrentJoiningMarch018() const {
    if (!Remembered()) return std::nullopt;
    std::optional<protocol::RaidMarch> m;
    if (const auto* raid = Client<online::RaidClient>(ui); raid && raid->State)
        for (const auto& march : raid->State->marches)
            if (march.id == joiningMarch018->id) {
                m = march;
                break;
            }
    if (!joiningMarch018->hunt) return m;
    const auto* realm = Client<online::RealmClient>(ui);
    // Without a loaded guild a hunt counts as gone, even when the raid state still lists it.
    if (!realm || !realm->State || !realm->State->guild) return std::nullopt;
    for (const auto& r : realm->State->guild->rallies)
        if (r.id == -joiningMarch018->id && r.resolved == 0) {
            // The raid entry is the base when there is one, otherwise the remembered copy; the
            // realm's departure, finish and tier then replace the base's values. A hunt that the
            // raid state doesn't list can therefore still be joined.
            protocol::RaidMarch current = m ? *m : *joiningMarch018;
            current.created = r.depart;
            current.arrival = r.finish;
            current.tier = r.tier;
            return current;
        }
    return std::nullopt;
}

bool JoinRallyScreen::Remembered() const {
    return joiningMarch018 && ui.app && joiningAccount018 == ui.app->AccountId();
}

// An empty text means that the join may go out. The two tests on the realm's rally come first
// because they use its own counts, before the rules shared by all kinds are asked.
std::string JoinRallyScreen::JoiningBlock018(const std::optional<protocol::RaidMarch>& m) const {
    if (m && m->hunt)
        if (const auto* realm = Client<online::RealmClient>(ui); realm && realm->State && realm->State->guild)
            for (const auto& r : realm->State->guild->rallies)
                if (r.id == -m->id) {
                    if (r.joined > 0) return "You already have a squad in this rally.";
                    // Four participants leave one place free, so the rally is full from five on.
                    if (r.participants > 4) return "This rally already has five squads.";
                    break;
                }
    const auto* game = ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr;
    const auto* raid = Client<online::RaidClient>(ui);
    const bool marching = game && FormationMarching(ui, game->ActivityFormation());
    return RallyJoinBlock018(m ? &*m : nullptr, ui.app ? ui.app->AccountId() : 0, PlayerGuild(ui),
                             raid ? raid->Now() : 0, FullActivitySquad(ui), marching, FormationRequestBusy(ui));
}

void JoinRallyScreen::SendJoiningMarch018() {
    const auto m = CurrentJoiningMarch018();
    // The march is dereferenced below as soon as the reason is empty, so this relies on
    // RallyJoinBlock018 returning a text for a null march.
    const std::string reason = JoiningBlock018(m);
    if (!reason.empty()) {
        if (ui.app) ui.app->Notice(reason);
        return;
    }
    if (m->frontier) {
        if (auto* c = Client<online::FrontierClient>(ui)) c->Act(std::string(online::FrontierClient::kJoin), 0, m->frontierMarch, -1);
    } else if (m->legend) {
        if (auto* c = Client<online::LegendClient>(ui)) c->Act(std::string(online::LegendClient::kJoin), 0, m->legendMarch, false);
    } else if (m->boss) {
        if (auto* c = Client<online::WorldBossClient>(ui)) c->Join(m->bossMarch);
    } else if (m->hunt) {
        // The second negation restores the realm's id: march -12 joins rally 12.
        if (auto* c = Client<online::RealmClient>(ui)) c->Hunt(m->tier, -m->id);
    } else if (auto* c = Client<online::RaidClient>(ui)) {
        c->JoinRally(m->id);
    }
}

// Places the parts from the window size, with the strip of squads measured from the foot of the
// panel. A window of 400 by 800 gives cw 376, L 12, ph 597, slots 126 high, the line from 487 to
// 546 and the strip at 553.
JoinRallyScreen::Layout JoinRallyScreen::Lay(float W, float H) {
    Layout l;
    l.cw = std::min(W - 24, 570.0f);
    l.L = (W - l.cw) / 2;
    l.ph = std::max(370.0f, H - 203);
    l.slotHeight = std::min(126.0f, 0.24f * l.ph);
    l.line = {l.L + 23, l.slotHeight + 361, l.cw - 46, 59};
    l.strip = {l.L + 7, l.ph - 44, l.cw - 14, 117};
    // At H 600 ph is 397, the slots are 95.28 high and the line ends at 515.28, far below the
    // strip's top at 353, so the adjustment below is needed.
    if (l.line.YMax() + kGap <= l.strip.y) return l;
    // Too short for the line below the slots: the strip moves down only as far as the line needs and the send
    // buttons let it, and the slots shrink to leave one line of room above it.
    const float sendTop = H - 87;
    const float needed = kSlotsTop + kLeastSlot + 2 * kGap + kLineHeight;
    // The upper bound goes through max because std::clamp needs it to be no lower than the first
    // bound. When the send buttons leave no room to move down, the strip stays where it was.
    l.strip.y = std::clamp(needed, l.strip.y, std::max(l.strip.y, sendTop - kGap - l.strip.height));
    const float foot = l.strip.y - kGap;
    // The clamp needs kLeastSlot to be no greater than the height found above, which is at least
    // 88.8 because ph never falls below 370.
    l.slotHeight = std::clamp(foot - kLineHeight - kGap - kSlotsTop, kLeastSlot, l.slotHeight);
    // The line ends at the foot and keeps its old height if it can, but it may not start above the
    // end of the slots plus a gap.
    const float top = std::max(kSlotsTop + l.slotHeight + kGap, foot - l.line.height);
    l.line.y = top;
    l.line.height = std::max(kLineHeight, foot - top);
    return l;
}

void JoinRallyScreen::JoinRallyScreen018() {
    const float W = ui.layout.W, H = ui.layout.H;
    const Layout layout = Lay(W, H);
    const float cw = layout.cw, L = layout.L, ph = layout.ph;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({L + 9, 26, cw - 64, 51}, "Join Guild Raid", 29);
    if (ui.kit.Action018({L + cw - 47, 31, 42, 42}, "×")) {
        ui.nav.Back();
        return;
    }
    const auto m = CurrentJoiningMarch018();
    // An ended rally falls back to the remembered copy, so its picture and name stay on the page
    // with "Rally ended", while the empty m still blocks sending.
    const std::optional<protocol::RaidMarch> shown = m ? m : (Remembered() ? joiningMarch018 : std::nullopt);
    const std::string reason = JoiningBlock018(m);
    ui.kit.ServicePanel018({L, 95, cw, ph});
    if (shown) RallyTarget(L, cw, *shown, m);
    auto* game = ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr;
    if (!game) return;
    ActiveLodge(*game, L, cw, layout.slotHeight);
    PageLabel(layout.line,
              reason.empty() ? Locale020::T("Choose an idle squad below, then send it to join.") : reason, 17,
              engine::TextAlign::MiddleCenter);
    DispatchCard strip(ui);
    strip.DispatchSquads018(layout.strip, false);
    SendButtons(*game, L, cw, H, reason.empty());
}

void JoinRallyScreen::PageLabel(const Rect& r, const std::string& text, float size, engine::TextAlign align) {
    gui::Style style = ui.kit.Label018(size, align);
    style.wrap = true;
    ui.kit.Label(r, text, style);
}

void JoinRallyScreen::RallyTarget(float L, float cw, const protocol::RaidMarch& shown,
                                  const std::optional<protocol::RaidMarch>& current) {
    const auto* raid = Client<online::RaidClient>(ui);
    const double now = raid ? raid->Now() : 0;
    MarchTarget018(ui, {L + 18, 113, 103, 119}, shown);
    // The inner max keeps the upper bound at 0 when the catalogue is empty; a bound of -1 would
    // lie below the lower one, which std::clamp doesn't allow.
    const std::string name =
        shown.legend ? CreatureName(std::clamp(shown.creature, 0, std::max(0, core::MonsterCatalog::Count() - 1)))
                     : MarchTargetName(shown);
    PageLabel({L + 133, 118, cw - 152, 63}, name, 23, engine::TextAlign::MiddleLeft);
    const std::string status =
        current ? (current->created > now ? Locale020::F("Departs in {0}", Duration(current->created - now))
                                          : Locale020::T("Squads have departed"))
                : Locale020::T("Rally ended");
    PageLabel({L + 134, 185, cw - 153, 44}, status, 16, engine::TextAlign::MiddleLeft);
}

void JoinRallyScreen::ActiveLodge(core::GameService& game, float L, float cw, float th) {
    PageLabel({L + 23, 252, cw - 46, 35},
              Locale020::F("Squad {0} · {1} Power", std::to_string(game.ActivityFormation() + 1),
                           Compact(game.ActivityPower())),
              21, engine::TextAlign::MiddleCenter);
    // The 56 is 16 on either side and four gaps of 6, so a cw of 376 gives tiles 64 wide.
    const float tw = (cw - 56) / 5;
    const std::vector<int> team = game.ActivityTeam();
    const auto& monsters = game.S->monsters;
    const int known = monsters ? static_cast<int>(monsters->size()) : 0;
    for (int i = 0; i < 5; ++i) {
        const Rect tile{L + 16 + (tw + 6) * static_cast<float>(i), 300, tw, th};
        ui.kit.Tile018(tile);
        const int id = i < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(i)] : -1;
        // The id indexes the monster list, so both ends are checked first. A short team gives -1
        // and a missing list gives 0 known monsters; either way the tile shows a plus.
        if (id < 0 || id >= known) {
            ui.kit.ShadowText(tile, "+", 29, engine::Color::White());
            continue;
        }
        ui.kit.CreaturePicture({tile.x + 3, 303, tw - 6, th - 28}, id);
        ui.kit.ShadowText({tile.x, 300 + th - 27, tw, 24},
                          Locale020::F("Lv {0}", std::to_string((*monsters)[static_cast<std::size_t>(id)].level)), 14,
                          engine::Color::White());
    }
}

void JoinRallyScreen::SendButtons(const core::GameService& game, float L, float cw, float H, bool allowed) {
    // Formations count from 0, so formation 0 reads "Send Squad 1".
    const std::string send = FormationRequestBusy(ui)
                                 ? Locale020::T("Preparing squad…")
                                 : Locale020::F("Send Squad {0}", game.ActivityFormation() + 1);
    if (ui.kit.GoldAction018({L + 4, H - 87, 0.66f * cw - 8, 55}, send, {}, allowed)) SendJoiningMarch018();
    if (ui.kit.Action018({L + 0.66f * cw + 5, H - 87, 0.34f * cw - 9, 55}, "Cancel")) ui.nav.Back();
}

}  // namespace ui
