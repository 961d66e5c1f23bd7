#include "ui/realm/Matchup.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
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

core::GameService* Game(const TalloryUI& ui) { return ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr; }

bool InGuild(const TalloryUI& ui) { return ui.app && ui.app->Chat && ui.app->Chat->InGuild(); }

template <class T>
T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

}  // namespace

// ---- Matchup rules --------------------------------------------------------------------------------------------

std::string DifficultyLabel(const TalloryUI& ui, float enemy) {
    const auto* game = Game(ui);
    return CombatReadiness::Label(game ? game->ActivityPower() : 0, enemy, FullActivitySquad(ui));
}

void OpenPlayerTallory(TalloryUI& ui, int player) { ui.OpenPlayerTallory(player); }

// ---- Dispatch card --------------------------------------------------------------------------------------------

Rect DispatchCard::DispatchRect018() const {
    const float W = ui.layout.W, H = ui.layout.H;
    return {std::max(4.0f, (W - 570) / 2), 0.28f * H, std::min(W - 8, 570.0f), 0.71f * H};
}

void DispatchCard::DispatchCard018(const protocol::FrontierSite* site, const protocol::LegendarySite* legend,
                                   const protocol::RaidProfile* raid, bool rally, int& closeTarget) {
    auto* game = Game(ui);
    if (!game) return;
    const Rect card = DispatchRect018();
    const float x = card.x, y = card.y, w = card.width, e = card.height, ch = 0.81f * e;
    const bool harvest = site && site->kind >= 0 && site->kind < 4;
    const int lodge = harvest ? game->HarvestFormation() : game->ActivityFormation();
    const bool full = harvest ? game->FormationComplete(lodge) : FullActivitySquad(ui);
    if (!dispatchFrame018) dispatchFrame018 = world::LoadArt("Art/UI018/dispatch-frame");
    if (dispatchFrame018) gui::DrawPicture({x, y, w, ch}, *dispatchFrame018);
    else ui.kit.ServicePanel018({x, y, w, ch});
    if (ui.kit.Action018({x + w - 49, y + 0.05f * ch, 34, 34}, "×")) {
        closeTarget = -1;
        return;
    }
    // Names are the server's and the players' own text, drawn as they are.
    const std::string title = raid   ? raid->name
                              : site ? site->name + " · Lv " + std::to_string(site->tier)
                                     : CreatureName(legend ? legend->creature : -1);
    ui.kit.ShadowText({x + 22, y + 0.11f * ch, w - 44, 0.08f * ch}, title, 23, kWhite);
    Lodge(x, y, w, ch, lodge);
    Sentinels({x + 17, y + 0.48f * ch, w - 34, 0.105f * ch});

    const float rowY = y + 0.605f * ch, rowH = 0.08f * ch;
    const int own = game->ActivityPower();
    if (harvest) {
        const int carry = online::FrontierClient::Carry(*site);
        ui.kit.ShadowText({x + 24, rowY, w - 48, rowH},
                          Locale020::F("{0} {1} to gather", Amount018(std::to_string(carry)),
                                       Locale020::T(FrontierName(site->kind))),
                          19, kWhite);
    } else {
        const int enemy = raid ? raid->power : site ? site->power : own;
        ui.kit.WaveBanner017({x + 21, rowY, w - 42, rowH}, true);
        ui.kit.ShadowText({x + 26, rowY, 0.4f * w, rowH}, Compact(own), 24, kWhite);
        ui.kit.ShadowText({x + 0.5f * w - 25, rowY, 50, rowH}, Locale020::T("VS"), 21, TalloryUI::gold);
        ui.kit.ShadowText({x + 0.5f * w + 30, rowY, 0.38f * w - 20, rowH}, Compact(enemy), 24, kWhite);
    }

    std::string rule;
    if (raid) rule = DifficultyLabel(ui, static_cast<float>(raid->power)) + " · Travel " +
                     Duration(raid->travel);
    else if (harvest) rule = "30s outward · gathering · 30s home";
    else if (site) rule = DifficultyLabel(ui, static_cast<float>(site->power)) +
                          (site->kind == 5 ? " · Guild assembly 1 minute" : " · Solo encounter");
    else if (legend) rule = std::to_string(legend->shards) + " / 50 shards · " + std::to_string(legend->remaining) +
                            " / 4 today";
    ui.kit.ShadowText({x + 22, y + 0.68f * ch, w - 44, 0.05f * ch}, rule, 13, {.86f, .9f, 1, 1});

    const bool marching = FormationMarching(ui, lodge), requesting = FormationRequestBusy(ui);
    auto* raidClient = Client<online::RaidClient>(ui);
    const double raidNow = raidClient ? raidClient->Now() : 0;
    std::string status;
    if (!full) status = "Assign five creatures before dispatching.";
    else if (marching) status = "Lodge marching · Choose another below.";
    else if (requesting) status = "Saving your march…";
    else if (raid) status = raid->friendly                  ? "Guildmate · Attacks blocked"
                            : raid->protectedUntil > raidNow ? "Protected · " + Duration(raid->protectedUntil - raidNow)
                            : raid->ready                    ? "Win / lose: 10% resources · Maximum 5,000 each"
                                                             : "Waiting for defender update";
    else if (site && site->kind == 5 && !InGuild(ui)) status = "Join a guild to start a rally.";
    else if (harvest) status = "Send Lodge " + std::to_string(lodge + 1) + " · Tallory Lodge " +
                               std::to_string(game->S->selectedFormation + 1) + " stays active";
    else {
        const int tx = site ? site->x : legend ? legend->x : raid->x, ty = site ? site->y : legend ? legend->y : raid->y;
        status = "X:" + std::to_string(tx) + " Y:" + std::to_string(ty);
    }
    ui.kit.ShadowText({x + 25, y + 0.73f * ch, w - 50, 0.045f * ch}, status, 11, kWhite);

    bool canSend = full && !marching && !requesting;
    if (canSend && raid)
        canSend = raidClient && !raidClient->ActionBusy() && raid->id != (ui.app ? ui.app->AccountId() : 0) &&
                  !raid->friendly && raid->ready && raid->protectedUntil <= raidNow && (!rally || InGuild(ui));
    auto* frontier = Client<online::FrontierClient>(ui);
    auto* legends = Client<online::LegendClient>(ui);
    if (canSend && site)
        canSend = frontier && !frontier->ActionBusy() && !site->occupied && site->stock >= 1 &&
                  (site->kind != 5 || InGuild(ui));
    if (canSend && legend) canSend = legends && !legends->ActionBusy() && legend->remaining > 0;

    const Rect send{x + 25, y + 0.79f * ch, w - 50, 0.1f * ch};
    if (site) {
        const char* label = site->occupied ? "In progress" : site->stock == 0 ? "Depleted" : harvest ? "Send to harvest"
                            : site->kind == 5                                ? "Start Rally"
                                                                             : "Attack";
        const int id = site->id;
        if (ui.kit.GoldAction018(send, label, {}, canSend)) {
            frontier->Act(std::string(online::FrontierClient::kStart), id, 0, harvest ? lodge : -1);
            closeTarget = -1;
        }
    } else if (raid) {
        const int id = raid->id;
        if (ui.kit.GoldAction018(send, rally ? "Start Guild Rally · 60s" : "Send attack", {}, canSend)) {
            raidClient->March(id, rally);
            closeTarget = -1;
        }
    } else if (legend) {
        const int creature = legend->creature;
        const float bw = (w - 60) / 2;
        if (ui.kit.GoldAction018({send.x, send.y, bw, send.height}, "Attack", {}, canSend)) {
            legends->Act(std::string(online::LegendClient::kStart), creature, 0, false);
            closeTarget = -1;
        } else if (ui.kit.Action018({send.x + bw + 10, send.y, bw, send.height}, "Guild Rally", {},
                                    canSend && InGuild(ui))) {
            legends->Act(std::string(online::LegendClient::kStart), creature, 0, true);
            closeTarget = -1;
        }
    }
    if (closeTarget < 0) return;
    DispatchSquads018({x, y + 0.835f * e, w, 0.16f * e}, harvest);
}

