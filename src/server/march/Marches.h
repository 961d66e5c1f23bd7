#pragma once
// The one model of a march that raids, raven hunts, the world boss, legendary encounters and frontier expeditions
// share: a stored march holds the lodges of its squads (the lodge lock), gathers as a rally until it departs,
// travels, and is settled once the server's clock has passed its arrival, in time order, by the resolver of its
// kind. A resolver fights through the shared combat simulator and files a report with its replay. The march
// record turns into the raid reply's `RaidMarch` with ids that are unique across kinds.

#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/GameState.h"
#include "protocol/Raid.h"

#include <SQLiteCpp/Database.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

class Settlements;

namespace march {

inline constexpr std::string_view kRaid = "raid";
inline constexpr std::string_view kHunt = "hunt";
inline constexpr std::string_view kBoss = "boss";
inline constexpr std::string_view kLegend = "legend";
inline constexpr std::string_view kFrontier = "frontier";

inline constexpr double kRallySeconds = 60;
inline constexpr int kMaxSquads = 5;
// How long a settled march is kept, and how many older ones each march settled lets go.
inline constexpr double kSettledKept = 86400;
inline constexpr int kSettledLetGo = 2;
// Offsets of the negated march ids of the kinds that are no player raid.
inline constexpr int kBossIds = 100000000;
inline constexpr int kLegendIds = 200000000;
inline constexpr int kFrontierIds = 300000000;

}  // namespace march

// One squad of a march: its owner, the lodge it holds and the creatures with their battle stats.
struct MarchSquad {
    int account = 0;
    int slot = 0;
    std::string name;
    std::vector<core::ArenaCreature> team;
    std::vector<int> sentinels;  // per hut, those who march beside the squad (raids and hunts)
    JSON_FIELDS(account, slot, name, team, sentinels);
    bool operator==(const MarchSquad&) const = default;
};

struct MarchRecord {
    int id = 0;
    std::string kind;
    int owner = 0;
    int guild = 0;   // the rally's guild; 0 for a solo march
    int target = 0;  // the defender's account, the boss, the site or the creature
    int tier = 0;
    int siteKind = 0;
    int ax = 0, ay = 0, dx = 0, dy = 0;
    double created = 0;  // departure
    double arrival = 0;
    double travelEnd = 0;
    double returnAt = 0;
    std::string ownerName;
    std::string targetName;
    std::vector<MarchSquad> squads;
    bool resolved = false;
};

// What a finished march's report stores, as one JSON body.
struct MarchReportBody {
    int march = 0;
    int attacker = 0;
    int defender = 0;
    int target = 0;
    int tier = 0;
    int siteKind = 0;
    bool win = false;
    bool cancelled = false;
    bool rally = false;
    std::string reason;
    std::string attackerName;
    std::string defenderName;
    double created = 0;
    double arrival = 0;
    std::vector<int> loot;
    int amount = 0;  // damage to the boss, or a harvest's yield
    JSON_FIELDS(march, attacker, defender, target, tier, siteKind, win, cancelled, rally, reason, attackerName,
                defenderName, created, arrival, loot, amount);
};

// One finished march as its participants read it.
struct MarchReport : MarchReportBody {
    int id = 0;
    std::string kind;
    std::optional<core::ArenaReply> replay;
};

class Marches {
public:
    // Settles an arrived march: fights, pays and files its report (through `File`). Runs inside the caller's
    // transaction; the march is marked resolved afterwards.
    using Resolver = std::function<void(SQLite::Database&, const MarchRecord&, double now)>;

    explicit Marches(const Settlements& settlements) : settlements_(settlements) {}

    void Resolve(std::string_view kind, Resolver resolver) { resolvers_[std::string(kind)] = std::move(resolver); }

    // Settles every march whose arrival has passed, oldest first.
    void Settle(SQLite::Database& db, double now) const;

    // Stores a march that sets out at `now`; its owner's squad counts towards the objective it advances.
    int Add(SQLite::Database& db, MarchRecord record, double now) const;
    std::optional<MarchRecord> Find(SQLite::Database& db, int id) const;
    void SaveSquads(SQLite::Database& db, const MarchRecord& record) const;
    // Every running march of a kind, soonest arrival first.
    std::vector<MarchRecord> Running(SQLite::Database& db, std::string_view kind) const;
    // The same, of one guild's marches only.
    std::vector<MarchRecord> Running(SQLite::Database& db, std::string_view kind, int guild) const;
    bool AnyRunning(SQLite::Database& db, std::string_view kind) const;

    // A settlement that moved to (x, y) takes its running marches along: they set out from and return to the new
    // tile, and raids under way against it march on the new tile.
    void Relocate(SQLite::Database& db, int account, int x, int y) const;

    // The running march that holds the account's lodge, if any.
    std::optional<int> LodgeHolder(SQLite::Database& db, int account, int slot) const;
    // Refuses (409) when the lodge is away or incomplete; the squad with its battle stats otherwise.
    MarchSquad TakeSquad(SQLite::Database& db, int account, int slot, double now) const;
    // Joins a gathering rally of the same guild: one squad a player, at most five, before departure. A player
    // already in it succeeds without a change.
    void JoinRally(SQLite::Database& db, MarchRecord& rally, int account, int guild, int slot, double now) const;
    // Sends the squad owner's ready sentinels with a march of a kind that takes them (raids and hunts).
    void SendSentinels(SQLite::Database& db, std::string_view kind, MarchSquad& squad, double now) const;

    // The player's view: marches that concern the player or the player's guild, and the held lodges.
    std::vector<protocol::RaidMarch> View(SQLite::Database& db, int account, int guild, double now) const;
    std::vector<protocol::MarchAssignment> Assignments(SQLite::Database& db, int account) const;

    // The reports of one kind that a player's pages list, newest first (hunts: 10).
    static constexpr int kListedReports = 30;
    // The reports of one kind that a player keeps: those listed and as many again, so that a replay asked for from
    // a list shown a moment before a new report came is still there. An older one goes from the player's reports,
    // and from the server once no participant keeps it.
    static constexpr int kKeptReports = 64;
    // Files a report for every account in `participants`; returns its id.
    int File(SQLite::Database& db, const MarchReport& report, const std::vector<int>& participants) const;
    std::vector<MarchReport> Reports(SQLite::Database& db, int account, std::string_view kind,
                                     int limit = kListedReports) const;
    // The report when the account took part in it.
    std::optional<MarchReport> Report(SQLite::Database& db, int id, int account) const;

    // The squads against the foes in the combat simulator, run to the end.
    static core::ArenaReply Fight(const std::vector<MarchSquad>& attackers,
                                  const std::vector<core::ArenaCreature>& defenders);
    static protocol::RaidMarch Wire(const MarchRecord& record);

    const Settlements& Settlement() const { return settlements_; }

private:
    const Settlements& settlements_;
    std::map<std::string, Resolver, std::less<>> resolvers_;
};

// Facts of players that every realm feature reads.
std::string PlayerName(SQLite::Database& db, int account);
// The player's guild id, 0 outside a guild.
int GuildOf(SQLite::Database& db, int account);
bool GuildLeader(SQLite::Database& db, int account, int guild);

}  // namespace server
