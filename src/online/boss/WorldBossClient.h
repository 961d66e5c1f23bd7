#pragma once
// The world boss on the shared realm: holds the boss state that the live channel and its own replies bring, sends
// the journaled start and join (alone or as a guild rally), collects the rewards the server holds, announces new
// reports and replays their battles. It has no poll of its own.

#include "base/Routine.h"
#include "online/RealmStateClient.h"
#include "protocol/WorldBoss.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class WorldBossClient : public RealmStateClient<protocol::WorldBossReply> {
public:
    static constexpr JournalRules kJournal{.prefix = "quillmoor.boss.march.", .keptRefusals = {408, 429}};
    static constexpr std::string_view kInterrupted = "Connection interrupted. Your saved march will retry safely.";
    static constexpr std::string_view kInProgress = "A boss request is already in progress.";
    static constexpr std::string_view kNotYet = "The next world boss appears at 11 AM or 11 PM Central.";
    static constexpr std::string_view kReportUnavailable = "Battle report unavailable.";
    static constexpr double kRetrySpacing = 10;
    static constexpr double kRewardSpacing = 10;
    static constexpr double kMenuLead = 300;

    WorldBossClient();
    explicit WorldBossClient(engine::StoredSettings& settings);

    int pendingReplay = 0;  // boss report whose battle is replayed when possible; 0 none
    float nextRetry = 0;
    float nextRewards = 0;
    bool rewardsBusy = false;

    // The boss lives, or its next appearance is at most five minutes away.
    bool MenuVisible() const;
    // The boss of the state when it lives (present, not defeated, hit points left).
    const protocol::RealmBoss* LiveBoss() const;

    void StartMarch(bool rally);
    void Join(int rallyMarch);
    void Accept(const std::optional<protocol::WorldBossReply>& reply);
    void Replay(int report);

    void Update() override;

private:
    void ResetAccount(int account);
    base::Routine Send(std::optional<protocol::BossAction> desired, int navigation);
    base::Routine CollectRewards();
    base::Routine LoadReplay(int id);
    void Announce(const protocol::WorldBossReply& reply, bool granted);
};

}  // namespace online
