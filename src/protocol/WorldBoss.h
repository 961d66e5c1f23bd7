#pragma once
// World boss records: the boss on the realm, the player's attack reports and rewards, and the journaled start or
// join. The reward record is the one the rules engine applies (`core::BossReward`).

#include "base/Json.h"
#include "core/ServerGrants.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

struct RealmBoss {
    int id = 0;
    int x = 0;
    int y = 0;
    int maximum = 0;
    int participants = 0;
    float hp = 0;
    float contribution = 0;  // the player's damage so far
    double slot = 0;
    double defeated = 0;  // 0 while alive
    std::string name;
    JSON_FIELDS(id, x, y, maximum, participants, hp, contribution, slot, defeated, name);
    bool operator==(const RealmBoss&) const = default;
};

struct BossReport {
    int id = 0;
    int bossId = 0;
    int damage = 0;
    bool win = false;
    bool cancelled = false;
    double arrival = 0;
    std::string reason;
    JSON_FIELDS(id, bossId, damage, win, cancelled, arrival, reason);
    bool operator==(const BossReport&) const = default;
};

// `boss` is absent between appearances: a boss of defaults would stand at (0, 0) with no hit points.
struct WorldBossReply {
    bool ok = false;
    std::string error;
    int betaPlace = 0;
    int rewardThrough = 0;
    double now = 0;
    double nextSpawn = 0;
    std::optional<RealmBoss> boss;
    std::vector<BossReport> reports;       // newest first
    std::vector<core::BossReward> rewards;  // increasing ids
    JSON_FIELDS(ok, error, betaPlace, rewardThrough, now, nextSpawn, boss, reports, rewards);
    bool operator==(const WorldBossReply&) const = default;
};

// The journaled start or join; `march` above 0 makes it a join.
struct BossAction {
    int boss = 0;
    int march = 0;
    int slot = 0;
    bool rally = false;
    std::string nonce;
    JSON_FIELDS(boss, march, slot, rally, nonce);
    bool operator==(const BossAction&) const = default;
};

}  // namespace protocol
