#pragma once
// The server client of summoning creatures with pact charms and capturing them with shards. It keeps the last
// pact state (shard balances, summon chances), polls it while a pact page is open, and runs one journaled action
// at a time: the action is stored before it leaves and re-sent with its nonce until the server answers it. Each
// receipt's pact charms are debited from the saved wallet once, in id order, guarded by `pactReceiptThrough`.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Answers.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Pact.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct GameState;
}
namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class PactClient : public engine::Component {
public:
    using Summoned = std::function<void(std::vector<int>)>;
    using Captured = std::function<void()>;

    static constexpr RequestRules kRules{.timeout = 20, .contentCheck = ContentCheck::OnCurrentReplies};
    static constexpr JournalRules kJournal{.prefix = "quillmoor.pacts018.", .keptRefusals = {408, 426, 429}};
    static constexpr std::string_view kPollGroup = "pacts";
    static constexpr float kPollInterval = 8;
    static constexpr float kActionInterval = 2;
    static constexpr std::array<int, 4> kRequired{5, 10, 20, 50};
    static constexpr std::string_view kInterrupted =
        "Collection connection interrupted. Your pending summon will retry safely.";
    static constexpr std::string_view kBackupFirst = "Wait for your tallory backup to synchronize, then try again.";
    static constexpr std::string_view kReceiptRefused =
        "Your summon receipt needs the latest tallory backup. Existing saves are preserved.";
    static constexpr std::string_view kNeedsRecovery = "A summon receipt needs recovery; it has been preserved.";

    PactClient();
    explicit PactClient(engine::StoredSettings& settings);

    int bound = 0;
    float next = 0;
    bool Busy = false;
    std::string Status;
    std::optional<protocol::PactReply> State;
    PlayerActionGate actions;
    ScreenPolling020 polling020;
    // The backup gate and its readiness; by default the root's CloudProgress.
    AnswerGate beforeCommerce;
    std::function<bool()> cloudReady;

    bool Ready() const;
    bool ActionBusy() const { return actions.Active; }
    std::string Key() const;
    static int Required(int rarity);
    int Shards(int creature) const;
    std::string Rate(int tier) const;

    void Summon(int count, Summoned done);
    void Capture(int creature, Captured done);

    bool Accept(const std::optional<protocol::PactReply>& reply);
    // Debits the pact charms of the receipts above `pactReceiptThrough`, in id order; false (nothing changed)
    // when a cost lies outside 0..20 or the charms do not cover them.
    static bool ApplyReceipts(core::GameState& state, const std::vector<protocol::PactReceipt>& receipts);

    void Awake() override;
    void Update() override;

private:
    using Callback = std::function<void(const protocol::PactReceipt&)>;

    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    Journal journal_;

    bool Pending() const;
    void Launch(protocol::PactAction action, bool fresh, Callback done);
    base::Task<> Act(protocol::PactAction action, bool fresh, Callback done);
    base::Routine Refresh();
    base::Task<ApiReply<protocol::PactReply>> Call(std::string path, std::optional<protocol::PactAction> body);
};

}  // namespace online