void DispatchCard::Lodge(float x, float y, float w, float ch, int lodge) {
    auto* game = Game(ui);
    const auto& formations = game->S->formations;
    const float tw = (w - 47) / 5, th = 0.23f * ch;
    const int count = core::MonsterCatalog::Count();
    for (int i = 0; i < 5; ++i) {
        const Rect tile{x + 15 + (tw + 4) * static_cast<float>(i), y + 0.22f * ch, tw, th};
        ui.kit.Tile018(tile);
        int id = -1;
        if (formations && lodge >= 0 && lodge < static_cast<int>(formations->size())) {
            const auto& team = (*formations)[static_cast<std::size_t>(lodge)].team;
            if (i < static_cast<int>(team.size())) id = team[static_cast<std::size_t>(i)];
        }
        if (id < 0 || id >= count) continue;
        ui.kit.CreaturePicture({tile.x, tile.y + 2, tw, 0.7f * th}, id);
        const auto& monsters = game->S->monsters;
        const int level = monsters && id < static_cast<int>(monsters->size()) ? (*monsters)[static_cast<std::size_t>(id)].level : 1;
        ui.kit.ShadowText({tile.x + 2, tile.y + th - 24, tw - 4, 22}, Locale020::F("Lv {0}", std::to_string(level)), 12,
                          kWhite);
    }
}

