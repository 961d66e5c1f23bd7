/*
 * Draws the dispatch card for a frontier site, a legendary creature or a raid target, and handles
 * its clicks in the same pass. Free functions at the top turn client state into the difficulty,
 * shard and resource texts that the card prints. DispatchCard018 picks the lodge, takes one
 * Readiness snapshot, and hands it to both the status line and the send check before the lodge
 * strip is drawn last. Closing and sending are both reported by setting closeTarget to -1. The
 * private helpers use the game without checking it, so they rely on DispatchCard018 having
 * returned early when there is none.
 */
#include "ui/realm/Matchup.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/sentinel/SentinelClient.h"
#include "protocol/Frontier.h"
#include "protocol/Legend.h"
#include "protocol/Raid.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/RealmArt.h"
#include "ui/widgets/EvolutionStars.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>
#include <array>
#include <set>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

const Color kWhite = Color::White();
constexpr int kLegendCapture = 50;  // shards a legendary creature's capture needs

// Null unless the app, its game and the game's state S all exist, so a caller that gets a pointer
// may read S without another check.
core::GameService* Game(const TalloryUI& ui) { return ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr; }

bool InGuild(const TalloryUI& ui) { return ui.app && ui.app->Chat && ui.app->Chat->InGuild(); }

template <class T>
T* Client(const TalloryUI& ui) {
    // Null without an app, so callers test one pointer for both a missing app and a client that
    // was not found.
    return ui.app ? ui.app->Find<T>() : nullptr;
}

}  // namespace

// ---- Matchup rules --------------------------------------------------------------------------------------------

std::string DifficultyLabel(const TalloryUI& ui, float enemy) {
    const auto* game = Game(ui);
    // Without a game the player's power counts as 0, and the label is still produced.
    return CombatReadiness::Label(game ? game->ActivityPower() : 0, enemy, FullActivitySquad(ui));
}

// An empty result means the pact state has not arrived, which is different from owning 0 shards.
// LegendShardText relies on this to show a connecting text instead of "0 / 50 shards".
std::optional<int> LegendShards(const TalloryUI& ui, int creature) {
    const auto* pacts = Client<online::PactClient>(ui);
    if (!pacts || !pacts->State) return std::nullopt;
    return pacts->Shards(creature);
}

// Kinds 0 to 3 are the resources that DispatchCard018 treats as a harvest, 4 is a solo enemy and 5
// a guild enemy. The order of the array must match those numbers, because other code here tests
// kind directly. A kind outside 0 to 5 gives an empty name.
std::string FrontierName(int kind) {
    static constexpr std::array<const char*, 6> names{"Crowns", "Timber", "Stone", "Food", "Solo enemies",
                                                      "Guild enemies"};
    return kind >= 0 && kind < 6 ? names[static_cast<std::size_t>(kind)] : "";
}

std::string LegendShardText(const TalloryUI& ui, int creature) {
    const auto shards = LegendShards(ui, creature);
    if (!shards) return Locale020::T("Connecting…");
    return std::to_string(*shards) + " / " + std::to_string(kLegendCapture) + " shards";
}

void OpenPlayerTallory(TalloryUI& ui, int player) { ui.OpenPlayerTallory(player); }

// ---- Dispatch card --------------------------------------------------------------------------------------------

Rect DispatchCard::DispatchRect018() const {
    // The card is centred and at most 570 wide, with a margin of 4 on narrow pages: W = 1280 gives
    // x = 355 and width 570, W = 400 gives x = 4 and width 392. It ends at 0.99 of the height.
    const float W = ui.layout.W, H = ui.layout.H;
    return {std::max(4.0f, (W - 570) / 2), 0.28f * H, std::min(W - 8, 570.0f), 0.71f * H};
}

