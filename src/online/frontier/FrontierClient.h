#pragma once
// Frontier expeditions on the shared realm: fetches every frontier site and the player's expedition reports, sends
// a lodge to harvest a site or fight its enemy (alone, or as a guild rally that guildmates join) through a durable
// journal re-sent with the same nonce until the server answers, and replays a report's battle.

#include "online/Journal.h"
#include "online/Request.h"
#include "online/raid/MarchActionClient.h"
#include "protocol/Frontier.h"

#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class FrontierClient : public MarchActionClient<protocol::FrontierAction, protocol::FrontierReply> {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnEveryReply};
    static constexpr RequestRules kReportRules{.timeout = 20, .contentCheck = ContentCheck::Never,
                                               .staleness = Staleness::Never};
    static constexpr JournalRules kJournal{.prefix = "quillmoor.frontier.pending.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kPollGroup = "frontier";
    static constexpr std::string_view kStart = "/frontier/start";
    static constexpr std::string_view kJoin = "/frontier/join";
    static constexpr std::string_view kInProgress = "Your expedition action is already in progress.";
    static constexpr std::string_view kBackupFirst =
        "Finish your Tallory backup before sending this lodge. Nothing has been dispatched.";
    static constexpr std::string_view kNoSync = "Your squad could not sync. Retry when connected.";
    static constexpr std::string_view kConnectionLost = "Connection lost. Your expedition will retry safely.";
    static constexpr std::string_view kReportUnavailable = "This report is unavailable. Refresh and try again.";
    static constexpr std::string_view kAssigned = "Your formation is assigned to the expedition.";
    static constexpr double kPollSpacing = 6;
    static constexpr double kRetrySpacing = 4;

    // Site kinds: harvests of the four basic resources, then the two enemies.
    static constexpr int kHarvestKinds = 4;
    static constexpr int kSoloEnemy = 4;
    static constexpr int kGuildEnemy = 5;

    FrontierClient();
    explicit FrontierClient(engine::StoredSettings& settings);

    // What one expedition carries away from a harvest site: min(stock, capacity or tier x 300).
    static int Carry(const protocol::FrontierSite& site);
    static bool Harvest(const protocol::FrontierSite& site) { return site.kind >= 0 && site.kind < kHarvestKinds; }
    const protocol::FrontierSite* FindSite(int id) const;

    // slot below 0 sends the activity lodge without a team; 0 or more sends that lodge with a copy of its team.
    void Act(const std::string& path, int site, int march, int slot);

private:
    static constexpr MarchActionRules kMarch{.request = kRules, .report = kReportRules, .journal = kJournal,
                                             .pollGroup = kPollGroup, .statePath = "/frontier",
                                             .reportPath = "/frontier/report?id=", .inProgress = kInProgress,
                                             .backupFirst = kBackupFirst, .noSync = kNoSync,
                                             .connectionLost = kConnectionLost,
                                             .reportUnavailable = kReportUnavailable, .pollSpacing = kPollSpacing,
                                             .retrySpacing = kRetrySpacing};

    void Accepted(const protocol::FrontierAction& action, int navigation) override;
    void CleanReply(protocol::FrontierReply& reply) const override;
};

}  // namespace online
