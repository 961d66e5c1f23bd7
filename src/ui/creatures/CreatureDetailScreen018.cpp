/*
 * Draws the page of a single creature, picked by ui.nav.Selected, and answers its buttons in the
 * same pass. Draw sets a heading above and a footer below a scroll region; the sections between
 * stack downward in call order, each reserving its height with Row and placing its parts inside
 * that rectangle. Creatures the player owns get training and evolution, others a hint on how to
 * obtain them. Sections look up the creature's state anew instead of passing it along, so none
 * depends on a pointer another section fetched. Two flags outlive a pass: the unfolded skill text
 * and a one-shot request to scroll to evolution.
 */
#include "ui/creatures/CreatureDetailScreen018.h"

#include "base/Grid.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/GameHost.h"
#include "online/event/HalloweenClient019.h"
#include "online/pact/PactClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/ServiceWidgets.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace ui::creatures {

namespace gui = engine::gui;
using core::CreatureElements;
using core::MonsterCatalog;

namespace {

// Null when the player has no monster list yet or when id lies outside it, since the list may be
// shorter than the catalogue. Callers must then show defaults such as level 1. The pointer leads
// into the game's own vector, so don't keep it across a call that may resize the list.
const core::MonsterState* StateOf(const core::GameService& game, int id) {
    const auto& monsters = game.S->monsters;
    if (!monsters || id < 0 || id >= static_cast<int>(monsters->size())) return nullptr;
    return &(*monsters)[static_cast<std::size_t>(id)];
}

// "0.#": at most one decimal.
std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    std::string out = text;
    // Only a trailing ".0" goes: 20 is printed as "20.0" and becomes "20", while 7.5 stays "7.5".
    if (out.size() > 2 && out.substr(out.size() - 2) == ".0") out.resize(out.size() - 2);
    return out;
}

// Indexed by talent card and sent as the slot name in the upgrade request, so the order must match
// the levels in MasteryCards019 and the names chosen in TalentCard.
constexpr std::array<const char*, 3> kTalentSlots{"health", "defense", "ability"};

}  // namespace

void CreatureDetailScreen018::Draw() {
    auto* game = Game(ui);
    // An empty catalogue has to leave here, because the clamp below would get an upper bound of
    // -1, under its lower bound of 0.
    if (!game || MonsterCatalog::Count() == 0) return;
    const int id = std::clamp(ui.nav.Selected, 0, MonsterCatalog::Count() - 1);
    Backdrop(ui, "research-background");
    const auto [c, cw] = PageColumn(ui);
    ui.kit.FrameBand018({c + 6, 20, cw - 12, 62});
    ui.kit.Heading018({c + 23, 29, cw - 94, 43}, MonsterCatalog::Definition(id).name, 30);
    if (ui.kit.Action018({c + cw - 62, 30, 43, 43}, "×")) ui.nav.Back();
    const float w = cw - 45;
    {
        // The braces end the region before the footer is drawn, which keeps the footer fixed. The
        // view runs from 91 to H - 94, stopping 8 units above the footer band at H - 86.
        const ScrollRegion region(ui, {c + 15, 91, cw - 30, ui.layout.H - 185}, w);
        Stage(id, w);
        Power(id, w);
        Stats(id, w);
        Skill(id, w);
        gui::Gap(8);
        if (id != MonsterCatalog::WrennaId) CreatureShardPanel018(id, w);
        MasteryCards019(id, w);
        const auto* m = StateOf(*game, id);
        // Training and Evolution read the state without a null check and rely on this test.
        if (m && m->owned) {
            Training(id, w);
            gui::Gap(10);
            Evolution(id, w);
        } else {
            Undiscovered(id);
        }
        gui::Gap(15);
    }
    Footer(id, c, cw);
}

