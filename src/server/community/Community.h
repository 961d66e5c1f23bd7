#pragma once
// The community paths: the live poll, private conversations between two players, the updates list, storage-full
// reminders and phone-notification devices. The live reply is shared: each feature that keeps a part of it (the
// realm, raids, the world boss, the climb) adds a contributor, and the updates list is this feature's own part.

#include "protocol/Community.h"
#include "server/Allowance.h"
#include "server/Api.h"
#include "server/chat/Chat.h"

#include <SQLiteCpp/Database.h>

#include <functional>
#include <string>
#include <vector>

namespace server {

class Accounts;
class Store;

// What one live poll asks: the caller, its clock, whether it wants changes only, and the revisions it holds.
struct LiveQuery {
    const Call& call;
    bool delta = false;
    std::string realmRevision;
    std::string raidsRevision;
    std::string worldBossRevision;
    std::string notificationsRevision;
    // The realm map's visible tile window; all -1 when the map is not open.
    int mx0 = -1, my0 = -1, mx1 = -1, my1 = -1;

    // A part is sent when the caller asked for everything or holds another revision of it.
    bool Wants(const std::string& held, const std::string& current) const { return !delta || held != current; }
};

class Community {
public:
    // Fills its part of a live reply: always its revision, and the part itself when the query wants it.
    using LiveContributor = std::function<void(const LiveQuery&, protocol::CommunityReply&)>;

    Community(const Store& store, const Accounts& accounts) : store_(store), accounts_(accounts) {}
    void Register(Api& api) const;
    void AddLiveContributor(LiveContributor contributor) { contributors_.push_back(std::move(contributor)); }

    static constexpr std::size_t kMaxPrivateBody = 1000;
    static constexpr int kThreadLength = 200;
    static constexpr int kConversationCount = 100;
    // The updates that a player's list shows, and all that an account keeps: a new one beyond them lets the oldest go.
    static constexpr int kNotificationCount = 100;
    static constexpr std::size_t kMaxSchedules = 64;
    static constexpr double kMaxReminderAhead = 29 * 86400.0;
    // The phones that an account keeps for notifications; a new one beyond them takes the place of the oldest.
    static constexpr int kMaxDevices = 8;

    // Adds an update to a player's list (building completions, raids, bulletins, full storage, messages).
    static void Notify(SQLite::Database& db, int account, const std::string& kind, const std::string& title,
                       const std::string& body, const std::string& route, double now);
    // An update that is due at a stored time (a construction, a sentinel order): kept under `key` (a new one of
    // the same key replaces it) and added to the list, dated `due`, once a look at the list finds it due.
    static void NotifyAt(SQLite::Database& db, int account, const std::string& key, double due,
                         const std::string& kind, const std::string& title, const std::string& body,
                         const std::string& route);
    // What became of a timed thing that no longer waits: it finished (by `now` at the latest), or it was called
    // off and its update goes unsent.
    static void Finished(SQLite::Database& db, int account, const std::string& key, double now);
    static void CalledOff(SQLite::Database& db, int account, const std::string& key);
    // The keys of the account's waiting updates that begin with `prefix`.
    static std::vector<std::string> Waiting(SQLite::Database& db, int account, const std::string& prefix);
    // Either player has blocked the other.
    static bool BlockedEitherWay(SQLite::Database& db, int a, int b);

private:
    HttpReply Live(const Call& call) const;
    HttpReply Private(const Call& call) const;
    HttpReply ReadPrivate(const Call& call) const;
    HttpReply SendPrivate(const Call& call) const;
    HttpReply ReadOne(const Call& call) const;
    HttpReply Clear(const Call& call) const;
    HttpReply Schedule(const Call& call) const;
    HttpReply Device(const Call& call) const;

    void FireReminders(int account, double now) const;
    // Storing `listed` would add, drop or move a reminder.
    bool RemindersChange(int account, const std::vector<protocol::ResourceReminder>& listed, double now) const;

    const Store& store_;
    const Accounts& accounts_;
    std::vector<LiveContributor> contributors_;
    // Private messages come as often as chat lines do; each also lands in the recipient's updates.
    Allowance messages_{Chat::kBurst, Chat::kSteady};
};

}  // namespace server
