// Squad lodges: which creatures sit in which of the five lodges, the selected squad and the activity choices.

#include "core/GameService.h"
#include "core/MonsterCatalog.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace core {

// Manages which creatures sit in up to five lodges, each a team of five slots where -1 marks an
// empty one, and which lodge is selected. A creature may join a lodge only while no other lodge
// holds it, which CanAssignFormation checks through FormationOwner. S->team is a copy of the
// selected lodge's team, so a change to that lodge has to be written to both. The activity and
// harvest choices live in the service rather than in the state and fall back to the selected
// lodge.
const CreatureFormation* GameService::Lodge(int lodge) const {
    if (!S->formations || lodge < 0 || lodge >= static_cast<int>(S->formations->size())) return nullptr;
    return &(*S->formations)[static_cast<std::size_t>(lodge)];
}

int GameService::FormationTotal() const { return std::max(3, std::min(5, EntitledTeams)); }

// Lodges 0 to 2 are buildings 10 to 12, lodges 3 and 4 are 19 and 20. BuildingFormation must stay
// the exact reverse.
int GameService::FormationBuilding(int lodge) { return lodge <= 2 ? 10 + lodge : 16 + lodge; }

int GameService::BuildingFormation(int building) {
    if (building >= Building::FormationLodge && building <= Building::FormationLodge3) return building - 10;
    if (building == Building::FormationLodge4 || building == Building::FormationLodge5) return building - 16;
    return -1;
}

// Searching for -1 would match an empty slot, so a negative id has to be ruled out first, as
// CanAssignFormation does.
int GameService::FormationOwner(int creature) const {
    if (!S->formations) return -1;
    for (int lodge = 0; lodge < static_cast<int>(S->formations->size()); ++lodge) {
        const auto& team = (*S->formations)[static_cast<std::size_t>(lodge)].team;
        if (std::find(team.begin(), team.end(), creature) != team.end()) return lodge;
    }
    return -1;
}

namespace {

bool LodgeBuilt(const GameState& s, int lodge) {
    // The first three lodges count as usable even at level 0.
    if (lodge < 3) return true;
    const int building = GameService::FormationBuilding(lodge);
    return building < static_cast<int>(s.buildings.size()) &&
           s.buildings[static_cast<std::size_t>(building)].level >= 1;
}

}  // namespace

bool GameService::FormationComplete(int lodge) const {
    const auto* f = Lodge(lodge);
    if (!f || lodge >= FormationTotal() || !LodgeBuilt(*S, lodge) || f->team.size() != 5) return false;
    return std::all_of(f->team.begin(), f->team.end(), [](int id) { return id >= 0; });
}

bool GameService::CanAssignFormation(int lodge, int creature) const {
    const auto* f = Lodge(lodge);
    if (!f || lodge >= FormationTotal() || creature < 0 || !LodgeBuilt(*S, lodge)) return false;
    const auto* m = MonsterAt(creature);
    if (!m || !m->owned) return false;
    const int owner = FormationOwner(creature);
    return owner < 0 || owner == lodge;
}

bool GameService::AssignFormationCreature(int lodge, int creature, int slot) {
    if (Authority020) {
        auto action = Action("assignFormation", lodge);
        action.slot = slot;
        action.creature = creature;
        return Send(action);
    }
    // CanAssignFormation stands before the Lodge access in this chain because it rules out a null
    // lodge.
    if (slot < 0 || slot > 4 || !CanAssignFormation(lodge, creature) || Lodge(lodge)->team.size() != 5)
        return Reject("This creature belongs to another lodge. Release it there first.");
    const StatePtr state = S;
    auto& team = (*state->formations)[static_cast<std::size_t>(lodge)].team;
    const auto at = std::find(team.begin(), team.end(), creature);
    // A creature already in this team trades places: putting 9 into slot 0 of 4, 7, 9, -1, 2 gives
    // 9, 7, 4, -1, 2. A newcomer replaces the occupant, who is then free for another lodge.
    if (at != team.end()) *at = team[static_cast<std::size_t>(slot)];
    team[static_cast<std::size_t>(slot)] = creature;
    if (lodge == state->selectedFormation) state->team = team;
    Touch("Lodge " + std::to_string(lodge + 1) + " formation updated.");
    return true;
}

