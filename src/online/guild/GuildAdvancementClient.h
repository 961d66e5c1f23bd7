#pragma once
// The guild's shared progression as the guild pages see it: research, the shop, credits, the gift chest and the
// guild's power. It polls only while a guild page is open or an order waits, and sends the player's orders
// (research priority, donation, purchase) as durable orders: stored before they leave, re-sent with their nonce
// until the server answers, dropped when it refuses them for good.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "protocol/GuildAdvancement.h"

#include <functional>
#include <optional>
#include <string>

namespace online {

class GameHost;

class GuildAdvancementClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnCurrentReplies};
    static constexpr std::string_view kKeyPrefix = "quillmoor.guild.advancement.";
    static constexpr std::string_view kInterrupted = "Connection interrupted. Your guild action will retry safely.";
    static constexpr std::string_view kSuppliesFailed = "Your supplies could not sync. Please retry.";
    static constexpr std::string_view kFinishing = "Finishing your previous guild action. Please wait.";
    static constexpr float kPollSeconds = 8;
    static constexpr float kGuardSeconds = 15;

    // What an order needs of the other clients, wired by the root: the supplies sync before a donation or a
    // purchase (done(true) when caught up), and the refreshes after a successful order.
    std::function<base::Task<bool>()> PrepareSupplies;
    std::function<void()> AfterOrder;

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::GuildAdvancementReply> State;
    PlayerActionGate gate;

    void Refresh() { next = 0; }
    void Act(std::string path, std::string item);
    bool ActionBusy() const { return gate.Active; }
    std::string Key() const;

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;
    float Now() const;
    void Run(base::Task<> sync);
    base::Task<> Sync(std::optional<protocol::GuildAdvancementOrder> order);
    base::Routine Poll();
};

}  // namespace online
