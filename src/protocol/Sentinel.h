#pragma once
// Sentinel records: the troop huts and infirmary as the server reports them, and the one order body that is also
// the order's journal entry.

#include "base/Json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// The five sentinel forms; form k opens at hut level 2k + 2. The server names a hut's form from this table, so the
// training stage and the infirmary's rows call one form by one name.
inline constexpr std::array<std::string_view, 5> kSentinelForms{"Lantern Recruit", "Moon Guard", "Silver Vanguard",
                                                                 "Astral Guardian", "Sovereign Sentinel"};

// One running job: a hut's training or the infirmary's healing.
struct SentinelTraining {
    int quantity = 0;
    double finish = 0;  // server Unix seconds
    JSON_FIELDS(quantity, finish);
    bool operator==(const SentinelTraining&) const = default;
};

struct SentinelHut {
    bool placed = false;
    int id = 0;
    int building = 0;
    int level = 0;
    int tier = 0;
    int total = 0;
    int injured = 0;
    int deployed = 0;
    int available = 0;
    int capacity = 0;
    int marchCapacity = 0;
    int seconds = 0;
    float hp = 0;
    float attack = 0;
    float defense = 0;
    std::string name;
    std::string form;
    std::vector<int> cost;  // one sentinel, indexed like the wallet
    std::optional<SentinelTraining> training;
    JSON_FIELDS(placed, id, building, level, tier, total, injured, deployed, available, capacity, marchCapacity,
                seconds, hp, attack, defense, name, form, cost, training);
    bool operator==(const SentinelHut&) const = default;
};

// The reply to every sentinel request; the hut fields after `now` are a summary that nothing reads.
struct SentinelReply {
    std::optional<std::vector<SentinelHut>> huts;  // Lantern, Moon, Star, Crown; a missing list stays missing
    std::optional<SentinelTraining> healing;
    int injured = 0;
    int hospitalLevel = 0;
    int healingCapacity = 0;
    int healingSeconds = 0;
    int trainingTokens = 0;
    int healingTokens = 0;
    bool ok = false;
    std::string error;
    double now = 0;
    int level = 0;
    int tier = 0;
    int available = 0;
    int deployed = 0;
    int total = 0;
    int capacity = 0;
    int marchCapacity = 0;
    std::optional<SentinelTraining> training;
    JSON_FIELDS(huts, healing, injured, hospitalLevel, healingCapacity, healingSeconds, trainingTokens, healingTokens,
                ok, error, now, level, tier, available, deployed, total, capacity, marchCapacity, training);
    bool operator==(const SentinelReply&) const = default;
};

// The body of every order and, unchanged, its journal entry.
struct SentinelOrder {
    int quantity = 0;
    int hut = 0;
    std::string nonce;
    std::string path;  // "/sentinels/train", "/sentinels/heal" or "/sentinels/speedup"
    std::string item;  // the token kind of a speed-up: "training" or "healing"
    JSON_FIELDS(quantity, hut, nonce, path, item);
    bool operator==(const SentinelOrder&) const = default;
};

}  // namespace protocol
