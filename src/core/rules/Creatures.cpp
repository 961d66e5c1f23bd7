// Creature stats and power, training, evolution and the upgrade marker of the creature screens.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"

#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {
namespace {

// Computes creature stats and prices from a catalogue definition plus the saved level, evolution
// and masteries, and performs the upgrades. A stat runs through Grown, health and defense also
// through Mastered, and squad attack and health through BoostedStat; each stage rounds to a whole
// number, so reordering the stages shifts results. Training and evolution check the limits first,
// pay next and change the creature last. CanImproveMonster repeats those checks without paying and
// feeds the upgrade marker, which stays off for a creature state that was already acknowledged.
int RoundStat(float value) { return base::RoundToInt(static_cast<double>(value)); }

// A stat from its catalogue base, grown by the creature's level and evolution.
int Grown(const MonsterState& m, int base) {
    // Each level above 1 adds 12% of the base, and evolution multiplies the result: base 100 at
    // level 11 is 220, and with evolution 2 it is 220 * 1.6 = 352.
    const float grown = (1.0f + 0.12f * static_cast<float>(m.level - 1)) * static_cast<float>(base);
    return RoundStat((1.0f + 0.3f * static_cast<float>(m.evolution)) * grown);
}

int Mastered(int mastery, int stat) {
    // Adds 2% per mastery point to an already rounded stat: 352 with 5 points is 387.2, so 387.
    return RoundStat((1.0f + 0.02f * static_cast<float>(mastery)) * static_cast<float>(stat));
}

int Health(const MonsterState& m, const MonsterDef& def) { return Mastered(m.healthMastery, Grown(m, def.health)); }

int Defense(const MonsterState& m, const MonsterDef& def) { return Mastered(m.defenseMastery, Grown(m, def.defense)); }

int Power(const MonsterState& m, const MonsterDef& def) {
    // Summed in long long since ten times a large attack can pass the int range. Attack 20,
    // defense 10 and health 100 give 200 + 80 + 50 = 330. TeamCreaturePower and FormationPower use
    // the same weights and must follow a change here.
    const long long whole = 10LL * Grown(m, def.attack) + 8LL * Defense(m, def);
    return RoundStat(static_cast<float>(whole) + 0.5f * static_cast<float>(Health(m, def)));
}

// The creature's own state; a fresh one for a creature the save does not list.
const MonsterState& StateOr(const MonsterState* m) {
    static const MonsterState fresh;
    return m ? *m : fresh;
}

}  // namespace

// Null for an id outside the saved list. The pointer leads into that list, so it must not be kept
// across a resize or a change of state.
const MonsterState* GameService::MonsterAt(int id) const {
    if (!S->monsters || id < 0 || id >= static_cast<int>(S->monsters->size())) return nullptr;
    return &(*S->monsters)[static_cast<std::size_t>(id)];
}

MonsterState* GameService::MonsterAt(int id) {
    if (!S->monsters || id < 0 || id >= static_cast<int>(S->monsters->size())) return nullptr;
    return &(*S->monsters)[static_cast<std::size_t>(id)];
}

int GameService::MonsterStat(int id, int base) const { return Grown(StateOr(MonsterAt(id)), base); }

int GameService::MonsterHealth(int id) const {
    return MonsterCatalog::Known(id) ? Health(StateOr(MonsterAt(id)), MonsterCatalog::Definition(id)) : 0;
}

int GameService::MonsterDefense(int id) const {
    return MonsterCatalog::Known(id) ? Defense(StateOr(MonsterAt(id)), MonsterCatalog::Definition(id)) : 0;
}

int GameService::MonsterPower(int id) const {
    return MonsterCatalog::Known(id) ? Power(StateOr(MonsterAt(id)), MonsterCatalog::Definition(id)) : 0;
}

