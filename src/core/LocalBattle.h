#pragma once
// The fights that the rules decide without the server: a world enemy met on the map and a floor of the climb
// tower. Each puts the selected squad against five foes in the combat simulator, with the reward figures that a
// win pays through `GameService::Kill` or `GameService::RewardClimb`. The battle scene stages them; a server that
// decides the same fights runs them to the end and sends the record.

#include "core/Combat.h"

#include <string>
#include <vector>

namespace core {

class GameService;

// What a won fight pays. As the rows of a battle result: crowns, stone, essence, food, moonstones, pact charms and
// then keeper experience (resource -1), with no row for a figure of 0.
struct BattleRewards {
    int RewardGold = 0;  // crowns
    int RewardEssence = 0;
    int RewardFood = 0;
    int RewardCharms = 0;
    int RewardStone = 0;
    int RewardXP = 0;
    int RewardMoon = 0;  // moonstones
    bool operator==(const BattleRewards&) const = default;

    std::vector<BattleReward018> Rows() const;
    // The figures that result rows name; rows of any other resource pay nothing here.
    static BattleRewards FromRows(const std::vector<BattleReward018>& rows);
};

struct LocalBattle {
    CombatSim sim;  // set up, not started
    std::string title;
    BattleRewards rewards;
    bool boss = false;
    bool climb = false;
    int floor = 0;

    // A fight against the world enemy of slot `index` in the current zone (a boss: the Raven Warden).
    static LocalBattle World(const GameService& game, int index, bool boss);
    // The current climb floor.
    static LocalBattle Climb(const GameService& game);
    // The selected squad, slots 0-4, with its battle stats.
    static void AddSquad(CombatSim& sim, const GameService& game);
    // The multiplier of a climb floor's foes.
    static float ClimbScale(int floor);
};

}  // namespace core
