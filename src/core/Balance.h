#pragma once
// The wallet's resources, prices over them, and the tunable balance values that the rules read. The balance comes
// from the resource "GameBalance" when one ships; every value has a built-in default, so a balance made without
// the resource is complete.

#include "base/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The slots of `GameState.wallet`.
enum class Resource : int { Coins = 0, Wood = 1, Stone = 2, Food = 3, Essence = 4, Gems = 5, Charms = 6, Potions = 7 };

inline constexpr int kResourceCount = 8;

constexpr int Slot(Resource resource) { return static_cast<int>(resource); }

// A price or amount over the first six resources.
struct Cost {
    int coins = 0;
    int wood = 0;
    int stone = 0;
    int food = 0;
    int essence = 0;
    int gems = 0;
    JSON_FIELDS(coins, wood, stone, food, essence, gems);

    constexpr Cost() = default;
    constexpr Cost(int coins, int wood, int stone, int food, int essence, int gems)
        : coins(coins), wood(wood), stone(stone), food(food), essence(essence), gems(gems) {}

    // The part of resource `index`; 0 for charms, potions and any index outside the wallet.
    constexpr int Get(int index) const {
        switch (index) {
            case 0:
                return coins;
            case 1:
                return wood;
            case 2:
                return stone;
            case 3:
                return food;
            case 4:
                return essence;
            case 5:
                return gems;
            default:
                return 0;
        }
    }
    bool operator==(const Cost&) const = default;
};

struct GameBalance {
    std::string worldMaterial;  // the material resource the world and battle visuals draw with; empty for none
    float constructionSeconds = 8;
    float upgradeSeconds = 15;
    float moveSpeed = 6;  // keeper walking speed, world units per second
    float attackCooldown = 0.8f;
    float nodeRespawn = 18;
    float enemyRespawn = 35;  // seconds before a defeated ordinary enemy returns
    int resourceCapacity = 3600;
    int maxWallet = 10000000;
    double offlineCap = 28800;  // most seconds of production that one clock advance credits
    std::vector<int> questCrowns{40, 35, 40, 50, 30, 40, 45, 80, 150};
    std::vector<std::string> characterArt{"rowan_witch",   "lucien_vampire",    "bram_werewolf",
                                          "grit_gargoyle", "wisp_ghost",        "odette_automaton",
                                          "keeper_player", "lady_vesper_guide", "raven_warden_boss"};
    std::vector<std::string> buildingArt{"tallory_manor", "apothecary",      "lumber_workshop",
                                         "stoneworks",    "moon_greenhouse", "velvet_atelier",
                                         "watchtower",    "moonwell",        "night_market"};
    JSON_FIELDS(worldMaterial, constructionSeconds, upgradeSeconds, moveSpeed, attackCooldown, nodeRespawn,
                enemyRespawn, resourceCapacity, maxWallet, offlineCap, questCrowns, characterArt, buildingArt);
    bool operator==(const GameBalance&) const = default;

    static constexpr int StoragePerLevel = 3600;

    // Reads a balance text. Keys it lacks keep their defaults, and a table of the wrong length is replaced by the
    // default table, so the rules can index every table by chapter or art slot. Throws base::JsonError.
    static GameBalance Parse(std::string_view text);
};

}  // namespace core
