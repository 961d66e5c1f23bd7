#pragma once
// Climb records: the climb state with milestones, rankings and the server's auto-climb, and the bodies of the
// battle, auto-climb and claim requests. The battle itself answers with `core::ArenaReply`.

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// A milestone reward; every amount is a string of decimal digits.
struct ClimbReward018 {
    std::string moon;
    std::string resources;  // of each basic resource
    std::string building1;
    std::string training1;
    std::string building5;
    std::string training5;
    JSON_FIELDS(moon, resources, building1, training1, building5, training5);
    bool operator==(const ClimbReward018&) const = default;
};

struct ClimbMilestone018 {
    int stage = 0;  // also the claim key
    int player = 0;
    std::string name;
    bool claimed = false;
    ClimbReward018 reward;
    JSON_FIELDS(stage, player, name, claimed, reward);
    bool operator==(const ClimbMilestone018&) const = default;
};

struct ClimbRank018 {
    int player = 0;
    int cleared = 0;
    int rank = 0;
    std::string name;
    JSON_FIELDS(player, cleared, rank, name);
    bool operator==(const ClimbRank018&) const = default;
};

// A reward held back until the wallet has room.
struct ClimbReserve018 {
    std::string item;
    std::string amount;
    JSON_FIELDS(item, amount);
    bool operator==(const ClimbReserve018&) const = default;
};

// The server-side auto-climb; `active` 1 means running.
struct AutoClimbState020 {
    int active = 0;
    int last_stage = 0;
    int last_win = 0;
    double next_at = 0;
    std::string reason;
    JSON_FIELDS(active, last_stage, last_win, next_at, reason);
    bool operator==(const AutoClimbState020&) const = default;
};

// The climb state: the reply of every climb request but the battle.
struct ClimbReply018 {
    bool ok = false;
    std::string error;
    int cleared = 0;
    int highest = 0;
    int rank = 0;
    int unclaimed = 0;
    int offset = 0;  // index of the first of `milestones`
    int total = 0;
    std::vector<ClimbMilestone018> milestones;
    std::vector<ClimbRank018> rankings;
    std::vector<ClimbReserve018> reserves;
    std::optional<AutoClimbState020> autoBattle;
    JSON_FIELDS(ok, error, cleared, highest, rank, unclaimed, offset, total, milestones, rankings, reserves,
                autoBattle);
    bool operator==(const ClimbReply018&) const = default;
};

// The body of a battle, an auto-climb start (`stage` 0) or a claim (no nonce, no team).
struct ClimbAction018 {
    std::string nonce;
    int stage = 0;
    std::vector<int> team;
    JSON_FIELDS(nonce, stage, team);
    bool operator==(const ClimbAction018&) const = default;
};

struct AutoClimbStop020 {
    std::string nonce;
    JSON_FIELDS(nonce);
    bool operator==(const AutoClimbStop020&) const = default;
};

}  // namespace protocol
