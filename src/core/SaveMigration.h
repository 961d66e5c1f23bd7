#pragma once
// Brings a stored state of any save version 1 to 7 up to version 7, repairs what older versions or the reader left
// empty, and fills in what later versions added: buildings, the creature collection, squad lodges, supply sites,
// the default decorations of the home and the sentinel hut grant. Every state passes through it before it is
// validated or used. It never refuses: a state that cannot reach version 7 keeps the version it reached, and the
// validation rejects it. It is safe on any state the reader can produce.

#include "core/GameState.h"

namespace core {

class SaveMigration {
public:
    static constexpr int CurrentVersion = 7;

    // Upgrades `state` in place and returns it.
    static GameState& Upgrade(GameState& state);

    // Adds one decoration of `kind` at (x, z) unless a present building, a supply site or a decoration is there.
    static void AddDefault(GameState& state, int kind, float x, float z);

    // The validation rules for the parts that later versions added; `SaveStore::Valid` calls it.
    static bool ValidNewState(const GameState& state);
};

// Places the Lantern Hut for a pending hut grant at the first free point of the home.
class DurerovuMigration {
public:
    static void PlaceGrant(GameState& state);
};

}  // namespace core
