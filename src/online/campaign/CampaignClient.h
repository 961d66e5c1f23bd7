#pragma once
// Daily and weekly objectives and home lands on the server: posts the objective events that the rules queue in
// the game state, polls the objectives with the campaign rewards granted since the last one applied, applies each
// reward once, keeps the home lands equal to the server's list (rebuilding the home when a land becomes usable),
// and sends claims and land purchases. Claims and purchases carry no nonce and are not journaled.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Campaign.h"

#include <optional>
#include <string>
#include <string_view>

namespace online {

class GameHost;

class CampaignClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::Never};
    static constexpr std::string_view kPollGroup = "campaign";
    static constexpr std::string_view kInterrupted = "Connection interrupted. Your progress is saved; retry shortly.";
    static constexpr std::string_view kNoRoom = "A reward is saved on the server. Make room in storage to collect it.";
    static constexpr std::string_view kWaitForSupplies = "Wait for supplies to sync, then retry.";
    static constexpr std::size_t kBatch = 25;
    static constexpr float kPollSeconds = 6;

    int bound = 0;
    int landMask = -1;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::CampaignReply> State;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    bool ActionBusy() const { return actions.Active; }
    void Claim(const std::string& period, int quest);
    void CollectAll(const std::string& period);
    void BuyLand(int element);
    void RefreshRewardsSoon() { next = 0; }

    // Adopts a reply: the lands, and each reward above the state's `campaignRewardThrough` once, in id order.
    void Accept(const std::optional<protocol::CampaignReply>& reply);

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;

    void WatchLands();
    void ResetAccount();
    void StartAction(base::Task<> work);
    base::Task<std::optional<protocol::CampaignReply>> Send(std::string path,
                                                            std::optional<protocol::CampaignAction> body);
    base::Routine Poll();
    base::Task<> ClaimWork(std::string path, protocol::CampaignAction body);
    base::Task<> LandWork(int element);
};

}  // namespace online