bool GameService::ReleaseFormationSlot(int lodge, int slot) {
    if (Authority020) {
        auto action = Action("releaseFormation", lodge);
        action.slot = slot;
        return Send(action);
    }
    const auto* f = Lodge(lodge);
    if (lodge < 0 || slot < 0 || slot > 4 || lodge >= FormationTotal() || !f || f->team.size() != 5) return false;
    // The selected squad must stay complete because S->team mirrors it; holes are accepted in the
    // other lodges.
    if (lodge == S->selectedFormation)
        return Reject("Replace this creature, or select another complete squad before releasing it.");
    (*S->formations)[static_cast<std::size_t>(lodge)].team[static_cast<std::size_t>(slot)] = -1;
    Touch("Creature released from this lodge.");
    return true;
}

void GameService::SelectFormation(int lodge) {
    if (Authority020) {
        Send(Action("selectFormation", lodge));
        return;
    }
    // Choosing the current lodge again raises neither a message nor a change event.
    if (lodge == S->selectedFormation) return;
    if (!FormationComplete(lodge)) {
        Message("Assign five creatures to this lodge before sending its squad.");
        return;
    }
    S->selectedFormation = lodge;
    S->team = Lodge(lodge)->team;
    Touch("Lodge " + std::to_string(lodge + 1) + " squad selected.");
}

int GameService::ActivityFormation() const {
    // A negative choice, or one above the present entitlement, gives way to the selected lodge.
    return activityFormation >= 0 && activityFormation < FormationTotal() ? activityFormation : S->selectedFormation;
}

int GameService::HarvestFormation() const {
    return harvestFormation >= 0 && harvestFormation < FormationTotal() ? harvestFormation : S->selectedFormation;
}

bool GameService::SelectActivityFormation(int lodge) {
    if (!FormationComplete(lodge)) return Reject("Arrange five creatures in this lodge first.");
    // No Touch here, because the choice is not part of the state.
    activityFormation = lodge;
    return true;
}

bool GameService::SelectHarvestFormation(int lodge) {
    if (!FormationComplete(lodge)) return Reject("Arrange five creatures in this lodge first.");
    harvestFormation = lodge;
    return true;
}

std::vector<int>& GameService::ActivityTeam() {
    // Shared fallback for a missing lodge. The caller gets a writable reference, so it is emptied
    // on each use to drop what an earlier caller may have put in.
    static std::vector<int> none;
    const int lodge = ActivityFormation();
    if (!S->formations || lodge < 0 || lodge >= static_cast<int>(S->formations->size())) {
        none.clear();
        return none;
    }
    return (*S->formations)[static_cast<std::size_t>(lodge)].team;
}

int GameService::FormationPower(int lodge) const {
    const auto* f = Lodge(lodge);
    if (!f) return 0;
    // Uses the element bonus of this lodge's own team, where TeamCreaturePower uses that of the
    // selected squad.
    const int bonus = CreatureElements::Bonus(f->team);
    long long power = 0;
    for (const int id : f->team) {
        if (id < 0 || id >= MonsterCatalog::Count()) continue;
        const auto& def = MonsterCatalog::Definition(id);
        const int a = BoostedStat(MonsterStat(id, def.attack), bonus, Research.attack);
        const int h = BoostedStat(MonsterHealth(id), bonus, Research.health);
        const long long whole = 10LL * a + 8LL * MonsterDefense(id);
        // Rounded per creature before summing, so for the selected squad the total agrees with
        // adding up TeamCreaturePower.
        power += base::RoundToInt(static_cast<double>(static_cast<float>(whole) + 0.5f * static_cast<float>(h)));
    }
    return static_cast<int>(std::min<long long>(power, 2147483647));
}

int GameService::ActivityPower() const { return FormationPower(ActivityFormation()); }

bool GameService::TeamSlot(int id, int slot) {
    if (id < 0 || id >= MonsterCatalog::Count() || slot < 0 || slot > 4) return false;
    const auto* m = MonsterAt(id);
    if (!m || !m->owned) return false;
    // Goes through the lodge so that its team and S->team change together.
    return AssignFormationCreature(S->selectedFormation, id, slot);
}

}  // namespace core
