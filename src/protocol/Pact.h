#pragma once
// Pact records: the summon weights and shard balances, the server's summon and capture receipts, and the one
// action body that is also the journaled pending action.

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// One server-issued summon or capture receipt; ids increase per account.
struct PactReceipt {
    int id = 0;
    int cost = 0;  // pact charms
    int creature = 0;
    std::string kind;
    std::vector<int> result;  // creature ids drawn by a summon
    JSON_FIELDS(id, cost, creature, kind, result);
    bool operator==(const PactReceipt&) const = default;
};

struct CreatureShards {
    int creature = 0;
    int amount = 0;
    JSON_FIELDS(creature, amount);
    bool operator==(const CreatureShards&) const = default;
};

// Every reply of the pact endpoints; `action` is absent on a refresh.
struct PactReply {
    bool ok = false;
    std::string error;
    int revision = 0;
    int charms = 0;
    std::vector<int> weights;  // basis points per rarity tier 0..3; used only with exactly four
    std::vector<CreatureShards> shards;
    std::vector<PactReceipt> receipts;
    std::optional<PactReceipt> action;
    JSON_FIELDS(ok, error, revision, charms, weights, shards, receipts, action);
    bool operator==(const PactReply&) const = default;
};

// A summon ("/pacts/summon", `count` pulls) or a capture ("/pacts/capture" of `creature`).
struct PactAction {
    std::string nonce;
    std::string path;
    int count = 0;
    int creature = -1;
    int revision = 0;  // the save's cloud revision when journaled
    int through = 0;   // the highest receipt applied, at each sending
    JSON_FIELDS(nonce, path, count, creature, revision, through);
    bool operator==(const PactAction&) const = default;
};

}  // namespace protocol
