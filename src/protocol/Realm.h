#pragma once
// Realm records: the shared map around the player's settlement (settlements, guild territories, the player's guild
// with its aid, gifts and raven-hunt rallies), the one request body of every realm action and its journal entry.
// Flags of the realm's own records (`helped`, `resolved`, `win`, `joined`) are the ints 0 and 1 on the wire.

#include "base/Json.h"
#include "core/ServerGrants.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// One settlement on the map.
struct RealmBase {
    int id = 0;  // the owner's account id
    int x = 0;
    int y = 0;
    int manor = 0;
    int guild = 0;  // 0 or less: none
    int power = 0;
    int basePower = 0;
    std::string name;
    std::string guildName;
    std::optional<std::string> guildRole;
    std::string nameColor;  // "#" and six hexadecimal digits
    double updated = 0;
    double shieldUntil = 0;
    int defenseSections = 3;
    bool practice = false;  // a practice keeper's: raided for training, never written to
    JSON_FIELDS(id, x, y, manor, guild, power, basePower, name, guildName, guildRole, nameColor, updated, shieldUntil,
                defenseSections, practice);
    bool operator==(const RealmBase&) const = default;
};

// A guild's gathering point and its territory; a radius below 1 covers 10 tiles each way.
struct RealmAnchor {
    int id = 0;  // the guild's id
    int x = 0;
    int y = 0;
    int owner = 0;
    int tech = 0;
    int radius = 0;
    std::string name;
    JSON_FIELDS(id, x, y, owner, tech, radius, name);
    bool operator==(const RealmAnchor&) const = default;
};

// One help a guildmate gave to a construction job.
struct RealmAidEvent {
    int helper = 0;
    std::string name;  // "Guildmate" when empty
    double seconds = 0;
    double total = 0;  // the job's `saved` after this help
    JSON_FIELDS(helper, name, seconds, total);
    bool operator==(const RealmAidEvent&) const = default;
};

// A construction job shared for guild aid. The job really ends at `finish` - `saved`. The client's own jobs in a
// sync carry only id, building, target, duration and finish.
struct RealmJob {
    std::string id;
    std::string name;
    int building = 0;
    int target = 0;
    int player = 0;
    int helpers = 0;
    int helped = 0;  // 1 when the player has helped this job
    double finish = 0;
    double duration = 0;
    double saved = 0;
    std::vector<RealmAidEvent> aidEvents;
    JSON_FIELDS(id, name, building, target, player, helpers, helped, finish, duration, saved, aidEvents);
    bool operator==(const RealmJob&) const = default;
};

struct RealmGift {
    int id = 0;
    int credits = 0;
    std::string label;
    JSON_FIELDS(id, credits, label);
    bool operator==(const RealmGift&) const = default;
};

// A guild raven-hunt rally; its march in the raid reply carries the negated id.
struct RealmRally {
    int id = 0;
    int tier = 0;
    int leader = 0;
    int resolved = 0;
    int win = 0;
    int power = 0;
    int participants = 0;
    int joined = 0;
    int gatheringPower = 0;
    double finish = 0;
    double depart = 0;
    JSON_FIELDS(id, tier, leader, resolved, win, power, participants, joined, gatheringPower, finish, depart);
    bool operator==(const RealmRally&) const = default;
};

// The player's guild as the realm sees it.
struct RealmGuild {
    int guild = 0;
    int owner = 0;
    int x = 0;
    int y = 0;
    int tech = 0;
    int xp = 0;
    int radius = 0;
    int aidLimit = 0;
    int huntDailyLimit = 0;
    int huntsRemaining = 0;
    float aidPercent = 0;
    bool placed = false;
    std::string name;
    double moved = 0;
    double huntsReset = 0;
    std::vector<RealmJob> aid;
    std::vector<RealmGift> gifts;
    std::vector<RealmRally> rallies;
    JSON_FIELDS(guild, owner, x, y, tech, xp, radius, aidLimit, huntDailyLimit, huntsRemaining, aidPercent, placed,
                name, moved, huntsReset, aid, gifts, rallies);
    bool operator==(const RealmGuild&) const = default;
};

// One settlement group of a zoomed-out overview.
struct RealmCluster {
    int x = 0;
    int y = 0;
    int count = 0;
    JSON_FIELDS(x, y, count);
    bool operator==(const RealmCluster&) const = default;
};

// The reply of every realm request. An empty `error` or `notice` counts as none; `size`, `landMin` and `landMax`
// of 0 or less stand for 128, 16 and 110. `guild` is absent outside a guild.
struct RealmReply {
    std::string error;
    std::string notice;
    bool ok = false;
    bool dailyClaimed = false;
    bool overview = false;
    std::vector<int> view;
    std::vector<RealmCluster> clusters;
    int size = 0;
    int landMin = 0;
    int landMax = 0;
    int guildCapacity = 0;
    int population = 0;
    int self = 0;
    int credits = 0;
    int teleports = 0;
    int retryAfter = 0;  // seconds, sent with status 429
    int donationsRemaining = 0;
    double now = 0;
    double moveReady = 0;
    std::vector<RealmBase> bases;
    std::vector<RealmAnchor> anchors;
    std::optional<RealmGuild> guild;
    std::vector<RealmJob> jobs;
    std::vector<core::CompletedBuilding> completedBuildings;
    JSON_FIELDS(error, notice, ok, dailyClaimed, overview, view, clusters, size, landMin, landMax, guildCapacity,
                population, self, credits, teleports, retryAfter, donationsRemaining, now, moveReady, bases, anchors,
                guild, jobs, completedBuildings);
    bool operator==(const RealmReply&) const = default;
};

// The body of every realm action and of the sync; an action fills only what it needs and sets a fresh nonce.
struct RealmRequest {
    int x = 0;
    int y = 0;
    int manor = 0;
    int gift = 0;
    int rally = 0;
    int tier = 0;
    int slot = 0;
    bool toGuild = false;
    std::string nonce;
    std::string job;
    std::string item;
    std::vector<RealmJob> jobs;
    JSON_FIELDS(x, y, manor, gift, rally, tier, slot, toGuild, nonce, job, item, jobs);
    bool operator==(const RealmRequest&) const = default;
};

// The journaled realm action: its path and its body with the nonce.
struct RealmPending {
    std::string path;
    RealmRequest request;
    JSON_FIELDS(path, request);
    bool operator==(const RealmPending&) const = default;
};

}  // namespace protocol
