#pragma once
// Legendary encounters on the shared realm: fetches the featured creature, the player's bond with every legendary
// creature met and the encounter reports, sends attacks, rally joins and the final claim through a durable journal
// re-sent with the same nonce until the server answers, and replays a report's battle.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Legend.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class LegendClient : public engine::Component {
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

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::LegendaryReply> State;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    // The game clock; the pages measure the rotation against it.
    double Now() const;
    bool ActionBusy() const { return actions.Active; }
    std::string PendingKey() const;
    // The featured creature; none without a state or sites.
    const protocol::LegendarySite* Featured() const;
    // The player's progress with a creature, from the collection (or the sites when it is absent).
    const protocol::LegendarySite* Progress(int creature) const;

    void Act(const std::string& path, int creature, int march, bool rally);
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
    base::Task<> Send(protocol::LegendaryAction action, int navigation);
    base::Task<std::optional<protocol::LegendaryReply>> Call(std::string path,
                                                             std::optional<protocol::LegendaryAction> body,
                                                             long* code);
    base::Task<> Report(int id);
    static void CleanReply(protocol::LegendaryReply& reply);
};

}  // namespace online
