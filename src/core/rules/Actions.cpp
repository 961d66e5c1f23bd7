// The server's side of the authority hook: a settlement action record run as the command that built it.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"

#include "base/Json.h"

#include <charconv>
#include <vector>

namespace core {
namespace {

// The zone and slot of a world enemy id "<zone>-enemy-<slot>", or -1 and -1.
std::pair<int, int> EnemyAt(const std::string& id) {
    const auto dash = id.find("-enemy-");
    if (dash == std::string::npos || id.size() != dash + 8) return {-1, -1};
    int zone = -1;
    const auto [end, error] = std::from_chars(id.data(), id.data() + dash, zone);
    if (error != std::errc() || end != id.data() + dash || id[0] == '-') return {-1, -1};
    const char slot = id.back();
    if (slot < '0' || slot > '3') return {-1, -1};
    return {zone, slot - '0'};
}

// Gathers from a deposit "<zone>-node-<site>" of the current zone. Its resource follows from its site, as the world
// lays the sites out.
bool GatherAt(GameService& g, const std::string& target) {
    const auto dash = target.find("-node-");
    const int site = dash != std::string::npos && target.size() == dash + 7 ? target.back() - '0' : -1;
    const auto& areas = ContentCatalog::Current().areas;
    const int zone = g.S->zone;
    const int tmpl =
        zone >= 0 && zone < static_cast<int>(areas.size()) ? areas[static_cast<std::size_t>(zone)].template_ : 0;
    const int resource = tmpl == 2 && site % 2 == 0 ? 4 : site % 3 + 1;
    return site >= 0 && site < 8 && target.rfind(std::to_string(zone) + "-node-", 0) == 0 && g.Gather(target, resource);
}

// Fights the world enemy the action names, when it is present, and hands the fight's record to the outcome. At
// home two shades wait while the tutorial runs; elsewhere four foes, the fourth of a chapel the boss.
bool BattleAt(GameService& g, const TalloryAction020& a, ActionOutcome& outcome) {
    const auto [zone, slot] = EnemyAt(a.target);
    const auto& areas = ContentCatalog::Current().areas;
    const bool here = zone == g.S->zone && zone >= 0 && zone < static_cast<int>(areas.size());
    const bool present = here && (zone == 0 ? slot < 2 && g.S->quest <= 8 : true);
    if (!present || !g.Available(a.target)) {
        outcome.message = "This foe is not here to fight.";
        return false;
    }
    const bool boss = zone != 0 && slot == 3 && areas[static_cast<std::size_t>(zone)].template_ == 2;
    auto battle = LocalBattle::World(g, slot, boss);
    const bool won = battle.sim.Run() == CombatOutcome::Won;
    auto record = battle.sim.Record();
    record.nonce = a.nonce;
    record.opponent = "Shadows on the trail";
    const bool ok = !won || g.Kill(a.target, boss);
    if (won && ok) record.serverRewards = battle.rewards.Rows();
    outcome.battle = std::move(record);
    return ok;
}

}  // namespace

ActionOutcome GameService::Run(const TalloryAction020& a) {
    ActionOutcome outcome;
    if (Authority020) {
        outcome.message = "The settlement is owned elsewhere.";
        return outcome;
    }
    const int listener = Message.Add([&](const std::string& text) { outcome.message = text; });
    const auto& k = a.kind;
    const Point3 point{a.x, 0, a.z};
    // The decoration an action names by position and content; a stale one is none.
    const auto namedItem = [&]() -> GardenPtr {
        if (a.index < 0 || a.index >= static_cast<int>(S->garden.size())) return nullptr;
        const auto& item = S->garden[static_cast<std::size_t>(a.index)];
        return item && base::ToJson(*item) == a.target ? item : nullptr;
    };
    bool ok = false;
    if (k == "build") ok = Build(a.index);
    else if (k == "recruit") ok = Recruit(a.index, S->zone);
    else if (k == "role") ok = Role(a.index, a.value);
    else if (k == "trainResident") ok = Train(a.index);
    else if (k == "collect") ok = Collect(a.index);
    else if (k == "heal") ok = Heal(a.well);
    else if (k == "travel") ok = Travel(a.index);
    else if (k == "gather")
        ok = GatherAt(*this, a.target);
    else if (k == "tutorial")
        ok = TutorialActive018() ? ClaimTutorial018(a.advance) : ClaimQuest();
    else if (k == "tutorialFormation") ok = AcknowledgeTutorialFormation018();
    else if (k == "founding") ok = ClaimFounding018();
    else if (k == "home") ok = SelectHome(a.index);
    else if (k == "place") ok = Place(a.index, point);
    else if (k == "assignFormation") ok = AssignFormationCreature(a.index, a.creature, a.slot);
    else if (k == "releaseFormation") ok = ReleaseFormationSlot(a.index, a.slot);
    else if (k == "selectFormation") {
        const int before = S->selectedFormation;
        SelectFormation(a.index);
        ok = S->selectedFormation == a.index || before == a.index;
    } else if (k == "addGarden") ok = AddGarden(a.index, point);
    else if (k == "moveGarden") {
        const auto item = namedItem();
        ok = item ? MoveGarden(item, point) : Reject("Select the decoration again.");
    } else if (k == "removeGarden") ok = RemoveGarden(namedItem());
    else if (k == "gardenLayout") {
        // The player agreed to the price the layout showed; a dearer one is not taken on their behalf.
        ok = a.value >= GardenLayoutPrice(a.index) ? ApplyGardenLayout(a.index)
                                                   : Reject("The layout's price has changed. Look again.");
    } else if (k == "trainCreature") ok = TrainMonster(a.index);
    else if (k == "evolveCreature") ok = EvolveMonster(a.index);
    else if (k == "battle")
        ok = BattleAt(*this, a, outcome);
    else
        outcome.message = "This action is not known.";
    Message.Remove(listener);
    outcome.ok = ok;
    return outcome;
}

}  // namespace core
