// The founding checklist: the journal's panel at the lesson of the ten starting buildings, with the crate of
// supplies that pays for each one and the Manor's second level.

#include "base/Format.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "core/GameTables.h"
#include "online/GameHost.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/CostGrid.h"
#include "ui/settlement/ResidentScreen018.h"
#include "world/WorldView.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// A number outside the catalogue gives an empty string, so callers may pass an objective or a row
// number unchecked.
std::string Name(int b) {
    return b >= 0 && b < core::Building::Count ? std::string(core::Catalog::Buildings[static_cast<std::size_t>(b)].name)
                                               : std::string();
}

// Null when b has no entry in the building states, which callers must test before reading. The
// pointer leads into the game's own state, so use it within the call and don't store it.
const core::BuildingState* State(const core::GameService& game, int b) {
    const auto& buildings = game.S->buildings;
    return b >= 0 && b < static_cast<int>(buildings.size()) ? &buildings[static_cast<std::size_t>(b)] : nullptr;
}

int ManorLevel(const core::GameService& game) { return game.S->buildings[core::Building::Manor].level; }

// A target above zero marks a running job; zero means none has been started. A number without a
// state counts as not under construction.
bool UnderConstruction(const core::GameService& game, int b) {
    const auto* state = State(game, b);
    return state && state->target > 0;
}

}  // namespace

// ---- words ----------------------------------------------------------------------------------------------------

std::string ResidentScreen018::FoundingHeading(const core::GameService& game) {
    const int o = game.FoundingObjective018();
    // This stage and the crate are tested in the same order as in FoundingText, so the heading and
    // the text below it describe the same stage. A change to one order has to be made in both.
    if (ManorLevel(game) > 1) return "Your Tallory is ready";
    if (game.FoundingReady018()) return "Next Building Supplies";
    if (o == core::Building::Manor) return "Upgrade your Tallory Manor";
    return "Build " + Name(o);
}

std::string ResidentScreen018::FoundingText(const core::GameService& game) {
    const int o = game.FoundingObjective018();
    if (ManorLevel(game) > 1) return "Claim the chapter reward below to unlock the realm.";
    if (game.FoundingReady018()) return "This crate funds the next building. Place it anywhere clear on your land.";
    if (!UnderConstruction(game, o)) return "Swipe to find a spot. Tap or drag to place, then confirm.";
    // State can't be null here, since UnderConstruction was true for the same number. The time
    // left is the finish moment less the game's own clock.
    return Locale020::F("Under construction\n{0}", Duration(State(game, o)->finish - game.Now));
}

std::string ResidentScreen018::FoundingButton(const core::GameService& game) {
    const int o = game.FoundingObjective018();
    // The waiting crate comes first here, unlike in the heading, because FoundingAction018 also
    // claims before it does anything else: the caption names what the press will do.
    if (game.FoundingReady018()) return "Claim Construction Supplies";
    if (UnderConstruction(game, o)) return "View Construction";
    if (ManorLevel(game) >= 2) return "Manor Level 2 Complete";
    if (o == core::Building::Manor) return "Upgrade Manor";
    return "Choose Building Location";
}

std::string ResidentScreen018::FoundingStatus(const core::GameService& game, int building) {
    const auto* state = State(game, building);
    if (!state) return {};
    // Level is tested before target, so a building at level 1 with target 2 still reads "Complete"
    // and shows no countdown.
    if (state->level > 0) return Locale020::T("Complete");
    if (state->target == 0)
        return Locale020::T(building == game.FoundingObjective018() ? "Next objective" : "Coming next");
    return Locale020::F("Building · {0}", Duration(state->finish - game.Now));
}

// ---- drawing --------------------------------------------------------------------------------------------------

void ResidentScreen018::FoundingChecklist018() {
    ObjectiveCard();
    // Asked after ObjectiveCard has handled its press, so the panel goes by the state that a claim
    // in this same pass leaves behind.
    if (ui.app->Game->FoundingReady018()) SuppliesPanel();
    gui::Gap(9);
    for (const int b : core::GameTables::FoundingBuildings018) FoundingRow(b);
    gui::Gap(7);
}

void ResidentScreen018::ObjectiveCard() {
    const auto& game = *ui.app->Game;
    // Of the 249 units the picture takes 56 to 156, the text 52 to 160 and the button 182 to 231,
    // which leaves 18 below it. A taller text area needs a taller card.
    const Rect card = gui::Reserve(100, 249, {.stretchWidth = true});
    ui.kit.ServicePanel018(card);
    ui.kit.Heading018({card.x + 12, card.y + 12, card.width - 24, 34}, FoundingHeading(game), 22,
                      TextAlign::MiddleCenter);
    ui.kit.ArtIn({card.x + 18, card.y + 56, 104, 100}, true, game.FoundingObjective018());
    auto style = ui.kit.Label018(15, TextAlign::MiddleLeft);
    style.wrap = true;
    ui.kit.Label({card.x + 134, card.y + 52, card.width - 152, 108}, Locale020::T(FoundingText(game)), style);
    // The last condition goes false at Manor level 2, the level from which FoundingText sends the
    // player to the chapter reward instead.
    if (ui.kit.GoldAction018({card.x + 18, card.y + card.height - 67, card.width - 36, 49}, FoundingButton(game), {},
                             ManorLevel(game) < 2))
        FoundingAction018();
    gui::Gap(7);
}

void ResidentScreen018::SuppliesPanel() {
    const core::Cost reward = ui.app->Game->FoundingReward018();
    // The 49 is 44 above the grid for the heading and 5 below it. A reward with four parts above
    // zero fills two rows, so the panel is 2 * 64 + 49 = 177 high.
    const Rect panel = gui::Reserve(100, CreatureCostHeight018(reward) + 49, {.stretchWidth = true});
    ui.kit.ServicePanel018(panel);
    ui.kit.Heading018({panel.x, panel.y + 6, panel.width, 34}, "Next building supplies", 20, TextAlign::MiddleCenter);
    CreatureCost018(ui, {panel.x + 12, panel.y + 44, panel.width - 24, CreatureCostHeight018(reward)}, reward);
    gui::Gap(7);
}

void ResidentScreen018::FoundingRow(int building) {
    const Rect row = gui::Reserve(100, 64, {.stretchWidth = true});
    ui.kit.Tile018(row);
    ui.kit.ArtIn({row.x + 6, row.y + 3, 58, 58}, true, building);
    ui.kit.Label({row.x + 74, row.y + 8, row.width - 84, 26}, Locale020::T(Name(building)),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    ui.kit.Label({row.x + 74, row.y + 34, row.width - 84, 22}, FoundingStatus(*ui.app->Game, building),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    gui::Gap(4);
}

void ResidentScreen018::FoundingAction018() {
    const auto game = ui.app->Game;
    if (game->FoundingReady018()) {
        // The page returns to its top only when the claim went through; a refused claim leaves the
        // scroll where it was. Either way the action ends here, so one press never both claims and
        // opens a building.
        if (game->ClaimFounding018()) ui.nav.scroll = {0, 0};
        return;
    }
    const int o = game->FoundingObjective018();
    const auto* state = State(*game, o);
    if (!state) return;
    // The Manor is upgraded from its own page and never placed, and a building that stands or is
    // being built already has its spot. Only level 0 with target 0 goes on to placement.
    if (o == core::Building::Manor || state->level > 0 || state->target > 0) {
        ui.OpenBuilding(o);
        return;
    }
    // Without a world view there is nowhere to place the building, and the press does nothing.
    if (auto* world = ui.app->Find<world::WorldView>()) world->BeginPlacement(o);
}

}  // namespace ui
