#pragma once
// The server's record of a battle that it decided, which the battle scene replays and the clients read for outcome,
// rewards and reports. The same record arrives from raids, rallies, the world boss, legendary encounters,
// expeditions, climb floors and server-owned settlement actions.

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// One reward row of a battle result.
struct BattleReward018 {
    int resource = 0;
    int amount = 0;
    JSON_FIELDS(resource, amount);
    bool operator==(const BattleReward018&) const = default;
};

// One unit of a battle; also the element of the team lists sent with marches, lodges, voyages and supplies.
struct ArenaCreature {
    int id = 0;
    int level = 0;
    int evolution = 0;
    int slot = 0;
    int supportCount = 0;
    int supportTier = 0;
    float hp = 0;
    float attack = 0;
    float defense = 0;
    bool enemy = false;
    JSON_FIELDS(id, level, evolution, slot, supportCount, supportTier, hp, attack, defense, enemy);
    bool operator==(const ArenaCreature&) const = default;
};

// One moment of a replay; `source` and `target` index the reply's `units`.
struct ArenaEvent {
    float time = 0;
    float hp = 0;
    int source = 0;
    int target = 0;
    int amount = 0;
    std::string kind;  // "hit", "stun", "stun_skip" or "ward"
    bool skill = false;
    JSON_FIELDS(time, hp, source, target, amount, kind, skill);
    bool operator==(const ArenaEvent&) const = default;
};

struct ArenaOpponent {
    int id = 0;
    int power = 0;
    int rating = 0;
    std::string name;
    JSON_FIELDS(id, power, rating, name);
    bool operator==(const ArenaOpponent&) const = default;
};

struct ArenaHistory {
    int id = 0;
    std::string attacker;
    std::string defender;
    bool win = false;
    double created = 0;
    JSON_FIELDS(id, attacker, defender, win, created);
    bool operator==(const ArenaHistory&) const = default;
};

struct ArenaReply {
    std::string error;
    std::string opponent;
    std::string nonce;
    bool ok = false;
    bool win = false;  // the attacking side won
    bool raid = false;
    bool cancelled = false;
    bool attacking = false;
    bool rally = false;
    bool boss = false;
    bool legend = false;
    bool frontier = false;
    bool climb = false;
    int stage = 0;
    int cleared = 0;
    std::vector<int> stageRewards;  // crowns, essence, food and pact charms when exactly four
    std::vector<BattleReward018> serverRewards;
    bool bossRewardEarned = false;
    int damage = 0;
    int bossId = 0;
    int bossMaximum = 0;
    int attacker = 0;
    int defender = 0;
    std::vector<int> loot;  // crowns, timber, stone, food
    int rating = 0;
    int delta = 0;
    int remaining = 0;
    float duration = 0;
    std::vector<ArenaCreature> units;
    std::optional<std::vector<ArenaEvent>> events;  // absent: not a playable record; empty is a fight without blows
    std::vector<ArenaOpponent> opponents;
    std::vector<ArenaHistory> history;
    JSON_FIELDS(error, opponent, nonce, ok, win, raid, cancelled, attacking, rally, boss, legend, frontier, climb,
                stage, cleared, stageRewards, serverRewards, bossRewardEarned, damage, bossId, bossMaximum, attacker,
                defender, loot, rating, delta, remaining, duration, units, events, opponents, history);
    bool operator==(const ArenaReply&) const = default;

    // The player's own result: a raid in which the player defended is won when the attackers lost.
    bool PlayerWon() const { return raid && !attacking ? !win : win; }
    // Climb rewards exist only as the four entries crowns, essence, food and pact charms.
    bool HasClimbRewards() const { return stageRewards.size() == 4; }
};

}  // namespace core
