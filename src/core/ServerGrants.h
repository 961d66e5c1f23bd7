#pragma once
// Records through which the realm, world boss and store clients hand server results to the rules engine.

#include "base/Json.h"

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

}  // namespace core
