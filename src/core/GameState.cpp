/*
 * Copies and compares whole game states through the `JsonTie` member list, so a field left out of
 * `JSON_FIELDS` is neither copied nor compared.
 */
#include "core/GameState.h"

#include <tuple>
#include <utility>

namespace core {

std::vector<BuildingState> GameState::FreshBuildings() {
    std::vector<BuildingState> buildings(11);
    buildings[0].level = 1;
    buildings[7].level = 1;
    return buildings;
}

GameState& GameState::operator=(const GameState& other) {
    // Self-assignment would otherwise replace every decoration and break pointers held to them.
    if (this == &other) return *this;
    // Until the loop below clones them, both states share their decorations.
    JsonTie() = other.JsonTie();
    for (auto& item : garden)
        if (item) item = std::make_shared<GardenItem>(*item);
    return *this;
}

namespace {

template <class T>
bool SameMember(const T& a, const T& b) {
    return a == b;
}

// Chosen over the template for `garden`, since `==` on shared pointers compares addresses; a null
// matches only a null.
bool SameMember(const std::vector<GardenPtr>& a, const std::vector<GardenPtr>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i] != !b[i] || (a[i] && *a[i] != *b[i])) return false;
    return true;
}

template <class Tuple, std::size_t... I>
bool SameMembers(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
    // Stops at the first member that differs.
    return (SameMember(std::get<I>(a), std::get<I>(b)) && ...);
}

}  // namespace

bool GameState::operator==(const GameState& other) const {
    const auto mine = JsonTie();
    const auto theirs = other.JsonTie();
    return SameMembers(mine, theirs, std::make_index_sequence<std::tuple_size_v<decltype(mine)>>{});
}

}  // namespace core
