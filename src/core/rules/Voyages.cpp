// The local airship voyage that older saves may still have under way; never routed to the server.

#include "core/GameService.h"

#include <algorithm>

namespace core {
namespace {

constexpr std::array<double, 3> kVoyageSeconds{600, 3600, 14400};

}  // namespace

Cost GameService::VoyageCost(int tier) {
    // Clamping gives any tier a defined cost: tier 1 makes a = 2, so 80 in the first slot and 20
    // in the fourth, and a tier of 7 costs the same as tier 2.
    const int a = std::clamp(tier, 0, 2) + 1;
    return {40 * a, 0, 0, 10 * a, 0, 0};
}

std::string GameService::VoyageRewardText(int tier) {
    const int a = std::clamp(tier, 0, 2) + 1;
    return std::to_string(60 * a) + " timber • " + std::to_string(40 * a) + " stone • " + std::to_string(15 * a) +
           " essence";
}

bool GameService::StartVoyage(int tier) {
    if (tier < 0 || tier > 2 || S->voyageFinish > 0) return false;
    // Tier 0 needs a Manor level of at least 1, tier 2 at least 3.
    if (tier >= ManorLevel()) return Reject("Upgrade your Manor to unlock this route.");
    const StatePtr state = S;
    if (!Pay(VoyageCost(tier))) return false;
    state->voyageTier = tier;
    state->voyageFinish = Now + kVoyageSeconds[static_cast<std::size_t>(tier)];
    Touch("The airship has departed.");
    return true;
}

bool GameService::CollectVoyage() {
    const StatePtr state = S;
    auto& s = *state;
    // A finish time of 0 means no voyage is under way; the reset below keeps one voyage from
    // paying out twice.
    if (!(s.voyageFinish > 0) || Now < s.voyageFinish) return false;
    const int a = std::clamp(s.voyageTier, 0, 2) + 1;
    // These factors must stay in step with VoyageRewardText: tier 2 brings 180, 120 and 45.
    Add(Slot(Resource::Wood), 60 * a);
    Add(Slot(Resource::Stone), 40 * a);
    Add(Slot(Resource::Essence), 15 * a);
    s.voyageFinish = 0;
    // The count stays at 2147483647 instead of overflowing.
    s.voyagesCompleted = s.voyagesCompleted < 2147483647 ? s.voyagesCompleted + 1 : s.voyagesCompleted;
    Touch("Your airship returned with fresh supplies.");
    return true;
}

}  // namespace core
