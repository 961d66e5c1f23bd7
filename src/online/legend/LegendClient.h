#pragma once
// Legendary encounters on the shared realm: fetches the featured creature, the player's bond with every legendary
// creature met and the encounter reports, sends attacks, rally joins and the final claim through a durable journal
// re-sent with the same nonce until the server answers, and replays a report's battle.

#include "online/raid/MarchActionClient.h"
#include "protocol/Legend.h"

#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class LegendClient : public MarchActionClient<protocol::LegendaryAction, protocol::LegendaryReply> {
public:
    static constexpr std::string_view kStart = "/legends/start";
    static constexpr std::string_view kJoin = "/legends/join";
    static constexpr std::string_view kCatch = "/legends/catch";
    static constexpr std::string_view kAssigned = "Your formation is assigned to the legendary encounter.";
    static constexpr std::string_view kClaimed =
        "Creature reward saved. It will appear in your collection after synchronization.";

    LegendClient();
    explicit LegendClient(engine::StoredSettings& settings);

    // The game clock, not the server time of the state: the pages measure the rotation against it.
    double Now() const;
    // The featured creature; none without a state or sites.
    const protocol::LegendarySite* Featured() const;
    // The player's progress with a creature, from the collection (or the sites when it is absent).
    const protocol::LegendarySite* Progress(int creature) const;

    void Act(const std::string& path, int creature, int march, bool rally);

private:
    static constexpr MarchActionRules kMarch{
        .report = {.timeout = 20, .contentCheck = ContentCheck::OnEveryReply, .staleness = Staleness::AccountOnly},
        .journal = {.prefix = "quillmoor.legend.pending.", .keptRefusals = {408, 426, 429}},
        .pollGroup = "legends",
        .statePath = "/legends",
        .reportPath = "/legends/report?id=",
        .inProgress = "Your encounter action is already in progress.",
        .connectionLost = "Connection lost. This encounter is saved and will retry safely.",
        .pollSpacing = 5};

    bool NeedsSupplies(const protocol::LegendaryAction& action) const override;
    void Accepted(const protocol::LegendaryAction& action, int navigation) override;
    void CleanReply(protocol::LegendaryReply& reply) const override;
};

}  // namespace online
