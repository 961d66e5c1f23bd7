#pragma once
// Legendary encounters on the shared realm: fetches the featured creature, the player's bond with every legendary
// creature met and the encounter reports, sends attacks, rally joins and the final claim through a durable journal
// re-sent with the same nonce until the server answers, and replays a report's battle.

#include "online/Journal.h"
#include "online/Request.h"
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
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnEveryReply};
    static constexpr RequestRules kReportRules{.timeout = 20, .contentCheck = ContentCheck::OnEveryReply,
                                               .staleness = Staleness::AccountOnly};
    static constexpr JournalRules kJournal{.prefix = "quillmoor.legend.pending.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kPollGroup = "legends";
    static constexpr std::string_view kStart = "/legends/start";
    static constexpr std::string_view kJoin = "/legends/join";
    static constexpr std::string_view kCatch = "/legends/catch";
    static constexpr std::string_view kInProgress = "Your encounter action is already in progress.";
    static constexpr std::string_view kNoSync = "Your squad could not sync. Retry when connected.";
    static constexpr std::string_view kConnectionLost = "Connection lost. This encounter is saved and will retry safely.";
    static constexpr std::string_view kReportUnavailable = "This report is unavailable. Refresh and try again.";
    static constexpr std::string_view kAssigned = "Your formation is assigned to the legendary encounter.";
    static constexpr std::string_view kClaimed =
        "Creature reward saved. It will appear in your collection after synchronization.";
    static constexpr double kPollSpacing = 5;
    static constexpr double kRetrySpacing = 4;

    LegendClient();
    explicit LegendClient(engine::StoredSettings& settings);

    // The game clock; the pages measure the rotation against it.
    double Now() const;
    // The featured creature; none without a state or sites.
    const protocol::LegendarySite* Featured() const;
    // The player's progress with a creature, from the collection (or the sites when it is absent).
    const protocol::LegendarySite* Progress(int creature) const;

    void Act(const std::string& path, int creature, int march, bool rally);

private:
    static constexpr MarchActionRules kMarch{.request = kRules, .report = kReportRules, .journal = kJournal,
                                             .pollGroup = kPollGroup, .statePath = "/legends",
                                             .reportPath = "/legends/report?id=", .inProgress = kInProgress,
                                             .noSync = kNoSync, .connectionLost = kConnectionLost,
                                             .reportUnavailable = kReportUnavailable, .pollSpacing = kPollSpacing,
                                             .retrySpacing = kRetrySpacing};

    bool NeedsSupplies(const protocol::LegendaryAction& action) const override;
    void Accepted(const protocol::LegendaryAction& action, int navigation) override;
    void CleanReply(protocol::LegendaryReply& reply) const override;
};

}  // namespace online
