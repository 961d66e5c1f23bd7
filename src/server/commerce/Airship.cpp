// Airship voyages on the server: a route by tier takes one squad lodge's creatures away for its time and brings
// back its cargo once, raised by the voyage research.

#include "core/GameService.h"
#include "server/commerce/Commerce.h"

#include <algorithm>

namespace server::commerce {
namespace {

// A voyage occupies its lodge until it is unloaded, not just until it arrives, because only
// `Cargo` removes it from the record.
bool Sailing(const Record& r, int slot) {
    return std::any_of(r.voyages.begin(), r.voyages.end(), [&](const auto& v) { return v.slot == slot; });
}

std::vector<int> FreeLodges(const Session& s) {
    std::vector<int> free;
    // A stored count outside 3 to 5 is pulled into that range, so 0 counts as 3 and 9 as 5.
    // `StartVoyage` applies the same bounds; if they differed, it would refuse lodges offered here
    // or accept others.
    for (int slot = 0; slot < std::clamp(s.record.teams, 3, 5); ++slot)
        if (!Sailing(s.record, slot)) free.push_back(slot);
    return free;
}

// The squad of a lodge as the voyage carries it; empty when the lodge has no creature.
std::vector<core::ArenaCreature> Squad(const Session& s, int slot) {
    std::vector<core::ArenaCreature> team;
    if (!s.state.formations || slot >= static_cast<int>(s.state.formations->size())) return team;
    const auto& lodge = (*s.state.formations)[static_cast<std::size_t>(slot)].team;
    for (std::size_t i = 0; i < lodge.size(); ++i) {
        const int id = lodge[i];
        // Entries that name no creature in the list are skipped, so a lodge may have gaps.
        if (id < 0 || !s.state.monsters || id >= static_cast<int>(s.state.monsters->size())) continue;
        const auto& monster = (*s.state.monsters)[static_cast<std::size_t>(id)];
        if (!monster.owned) continue;
        // The position in the lodge is kept, not the position in this list: a lodge of -1, 7 gives
        // one creature with slot 1.
        team.push_back({.id = id, .level = monster.level, .evolution = monster.evolution, .slot = static_cast<int>(i)});
    }
    return team;
}

// What a route brings back with the voyage bonus applied to its resources.
protocol::AirshipRoute Rewards(const Session& s, const protocol::AirshipRoute& route) {
    auto rewards = route;
    // Worked out at the present time, so the bonus that counts is the one held when the cargo is
    // unloaded, not at departure.
    const float bonus = Bonuses(s.catalogue, s.record, s.now).voyageRewards;
    // The bonus is a percentage and fractions are dropped: 130 with a bonus of 25 gives 162. Gems
    // and items are not raised.
    for (auto& amount : rewards.resources) amount = static_cast<int>(static_cast<double>(amount) * (1 + bonus / 100.0));
    return rewards;
}

}  // namespace

protocol::AirshipReply AirshipPart(const Session& s) {
    protocol::AirshipReply reply;
    const auto free = FreeLodges(s);
    for (auto route : s.catalogue.routes) {
        // Tells only whether the Manor level suffices and a lodge is free; the cost is checked
        // when the voyage starts.
        route.available = s.ManorLevel() >= route.manor && !free.empty();
        reply.routes.push_back(std::move(route));
    }
    std::vector<protocol::AirshipVoyage> voyages;
    for (const auto& v : s.record.voyages) {
        // The voyage stores only its tier, so a route that has left the catalogue shows empty
        // rewards, and `Cargo` then removes the voyage without paying.
        const auto* route = s.catalogue.Route(v.tier);
        voyages.push_back({.id = v.id,
                           .tier = v.tier,
                           .slot = v.slot,
                           .team = v.team,
                           .finish = v.finish,
                           .ready = v.finish <= s.now,
                           .rewards = route ? Rewards(s, *route) : protocol::AirshipRoute{}});
    }
    // Copies the first voyage into the single field; this must come before the list is moved away.
    if (!voyages.empty()) reply.voyage = voyages.front();
    reply.voyages = std::move(voyages);
    reply.slots = free;
    reply.completed = s.record.voyagesCompleted;
    return reply;
}

void StartVoyage(Session& s, const protocol::CommerceAction& a) {
    const auto* route = s.catalogue.Route(a.tier);
    if (!route) throw ApiError(404, "There is no such airship route.");
    if (s.ManorLevel() < route->manor)
        throw ApiError(403, "This route needs Manor level " + std::to_string(route->manor) + ".");
    if (a.slot < 0 || a.slot >= std::clamp(s.record.teams, 3, 5)) throw ApiError(400, "Choose one of your squad lodges.");
    if (Sailing(s.record, a.slot)) throw ApiError(409, "That squad is already aboard the airship.");
    auto team = Squad(s, a.slot);
    if (team.empty()) throw ApiError(409, "That lodge has no creatures to send.");
    // The costs are checked in full before any is taken, so a refusal leaves the wallet whole. A
    // negative cost is refused because subtracting it would add supplies.
    for (std::size_t i = 0; i < route->cost.size() && i < s.state.wallet.size(); ++i)
        if (route->cost[i] < 0 || s.state.wallet[i] < route->cost[i]) throw ApiError(409, "Not enough supplies for this voyage.");
    for (std::size_t i = 0; i < route->cost.size() && i < s.state.wallet.size(); ++i) s.state.wallet[i] -= route->cost[i];
    // The team is stored as it was at departure, so later changes to the lodge do not alter the
    // voyage.
    s.record.voyages.push_back({.id = s.record.nextVoyage++,
                                .tier = route->tier,
                                .slot = a.slot,
                                .finish = s.now + route->seconds,
                                .team = std::move(team)});
}

void Cargo(Session& s, const protocol::CommerceAction& a) {
    auto& voyages = s.record.voyages;
    const auto voyage = std::find_if(voyages.begin(), voyages.end(), [&](const auto& v) { return v.id == a.voyage; });
    // An unloaded voyage is gone from the list, so a second request ends here, and the cargo is
    // paid once.
    if (a.voyage <= 0 || voyage == voyages.end()) throw ApiError(404, "That voyage has already been unloaded.");
    if (voyage->finish > s.now) throw ApiError(409, "The airship is still on its way.");
    if (const auto* route = s.catalogue.Route(voyage->tier)) {
        const auto rewards = Rewards(s, *route);
        for (std::size_t i = 0; i < rewards.resources.size(); ++i) s.Give(static_cast<int>(i), rewards.resources[i]);
        s.Give(static_cast<int>(core::Resource::Gems), rewards.moon);
        for (const auto& stack : rewards.items) s.GiveItem(stack.ItemId(), stack.count);
    }
    // Erasing frees the lodge and invalidates `voyage`, so it comes after its last use.
    voyages.erase(voyage);
    ++s.record.voyagesCompleted;
}

}  // namespace server::commerce