// Exactly one of site, legend and raid should be set. Send looks at site first while Title, Rule,
// Status and CanSend look at raid first, so with two set the card could describe one target and
// march on the other.
void DispatchCard::DispatchCard018(const protocol::FrontierSite* site, const protocol::LegendarySite* legend,
                                   const protocol::RaidProfile* raid, bool rally, int& closeTarget) {
    auto* game = Game(ui);
    if (!game) return;
    Target t{.site = site, .legend = legend, .raid = raid, .rally = rally};
    // A true harvest also guarantees a non-null site, and the helpers read t.site on the strength
    // of this flag alone.
    t.harvest = site && site->kind >= 0 && site->kind < 4;
    // Harvests and all other marches keep separate lodge choices. The value is read before the
    // strip below handles clicks, so a newly chosen lodge appears in the card on the next draw.
    t.lodge = t.harvest ? game->HarvestFormation() : game->ActivityFormation();
    const Rect card = DispatchRect018();
    // The frame takes the upper 0.81 of the card and the lodge strip starts at 0.835, which leaves
    // a small gap between them.
    const float x = card.x, y = card.y, w = card.width, e = card.height, ch = 0.81f * e;
    Frame({x, y, w, ch});
    if (ui.kit.Action018({x + w - 49, y + 0.05f * ch, 34, 34}, "×")) {
        closeTarget = -1;
        return;
    }
    ui.kit.ShadowText({x + 22, y + 0.11f * ch, w - 44, 0.08f * ch}, Title(t), 23, kWhite);
    Lodge(x, y, w, ch, t.lodge);
    Sentinels({x + 17, y + 0.48f * ch, w - 34, 0.105f * ch});
    PowerRow(t, {x, y + 0.605f * ch, w, 0.08f * ch});
    ui.kit.ShadowText({x + 22, y + 0.68f * ch, w - 44, 0.05f * ch}, Rule(t), 13, {.86f, .9f, 1, 1});
    // Taken once, so the status text and the send button judge the same state within a draw.
    const Readiness ready = ReadinessOf(t);
    ui.kit.ShadowText({x + 25, y + 0.73f * ch, w - 50, 0.045f * ch}, Status(t, ready), 11, kWhite);
    if (Send(t, {x + 25, y + 0.79f * ch, w - 50, 0.1f * ch}, CanSend(t, ready))) closeTarget = -1;
    // After a send the card is closing, so the strip is neither drawn nor able to change the lodge
    // in that pass.
    if (closeTarget < 0) return;
    DispatchSquads018({x, y + 0.835f * e, w, 0.16f * e}, t.harvest);
}

void DispatchCard::Frame(const Rect& r) {
    // Loaded on the first draw and kept. While loading yields nothing, each draw tries again and
    // the service panel stands in.
    if (!dispatchFrame018) dispatchFrame018 = world::LoadArt("Art/UI018/dispatch-frame");
    if (dispatchFrame018)
        gui::DrawPicture(r, *dispatchFrame018);
    else
        ui.kit.ServicePanel018(r);
}

// Names are the server's and the players' own text, drawn as they are.
std::string DispatchCard::Title(const Target& t) const {
    if (t.raid) return t.raid->name;
    if (t.site) return t.site->name + " · Lv " + std::to_string(t.site->tier);
    return CreatureName(t.legend ? t.legend->creature : -1);
}

// What a harvest gathers, or the squad's power against the enemy's.
void DispatchCard::PowerRow(const Target& t, const Rect& row) {
    const float x = row.x, w = row.width;
    if (t.harvest) {
        const int carry = online::FrontierClient::Carry(*t.site);
        ui.kit.ShadowText({x + 24, row.y, w - 48, row.height},
                          Locale020::F("{0} {1} to gather", Amount018(std::to_string(carry)),
                                       Locale020::T(FrontierName(t.site->kind))),
                          19, kWhite);
        return;
    }
    const int own = Game(ui)->ActivityPower();
    // A legendary creature brings no power figure here, so both sides of the row show the player's
    // own power.
    const int enemy = t.raid ? t.raid->power : t.site ? t.site->power : own;
    ui.kit.WaveBanner017({x + 21, row.y, w - 42, row.height}, true);
    ui.kit.ShadowText({x + 26, row.y, 0.4f * w, row.height}, Compact(own), 24, kWhite);
    ui.kit.ShadowText({x + 0.5f * w - 25, row.y, 50, row.height}, Locale020::T("VS"), 21, TalloryUI::gold);
    ui.kit.ShadowText({x + 0.5f * w + 30, row.y, 0.38f * w - 20, row.height}, Compact(enemy), 24, kWhite);
}

// The terms of the march: difficulty and travel, the harvest's timing, or the legend's shards and tries.
std::string DispatchCard::Rule(const Target& t) const {
    // The raid comes first, then the harvest, and only then other sites, since a harvest is a site
    // too and would otherwise get a difficulty text.
    if (t.raid) return DifficultyLabel(ui, static_cast<float>(t.raid->power)) + " · Travel " + Duration(t.raid->travel);
    if (t.harvest) return "30s outward · gathering · 30s home";
    if (t.site)
        return DifficultyLabel(ui, static_cast<float>(t.site->power)) +
               (t.site->kind == 5 ? " · Guild assembly 1 minute" : " · Solo encounter");
    if (t.legend)
        return LegendShardText(ui, t.legend->creature) + " · " + std::to_string(t.legend->remaining) + " / 4 today";
    return {};
}

