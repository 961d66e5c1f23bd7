#pragma once
// The server-owned economy of the signed-in account on this device: the Moon Stone balance, entitlements, the
// store, the item inventory, research, airship voyages and VIP, all in the last accepted reply (`State`). It polls
// GET "/commerce" and sends each player action to POST "/commerce/<kind>", one at a time, with its receipt stored
// before it leaves and re-sent with the same nonce until the server answers. Every accepted reply hands the Moon
// Stones, entitlements and bonuses to the rules engine. In test mode it sends nothing at all.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "online/clock/MonotonicClock.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Commerce.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class CommerceClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 25,
                                         .contentHeader = false,
                                         .contentCheck = ContentCheck::Never,
                                         .staleness = Staleness::TokenOrAccount,
                                         .offerToSettlement = true,
                                         .needsOk = true};
    static constexpr std::string_view kPollGroup = "commerce";
    static constexpr std::string_view kKeyPrefix = "quillmoor.commerce.pending.";
    static constexpr float kPollSeconds = 30;
    static constexpr float kRetrySeconds = 15;
    static constexpr std::string_view kBackupRefused =
        "Your tallory must finish backing up before opening the shop. No balance has been changed.";
    static constexpr std::string_view kReceiptUnreadable = "The saved shop receipt needs support review.";
    static constexpr std::string_view kSuppliesNotSynced = "Wait for your supplies to sync, then retry.";
    static constexpr std::string_view kNoConnection =
        "The shop could not connect. Your receipt is saved for a safe retry.";
    // The same failure when no receipt is waiting (a plain refresh, or a receipt the server refused).
    static constexpr std::string_view kNoConnectionNoReceipt = "The shop could not connect.";
    static constexpr std::string_view kCheckingReceipt = "Checking your saved purchase receipt first.";

    explicit CommerceClient(engine::StoredSettings& settings);

    int bound = 0;
    float next = 0;
    int askedForMoon = -1;  // the settlement's balance that last made the store ask again
    bool refreshQueued = false;
    bool Busy = false;
    bool FormationPreparing = false;
    std::string Status;
    std::optional<protocol::CommerceReply> State;
    PlayerActionGate actions;
    MonotonicClock serverClock;
    ScreenPolling020 polling020;

    // What other clients offer before commerce may act; each answers true to go ahead. Unset: go ahead.
    using Answer = std::function<void(bool)>;
    std::function<void(Answer)> beforeFirstRequest;  // the cloud backup's wait (CloudProgress.BeforeCommerce)
    std::function<void(Answer)> prepareSupplies;     // the supplies sync before research and voyages
    std::function<void(const std::string& path)> afterAction;  // other clients refresh after an accepted action

    void Refresh();
    // The settlement holds another Moon Stone balance than the store's last answer: the server paid or took some
    // through the settlement (a lesson's reward), so the store asks again. Once for each balance it meets.
    bool MoonMovedElsewhere();
    void Act(const std::string& kind, protocol::CommerceAction action);
    bool ActionBusy() const;
    double Now() const;
    bool AirshipCargoReady() const;
    static bool HasReadyAirshipCargo(const std::optional<protocol::AirshipReply>& airship, double time);
    bool ResearchDue020() const;
    static float ResearchPollDelay(const std::optional<protocol::CommerceReply>& reply, double time);
    std::string Key() const;

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;

private:
    base::Routine Request(std::optional<protocol::CommercePending> receipt);
    base::Task<> Run(std::optional<protocol::CommercePending> receipt);
    base::Task<bool> Ask(const std::function<void(Answer)>& gate);
    void Succeeded(const protocol::CommerceReply& reply, const std::optional<protocol::CommercePending>& sent);
    void Ended();
    bool ReceiptStored() const;

    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
};

}  // namespace online
