#pragma once
// The player's social state kept in step with the server: the live poll that carries the realm, raid, world boss,
// climb-reward and updates parts under their revisions and hands each to the client that owns it; private
// conversations; the updates list; the storage-full reminders; and phone notifications with the routes of
// tapped ones. In test mode it does nothing at all.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "protocol/Community.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class GameService;
}

namespace online {

class GameHost;

class CommunityClient : public engine::Component {
public:
    using Done = std::function<void(bool)>;

    static constexpr RequestRules kRules{.timeout = 12, .contentCheck = ContentCheck::OnEveryReply};
    static constexpr std::string_view kPushKey = "quillmoor.push.enabled";
    static constexpr std::string_view kCloudPlugin = "com.quillmoortallory.game.QuillmoorCloud";
    static constexpr std::string_view kInterrupted = "Connection interrupted. Please try again.";
    static constexpr std::string_view kRetryFirst = "Retry the previous message first, or reopen this conversation.";
    static constexpr double kReminderHorizon = 2'505'600;  // 29 days

    // Where the live parts go: the realm, raid, world boss and climb clients, wired by the root.
    struct LiveReceivers {
        std::function<void(const protocol::RealmReply&)> realm;
        std::function<void(const protocol::RaidReply&)> raids;
        std::function<void(const protocol::WorldBossReply&)> worldBoss;
        std::function<void(int unclaimed)> climbBadge;
        std::function<void()> realmDirty;
        std::function<bool()> battleActive;
    };
    LiveReceivers Receivers;

    int bound = 0;
    int epoch = 0;
    float nextLive = 0, nextThread = 0, nextReminders = 0, nextDevice = 0;
    bool liveBusy = false, threadBusy = false, remindersBusy020 = false, deviceBusy = false;
    std::string deviceToken;
    std::string registered;
    std::string pendingRoute;
    // The rules engine whose changes are listened to; weak, since an account change replaces it whole.
    std::weak_ptr<core::GameService> hooked;
    std::string realmRevision, raidsRevision, bossRevision, notificationsRevision;
    float lastLive = -10000;
    std::string livePage020;

    bool Busy = false;
    std::string Status;
    int Unread = 0;
    int Peer = 0;
    std::string PeerName;
    std::vector<protocol::PrivateMessage> Messages;
    std::vector<protocol::KeeperConversation> Conversations;
    std::vector<protocol::TalloryNotification> Notifications;
    std::optional<protocol::CommunityPost> pendingMessage;
    int pendingOwner = 0;
    // A send failed or was refused: its reason stays in `Status` until the player sends again or leaves the
    // conversation, whatever the thread's polls bring.
    bool sendFailed = false;

    bool LiveHealthy() const;
    int NewNotifications() const;
    bool PhoneNotifications() const;

    void OpenPrivate(int player, std::string name);
    void Inbox();
    void SendPrivate(std::string text, Done done);
    void OpenNotifications();
    void ReadNotification(const protocol::TalloryNotification& entry);
    void ClearNotifications();
    void ToggleNotifications();
    void OpenRoute(const std::string& route);
    // The number after `prefix` in a route such as "Building:3"; none when the route has another prefix or the
    // rest is not a plain decimal number.
    static std::optional<int> RouteNumber(std::string_view route, std::string_view prefix);
    base::Task<> Unregister();
    // Binds the client to another account (0: nobody), dropping everything the last one had.
    void ForgetAccount(int account);
    void OnPushToken(const std::string& token);
    void OnNotificationRoute(const std::string& route);
    void Changed();

    // The live poll's path for the current revisions and map window.
    std::string LivePath() const;
    // Takes a successful live reply, in the order the parts depend on each other.
    void AcceptLive(const protocol::CommunityReply& reply);
    // The storage-full reminders of the settlement as it stands (and the stored reminder ids they use).
    std::vector<protocol::ResourceReminder> BuildReminders();

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;
    ~CommunityClient() override;

private:
    GameHost* app = nullptr;
    int changedListener_ = 0;
    std::vector<int> messageListeners_;

    float Now() const;
    void Hook();
    void NativeAccount(int account);
    bool Native(const std::string& method);
    std::string WantedMarker() const;
    base::Task<std::optional<protocol::CommunityReply>> Call(std::string path,
                                                             std::optional<protocol::CommunityPost> body);
    base::Routine Live();
    base::Routine ReadConversation();
    base::Routine Send(Done done);
    base::Routine MarkNotification(int id);
    base::Routine ClearUpdates(int through);
    base::Routine ScheduleResources();
    base::Routine RegisterDevice();
};

}  // namespace online