void CreatureDetailScreen018::Stage(int id, float w) {
    const auto& game = *Game(ui);
    const auto& def = MonsterCatalog::Definition(id);
    const auto* m = StateOf(game, id);
    const Rect r = Row(w, 320);
    const float x = r.x, y = r.y;
    ui.kit.Art018(r, "creature-detail-stage", engine::ScaleMode::ScaleAndCrop);
    Creature(ui, {x + 0.12f * w, y + 8, 0.76f * w, 245}, id);
    ui.kit.FrameBand018({x + 0.12f * w, y + 253, 0.76f * w, 36});
    // An element outside 0 to 3 leaves the name blank instead of reading past the table; the
    // rarity below is clamped to 0 to 4 for the same reason.
    const int element = CreatureElements::Of(id);
    ui.kit.ElementIcon018({x + 0.15f * w, y + 256, 28, 28}, element);
    const std::string elementName =
        element >= 0 && element < 4 ? T(CreatureElements::Names[static_cast<std::size_t>(element)]) : "";
    Label(ui, {x + 0.23f * w, y + 255, 0.61f * w, 31},
          T(MonsterCatalog::RarityNames[static_cast<std::size_t>(std::clamp(def.rarity, 0, 4))]) + " · " + elementName,
          17, TextAlign::MiddleCenter);
    EvolutionStars(ui, {x + 0.2f * w, y + 289, 0.6f * w, 29}, m ? m->evolution : 0, m && m->owned);
}

void CreatureDetailScreen018::Power(int id, float w) {
    const Rect r = Row(w, 51);
    ui.kit.FrameBand018({r.x + 35, r.y + 3, w - 70, 45});
    Label(ui, r, Locale020::F("Power  {0}", N0(Game(ui)->MonsterPower(id))), 25, TextAlign::MiddleCenter);
}

void CreatureDetailScreen018::Stats(int id, float w) {
    const auto& game = *Game(ui);
    const auto* m = StateOf(game, id);
    const Rect r = Row(w, 72);
    // Four tiles share the width with three gaps of 6. At w = 378 a tile is 90 wide and they start
    // at 0, 96, 192 and 288, ending exactly at 378.
    const float tw = (w - 18) / 4;
    static constexpr std::array<std::string_view, 4> kHeadings{"LEVEL", "ATTACK", "DEFENSE", "HEALTH"};
    const std::array<long long, 4> values{m ? m->level : 1, game.MonsterStat(id, MonsterCatalog::Definition(id).attack),
                                          game.MonsterDefense(id), game.MonsterHealth(id)};
    for (std::size_t i = 0; i < values.size(); ++i)
        ServiceStat018(ui, {r.x + static_cast<float>(i) * (tw + 6), r.y + 3, tw, 63}, T(kHeadings[i]), N0(values[i]));
}

void CreatureDetailScreen018::Skill(int id, float w) {
    const auto& game = *Game(ui);
    const auto& def = MonsterCatalog::Definition(id);
    if (ui.kit.Action018(Row(w, 48), T("Skill & Details  ") + (creatureSkill018 ? "−" : "+")))
        creatureSkill018 = !creatureSkill018;
    // The button above flips the flag before this test, so the text unfolds or folds within the
    // same call.
    if (!creatureSkill018) return;
    const auto* m = StateOf(game, id);
    Text(ui, T(def.Role()) + " · " + ShownSkillName(def), ui.styles.subtitle);
    Text(ui, T(def.SpecialText(m ? m->abilityMastery : 0)), ui.styles.small);
    Text(ui, T(def.description), ui.styles.small);
    const auto& team = game.S->team;
    // The line needs both membership of the current team and a bonus above zero; a creature
    // outside the team would otherwise be shown figures that don't apply to it.
    if (team && std::find(team->begin(), team->end(), id) != team->end() && game.TeamElementBonus() > 0)
        Text(ui,
             Locale020::F("In formation: {0} HP · {1} ATK (+{2}% element bonus)", game.TeamHealth(id),
                          game.TeamAttack(id), game.TeamElementBonus()),
             ui.styles.small);
}