DispatchCard::Readiness DispatchCard::ReadinessOf(const Target& t) const {
    const auto* game = Game(ui);
    const auto* raids = Client<online::RaidClient>(ui);
    // A harvest tests the lodge it will send, while other marches test the activity squad. Without
    // a raid client the time is 0, and CanSend refuses raids in that case anyway.
    return {.full = t.harvest ? game->FormationComplete(t.lodge) : FullActivitySquad(ui),
            .marching = FormationMarching(ui, t.lodge),
            .requesting = FormationRequestBusy(ui),
            .raidNow = raids ? raids->Now() : 0};
}

// The first thing that holds the march back, else where it goes.
std::string DispatchCard::Status(const Target& t, const Readiness& r) const {
    if (!r.full) return "Assign five creatures before dispatching.";
    if (r.marching) return "Lodge marching · Choose another below.";
    if (r.requesting) return "Saving your march…";
    if (t.raid) {
        if (t.raid->friendly) return "Guildmate · Attacks blocked";
        // Protection ends at the exact moment protectedUntil is reached, as in CanSend. With
        // protectedUntil 1000 and the clock at 940 the text shows a duration of 60; at 1000 it
        // moves on to the ready check.
        if (t.raid->protectedUntil > r.raidNow) return "Protected · " + Duration(t.raid->protectedUntil - r.raidNow);
        return t.raid->ready ? "Win / lose: 10% resources · Maximum 5,000 each" : "Waiting for defender update";
    }
    if (t.site && t.site->kind == 5 && !InGuild(ui)) return "Join a guild to start a rally.";
    if (t.harvest)
        return "Send Lodge " + std::to_string(t.lodge + 1) + " · Tallory Lodge " +
               std::to_string(Game(ui)->S->selectedFormation + 1) + " stays active";
    const int tx = t.site     ? t.site->x
                   : t.legend ? t.legend->x
                              : 0,
              ty = t.site     ? t.site->y
                   : t.legend ? t.legend->y
                              : 0;
    return "X:" + std::to_string(tx) + " Y:" + std::to_string(ty);
}

// Besides the common conditions, each kind of target needs its own client to exist and be idle.
// Send depends on that, because it uses the client without a null check once its button reports a
// click. A new kind of target needs the same test here.
bool DispatchCard::CanSend(const Target& t, const Readiness& r) const {
    if (!r.full || r.marching || r.requesting) return false;
    if (t.raid) {
        const auto* raids = Client<online::RaidClient>(ui);
        // The player's own settlement can't be a target, and a rally additionally needs a guild.
        return raids && !raids->ActionBusy() && t.raid->id != (ui.app ? ui.app->AccountId() : 0) && !t.raid->friendly &&
               t.raid->ready && t.raid->protectedUntil <= r.raidNow && (!t.rally || InGuild(ui));
    }
    if (t.site) {
        const auto* frontier = Client<online::FrontierClient>(ui);
        return frontier && !frontier->ActionBusy() && !t.site->occupied && t.site->stock >= 1 &&
               (t.site->kind != 5 || InGuild(ui));
    }
    if (t.legend) {
        const auto* legends = Client<online::LegendClient>(ui);
        return legends && !legends->ActionBusy() && t.legend->remaining > 0;
    }
    return true;
}