void DispatchCard::Sentinels(const Rect& row) {
    ui.kit.Tile018(row);
    const auto* sentinels = Client<online::SentinelClient>(ui);
    const bool known = sentinels && sentinels->State && sentinels->State->huts;
    int ready = 0, capacity = 0, top = 0;
    if (known)
        for (const auto& hut : *sentinels->State->huts) {
            ready += std::min(hut.available, hut.marchCapacity);
            capacity += hut.marchCapacity;
            if (hut.available > 0) top = std::max(top, hut.tier);
        }
    const float sh = row.height;
    world::MobileArt::Draw({row.x + 4, row.y + 2, sh - 4, sh - 4}, world::DurerovuArt::Soldier(top, false));
    ui.kit.Label({row.x + sh, row.y + 1, row.width - sh - 7, 23}, Locale020::T("Durerovu Sentinels"),
                 ui.kit.Label018(15, engine::TextAlign::MiddleLeft));
    const Rect bar{row.x + sh, row.y + sh - 23, row.width - sh - 8, 18};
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
        const char* state = locked ? "Locked" : marching ? "Marching" : !complete ? "Arrange" : s == chosen ? "Selected" : "Ready";
        int portrait = -1;
        const auto& formations = game->S->formations;
        const auto& monsters = game->S->monsters;
        if (formations && s < static_cast<int>(formations->size()))
            for (const int id : (*formations)[static_cast<std::size_t>(s)].team)
                if (id >= 0 && id < count && monsters && id < static_cast<int>(monsters->size()) &&
                    (*monsters)[static_cast<std::size_t>(id)].owned) {
                    portrait = id;
                    break;
                }
        const Rect picture{tile.x + 3, bounds.y + 2, tw - 6, 0.63f * bounds.height};
        const Color previous = gui::Tint();
        if (locked || marching) gui::SetTint({.5f, .57f, .76f, 1});
        if (portrait >= 0) ui.kit.CreaturePicture(picture, portrait);
        else ui.kit.NavigationArt(FitCentred(picture, 1, .8f), 8);
        gui::SetTint(previous);
        ui.kit.ShadowText({tile.x, bounds.y + 0.57f * bounds.height, tw, 21}, Locale020::F("Lodge {0}", std::to_string(s + 1)),
                          13, kWhite);
        ui.kit.ShadowText({tile.x, bounds.y + bounds.height - 22, tw, 19}, Locale020::T(state), 10, {.86f, .9f, 1, 1});
        const gui::EnabledScope gate(!locked && !marching && !requesting);
        if (!gui::PushButton(tile, {}, gui::EmptyStyle())) continue;
        if (!complete) OpenFormation(ui, s);
        else if (harvesting) game->SelectHarvestFormation(s);
        else game->SelectActivityFormation(s);
    }
}

}  // namespace ui
