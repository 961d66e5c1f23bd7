#pragma once
// Seasonal creature event and talent records: the event's state and tasks, the talent levels and upgrade receipts,
// and the one action body that is also the journaled pending action.

#include "base/Json.h"

#include <string>
#include <vector>

namespace protocol {

// Talent levels of one creature, each 0..10.
struct MasteryLevel019 {
    int creature = 0;
    int health = 0;
    int defense = 0;
    int ability = 0;
    JSON_FIELDS(creature, health, defense, ability);
    bool operator==(const MasteryLevel019&) const = default;
};

// One talent upgrade receipt; ids increase per account.
struct MasteryReceipt019 {
    int id = 0;
    int creature = 0;
    int level = 0;
    int resource_cost = 0;  // essence debited
    int charms = 0;
    std::string slot;
    JSON_FIELDS(id, creature, level, resource_cost, charms, slot);
    bool operator==(const MasteryReceipt019&) const = default;
};

struct HalloweenTask019 {
    int id = 0;
    int target = 0;
    int progress = 0;
    int kind = 0;  // the expedition site kind a "Frontier" task opens on
    bool claimed = false;
    std::string title;
    std::string group;
    std::string page;
    JSON_FIELDS(id, target, progress, kind, claimed, title, group, page);
    bool operator==(const HalloweenTask019&) const = default;
    // Finished and its shard not yet claimed.
    bool Claimable() const { return !claimed && progress >= target; }
};

// The reply of every event and talent endpoint.
struct CreatureEventReply019 {
    bool ok = false;
    bool active = false;
    bool owned = false;
    std::string error;
    double now = 0;
    double started = 0;
    double ends = 0;
    int stars = 0;
    int shards = 0;
    int claimed = 0;
    std::vector<int> prices;  // US cents of stars 1..5; used only with exactly five
    std::vector<MasteryLevel019> levels;
    std::vector<MasteryReceipt019> receipts;
    std::vector<HalloweenTask019> tasks;
    JSON_FIELDS(ok, active, owned, error, now, started, ends, stars, shards, claimed, prices, levels, receipts, tasks);
    bool operator==(const CreatureEventReply019&) const = default;
};

// A task claim, a claim of all, the event summon or a talent upgrade; `task` repeats `creature`.
struct CreatureEventAction019 {
    std::string path;
    std::string nonce;
    std::string slot;  // "health", "defense" or "ability" for an upgrade
    int creature = 0;
    int level = 0;
    int task = 0;
    int revision = 0;
    int through = 0;
    JSON_FIELDS(path, nonce, slot, creature, level, task, revision, through);
    bool operator==(const CreatureEventAction019&) const = default;
};

}  // namespace protocol
