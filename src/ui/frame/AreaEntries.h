#pragma once
// Entries into pages whose state belongs to an area: the area that owns the page binds each entry when it adds its
// screens. An entry nobody bound only opens the page by name, so a caller never needs to know which area owns it.

#include <functional>
#include <string>

namespace protocol {
struct RealmRally;
}

namespace ui {

struct AreaEntries {
    // Opens "Speed-ups" for timers of `kind`, with `item` preselected ("" none) and `building` (-1 any).
    std::function<void(const std::string& kind, const std::string& item, int building)> speedups;
    // Expands the card of that timer on the speed-ups page (after `speedups`).
    std::function<void(const std::string& timer)> speedupTarget;
    // Opens "Sentinels" on training hut 0-3.
    std::function<void(int hut)> sentinelHut;
    // Asks the raid service for a player's settlement, shown by "Player tallory".
    std::function<void(int player)> inspectPlayer;
    // Opens "World" centred on the guild's gathering point, to browse or (`teleport`) to pick a tile to move to.
    std::function<void(bool teleport)> guildBase;
    // Opens the rally join page "Join raid" for a raven-hunt rally of the guild.
    std::function<void(const protocol::RealmRally& rally)> joinHunt;
    // Starts the capture scene of a legendary creature.
    std::function<void(int creature)> beginCapture;
    // Readies "Frontier" for a task on sites of `kind`: every level from 1, no site picked, not only full sites.
    std::function<void(int kind)> frontierFilter;
};

}  // namespace ui
