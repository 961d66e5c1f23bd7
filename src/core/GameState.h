#pragma once
// The whole saved game of one account: settlement, wallet, residents, creature collection, keeper, tutorial
// progress, receipts of server grants and a few device settings. The save file, the server's settlement state and
// the rules engine all hold exactly this record; its JSON keys are the member names in declaration order.
//
// Members that may be absent (as opposed to empty) are optionals: an absent `monsters` is filled with the starters
// by the save upgrade, while an empty one is invalid. Decorations are shared pointers because the rules compare
// them by identity; copying a state copies its decorations, so two states never share one.

#include "base/Json.h"
#include "core/ArenaReply.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// A point in the world: the settlement lies on the x/z plane.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;
    JSON_FIELDS(x, y, z);
    bool operator==(const Point3&) const = default;
};

// A home land being prepared or finished; a land of element e gives the home theme e + 1.
struct ElementLand {
    int element = 0;
    double started = 0;  // game time (Unix seconds) when its preparation began
    double finish = 0;   // game time when it is ready
    JSON_FIELDS(element, started, finish);
    bool operator==(const ElementLand&) const = default;
};

// Objective progress queued for the objectives client, which removes what the server has counted.
struct ObjectiveEvent {
    std::string nonce;
    std::string kind;  // "collect" or "train"
    int amount = 0;
    JSON_FIELDS(nonce, kind, amount);
    bool operator==(const ObjectiveEvent&) const = default;
};

// A supplies change awaiting the raid service's confirmation.
struct RaidSync {
    std::string stream;
    std::string nonce;
    int seq = 0;
    int manor = 0;
    bool initial = false;
    std::optional<std::vector<int>> balance;  // crowns, timber, stone, food
    std::optional<std::vector<int>> delta;
    std::optional<std::vector<ArenaCreature>> team;
    JSON_FIELDS(stream, nonce, seq, manor, initial, balance, delta, team);
    bool operator==(const RaidSync&) const = default;
};

// The raid supplies journal that the raid client keeps in the state.
struct RaidSave {
    std::string stream;
    int seq = 0;
    std::optional<std::vector<int>> baseline;  // crowns, timber, stone, food as last confirmed
    std::optional<RaidSync> pending;
    int lastReport = 0;
    JSON_FIELDS(stream, seq, baseline, pending, lastReport);
    bool operator==(const RaidSave&) const = default;
};

struct ResidentState {
    bool recruited = false;
    bool backRow = false;
    int level = 1;
    int role = -1;  // -2 in the squad, -1 resting, b >= 0 working at producing building b
    JSON_FIELDS(recruited, backRow, level, role);
    bool operator==(const ResidentState&) const = default;
};

struct BuildingState {
    int level = 0;        // 0 = not built
    double finish = 0;    // game time at which the construction under way completes; 0 when none
    double stock = 0;     // produced units not yet collected
    double duration = 0;  // total seconds of the last construction job started
    double helpSeconds = 0;
    std::optional<std::string> jobId;  // 32 lower-case hexadecimal digits, shared with the realm's guild aid
    int target = 0;                    // level under construction (level + 1); 0 = none
    bool positioned = false;           // the player has placed it; x and z are valid
    float x = 0;
    float z = 0;
    JSON_FIELDS(level, finish, stock, duration, helpSeconds, jobId, target, positioned, x, z);
    bool operator==(const BuildingState&) const = default;
};

// A named timer of a world deposit or enemy.
struct CooldownState {
    std::string id;
    double until = 0;
    JSON_FIELDS(id, until);
    bool operator==(const CooldownState&) const = default;
};

// A placed decoration or road tile.
struct GardenItem {
    int kind = 0;  // 0-23
    float x = 0;
    float z = 0;
    JSON_FIELDS(kind, x, z);
    bool operator==(const GardenItem&) const = default;
};

using GardenPtr = std::shared_ptr<GardenItem>;

// One squad lodge: five creature ids, -1 for an empty slot.
struct CreatureFormation {
    std::vector<int> team;
    JSON_FIELDS(team);
    bool operator==(const CreatureFormation&) const = default;
};

// The player's copy of one creature; its index in `GameState.monsters` is the creature id.
struct MonsterState {
    bool owned = false;
    int level = 1;
    int evolution = 0;
    int copies = 0;
    int healthMastery = 0;
    int defenseMastery = 0;
    int abilityMastery = 0;
    JSON_FIELDS(owned, level, evolution, copies, healthMastery, defenseMastery, abilityMastery);
    bool operator==(const MonsterState&) const = default;
};

