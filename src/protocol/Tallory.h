#pragma once
// The settlement sync records: the server's settlement state, the result of one action, and the envelope in which
// any reply may carry them under the key "tallory".

#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/GameState.h"

#include <optional>
#include <string>

namespace protocol {

struct TalloryResult020 {
    std::optional<core::ArenaReply> battle;
    int resource = 0;
    int amount = 0;
    JSON_FIELDS(battle, resource, amount);
    bool operator==(const TalloryResult020&) const = default;
};

struct TalloryState020 {
    bool ok = false;
    bool authority = false;
    int player = 0;
    int revision = 0;
    double now = 0;
    std::optional<core::GameState> state;
    std::string error;
    std::optional<TalloryResult020> result;
    JSON_FIELDS(ok, authority, player, revision, now, state, error, result);
    bool operator==(const TalloryState020&) const = default;
};

struct TalloryEnvelope020 {
    std::optional<TalloryState020> tallory;
    std::optional<TalloryResult020> result;
    std::string error;
    JSON_FIELDS(tallory, result, error);
};

}  // namespace protocol
