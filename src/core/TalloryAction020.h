#pragma once
// One player command of a server-owned settlement: the body of the settlement action request and the content of
// the pending action file beside the save. Which fields a kind fills belongs to the rules engine.

#include "base/Json.h"

#include <string>

namespace core {

struct TalloryAction020 {
    std::string kind;
    std::string nonce;   // a new GUID as 32 lower-case hexadecimal digits, set when the action is journaled
    std::string target;  // an entity or node id, or the JSON text of an item, per kind
    int index = -1;      // -1 when the kind sets none
    int value = 0;
    int slot = 0;
    int creature = 0;
    float x = 0;
    float z = 0;
    bool advance = false;
    bool well = false;
    JSON_FIELDS(kind, nonce, target, index, value, slot, creature, x, z, advance, well);
    bool operator==(const TalloryAction020&) const = default;
};

}  // namespace core
