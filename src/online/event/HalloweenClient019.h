#pragma once
// The server client of the seasonal creature event "Halloween" and of creature talents, which share one journal.
// It polls the talent receipts and levels and then the event state, and runs one journaled action at a time:
// claiming a task's Wrenna shard, claiming every finished task, summoning Wrenna and raising a talent. Talent
// receipts debit essence and pact charms once each, in id order, guarded by `masteryReceiptThrough`; the levels
// themselves are the server's.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Answers.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/clock/MonotonicClock.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/SeasonalEvent.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {
struct GameState;
}
namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class HalloweenClient019 : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnCurrentReplies};
    static constexpr JournalRules kJournal{.prefix = "quillmoor.event019.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kPollGroup = "event";
    static constexpr float kPollInterval = 20;
    static constexpr float kActionInterval = 2;
    static constexpr std::string_view kInterrupted = "Connection interrupted. Your action is saved for retry.";
    static constexpr std::string_view kSynchronizing = "Your previous action is synchronizing.";
    static constexpr std::string_view kSuppliesFirst = "Synchronize supplies before upgrading.";
    static constexpr std::string_view kBackupFirst = "Wait for your tallory backup, then retry.";
    static constexpr std::string_view kReceiptRefused =
        "Your talent receipt needs the latest tallory save. Existing saves are preserved.";
    static constexpr std::string_view kClaimPath = "/halloween/claim";
    static constexpr std::string_view kClaimAllPath = "/halloween/claim-all";
    static constexpr std::string_view kSummonPath = "/halloween/summon";
    static constexpr std::string_view kUpgradePath = "/mastery/upgrade";

    HalloweenClient019();
    explicit HalloweenClient019(engine::StoredSettings& settings);

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::CreatureEventReply019> Event;
    PlayerActionGate actions;
    MonotonicClock clock;
    ScreenPolling020 polling020;
    // The settlement's wait before a server action, the cloud backup's wait (taken instead in test mode, where no
    // settlement sync runs) and the cloud's readiness; by default the root's clients.
    AnswerGate beforeAction;
    AnswerGate beforeCommerce;
    std::function<bool()> cloudReady;

    double Now() const;
    bool Available() const;
    bool ActionBusy() const;
    // Some task of the event is finished and its shard not yet claimed.
    bool AnyClaimable() const;
    // Wrenna, the event's creature, is owned with all five stars: the event has nothing left to offer.
    bool Completed() const;
    std::string Key() const;
    void RefreshSoon() { next = 0; }

    void Act(std::string path, int target, std::string slot, int level);
    bool AcceptEvent(const std::optional<protocol::CreatureEventReply019>& reply);
    bool AcceptMastery(const std::optional<protocol::CreatureEventReply019>& reply);
    // Applies talent receipts above `masteryReceiptThrough` and the server's levels; nothing changes unless
    // every receipt's price and every level lies in range and the wallet covers the receipts.
    static bool ApplyMastery(core::GameState& state, const protocol::CreatureEventReply019& reply);

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    Journal journal_;

    bool Stored() const;
    void Launch(protocol::CreatureEventAction019 action, bool fresh);
    base::Task<bool> PrepareUpgrade();
    base::Task<> Run(protocol::CreatureEventAction019 action, bool fresh);
    base::Routine Refresh();
    base::Task<ApiReply<protocol::CreatureEventReply019>> Call(
        std::string path, std::optional<protocol::CreatureEventAction019> body);
};

}  // namespace online
