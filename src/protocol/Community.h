#pragma once
// Community records: private conversations and messages, the updates list, storage-full reminders, the one POST
// body, and the live reply that may carry the realm, raid and world boss states.

#include "base/Json.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "protocol/WorldBoss.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// One entry of the conversation list; also the peer of an open thread.
struct KeeperConversation {
    int id = 0;  // the other player's id
    int unread = 0;
    std::string name;
    double updated = 0;
    JSON_FIELDS(id, unread, name, updated);
    bool operator==(const KeeperConversation&) const = default;
};

struct PrivateMessage {
    int id = 0;
    int sender = 0;
    int recipient = 0;
    int seen = 0;
    std::string name;
    std::string body;
    double created = 0;
    JSON_FIELDS(id, sender, recipient, seen, name, body, created);
    bool operator==(const PrivateMessage&) const = default;
};

// One entry of the updates list; `seen` 0 is new.
struct TalloryNotification {
    int id = 0;
    int seen = 0;
    std::string kind;  // "guild", "raid", "resource" or another category
    std::string title;
    std::string body;
    std::string route;
    double created = 0;
    JSON_FIELDS(id, seen, kind, title, body, route, created);
    bool operator==(const TalloryNotification&) const = default;
};

// One storage-full reminder: "full-" + building index + "-" + the building's reminder id.
struct ResourceReminder {
    std::string key;
    double due = 0;  // game time when the storage is full
    JSON_FIELDS(key, due);
    bool operator==(const ResourceReminder&) const = default;
};

// The body of every community POST, always whole.
struct CommunityPost {
    int player = 0;
    int through = 0;
    std::string body;
    std::string nonce;
    std::string deviceToken;
    bool enabled = false;
    std::vector<ResourceReminder> schedules;
    JSON_FIELDS(player, through, body, nonce, deviceToken, enabled, schedules);
    bool operator==(const CommunityPost&) const = default;
};

// The reply of every community call. The live parts are absent when unchanged; an absent `notifications` empties
// the list unless the reply is a `delta`.
struct CommunityReply {
    bool ok = false;
    bool delta = false;
    std::string error;
    std::string realmRevision;
    std::string raidsRevision;
    std::string worldBossRevision;
    std::string notificationsRevision;
    int unread = 0;
    int climbUnclaimed = -1;  // -1: not carried
    bool hasClimbBadge020 = false;
    std::optional<WorldBossReply> worldBoss;
    std::optional<RealmReply> realm;
    std::optional<RaidReply> raids;
    std::optional<KeeperConversation> peer;
    std::vector<KeeperConversation> conversations;
    std::vector<PrivateMessage> privateMessages;
    std::optional<std::vector<TalloryNotification>> notifications;
    JSON_FIELDS(ok, delta, error, realmRevision, raidsRevision, worldBossRevision, notificationsRevision, unread,
                climbUnclaimed, hasClimbBadge020, worldBoss, realm, raids, peer, conversations, privateMessages,
                notifications);
    bool operator==(const CommunityReply&) const = default;
};

}  // namespace protocol
