#pragma once
// The server client of the climb tower: it polls the climb state (cleared stage, rank, server-wide milestones,
// rankings, reserves and the server's auto-climb), sends one manual battle at a time and hands the server's
// record to the battle scene, starts and stops the auto-climb that goes on while the player is away, claims
// milestone rewards and tells the HUD whether unclaimed rewards exist. The manual battle and the auto-climb
// requests are journaled and re-sent with their nonces by the player's next request of the same kind.

#include "base/Routine.h"
#include "core/ArenaReply.h"
#include "engine/core/Component.h"
#include "online/Answers.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Climb.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class ClimbClient : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnCurrentReplies};
    static constexpr JournalRules kBattleJournal{.prefix = "quillmoor.climb.pending.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kAutoPrefix = "quillmoor.climb.auto020.";
    static constexpr std::string_view kPollGroup = "climb";
    static constexpr float kPollInterval = 15;
    static constexpr std::string_view kReconnecting = "Climb is reconnecting. Your progress and claims are saved.";
    static constexpr std::string_view kBackupFirst = "Back up your current squad before entering Climb.";
    static constexpr std::string_view kStopAutoFirst = "Stop auto-battle before starting a manual battle.";
    static constexpr std::string_view kAutoStarted = "Auto-battle continues while you are away, until your first defeat.";
    static constexpr std::string_view kAutoStopped = "Climb auto-battle stopped.";
    static constexpr std::string_view kClaimed = "Server-wide Climb reward claimed.";

    ClimbClient();
    explicit ClimbClient(engine::StoredSettings& settings);

    int bound = 0;
    float next = 0;
    bool Busy = false;
    bool Auto = false;
    std::string Status;
    std::optional<protocol::ClimbReply018> State;
    int liveRewards020 = -1;
    ScreenPolling020 polling020;
    // The backup gate before a manual battle and the settlement's wait before an auto-climb change; by default
    // the root's clients.
    AnswerGate beforeCommerce;
    AnswerGate beforeAction;

    bool HasRewards() const;
    void AcceptRewardBadge020(int count) { liveRewards020 = std::max(0, count); }
    std::string PendingKey() const;
    void Refresh() { next = 0; }
    void Page(int offset);
    void Claim(int stage);
    void Battle(bool automatic);
    void StopAuto();
    void Accept(const std::optional<protocol::ClimbReply018>& reply);

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;

private:
    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    Journal journal_;

    std::string AutoKey(bool start) const;
    base::Routine Read(int offset);
    base::Routine ClaimRun(int stage);
    base::Routine Fight();
    base::Routine AutoRun020(bool start);
    void AcceptBattle(const core::ArenaReply& record);

    struct Outcome {
        bool ok = false;
        long status = 0;
        std::string text;
    };
    base::Task<Outcome> Request(std::string path, std::optional<std::string> body);
};

}  // namespace online