// The send buttons of the target; true when the march left.
bool DispatchCard::Send(const Target& t, const Rect& send, bool canSend) {
    if (t.site) {
        // The first matching state wins, so an occupied site reads "In progress" even when its
        // stock is 0.
        const char* label = t.site->occupied     ? "In progress"
                            : t.site->stock == 0 ? "Depleted"
                            : t.harvest          ? "Send to harvest"
                            : t.site->kind == 5  ? "Start Rally"
                                                 : "Attack";
        // The id is copied before the button is drawn, and nothing is read through the site
        // pointer after the click. The raid and legend branches do the same.
        const int id = t.site->id;
        if (!ui.kit.GoldAction018(send, label, {}, canSend)) return false;
        // Only a harvest names its lodge; the other marches pass -1.
        Client<online::FrontierClient>(ui)->Act(std::string(online::FrontierClient::kStart), id, 0,
                                                t.harvest ? t.lodge : -1);
        return true;
    }
    if (t.raid) {
        const int id = t.raid->id;
        const bool rally = t.rally;
        if (!ui.kit.GoldAction018(send, rally ? "Start Guild Rally · 60s" : "Send attack", {}, canSend)) return false;
        Client<online::RaidClient>(ui)->March(id, rally);
        return true;
    }
    if (!t.legend) return false;
    const int creature = t.legend->creature;
    // Two equal buttons with a gap of 10: a send row 520 wide gives two of 255.
    const float bw = (send.width - 10) / 2;
    bool guild = false;
    // The rally button is drawn only when Attack was not clicked, so one pass can start one march
    // at most. Reaching Act with guild still false means Attack was pressed.
    if (!ui.kit.GoldAction018({send.x, send.y, bw, send.height}, "Attack", {}, canSend)) {
        guild =
            ui.kit.Action018({send.x + bw + 10, send.y, bw, send.height}, "Guild Rally", {}, canSend && InGuild(ui));
        if (!guild) return false;
    }
    Client<online::LegendClient>(ui)->Act(std::string(online::LegendClient::kStart), creature, 0, guild);
    return true;
}

void DispatchCard::Lodge(float x, float y, float w, float ch, int lodge) {
    auto* game = Game(ui);
    const auto& formations = game->S->formations;
    // Five tiles with gaps of 4, 15 from the left edge and 16 from the right. At w = 570 a tile is
    // 104.6 wide.
    const float tw = (w - 47) / 5, th = 0.23f * ch;
    const int count = core::MonsterCatalog::Count();
    for (int i = 0; i < 5; ++i) {
        const Rect tile{x + 15 + (tw + 4) * static_cast<float>(i), y + 0.22f * ch, tw, th};
        ui.kit.Tile018(tile);
        // Stays -1 when the formations are absent, the lodge index is out of range or the team is
        // shorter than five, and the tile is then left empty.
        int id = -1;
        if (formations && lodge >= 0 && lodge < static_cast<int>(formations->size())) {
            const auto& team = (*formations)[static_cast<std::size_t>(lodge)].team;
            if (i < static_cast<int>(team.size())) id = team[static_cast<std::size_t>(i)];
        }
        if (id < 0 || id >= count) continue;
        ui.kit.CreaturePicture({tile.x, tile.y + 2, tw, 0.7f * th}, id);
        const auto& monsters = game->S->monsters;
        // The catalogue and the player's monster list are bounded separately. A creature in the
        // catalogue without an entry in the list is still drawn, with no evolution, not owned and
        // at level 1.
        const auto* monster =
            monsters && id < static_cast<int>(monsters->size()) ? &(*monsters)[static_cast<std::size_t>(id)] : nullptr;
        EvolutionStars(ui, {tile.x + 3, tile.y + 0.67f * th, tw - 6, 14}, monster ? monster->evolution : 0,
                       monster && monster->owned);
        const int level = monster ? monster->level : 1;
        ui.kit.ShadowText({tile.x + 2, tile.y + th - 24, tw - 4, 22}, Locale020::F("Lv {0}", std::to_string(level)), 12,
                          kWhite);
    }
}

void DispatchCard::Sentinels(const Rect& row) {
    ui.kit.Tile018(row);
    const auto* sentinels = Client<online::SentinelClient>(ui);
    const auto* huts = sentinels && sentinels->State && sentinels->State->huts ? &*sentinels->State->huts : nullptr;
    const bool known = huts != nullptr;
    int ready = 0, capacity = 0, top = 0;
    if (known)
        for (const auto& hut : *huts) {
            // A hut sends no more than its march capacity, so a surplus in one hut does not fill
            // another. With 30 available of capacity 20 and 5 available of capacity 20, the bar
            // reads 25 / 40.
            ready += std::min(hut.available, hut.marchCapacity);
            capacity += hut.marchCapacity;
            // The soldier shown has the highest tier among huts that have someone available, or
            // tier 0 when none do.
            if (hut.available > 0) top = std::max(top, hut.tier);
        }
    const float sh = row.height;
    world::MobileArt::Draw({row.x + 4, row.y + 2, sh - 4, sh - 4}, world::DurerovuArt::Soldier(top, false));
    // The name above the bar, each in its own half of the short row.
    ui.kit.Label({row.x + sh, row.y + 1, row.width - sh - 7, std::max(16.0f, sh / 2)}, Locale020::T("Durerovu Sentinels"),
                 ui.kit.Label018(15, engine::TextAlign::MiddleLeft));
    // The second term takes over in rows lower than 50 and keeps the bar below the name. In a row
    // 40 high the name ends at 21 and the bar runs from 22 to 40.
    const Rect bar{row.x + sh, std::max(row.y + sh - 23, row.y + sh / 2 + 2), row.width - sh - 8, 18};
    // The capacity test avoids dividing by zero while the huts are loading or when none has
    // capacity.
    ui.kit.Bar(bar, capacity > 0 ? static_cast<float>(ready) / static_cast<float>(capacity) : 0, {.1f, .75f, .49f, 1});
    ui.kit.ShadowText(bar, known ? std::to_string(ready) + " / " + std::to_string(capacity) : Locale020::T("Loading…"), 12,
                      kWhite);
}