void CreatureDetailScreen018::CreatureShardPanel018(int id, float w) {
    const int needed = ShardsNeeded018(id);
    // Zero means there is nothing to capture with shards. Leaving here also keeps the bar's
    // division below from dividing by zero.
    if (needed == 0) return;
    const auto* pacts = Pacts(ui);
    const auto* m = StateOf(*Game(ui), id);
    const Rect r = Row(w, 199);
    const float x = r.x, y = r.y;
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({x + 15, y + 11, w - 30, 35}, "Creature Shards", 24);
    Label(ui, {x + 17, y + 51, w - 34, 30}, ShardText018(ui, id), 21, TextAlign::MiddleCenter);
    const int held = pacts ? pacts->Shards(id) : 0;
    ui.kit.Bar({x + 22, y + 91, w - 44, 11}, static_cast<float>(held) / static_cast<float>(needed), TalloryUI::gold);
    // A running request takes precedence over ownership in the label. Whether the button can be
    // pressed is decided apart from it, by CanCapture018.
    const char* label = pacts && pacts->ActionBusy() ? "Synchronizing…"
                        : m && m->owned              ? "Capture · 1 Spare Duplicate"
                                                     : "Capture Creature";
    if (ui.kit.GoldAction018({x + 19, y + 121, w - 38, 51}, label, {}, CanCapture018(ui, id)))
        CaptureShards018(ui, capture_, id);
    gui::Gap(8);
    if (pacts && !pacts->Status.empty()) ui.kit.KeeperNote018(pacts->Status);
}

void CreatureDetailScreen018::MasteryCards019(int id, float w) {
    const auto* m = StateOf(*Game(ui), id);
    // Talents exist for owned creatures of the two upper rarities, indexes 3 and 4 of the rarity
    // table.
    if (!m || !m->owned || MonsterCatalog::Definition(id).rarity < 3) return;
    Text(ui, T("SPECIAL TALENTS"), ui.styles.subtitle);
    const std::array<int, 3> levels{m->healthMastery, m->defenseMastery, m->abilityMastery};
    for (int card = 0; card < 3; ++card) TalentCard(id, card, levels[static_cast<std::size_t>(card)], w);
}

void CreatureDetailScreen018::TalentCard(int id, int card, int n, float w) {
    const auto& game = *Game(ui);
    auto* event = Halloween019(ui);
    // Talent levels run to 10. At the top the row shrinks from 290 to 119, because the cost tiles
    // and the button are left out by the early return further down.
    const bool maxed = n > 9;
    const Rect r = Row(w, maxed ? 119 : 290);
    const float x = r.x, y = r.y;
    ui.kit.ServicePanel018({x, y, w, r.height - 9});
    // The journal's atlas holds the first two talents' icons; the special skill shows the creature's element.
    if (card < 2) ui.kit.JournalIcon018({x + 14, y + 15, 39, 41}, card);
    else ui.kit.ElementIcon018({x + 14, y + 16, 39, 39}, core::CreatureElements::Of(id));
    const auto& def = MonsterCatalog::Definition(id);
    const std::string name = card == 0   ? T("Vitality · Health")
                             : card == 1 ? T("Resilience · Defense")
                                         : ShownSkillName(def);
    ui.kit.Heading018({x + 64, y + 15, w - 79, 34}, name + "  " + std::to_string(n) + "/10", 20);
    std::string effect;
    // Wrenna's special talent counts whole stunned enemies, so it can't use the percentage text of
    // the other branch.
    if (card == 2 && id == MonsterCatalog::WrennaId) {
        effect = Locale020::F("{0} enemies stunned", core::MonsterDef::StunTargets(n));
        if (!maxed) effect += " · " + Locale020::F("Next {0}", core::MonsterDef::StunTargets(n + 1));
    } else {
        // The special talent gains 2.5% a level, the others 2%. At level 3 a special reads "+7.5%
        // → +10%" and a health talent "+6% → +8%".
        const float e = card == 2 ? 2.5f : 2.0f;
        effect = "+" + OneDecimal(e * static_cast<float>(n)) + "%" +
                 (maxed ? " · " + T("Maximum") : " → +" + OneDecimal(e * static_cast<float>(n + 1)) + "%");
    }
    Label(ui, {x + 17, y + 54, w - 34, 42}, effect, 16);
    if (maxed) return;
    // The price depends on the level already reached: going from 3 to 4 takes 35000 of each of
    // five resources and 13 charms.
    const int resources = 20000 + 5000 * n, charms = n + 10;
    const float t = (w - 30) / 3 - 3;
    for (int j = 0; j < 6; ++j) {
        const base::GridCell at = base::CellOf(j, 3);
        const Rect tile{x + 15 + (w - 30) * at.column / 3, y + 100 + 57.0f * at.row, t, 51};
        ui.kit.Tile018(tile);
        // The first five tiles are wallet slots 0 to 4 with matching icons; the sixth is the
        // charms, which use icon 6 and wallet slot 6. Slot 5 is not part of the price, so the tile
        // number can't serve as the wallet index there.
        ui.kit.Icon({tile.x + 4, tile.y + 7, 28, 32}, j == 5 ? 6 : j);
        Label(ui, {tile.x + 36, tile.y + 4, t - 39, 43}, N0(j == 5 ? charms : resources), 15);
    }
    const auto& wallet = game.S->wallet;
    // The size test covers the loop below too: it reads slots 0 to 4 only while affordable still
    // holds, which requires at least seven entries.
    bool affordable = wallet.size() > 6 && wallet[6] >= charms;
    for (std::size_t slot = 0; slot <= 4 && affordable; ++slot) affordable = wallet[slot] >= resources;
    // Without an event client the button counts as busy and is disabled, yet keeps its upgrade
    // label, because the synchronizing text also requires the client.
    const bool busy = !event || event->ActionBusy();
    const std::string label = busy && event ? T("Synchronizing…")
                                            : Locale020::F("Upgrade · {0} / 10", n + 1);
    // The button comes first in the condition so that it is drawn even when event is null. The
    // request names the target level n + 1; neither wallet nor level is changed here.
    if (ui.kit.GoldAction018({x + 16, y + 222, w - 32, 44}, label, {},
                             affordable && !busy && ui.app && ui.app->LoggedIn()) &&
        event)
        event->Act(std::string(online::HalloweenClient019::kUpgradePath), id,
                   kTalentSlots[static_cast<std::size_t>(card)], n + 1);
}

