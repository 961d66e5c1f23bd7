// The local fights against world enemies and climb floors, and the rewards that a won fight pays.

#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/MonsterCatalog.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace core {
namespace {

// A world enemy is slot 0-3 of an area: "<zone>-enemy-<slot>". Other ids name no enemy, and keeping them out of
// the cooldowns holds that list within what a save may carry.
bool EnemyId(const std::string& id) {
    const auto dash = id.find("-enemy-");
    // A zone of one or two characters, checked below to be digits, means std::stoi can neither
    // throw nor overflow. "12-enemy-3" has its dash at 2 and splits into "12" and "3".
    if (dash == std::string::npos || dash == 0 || dash > 2) return false;
    const auto zone = id.substr(0, dash);
    const auto slot = id.substr(dash + 7);
    if (slot.size() != 1 || slot[0] < '0' || slot[0] > '3') return false;
    if (!std::all_of(zone.begin(), zone.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // Gives each enemy a single spelling: "03-enemy-1" would otherwise be a second id for
    // "3-enemy-1", with a cooldown of its own.
    if (zone.size() > 1 && zone[0] == '0') return false;
    return std::stoi(zone) < static_cast<int>(ContentCatalog::Current().areas.size());
}

// Each reward figure and the resource a result row names it by, in the order the result lists them.
constexpr std::pair<int, int BattleRewards::*> kRewardResources[] = {{Slot(Resource::Coins), &BattleRewards::RewardGold},
                                                                     {Slot(Resource::Stone), &BattleRewards::RewardStone},
                                                                     {Slot(Resource::Essence), &BattleRewards::RewardEssence},
                                                                     {Slot(Resource::Food), &BattleRewards::RewardFood},
                                                                     {Slot(Resource::Gems), &BattleRewards::RewardMoon},
                                                                     {Slot(Resource::Charms), &BattleRewards::RewardCharms},
                                                                     {-1, &BattleRewards::RewardXP}};

// Adds in 64 bits and stops at the largest int instead of overflowing: 2147483640 plus 10 gives
// 2147483647. There is no lower bound.
int Plus(int value, int amount) {
    return static_cast<int>(
        std::min<long long>(static_cast<long long>(value) + amount, std::numeric_limits<int>::max()));
}

}  // namespace

// Pays for a won fight against a world enemy. A false return comes before any change: the
// settlement is owned elsewhere, the id names no enemy, or the enemy is not available.
bool GameService::Kill(const std::string& id, bool boss) {
    if (Authority020 || !EnemyId(id) || !Available(id)) return false;
    // Holding this pointer keeps `s` tied to the state the call began with, even if S is replaced
    // during the calls below.
    const StatePtr state = S;
    auto& s = *state;
    Cooldown(id, boss ? 90.0 : static_cast<double>(Balance.enemyRespawn));
    s.kills = Plus(s.kills, 1);
    std::string message;
    if (boss) {
        s.bossKills = Plus(s.bossKills, 1);
        // These amounts are written out again in LocalBattle::World, whose figures the battle
        // record reports. Change both together, and the message texts with them.
        Add(Slot(Resource::Gems), 20);
        Add(Slot(Resource::Essence), 35);
        Add(Slot(Resource::Coins), 200);
        Add(Slot(Resource::Stone), 45);
        XP(120);
        message = CommerceManaged ? "Raven Warden defeated! +200 Crowns"
                                  : "Raven Warden defeated! +200 Crowns / +20 Moonstones";
    } else {
        Add(Slot(Resource::Coins), 35);
        Add(Slot(Resource::Stone), 10);
        XP(25);
        message = "Shade banished • +35 Crowns / +10 Stone";
    }
    Touch(message);
    return true;
}

// Pays only for the floor the state currently stands on. Clearing floor 10 moves climbFloor to 11,
// so a second call with 10 does nothing.
void GameService::RewardClimb(int floor) {
    const StatePtr state = S;
    auto& s = *state;
    if (Authority020 || floor != s.climbFloor || floor < 1) return;
    // Climb announces its rewards with the same formulas, so the two must change together. Floor
    // 10 pays 200 Coins, 35 Essence, 70 Food, 2 Charms and 50 XP; from floor 34 on, XP stays at
    // 120.
    Add(Slot(Resource::Coins), 15 * floor + 50);
    Add(Slot(Resource::Essence), 3 * floor + 5);
    Add(Slot(Resource::Food), 5 * floor + 20);
    if (floor % 5 == 0) Add(Slot(Resource::Charms), 2);
    s.climbFloor = std::min(s.climbFloor + 1, 100000);
    s.kills = Plus(s.kills, 1);
    XP(std::min(100, 3 * floor) + 20);
    Touch("Floor " + std::to_string(floor) + " cleared. The next challenge awaits.");
}

// ---- set-up of the local fights -----------------------------------------------------------------------------

void LocalBattle::AddSquad(CombatSim& sim, const GameService& game) {
    const auto& s = *game.S;
    if (!s.team) return;
    for (int slot = 0; slot < 5 && slot < static_cast<int>(s.team->size()); ++slot) {
        const int id = (*s.team)[static_cast<std::size_t>(slot)];
        // Empty or unknown ids are skipped without closing the gap, so later creatures keep their
        // own slot numbers.
        if (id < 0 || id >= MonsterCatalog::Count()) continue;
        const int index = sim.Add(id, false, slot, static_cast<float>(game.TeamHealth(id)),
                                  static_cast<float>(game.TeamAttack(id)), static_cast<float>(game.MonsterDefense(id)));
        // Looked up by the index that Add returned, because after a skipped slot it need not match
        // the slot number.
        auto& unit = sim.Units[static_cast<std::size_t>(index)];
        // Without a record for this id, the unit keeps the mastery, level and evolution that Add
        // gave it.
        if (s.monsters && id < static_cast<int>(s.monsters->size())) {
            const auto& m = (*s.monsters)[static_cast<std::size_t>(id)];
            unit.abilityLevel = m.abilityMastery;
            unit.level = m.level;
            unit.evolution = m.evolution;
        }
        unit.potency = game.SpecialPotency(id);
    }
    // The flag alone is not enough; AdminService must allow it as well.
    sim.PlayerInvulnerable = game.Invulnerable && AdminService::Allowed();
}

// Lists only figures above zero, in table order. An ordinary world fight gives Coins 35, Stone 10
// and XP 25, the last under resource -1.
std::vector<BattleReward018> BattleRewards::Rows() const {
    std::vector<BattleReward018> rows;
    for (const auto& [resource, figure] : kRewardResources)
        if (this->*figure > 0) rows.push_back({resource, this->*figure});
    return rows;
}

// The reverse of Rows. Rows for the same resource add up, so Coins 35 and Coins 10 give 45, and a
// resource that the table lacks is ignored.
BattleRewards BattleRewards::FromRows(const std::vector<BattleReward018>& rows) {
    BattleRewards rewards;
    for (const auto& row : rows)
        for (const auto& [resource, figure] : kRewardResources)
            if (row.resource == resource) rewards.*figure = Plus(rewards.*figure, row.amount);
    return rewards;
}

LocalBattle LocalBattle::World(const GameService& game, int index, bool boss) {
    LocalBattle battle;
    battle.boss = boss;
    battle.title = boss ? "RAVEN WARDEN" : "SHADOWS ON THE TRAIL";
    // The figures are positional: gold, essence, food, charms, stone, XP, moonstones. This differs
    // from the order of kRewardResources.
    battle.rewards = boss ? BattleRewards{200, 35, 0, 0, 45, 120, game.CommerceManaged ? 0 : 20}
                          : BattleRewards{35, 0, 0, 0, 10, 25, 0};
    AddSquad(battle.sim, game);
    const auto& areas = ContentCatalog::Current().areas;
    const int zone = game.S->zone;
    // A zone outside the list falls back to a default ContentArea instead of indexing past the
    // end.
    const ContentArea area =
        zone >= 0 && zone < static_cast<int>(areas.size()) ? areas[static_cast<std::size_t>(zone)] : ContentArea{};
    // Ordinary foes scale with the area's template: 0 gives 0.5, 1 gives 0.8 and 2 gives 1.1. The
    // boss starts from 1.35, and enemyScale then multiplies either.
    float scale = boss ? 1.35f : 0.5f + 0.3f * static_cast<float>(area.template_);
    scale *= area.enemyScale;
    for (int slot = 0; slot < 5; ++slot) {
        // Each enemy index brings its own block of five: index 0 uses ids 0 to 4 and index 3 uses
        // 15 to 19. The second modulo keeps the id from going negative. A boss fight uses 170 to
        // 174.
        const int id = boss ? 170 + slot : ((slot + 5 * index) % 100 + 100) % 100;
        const auto& def = MonsterCatalog::Definition(id);
        battle.sim.Add(id, true, slot, scale * static_cast<float>(def.health), scale * static_cast<float>(def.attack),
                       scale * static_cast<float>(def.defense));
    }
    return battle;
}

// Grows a little with each floor and jumps with every second one. Floor 10 has 4 pairs, so 0.80 *
// 1.4 = 1.12; floor 11 has 5, so 0.814 * 1.5 = 1.221.
float LocalBattle::ClimbScale(int f) {
    const int pairs = (f - 1) / 2;  // whole pairs of floors climbed
    return (0.66f + 0.014f * static_cast<float>(f)) * (1.0f + 0.1f * static_cast<float>(pairs));
}

LocalBattle LocalBattle::Climb(const GameService& game) {
    LocalBattle battle;
    const int f = std::max(1, game.S->climbFloor);
    battle.climb = true;
    battle.floor = f;
    battle.title = "MOONLIT CLIMB · FLOOR " + std::to_string(f);
    battle.rewards = {15 * f + 50, 3 * f + 5, 5 * f + 20, f % 5 == 0 ? 2 : 0, 0, std::min(100, 3 * f) + 20, 0};
    AddSquad(battle.sim, game);
    // Every 25 floors move on to the next catalogue range: floors 1 to 25 use band 0, 26 to 50
    // band 1, 51 to 75 band 2, and all later ones band 3.
    const int band = std::min(3, (f - 1) / 25);
    const float m = ClimbScale(f);
    for (int k = 0; k < 5; ++k) {
        // The line-up moves on by seven creatures per floor and wraps within the band. Floor 3
        // starts at offset 21 before wrapping; 7LL keeps the product in 64 bits.
        const int id = MonsterCatalog::Starts[static_cast<std::size_t>(band)] +
                       static_cast<int>((k + 7LL * f) % MonsterCatalog::Counts[static_cast<std::size_t>(band)]);
        const auto& def = MonsterCatalog::Definition(id);
        const int index = battle.sim.Add(id, true, k, m * static_cast<float>(def.health),
                                         m * static_cast<float>(def.attack), m * static_cast<float>(def.defense));
        // The level rises every second floor: floors 1 and 2 give 1, floor 11 gives 6. The unit's
        // strength was already set through ClimbScale.
        battle.sim.Units[static_cast<std::size_t>(index)].level = (f - 1) / 2 + 1;
    }
    return battle;
}

}  // namespace core
