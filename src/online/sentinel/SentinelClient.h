#pragma once
// The troop services on the server: keeps the latest view of the four training huts and the infirmary, polls it
// (every second while a job is due), and sends the three orders (train, heal, speed-up) as a durable order that
// is stored before it leaves and re-sent with the same nonce until the server answers it. It never writes the
// game state: what an order costs arrives through the settlement that the reply carries.

#include "base/Routine.h"
#include "core/GameService.h"
#include "engine/core/Component.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/clock/MonotonicClock.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Sentinel.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class SentinelClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnCurrentReplies};
    static constexpr JournalRules kJournal{.prefix = "quillmoor.sentinel.pending.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kPollGroup = "sentinels";
    static constexpr std::string_view kInterrupted = "Connection interrupted. Training orders retry safely.";
    static constexpr std::string_view kWaitForSupplies = "Wait for supplies to sync, then retry.";
    static constexpr std::string_view kPrevious = "Finishing your previous Sentinel order. Please wait.";
    static constexpr double kFailureDelay = 6;
    static constexpr double kPollSpacing = 8;

    SentinelClient();
    explicit SentinelClient(engine::StoredSettings& settings);

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::string LastOrderError;
    std::optional<protocol::SentinelReply> State;
    MonotonicClock serverClock;
    PlayerActionGate actions;
    ScreenPolling020 polling020;

    double Now() const;
    // The time left of a job, written by `duration` (the interface passes its own language's), or what the job
    // waits for.
    std::string Countdown(const std::optional<protocol::SentinelTraining>& job,
                          std::string (*duration)(double) = &core::GameService::DurationText) const;
    static double PollDelay(const protocol::SentinelReply& reply, double now);
    bool JobsDue020() const;
    bool ActionBusy() const { return actions.Active; }
    std::string PendingKey() const;

    void Refresh() { next = 0; }
    void Train(int hut, int quantity) { Act("/sentinels/train", hut, quantity, ""); }
    void Heal(int quantity) { Act("/sentinels/heal", 0, quantity, ""); }
    void Speedup(int hut, const std::string& item) { Act("/sentinels/speedup", hut, 0, item); }
    void Act(const std::string& path, int hut, int quantity, const std::string& item);

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;

private:
    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    Journal journal_;

    void ResetAccount();
    std::optional<protocol::SentinelOrder> Stored() const;
    base::Routine RunAction(base::Task<> order);
    base::Task<> Sync(std::optional<protocol::SentinelOrder> order);
    base::Routine Poll();
    static void CleanJobs(protocol::SentinelReply& reply);
    void Succeeded(protocol::SentinelReply reply, const std::optional<protocol::SentinelOrder>& order, int account);
};

}  // namespace online