void DispatchCard::DispatchSquads018(const Rect& bounds, bool harvesting) {
    auto* game = Game(ui);
    if (!game) return;
    const float tw = (bounds.width - 24) / 5;
    const int chosen = harvesting ? game->HarvestFormation() : game->ActivityFormation();
    const int total = game->FormationTotal(), count = core::MonsterCatalog::Count();
    const bool requesting = FormationRequestBusy(ui);
    for (int s = 0; s < 5; ++s) {
        const Rect tile{bounds.x + 5 + (tw + 4) * static_cast<float>(s), bounds.y, tw, bounds.height};
        ui.kit.Tile018(tile);
        if (s == chosen) ui.kit.Surface(tile, {0, 0, 0, 0}, {1, .83f, .29f, 1});
        const bool locked = s >= total, marching = !locked && FormationMarching(ui, s);
        const bool complete = !locked && game->FormationComplete(s);
        // The order decides the word: a chosen lodge with missing creatures reads "Arrange", not
        // "Selected", and a marching one reads "Marching" whatever else holds.
        const char* state = locked ? "Locked" : marching ? "Marching" : !complete ? "Arrange" : s == chosen ? "Selected" : "Ready";
        int portrait = -1;
        const auto& formations = game->S->formations;
        const auto& monsters = game->S->monsters;
        // The portrait is the first team member that is in the catalogue and owned. With none, the
        // research icon is drawn instead.
        if (formations && s < static_cast<int>(formations->size()))
            for (const int id : (*formations)[static_cast<std::size_t>(s)].team)
                if (id >= 0 && id < count && monsters && id < static_cast<int>(monsters->size()) &&
                    (*monsters)[static_cast<std::size_t>(id)].owned) {
                    portrait = id;
                    break;
                }
        // The lodge's name keeps clear of the state word under it on a short strip; the picture ends at the name.
        const float nameY = std::min(0.57f * bounds.height, bounds.height - 41);
        const Rect picture{tile.x + 3, bounds.y + 2, tw - 6, std::min(0.63f * bounds.height, nameY + 4)};
        // The tint is global drawing state, so it is saved and put back before the texts.
        // Otherwise the dimming would spread to them and to the following tiles.
        const Color previous = gui::Tint();
        if (locked || marching) gui::SetTint({.5f, .57f, .76f, 1});
        if (portrait >= 0) ui.kit.CreaturePicture(picture, portrait);
        else ResearchIcon017(FitCentred(picture, 1, .8f), 8);
        gui::SetTint(previous);
        ui.kit.ShadowText({tile.x, bounds.y + nameY, tw, 21}, Locale020::F("Lodge {0}", std::to_string(s + 1)),
                          13, kWhite);
        ui.kit.ShadowText({tile.x, bounds.y + bounds.height - 22, tw, 19}, Locale020::T(state), 10, {.86f, .9f, 1, 1});
        // The scope ends with each pass of the loop, also through continue, so one disabled tile
        // does not disable the next. A pending formation request blocks clicks on all five without
        // changing their words.
        const gui::EnabledScope gate(!locked && !marching && !requesting);
        if (!gui::PushButton(tile, {}, gui::EmptyStyle())) continue;
        // An incomplete lodge opens its formation page and is not selected. A complete one goes to
        // the harvest or the activity choice, matching the value that DispatchCard018 reads.
        if (!complete) OpenFormation(ui, s);
        else if (harvesting) game->SelectHarvestFormation(s);
        else game->SelectActivityFormation(s);
    }
}

}  // namespace ui
