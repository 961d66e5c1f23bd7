#pragma once
// The server-owned settlement on this device: installs itself as the rules engine's authority hook, journals each
// player command in a file beside the save, posts it and adopts the whole state the server answers with. Between
// commands it polls the server's state, and it adopts a state that any other client's reply carries. A journaled
// action is re-sent unchanged (same nonce) until the server answers it, so a lost reply applies it exactly once.

#include "base/Files.h"
#include "base/Routine.h"
#include "core/GameState.h"
#include "core/TalloryAction020.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Tallory.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class GameService;
class SaveStore;
}  // namespace core

namespace online {

class GameHost;

class AuthorityClient020 : public engine::Component {
public:
    static constexpr RequestRules kRules{.timeout = 20,
                                         .contentCheck = ContentCheck::Never,
                                         .staleness = Staleness::TokenOrAccount,
                                         .offerToSettlement = false,
                                         .needsOk = false};
    static constexpr std::string_view kPollGroup = "tallory";
    static constexpr std::string_view kPendingSuffix = ".tallory-action";
    static constexpr float kPollInterval = 20;
    static constexpr float kRetryInterval = 5;
    static constexpr std::string_view kConnecting = "Connecting your server-protected Tallory…";
    static constexpr std::string_view kSaved = "Tallory saved securely on the server";
    static constexpr std::string_view kInterrupted =
        "Server connection interrupted. Your action is saved and will retry safely.";
    static constexpr std::string_view kNeedsRecovery =
        "The server Tallory needs recovery. Your existing save is preserved.";
    static constexpr std::string_view kBattleTitle = "Shadows on the trail";

    // The address the migration review names for recovery; a setting of the deployment.
    static inline std::string SupportContact = "support@quillmoortallory.com";

    int owner = 0;
    int revision = 0;
    std::string token;
    float next = 0;
    bool initialized = false;
    bool allowMigration = false;
    bool Ready = false;
    bool Busy = false;
    bool MigrationReview = false;
    std::optional<protocol::TalloryState020> Migration;
    std::string Status{kConnecting};
    ScreenPolling020 polling020;
    // Whether the remote content is ready; by default the root's RemoteContent answers.
    std::function<bool()> contentReady;

    // The authority hook: journals the action and starts a sync; false (with a notice) when it cannot.
    bool Command(core::TalloryAction020 action);
    void Refresh() { next = 0; }
    // Whether an action is journaled and not yet answered: the settlement shown is about to change.
    bool ActionPending() const { return PendingExists(); }
    // Calls back true once the settlement is in sync with nothing pending, after a sync when one is needed.
    void BeforeAction(std::function<void(bool)> done);
    void ContinueServer();
    // The pending action file; empty when there is no save store.
    base::Path Pending() const;

    // Offers any reply text to the settlement: a text carrying a "tallory" state is adopted when it may be.
    static void AcceptResponse(std::string_view text);

    bool Accept(const std::optional<protocol::TalloryState020>& reply);
    static bool LocalAhead(const core::GameState* local, const core::GameState* server);
    static std::string VisualState(const core::GameState& state);
    // A state that holds no progress of its own: a new device's empty save.
    static bool NeverPlayed(const core::GameState& state);
    static std::string ReviewMessage();

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;

    bool Prepared() const;
    bool PendingExists() const;
    base::Routine Sync();
    base::Task<void> RunSync();
    // Reads the journaled action; false (reported) when it cannot be read.
    bool ReadJournal(const base::Path& path, std::optional<std::string>& body);
    // Takes a successful exchange: the state, the answered journal (when not empty) and a battle it started.
    void Exchanged(const protocol::TalloryEnvelope020& envelope, const base::Path& answered);
    // Keeps a refused action beside the journal, so that it is not sent again, and tells the player why.
    // A fight in the reply plays in the battle scene, over a squad review that waited for it; an action's reply
    // (`answered`) without one closes such a review.
    void ReplayBattle(const protocol::TalloryEnvelope020& envelope, bool answered);
    void SetRejectedAside(const base::Path& path);
    base::Routine WaitBeforeAction(std::function<void(bool)> done);
    bool InSync(int account, const std::string& session) const;
    // The first adoption of a session backs the local save up and sets an old upload receipt aside, unless the
    // local state is ahead and the player has to choose first; false stops the adoption.
    bool FirstAdoption(const protocol::TalloryState020& reply, const core::GameState* current,
                       const core::GameState& adopted, core::GameService& game, core::SaveStore& saves);
    void FollowInWorld(bool changed);
};

}  // namespace online