void CreatureDetailScreen018::Undiscovered(int id) {
    Text(ui, T("UNDISCOVERED"), ui.styles.subtitle);
    // The buttons are drawn by being tested, so each appears only if its branch is reached. The
    // beta gift gets text and no button, as it has no page to lead to.
    if (id == MonsterCatalog::WrennaId) {
        if (ui.kit.Btn("Earn Wrenna · Halloween event")) ui.nav.Open("Halloween");
    } else if (id == MonsterCatalog::UltraId) {
        Text(ui, T("Exclusive gift for the first 100 beta accounts. This creature cannot be summoned."), ui.styles.body);
    } else if (ui.kit.Btn("Find at the Moon Summoner")) {
        ui.nav.Open("Summoner");
    }
}

void CreatureDetailScreen018::Training(int id, float w) {
    auto& game = *Game(ui);
    const auto* m = StateOf(game, id);
    const auto cost = game.MonsterTrainingCost(id);
    // At level 500 no further cost applies, so the cost block takes no height and everything below
    // moves up. With a cost 60 high the row is 266 and the button sits at y + 154.
    const float ch = m->level >= 500 ? 0 : CreatureCostHeight018(cost);
    const Rect r = Row(w, ch + 206);
    const float px = r.x + 18, pw = w - 36, y = r.y;
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({px, y + 17, pw, 33}, "Training", 23);
    Label(ui, {px, y + 51, pw, 34}, T("Use resources to increase your creature's level."), 14);
    if (ch > 0) CreatureCost018(ui, {px, y + 89, pw, ch}, cost);
    const int cap = game.MonsterTrainingCap();
    const Rect button{px, y + ch + 94, pw, 50};
    // This must come before the test against the cap: a creature at 500 also meets a cap of 500 or
    // less and would be offered a pointless Manor upgrade.
    if (m->level >= 500) {
        ui.kit.GoldAction018(button, "Maximum level", {}, false);
    } else if (m->level >= cap) {
        if (ui.kit.GoldAction018(button, "Upgrade Tallory Manor")) ui.OpenBuilding(core::Building::Manor);
    } else if (ui.kit.GoldAction018(button, "Train · Level " + std::to_string(m->level + 1), {}, game.CanPay(cost))) {
        game.TrainMonster(id);
    }
    // The Manor is the first building; an empty list reads as level 1.
    const int manor = game.S->buildings.empty() ? 1 : game.S->buildings[0].level;
    Label(ui, {px, y + ch + 150, pw, 31}, Locale020::F("Manor {0} · Creature limit {1} / {2}", manor, cap, 500), 14,
          TextAlign::MiddleCenter);
}

