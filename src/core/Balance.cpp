/*
 * Reads a balance text over the built-in values, then checks the length of its three tables
 * against the defaults.
 */
#include "core/Balance.h"

namespace core {
namespace {

template <class T>
void KeepLength(std::vector<T>& table, const std::vector<T>& fallback) {
    // Replaced whole, not padded: five `questCrowns` against nine defaults are dropped together.
    if (table.size() != fallback.size()) table = fallback;
}

}  // namespace

GameBalance GameBalance::Parse(std::string_view text) {
    const GameBalance defaults;
    GameBalance balance = base::FromJson<GameBalance>(text);
    KeepLength(balance.questCrowns, defaults.questCrowns);
    KeepLength(balance.characterArt, defaults.characterArt);
    KeepLength(balance.buildingArt, defaults.buildingArt);
    return balance;
}

}  // namespace core
