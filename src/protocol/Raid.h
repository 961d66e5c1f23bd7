#pragma once
// Raid records: the raid service's reply, which carries every march and rally that concerns the player, the finished
// raid reports, the lodges held by marches and an inspected player's raid profile; and the journaled march start.
// The supplies journal entry itself (`RaidSync`) and its save record (`RaidSave`) belong to the saved game.

#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/GameState.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// One squad of a march or rally.
struct RaidParty {
    int id = 0;  // the squad owner's account id
    std::string name;
    std::vector<core::ArenaCreature> team;
    JSON_FIELDS(id, name, team);
    bool operator==(const RaidParty&) const = default;
};

// One march or rally on the realm: a raid, a guild rally, a raven hunt, a world boss or legendary march, or a
// frontier expedition. A raven-hunt march carries the negated id of its hunt rally.
struct RaidMarch {
    int frontierMarch = 0;
    int site = 0;
    int kind = 0;
    int tier = 0;
    double travelEnd = 0;  // frontier: arrival at the site
    double returnAt = 0;   // frontier: end of gathering
    bool hunt = false;
    bool boss = false;
    bool legend = false;
    bool frontier = false;
    int bossMarch = 0;
    int legendMarch = 0;
    int creature = 0;
    std::vector<RaidParty> members;
    int rallyGuild = 0;  // 0 or less: no rally
    int id = 0;
    int attacker = 0;
    int defender = 0;
    int ax = 0;
    int ay = 0;
    int dx = 0;
    int dy = 0;
    double created = 0;  // departure; before it a rally is gathering
    double arrival = 0;
    std::string attackerName;
    std::string defenderName;
    std::vector<core::ArenaCreature> team;
    JSON_FIELDS(frontierMarch, site, kind, tier, travelEnd, returnAt, hunt, boss, legend, frontier, bossMarch,
                legendMarch, creature, members, rallyGuild, id, attacker, defender, ax, ay, dx, dy, created, arrival,
                attackerName, defenderName, team);
    bool operator==(const RaidMarch&) const = default;
};

// One finished raid; the player won when `attacking` equals `win`.
struct RaidReport {
    int id = 0;
    int attacker = 0;
    int defender = 0;
    bool win = false;
    bool cancelled = false;
    bool attacking = false;
    bool rally = false;
    std::string attackerName;
    std::string defenderName;
    std::string reason;
    double arrival = 0;
    double created = 0;
    std::vector<int> loot;  // one entry per basic resource
    JSON_FIELDS(id, attacker, defender, win, cancelled, attacking, rally, attackerName, defenderName, reason, arrival,
                created, loot);
    bool operator==(const RaidReport&) const = default;
};

// The raid view of another player. An absent `guildRole` reads as independent.
struct RaidProfile {
    int id = 0;
    int manor = 0;
    int x = 0;
    int y = 0;
    int power = 0;
    int basePower = 0;
    int guild = 0;  // below 1: no guild
    int travel = 0;  // march time in seconds
    std::string name;
    std::string guildName;
    std::optional<std::string> guildRole;
    bool friendly = false;
    bool practice = false;
    bool ready = false;
    bool attackReady = false;
    double protectedUntil = 0;
    std::vector<core::ArenaCreature> team;
    std::vector<int> loot;  // estimated victory loot per basic resource
    JSON_FIELDS(id, manor, x, y, power, basePower, guild, travel, name, guildName, guildRole, friendly, practice,
                ready, attackReady, protectedUntil, team, loot);
    bool operator==(const RaidProfile&) const = default;
};

// A lodge held by a running activity; kind "airship" does not make the lodge count as marching.
struct MarchAssignment {
    std::string kind;
    int reference = 0;  // the march or voyage holding the lodge
    int slot = 0;
    std::vector<core::ArenaCreature> team;
    JSON_FIELDS(kind, reference, slot, team);
    bool operator==(const MarchAssignment&) const = default;
};

// The reply of every raid request and of the live channel's raid updates; one without `ok` is a failure.
struct RaidReply {
    bool ok = false;
    bool recovered = false;  // a supplies sync answered from the server's own record
    std::string error;
    int self = 0;
    int seq = 0;
    int marchId = 0;
    double now = 0;
    std::vector<int> balance;  // crowns, timber, stone, food; not applied unless exactly four
    std::vector<MarchAssignment> assignments;
    std::vector<RaidMarch> marches;
    std::vector<RaidReport> reports;  // newest first
    std::optional<RaidProfile> profile;
    JSON_FIELDS(ok, recovered, error, self, seq, marchId, now, balance, assignments, marches, reports, profile);
    bool operator==(const RaidReply&) const = default;
};

// A journaled march start; `joinRally` above 0 makes it a join.
struct RaidStart {
    std::string nonce;
    int opponent = 0;
    int joinRally = 0;
    int slot = 0;
    bool rally = false;
    JSON_FIELDS(nonce, opponent, joinRally, slot, rally);
    bool operator==(const RaidStart&) const = default;
};

// The body of a rally join. Its nonce is the journaled start's, so a resend after a lost reply joins once.
struct RaidJoinRally {
    std::string nonce;
    int slot = 0;
    int rally = 0;  // the rally march's id
    JSON_FIELDS(nonce, slot, rally);
    bool operator==(const RaidJoinRally&) const = default;
};

}  // namespace protocol