// An administrator correction as the server sends it; the game carries it and applies nothing.
struct AdminCorrection {
    int id = 0;
    int index = 0;
    int value = 0;
    int expect = 0;
    std::string kind;
    std::string reason;
    JSON_FIELDS(id, index, value, expect, kind, reason);
    bool operator==(const AdminCorrection&) const = default;
};

struct GameState {
    std::vector<std::string> upgradeAcknowledged;
    int cloudRevision = 0;
    int adminCommandThrough = 0;
    std::optional<AdminCorrection> adminReceipt;
    bool serverOwned020 = false;
    int bossRewardThrough = 0;
    int lastBossReport = 0;
    int betaPlace = 0;
    std::vector<ElementLand> lands;
    int campaignRewardThrough = 0;
    std::vector<ObjectiveEvent> objectiveEvents;
    std::optional<std::vector<CreatureFormation>> formations;
    int selectedFormation = 0;
    int homeTheme = 0;
    int sentinelHutGrant = 0;
    int version = 3;
    int clockVersion = 0;
    bool intentionalReset = false;
    int foundingClaims018 = 0;
    int tutorialLessons018 = 0;
    int tutorialStep018 = 0;
    int tutorialClaims018 = 0;
    int pactVersion = 1;
    int pactReceiptThrough = 0;
    int masteryReceiptThrough = 0;
    int pactMarketDay = 0;
    int pactMarketBought = 0;
    int contractCharmDay = 0;
    int contractCharmsClaimed = 0;
    std::optional<RaidSave> raids;
    std::vector<int> raidDebt = std::vector<int>(4, 0);
    bool gardenInitialized = false;
    bool contractsStarted = false;
    std::vector<int> gardenStorage021 = std::vector<int>(24, 0);
    std::optional<std::vector<Point3>> resourceSites;
    std::vector<GardenPtr> garden;
    std::vector<std::string> gathered;
    std::optional<std::vector<MonsterState>> monsters;
    std::optional<std::vector<int>> team;
    int climbFloor = 1;
    int summonPity = 0;
    std::vector<int> wallet{150, 0, 30, 60, 0, 30, 3, 3};
    std::vector<ResidentState> residents = std::vector<ResidentState>(6);
    std::vector<BuildingState> buildings = FreshBuildings();
    std::vector<CooldownState> cooldowns;
    int level = 1;
    int xp = 0;
    int quest = 0;
    int zone = 0;
    int woodGathered = 0;
    int essenceCollected = 0;
    int kills = 0;
    int bossKills = 0;
    int woodClaim = 0;
    int killsClaim = 0;
    int essenceClaim = 0;
    bool assignedRowan = false;
    bool bramSquad = false;
    float hp = 168;
    float x = 0;
    float z = -3;
    double savedUtc = 0;
    double voyageFinish = 0;
    int voyageTier = 0;
    int voyagesCompleted = 0;
    bool sound = true;
    bool highQuality = true;
    JSON_FIELDS(upgradeAcknowledged, cloudRevision, adminCommandThrough, adminReceipt, serverOwned020,
                bossRewardThrough, lastBossReport, betaPlace, lands, campaignRewardThrough, objectiveEvents, formations,
                selectedFormation, homeTheme, sentinelHutGrant, version, clockVersion, intentionalReset,
                foundingClaims018, tutorialLessons018, tutorialStep018, tutorialClaims018, pactVersion,
                pactReceiptThrough, masteryReceiptThrough, pactMarketDay, pactMarketBought, contractCharmDay,
                contractCharmsClaimed, raids, raidDebt, gardenInitialized, contractsStarted, gardenStorage021,
                resourceSites, garden, gathered, monsters, team, climbFloor, summonPity, wallet, residents, buildings,
                cooldowns, level, xp, quest, zone, woodGathered, essenceCollected, kills, bossKills, woodClaim,
                killsClaim, essenceClaim, assignedRowan, bramSquad, hp, x, z, savedUtc, voyageFinish, voyageTier,
                voyagesCompleted, sound, highQuality);

    GameState() = default;
    GameState(const GameState& other) { *this = other; }
    GameState& operator=(const GameState& other);
    GameState(GameState&&) noexcept = default;
    GameState& operator=(GameState&&) noexcept = default;

    // Equal field by field, decorations by value.
    bool operator==(const GameState& other) const;

    // Eleven buildings of which the Manor (0) and the Moonwell (7) stand at level 1.
    static std::vector<BuildingState> FreshBuildings();
};

// How the save and the requests write a state: every key, absent members as null, so that absent and empty
// survive the round trip.
inline constexpr base::JsonStyle kSaveStyle{.indent = true, .absent = base::JsonAbsent::Null};

}  // namespace core
