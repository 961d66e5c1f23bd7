#pragma once
// The raid service on the server. Keeps the supplies journal (the four basic resources, the manor level and the
// defence squad, sent as numbered entries that the server confirms), starts player raids, guild rallies and rally
// joins through a journaled start, holds the last raid reply with every march, report and lodge assignment, and
// replays finished raids. `PrepareBoss` is the gate other clients await before a server action that spends a
// squad or resources.

#include "base/Routine.h"
#include "core/ArenaReply.h"
#include "online/Journal.h"
#include "online/RealmStateClient.h"
#include "online/Request.h"
#include "online/polling/PlayerActionGate.h"
#include "protocol/Raid.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class RaidClient : public RealmStateClient<protocol::RaidReply> {
public:
    static constexpr JournalRules kJournal{.prefix = "quillmoor.raid.march.", .keptRefusals = {408, 429}};
    static constexpr std::string_view kConnecting = "Connecting supplies and defense…";
    static constexpr std::string_view kConnectionLost =
        "Connection lost. Your saved march and supplies receipts will retry safely.";
    static constexpr std::string_view kReportUnavailable = "Battle report unavailable.";
    static constexpr std::string_view kInProgress = "Your raid action is already in progress.";
    static constexpr double kSyncSpacing = 5;
    static constexpr double kPrepareDeadline = 25;

    RaidClient();
    explicit RaidClient(engine::StoredSettings& settings);

    std::optional<protocol::RaidProfile> Profile;
    bool Online = false;
    int RequestedProfile = 0;
    int defenseManor = 0;
    std::optional<std::vector<core::ArenaCreature>> defense;
    float nextSync = 0;
    bool syncing = false;
    PlayerActionGate actions;
    int pendingReplay = 0;  // report whose battle is replayed when possible; 0 none
    // A finished raid has moved the supplies of a server-owned settlement: its keeper takes the new state.
    std::function<void()> settlementMoved;

    bool ActionBusy() const { return actions.Active; }

    void Refresh();
    // One supplies sync; ends at once while another runs.
    base::Task<> Synchronize();
    // The server knows the current supplies, manor level and defence.
    bool CaughtUp() const;
    // Brings the journal up to date for another client's action; true when the server is caught up.
    base::Task<bool> PrepareBoss();
    void March(int target, bool rally);
    void JoinRally(int rallyMarch);
    void Inspect(int player);
    void Replay(int report);
    void AcceptLive(const std::optional<protocol::RaidReply>& reply);
    void Accept(protocol::RaidReply reply);

    // The march of the reply with this id; none when it is gone.
    const protocol::RaidMarch* FindMarch(int id) const;
    // The lodge is held by a running activity other than an airship voyage.
    bool LodgeMarching(int slot) const;

    void Update() override;

private:
    void ResetAccount(int account);
    bool SkipRefresh() const;
    // A raid or rally of the state has reached its arrival time and waits for the server to settle it.
    bool RaidArrived() const;
    bool arrivalAsked_ = false;
    void StartAction(base::Task<> work);
    base::Task<> SendMarch(int id, bool rally, int join, int navigation);
    base::Routine FetchProfile(int id);
    base::Task<> LoadReplay(int id);
    base::Routine SyncRoutine();
    bool ApplyConfirmation(const protocol::RaidReply& reply, const core::RaidSync& entry);
};

// Awaits the raid client's `PrepareBoss` on the root; a root without a raid client has nothing to wait for.
base::Task<bool> PrepareSupplies(GameHost* app);

}  // namespace online