int GameService::CreatureCollectionPower() const {
    if (!S->monsters) return 0;
    // The catalogue is read once here: the HUD shows this sum every frame, and each creature asked of the
    // catalogue alone takes its locks several times.
    const auto definitions = MonsterCatalog::Shared();
    const auto& monsters = *S->monsters;
    // The save and the catalogue can differ in length; the shorter one bounds both indexes.
    const std::size_t count = std::min(monsters.size(), definitions->size());
    long long power = 0;
    for (std::size_t id = 0; id < count; ++id)
        if (monsters[id].owned) power += Power(monsters[id], (*definitions)[id]);
    return static_cast<int>(std::clamp<long long>(power, 0, std::numeric_limits<int>::max()));
}

// The bonus comes from the selected squad, and TeamAttack and TeamHealth apply it to whichever id
// they are asked about, member or not.
int GameService::TeamElementBonus() const { return S->team ? CreatureElements::Bonus(*S->team) : 0; }

int GameService::BoostedStat(int stat, int bonus, float research) const {
    // Element bonus first, then research on the whole number: 103 after the boost with 10%
    // research is 113.3, so 113.
    const int boosted = CreatureElements::Boost(stat, bonus);
    const float value = std::floor((1.0f + research / 100.0f) * static_cast<float>(boosted) + 0.5f);
    return base::RoundToInt(static_cast<double>(value));
}

int GameService::TeamAttack(int id) const {
    if (!MonsterCatalog::Known(id)) return 0;
    return BoostedStat(MonsterStat(id, MonsterCatalog::Definition(id).attack), TeamElementBonus(), Research.attack);
}

int GameService::TeamHealth(int id) const {
    if (!MonsterCatalog::Known(id)) return 0;
    return BoostedStat(MonsterHealth(id), TeamElementBonus(), Research.health);
}

float GameService::SpecialPotency(int id) const {
    const auto* m = MonsterAt(id);
    return 1.0f + 0.025f * static_cast<float>(m ? m->abilityMastery : 0);
}

int GameService::TeamCreaturePower(int id) const {
    if (!MonsterCatalog::Known(id)) return 0;
    const long long whole = 10LL * TeamAttack(id) + 8LL * MonsterDefense(id);
    return RoundStat(static_cast<float>(whole) + 0.5f * static_cast<float>(TeamHealth(id)));
}

// Five levels per Manor level: Manor 7 allows level 35. Without a Manor the cap is 0 and
// TrainMonster refuses.
int GameService::MonsterTrainingCap() const { return std::min(CreatureLevelCap, 5 * ManorLevel()); }

Cost GameService::MonsterTrainingCost(int id) const {
    const auto* m = MonsterAt(id);
    // The price follows the current level, before the gain: level 10 costs 150 coins, 80 food and
    // 20 essence before the factor. A creature missing from the save is priced as level 1.
    const int level = m ? std::clamp(m->level, 0, CreatureLevelCap) : 1;
    const float factor = ContentCatalog::Current().trainingCostMultiplier * (1.0f - Research.creatureCost / 100.0f);
    return ScaledCost({15 * level, 0, 0, 8 * level, 2 * level, 0}, factor);
}

Cost GameService::EvolutionCost(int id) const {
    const auto* m = MonsterAt(id);
    // The step being bought: 1 for an unevolved creature (150 coins, 25 essence), 5 for the last
    // one EvolveMonster allows (750 and 125).
    const int step = (m ? std::clamp(m->evolution, 0, 5) : 0) + 1;
    return {150 * step, 0, 0, 0, 25 * step, 0};
}

int GameService::EvolutionCopies(int id) const {
    const auto* m = MonsterAt(id);
    // Two copies for the first evolution and one more each time, up to 6 for the fifth.
    return (m ? m->evolution : 0) + 2;
}

