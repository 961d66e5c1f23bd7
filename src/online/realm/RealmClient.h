#pragma once
// The shared realm on the server: polls it while the live channel cannot carry it and takes the live channel's
// realm updates, tells it the running construction jobs and applies the guild aid they received (with a notice
// naming the helpers), restores building levels the realm recorded as completed, and runs one durable realm action
// at a time (teleport, gathering point, guild help, daily and gift claims, raven-hunt rallies), journaled until the
// server answers or refuses it, honouring the server's wait after a 429.

#include "base/Routine.h"
#include "core/GameState.h"
#include "online/RealmStateClient.h"
#include "protocol/Realm.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class RealmClient : public RealmStateClient<protocol::RealmReply> {
public:
    static constexpr JournalRules kJournal{.prefix = "quillmoor.realm.pending.", .keptRefusals = {408, 429}};
    static constexpr std::string_view kConnecting = "Connecting to the realm…";
    static constexpr std::string_view kUnavailable = "Realm unavailable. Check your connection and tap Retry.";
    static constexpr std::string_view kLive = "Live realm · drag to move · pinch to zoom";
    static constexpr std::string_view kSyncing = "Your realm is syncing. Please try again in a moment.";
    static constexpr std::string_view kPreviousAction = "Finishing your previous realm action first.";
    static constexpr std::string_view kPreparing = "Preparing your squad…";
    static constexpr std::string_view kRestored = "Completed building levels restored from your realm records.";
    static constexpr double kMapPoll = 15;
    static constexpr double kIdlePoll = 45;
    static constexpr double kHuntDeadline = 25;

    RealmClient();
    explicit RealmClient(engine::StoredSettings& settings);

    bool Online = false;
    bool HuntPreparing = false;
    std::string ActionStatus;
    int Revision = 0;
    float nextSync = 0;
    double actionRetryAt = 0;  // double: a whole day of wait must still read in whole seconds

    // Guildmates' jobs the player may still help.
    int HelpAvailable() const;
    // Whole seconds left of the wait after a 429.
    int RetryIn() const;
    // A raven-hunt start or join is being prepared or journaled.
    bool HuntPending() const;
    // The journaled action; none when absent or unreadable.
    std::optional<protocol::RealmPending> Pending() const;

    void Refresh();
    // Brings the next refresh forward to within a second.
    void Dirty();
    void AcceptLive(const std::optional<protocol::RealmReply>& reply);
    // Starts one durable realm action; a negative navigation takes the interface's current revision.
    void Act(const std::string& path, std::optional<protocol::RealmRequest> request, int navigation = -1);
    // Starts (rally 0) or joins a raven-hunt rally with the activity lodge.
    void Hunt(int tier, int rally);

    static std::string GuildAidNotice018(const protocol::RealmJob* job, double previous);
    static bool ApplyBuildingJob(core::BuildingState& building, const protocol::RealmJob& job, bool& helped);

    void Update() override;

private:
    void ResetAccount(int account);
    bool PollWanted() const;
    base::Routine RefreshRoutine();
    base::Routine ActionRoutine(std::string path, protocol::RealmRequest request, int navigation);
    base::Task<> Call(std::string path, std::optional<protocol::RealmRequest> body, bool mutation, int navigation);
    base::Routine PrepareHunt(int tier, int rally);
    protocol::RealmRequest SyncRequest() const;
};

}  // namespace online