void CreatureDetailScreen018::Evolution(int id, float w) {
    auto& game = *Game(ui);
    const auto* m = StateOf(game, id);
    const auto cost = game.EvolutionCost(id);
    const float eh = CreatureCostHeight018(cost);
    const Rect r = Row(w, m->evolution < 5 ? eh + 263 : 235);
    // Waits for the repaint pass, when the row has its final place, then scrolls the section to
    // the top of the view. Clearing the flag at once lets the player scroll away afterwards.
    if (creatureFocusEvolution018 && gui::IsRepaint()) {
        ui.nav.scroll.y = std::max(0.0f, r.y);
        creatureFocusEvolution018 = false;
    }
    const float px = r.x + 18, pw = w - 36, y = r.y;
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({px, y + 17, pw, 33}, "Evolution", 23);
    EvolutionStars(ui, {px, y + 55, pw, 29}, m->evolution, true);
    const bool ultra = id == MonsterCatalog::UltraId;
    if (m->evolution >= 5) {
        Label(ui, {px, y + 93, pw, 30}, T(ultra ? "Fully evolved beta gift" : "Maximum evolution"), 20);
        auto style = ui.kit.Label018(14, TextAlign::UpperLeft);
        style.wrap = true;
        ui.kit.Label({px, y + 128, pw, 65},
                     T(ultra ? "All five stars unlocked. No duplicates required. Keep training to increase its level."
                             : "All five stars unlocked. Your spare duplicates remain in your collection."),
                     style);
        if (ultra)
            Label(ui, {px, y + 192, pw, 23}, Locale020::F("Beta Keeper #{0} / 100", game.S->betaPlace), 13,
                  TextAlign::MiddleCenter);
        return;
    }
    auto wrapped = ui.kit.Label018(14, TextAlign::UpperLeft);
    wrapped.wrap = true;
    // Wrenna evolves through event offers, not duplicates, so this branch returns before the
    // duplicate count and the Evolve button.
    if (id == MonsterCatalog::WrennaId) {
        auto text = ui.kit.Label018(16, TextAlign::UpperLeft);
        text.wrap = true;
        ui.kit.Label({px, y + 91, pw, 92},
                     T("Wrenna evolves through ordered Halloween offers after you own her. Offers expire November 3, "
                       "Central Time."),
                     text);
        if (ui.kit.GoldAction018({px, y + 194, pw, 49}, "View Wrenna’s evolution offers")) ui.nav.Open("Halloween");
        return;
    }
    // The copies are spares beyond the active creature: with 2 held and 3 needed, Evolve stays
    // disabled whatever the resources.
    const int needed = game.EvolutionCopies(id);
    Label(ui, {px, y + 89, pw, 31}, Locale020::F("Spare duplicates  {0} / {1}", m->copies, needed), 20);
    ui.kit.Label({px, y + 123, pw, 49},
                 Locale020::F("1 active creature + {0} spare. Evolution uses spares only and adds 30% stats.",
                              m->copies),
                 wrapped);
    CreatureCost018(ui, {px, y + 180, pw, eh}, cost);
    if (ui.kit.GoldAction018({px, y + eh + 186, pw, 49}, "Evolve", {}, m->copies >= needed && game.CanPay(cost)))
        game.EvolveMonster(id);
}

void CreatureDetailScreen018::Footer(int id, float c, float cw) {
    const float H = ui.layout.H;
    const auto* m = StateOf(*Game(ui), id);
    ui.kit.FrameBand018({c + 4, H - 86, cw - 8, 81});
    if (ui.kit.Action018({c + 17, H - 69, 102, 48}, "Back")) ui.nav.Back();
    // A creature that isn't owned can't join a squad, so the button is disabled both for a missing
    // state and for one not marked as owned.
    if (ui.kit.Action018({c + cw - 215, H - 69, 196, 48}, "Arrange Squad", {}, m && m->owned)) ui.nav.Open("Formation");
}

}  // namespace ui::creatures