bool GameService::TrainMonster(int id) {
    if (Authority020) return Send(Action("trainCreature", id));
    if (id < 0 || id >= MonsterCatalog::Count()) return false;
    const StatePtr state = S;
    auto* m = MonsterAt(id);
    if (!m || !m->owned) return false;
    const int cap = MonsterTrainingCap();
    if (m->level >= cap) {
        if (m->level >= CreatureLevelCap) return Reject("Maximum creature level 500 reached.");
        // Names the first Manor level whose cap lies above the current level: at level 10, 10 / 5
        // + 1 gives Manor 3, which allows 15.
        return Reject("Upgrade Tallory Manor to level " + std::to_string(m->level / 5 + 1) + " to train above level " +
                      std::to_string(cap) + ".");
    }
    if (!Pay(MonsterTrainingCost(id))) return false;
    m->level += 1;
    RecordObjective("train", 1);
    Touch(MonsterCatalog::Definition(id).name + " reached level " + std::to_string(m->level));
    return true;
}

bool GameService::EvolveMonster(int id) {
    if (Authority020) return Send(Action("evolveCreature", id));
    if (id == MonsterCatalog::WrennaId)
        return Reject("Wrenna evolves only through her ordered Halloween offers before November 3.");
    if (id < 0 || id >= MonsterCatalog::Count()) return false;
    const StatePtr state = S;
    auto* m = MonsterAt(id);
    if (!m || !m->owned) return false;
    if (m->evolution > 4) return Reject("Maximum evolution reached.");
    // Taken before the evolution rises; asked again afterwards, it would give one copy more.
    const int n = EvolutionCopies(id);
    if (m->copies < n) return Reject("Requires " + std::to_string(n) + " duplicate pacts.");
    if (!Pay(EvolutionCost(id))) return false;
    m->evolution += 1;
    m->copies -= n;
    Touch(MonsterCatalog::Definition(id).name + " evolved! All stats +30% of base level stats.");
    return true;
}

bool GameService::CanImproveMonster(int id) const {
    const auto* m = MonsterAt(id);
    if (!m || !m->owned || id >= MonsterCatalog::Count()) return false;
    if (m->level < MonsterTrainingCap() && CanPay(MonsterTrainingCost(id))) return true;
    return id != MonsterCatalog::WrennaId && m->evolution <= 4 && m->copies >= EvolutionCopies(id) &&
           CanPay(EvolutionCost(id));
}

std::string GameService::UpgradeSignature(int id) const {
    const MonsterState fresh;
    const auto* found = MonsterAt(id);
    const auto& m = found ? *found : fresh;
    // Creature 7 at level 12 and evolution 1 gives 7:12:1. Training or evolving changes the text,
    // so an acknowledged marker can light up again.
    return std::to_string(id) + ":" + std::to_string(m.level) + ":" + std::to_string(m.evolution);
}

bool GameService::HasUnseenCreatureUpgradeFor(int id) const {
    if (!CanImproveMonster(id)) return false;
    const auto& seen = S->upgradeAcknowledged;
    return std::find(seen.begin(), seen.end(), UpgradeSignature(id)) == seen.end();
}

bool GameService::HasUnseenCreatureUpgrade() const {
    const int count = S->monsters ? static_cast<int>(S->monsters->size()) : 0;
    for (int id = 0; id < count; ++id)
        if (HasUnseenCreatureUpgradeFor(id)) return true;
    return false;
}

void GameService::AcknowledgeCreatureUpgrades() {
    const StatePtr state = S;
    auto& seen = state->upgradeAcknowledged;
    const int count = state->monsters ? static_cast<int>(state->monsters->size()) : 0;
    std::vector<std::string> current;
    current.reserve(static_cast<std::size_t>(count));
    for (int id = 0; id < count; ++id) current.push_back(UpgradeSignature(id));
    // Drops the texts of earlier levels so that the saved list does not grow with every upgrade.
    std::erase_if(seen,
                  [&](const std::string& s) { return std::find(current.begin(), current.end(), s) == current.end(); });
    // Adds what can be improved now. A creature that is too expensive at this moment is left out
    // and will raise the marker once it is affordable.
    for (int id = 0; id < count; ++id)
        if (CanImproveMonster(id) &&
            std::find(seen.begin(), seen.end(), current[static_cast<std::size_t>(id)]) == seen.end())
            seen.push_back(current[static_cast<std::size_t>(id)]);
    Touch("");
}

}  // namespace core
