/*
 * Answers whether a squad can be edited or sent, and draws the row of lodge buttons from those
 * answers. Nothing is stored here: the game service supplies lodges and teams, the online clients
 * supply marches and running requests, and both are looked up afresh on each call. A missing
 * service or client counts as incomplete or idle instead of failing. The chooser combines these
 * tests and sends a click either to the selection or to the squad editor.
 */
#include "ui/widgets/Lodges.h"

#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/boss/WorldBossClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <set>
#include <string>

namespace ui {

namespace gui = engine::gui;

namespace {

// Null unless the service also holds its state S, so callers that pass this one check may read S
// directly.
core::GameService* Game(const TalloryUI& ui) {
    return ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr;
}

template <class T>
const T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

}  // namespace

bool FullActivitySquad(const TalloryUI& ui) {
    auto* game = Game(ui);
    if (!game) return false;
    const std::vector<int>& team = game->ActivityTeam();
    if (team.size() != 5) return false;
    const auto& monsters = game->S->monsters;
    std::set<int> distinct;
    for (const int id : team) {
        // The id is checked before it indexes the roster: a negative id, an absent roster or an id
        // past the end makes the squad incomplete.
        if (id < 0 || !monsters || id >= static_cast<int>(monsters->size())) return false;
        if (!(*monsters)[static_cast<std::size_t>(id)].owned) return false;
        distinct.insert(id);
    }
    // Five entries alone are not enough: the team 3, 3, 7, 8, 9 leaves four distinct ids and
    // fails.
    return distinct.size() == 5;
}

bool FormationMarching(const TalloryUI& ui, int lodge) {
    const auto* raid = Client<online::RaidClient>(ui);
    return raid && raid->LodgeMarching(lodge);
}

bool FormationRequestBusy(const TalloryUI& ui) {
    const auto* commerce = Client<online::CommerceClient>(ui);
    const auto* raid = Client<online::RaidClient>(ui);
    const auto* boss = Client<online::WorldBossClient>(ui);
    const auto* legends = Client<online::LegendClient>(ui);
    const auto* frontier = Client<online::FrontierClient>(ui);
    const auto* realm = Client<online::RealmClient>(ui);
    return (commerce && commerce->FormationPreparing) || (raid && raid->ActionBusy()) || (boss && boss->Busy) || (legends && legends->ActionBusy()) ||
           (frontier && frontier->ActionBusy()) || (realm && realm->HuntPending());
}

// A running request locks every lodge, whichever one is asked about, while a march locks only its
// own.
bool FormationLocked(const TalloryUI& ui, int lodge) {
    return FormationMarching(ui, lodge) || FormationRequestBusy(ui);
}

void OpenFormation(TalloryUI& ui, int lodge) { ui.OpenFormation(lodge); }

void HuntFormationChooser018(TalloryUI& ui) {
    auto* game = Game(ui);
    if (!game) return;
    const int total = game->FormationTotal(), active = game->ActivityFormation();
    int ready = 0;
    for (int lodge = 0; lodge < total; ++lodge) ready += game->FormationComplete(lodge) && !FormationMarching(ui, lodge);
    ui.kit.Text(Locale020::F("Squads · {0} / {1} ready", std::to_string(ready), std::to_string(total)),
                ui.kit.Label018(15, engine::TextAlign::MiddleLeft));
    const engine::Rect row = gui::Reserve(0, 64, {.stretchWidth = true});
    // The buttons share the width left after the 6 pixel gaps: five lodges in 624 give (624 - 24)
    // / 5 = 120, and the third button starts at 252. Without lodges the division is skipped.
    const float bw = total > 0 ? (row.width - 6 * static_cast<float>(total - 1)) / static_cast<float>(total) : 0;
    const bool requesting = FormationRequestBusy(ui);
    for (int lodge = 0; lodge < total; ++lodge) {
        const bool marching = FormationMarching(ui, lodge), complete = game->FormationComplete(lodge);
        // Marching outranks the other states, so the active lodge does not read Selected while its
        // squad is away.
        const char* state = marching ? "Marching" : complete && lodge == active ? "Selected" : complete ? "Ready" : "Arrange";
        const std::string label = Locale020::F("Lodge {0}", std::to_string(lodge + 1)) + "\n" + Locale020::T(state);
        const engine::Rect button{row.x + (bw + 6) * static_cast<float>(lodge), row.y, bw, row.height};
        if (!ui.kit.Action018(button, label, {}, !requesting && !marching, lodge == active)) continue;
        if (game->FormationComplete(lodge)) game->SelectActivityFormation(lodge);
        else OpenFormation(ui, lodge);
    }
}

}  // namespace ui
