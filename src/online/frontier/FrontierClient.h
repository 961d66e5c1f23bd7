#pragma once
// Frontier expeditions on the shared realm: fetches every frontier site and the player's expedition reports, sends
// a lodge to harvest a site or fight its enemy (alone, or as a guild rally that guildmates join) through a durable
// journal re-sent with the same nonce until the server answers, and replays a report's battle.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Frontier.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class FrontierClient : public engine::Component {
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

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::FrontierReply> State;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    bool ActionBusy() const { return actions.Active; }
    std::string PendingKey() const;
    // What one expedition carries away from a harvest site: min(stock, capacity or tier x 300).
    static int Carry(const protocol::FrontierSite& site);
    static bool Harvest(const protocol::FrontierSite& site) { return site.kind >= 0 && site.kind < kHarvestKinds; }
    const protocol::FrontierSite* FindSite(int id) const;

    // slot below 0 sends the activity lodge without a team; 0 or more sends that lodge with a copy of its team.
    void Act(const std::string& path, int site, int march, int slot);
    void Replay(int report);

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    Journal journal_;

    void ResetAccount();
    base::Routine RunAction(base::Task<> work);
    base::Routine Refresh();
    base::Task<> Send(protocol::FrontierAction action, int navigation);
    base::Task<std::optional<protocol::FrontierReply>> Call(std::string path,
                                                            std::optional<protocol::FrontierAction> body,
                                                            long* code);
    base::Task<> Report(int id);
    static void CleanReply(protocol::FrontierReply& reply);
};

}  // namespace online
