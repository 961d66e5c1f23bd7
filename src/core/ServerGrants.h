#pragma once
// Records through which the realm, world boss and store clients hand server results to the rules engine.

#include "base/Json.h"
#include "core/GameState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace core {

// A building level that the realm has recorded as completed.
struct CompletedBuilding {
    int building = 0;
    int level = 0;
    JSON_FIELDS(building, level);
    bool operator==(const CompletedBuilding&) const = default;
};

// A world boss reward; ids increase and each is applied once.
struct BossReward {
    int id = 0;
    int bossId = 0;
    int essence = 0;
    int charms = 0;
    JSON_FIELDS(id, bossId, essence, charms);
    bool operator==(const BossReward&) const = default;
};

// Research bonuses in percent (10 = 10 %), all zero until the store's reply sets them.
struct ResearchBonuses {
    float buildTime = 0;
    float buildCost = 0;
    float production = 0;
    float health = 0;
    float attack = 0;
    float creatureCost = 0;
    float trainingTime = 0;
    float healingTime = 0;
    float housing = 0;
    float harvest = 0;
    float worldAttack = 0;
    float voyageRewards = 0;
    JSON_FIELDS(buildTime, buildCost, production, health, attack, creatureCost, trainingTime, healingTime, housing,
                harvest, worldAttack, voyageRewards);
    bool operator==(const ResearchBonuses&) const = default;
};

// Small, idempotent applications of server data to a state, with strict checks: trusted time, building levels the
// realm recorded, the raid service's supply balances, the world boss reward and the ranking creature. They raise
// no event; their callers save and notify. `GameService` offers them as its own members.
class ServerGrants {
public:
    static constexpr double EarliestTrustedTime = 1600000000;
    static constexpr int SupplyLimit = 10000000;

    // Applies a trusted server time to a rules engine `g` (members `S`, a pointer to the state, `Now` and
    // `Advance`). The first trusted time of a state pulls timers back when the device clock ran ahead; later ones
    // never move the clock back. Throws std::out_of_range naming "now" for a time that is not finite or before
    // `EarliestTrustedTime`, changing nothing.
    template <class Game>
    static void ApplyTrustedTime(Game& g, double now) {
        if (!std::isfinite(now) || now < EarliestTrustedTime) throw std::out_of_range("now");
        PullBackForTrustedTime(*g.S, g.Now, now);
        if (g.Now <= 0)
            g.Now = now;
        else
            g.Advance(std::max(0.0, now - g.Now));
        // Read the state again: a handler of the advance may have replaced it.
        auto& s = *g.S;
        s.clockVersion = 1;
        s.savedUtc = g.Now;
    }

    // The first steps of `ApplyTrustedTime`: timers pulled back by a clock that ran ahead, and day counters from
    // such a clock brought back to the trusted day.
    static void PullBackForTrustedTime(GameState& s, double& clock, double now);

    // Raises building levels that the realm recorded; true when any changed.
    static bool RecoverCompletedBuildings(GameState& s, const std::vector<CompletedBuilding>& completed);

    // For crowns, timber, stone and food: the wallet less the debt to the raid supplies.
    static std::array<int, 4> RaidSupplies(const GameState& s);
    // Sets wallet and debt from the raid service's signed balances.
    static void ApplyRaidSupplies(GameState& s, const std::array<int, 4>& balances);
    // The supplies journal and the debt are sound.
    static bool ValidRaidSave(const GameState* s);

    // Credits a world boss reward once; false (nothing changed) when it is not exactly due.
    static bool ApplyBossReward(GameState& s, const BossReward* reward);
    // Grants the ranking creature for a place 1-100; true when something changed.
    static bool GrantBetaUltra(GameState& s, int place);
};

}  // namespace core
