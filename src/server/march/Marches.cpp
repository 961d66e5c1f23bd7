/*
 * Stores marches with their squads as JSON, closes those whose arrival has passed and files what
 * came of them as reports. `Add` and `SaveSquads` also write one `march_squads` row for each
 * squad, and the open ones are the lodge lock that `LodgeHolder`, `View` and `Assignments` read.
 * `Settle` closes a march, frees its lodges, runs the resolver registered for its kind and then
 * brings the sentinels home. Reports reach players only through `march_report_readers`, which
 * decides who may read one and when its row can go. The functions open no transaction of their
 * own, so one that writes several rows depends on the caller's.
 */
#include "server/march/Marches.h"

#include "core/Combat.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "server/Api.h"
#include "server/Store.h"
#include "server/campaign/Campaigns.h"
#include "server/sentinel/Sentinels.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <cstdint>

namespace server {
namespace {

constexpr int kShadeSites = 4;  // the realm's shade sites, which a squad fights alone

// The daily and weekly objective that a squad advances by setting out on this march; -1 none. Raven hunts and
// shade expeditions start a raid, and every squad in any other guild rally joins a guild raid.
int ObjectiveOf(const MarchRecord& r) {
    // The kind is tested before the guild, so a hunt that gathers as a guild rally still counts as
    // a started raid. A frontier march to any other site falls through to the guild test and
    // counts only when it is a rally.
    if (r.kind == march::kHunt) return Campaigns::kStartRaid;
    if (r.kind == march::kFrontier && r.siteKind == kShadeSites) return Campaigns::kStartRaid;
    return r.guild > 0 ? Campaigns::kJoinGuildRaid : -1;
}

// `ReadRecord` reads these by position, so the order here and its indexes 0 to 18 must change
// together. A new column is least trouble at the end, after `resolved`.
constexpr const char* kColumns =
    "id, kind, owner, guild, target, tier, site_kind, ax, ay, dx, dy, created, arrival, travel_end, return_at, "
    "owner_name, target_name, squads, resolved";

// Expects a statement that already stands on a row and whose select list begins with `kColumns`.
MarchRecord ReadRecord(SQLite::Statement& q) {
    MarchRecord r;
    r.id = q.getColumn(0).getInt();
    r.kind = q.getColumn(1).getString();
    r.owner = q.getColumn(2).getInt();
    r.guild = q.getColumn(3).getInt();
    r.target = q.getColumn(4).getInt();
    r.tier = q.getColumn(5).getInt();
    r.siteKind = q.getColumn(6).getInt();
    r.ax = q.getColumn(7).getInt();
    r.ay = q.getColumn(8).getInt();
    r.dx = q.getColumn(9).getInt();
    r.dy = q.getColumn(10).getInt();
    r.created = q.getColumn(11).getDouble();
    r.arrival = q.getColumn(12).getDouble();
    r.travelEnd = q.getColumn(13).getDouble();
    r.returnAt = q.getColumn(14).getDouble();
    r.ownerName = q.getColumn(15).getString();
    r.targetName = q.getColumn(16).getString();
    r.squads = base::FromJson<std::vector<MarchSquad>>(q.getColumn(17).getString());
    r.resolved = q.getColumn(18).getInt() != 0;
    return r;
}

// Expects the columns id, kind, body and replay in that order. An empty replay text means that
// there is none, and `replay` then stays unset.
MarchReport ReadReport(SQLite::Statement& q) {
    MarchReport r;
    r.id = q.getColumn(0).getInt();
    r.kind = q.getColumn(1).getString();
    // The cast assigns the base part alone, so the `id` and `kind` read above are kept.
    static_cast<MarchReportBody&>(r) = base::FromJson<MarchReportBody>(q.getColumn(2).getString());
    const std::string replay = q.getColumn(3).getString();
    if (!replay.empty()) r.replay = base::FromJson<core::ArenaReply>(replay);
    return r;
}

}  // namespace

std::string PlayerName(SQLite::Database& db, int account) {
    SQLite::Statement q(db, "SELECT name FROM accounts WHERE id = ?");
    q.bind(1, account);
    return q.executeStep() ? q.getColumn(0).getString() : std::string();
}

int GuildOf(SQLite::Database& db, int account) {
    auto q = Store::Prepare(db, "SELECT guild FROM guild_members WHERE player = ?");
    q->bind(1, account);
    return q->executeStep() ? q->getColumn(0).getInt() : 0;
}

// Leadership is the guild's `owner` column, not the member's rank.
bool GuildLeader(SQLite::Database& db, int account, int guild) {
    SQLite::Statement q(db, "SELECT 1 FROM guilds WHERE id = ? AND owner = ?");
    q.bind(1, guild);
    q.bind(2, account);
    return q.executeStep();
}

// The loop ends because each pass marks one march resolved, and marches that a resolver adds are
// picked up too if they have already arrived. With `now` at 1000 and arrivals at 900 and 950, the
// march of 900 is settled first and its resolver is told the time 900, not 1000, so a late call
// gives the same times as a punctual one.
void Marches::Settle(SQLite::Database& db, double now) const {
    // Each pass takes the oldest arrived march; a resolver may add marches or change others, so re-query.
    for (;;) {
        std::optional<MarchRecord> next;
        {
            // The id breaks ties between equal arrivals, which keeps the order of settling fixed.
            // The block ends this read before the row it found is updated.
            auto q = Store::Prepare(db, std::string("SELECT ") + kColumns +
                                            " FROM marches WHERE resolved = 0 AND arrival <= ? ORDER BY arrival, id "
                                            "LIMIT 1");
            q->bind(1, now);
            if (q->executeStep()) next = ReadRecord(*q);
        }
        if (!next) return;
        // Marked before the resolver runs, so that the next query cannot return the same march,
        // even when no resolver is registered for its kind. The copy in `next` was read earlier
        // and still says `resolved = false`.
        SQLite::Statement done(db, "UPDATE marches SET resolved = 1 WHERE id = ?");
        done.bind(1, next->id);
        done.exec();
        // The lodges are freed before the resolver runs, so a lodge of this march no longer counts
        // as away while it is being resolved.
        SQLite::Statement free(db, "UPDATE march_squads SET open = 0 WHERE march = ?");
        free.bind(1, next->id);
        free.exec();
        const auto resolver = resolvers_.find(next->kind);
        if (resolver != resolvers_.end()) resolver->second(db, *next, next->arrival);
        // Every squad's sentinels return at the arrival time, after the resolver is done. The list
        // comes from the copy read above, so a change the resolver makes to the stored squads does
        // not alter who returns.
        for (const auto& squad : next->squads) Sentinels::Return(db, squad.account, squad.sentinels, next->arrival);
        // A march settled a while ago serves nothing any more (its report stands alone, a join finds it closed
        // either way); each march settled lets a few such go, so that their rows stay those of the last day.
        auto past = Store::Prepare(db,
                                   "DELETE FROM marches WHERE id IN (SELECT id FROM marches WHERE resolved = 1 AND "
                                   "arrival < ? ORDER BY arrival LIMIT ?)");
        // With an arrival at 200000, resolved marches that arrived before 113600 may go, two at
        // most. A pass adds one resolved march and removes up to two, so a backlog shrinks instead
        // of being deleted in one long write.
        SQLite::bind(*past, next->arrival - march::kSettledKept, march::kSettledLetGo);
        past->exec();
    }
}

// For other kinds the squad is left as it is. The result is written only into `squad`, so the
// caller has to store the march afterwards, as `JoinRally` does with `SaveSquads`.
void Marches::SendSentinels(SQLite::Database& db, std::string_view kind, MarchSquad& squad, double now) const {
    if (kind != march::kRaid && kind != march::kHunt) return;
    squad.sentinels = Sentinels::Deploy(db, squad.account, settlements_.Load(db, squad.account, now).state, now);
}

// The record is a copy, so the new id reaches the caller only as the return value.
int Marches::Add(SQLite::Database& db, MarchRecord r, double now) const {
    SQLite::Statement insert(db,
                             "INSERT INTO marches (kind, owner, guild, target, tier, site_kind, ax, ay, dx, dy, created, "
                             "arrival, travel_end, return_at, owner_name, target_name, squads) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::bind(insert, r.kind, r.owner, r.guild, r.target, r.tier, r.siteKind, r.ax, r.ay, r.dx, r.dy, r.created,
                 r.arrival, r.travelEnd, r.returnAt, r.ownerName, r.targetName, base::ToJson(r.squads));
    insert.exec();
    // Read directly after the insert, because the inserts into `march_squads` that follow could
    // replace the connection's last row id.
    r.id = static_cast<int>(db.getLastInsertRowid());
    // The squads' JSON is already in the row; this call is needed for the lodge holds, which
    // require the march's id.
    SaveSquads(db, r);
    // A march without an owning account (owner 0) advances nobody's objective.
    if (r.owner > 0) Campaigns::Advance(db, r.owner, now, ObjectiveOf(r));
    return r.id;
}

// Writes the whole squad list and then the hold of each squad. Holds are only added here and are
// released by `Settle`, so taking a squad out of the list does not free its lodge.
void Marches::SaveSquads(SQLite::Database& db, const MarchRecord& r) const {
    SQLite::Statement update(db, "UPDATE marches SET squads = ? WHERE id = ?");
    update.bind(1, base::ToJson(r.squads));
    update.bind(2, r.id);
    update.exec();
    for (const auto& squad : r.squads) {
        // A rally is saved again with each join. `OR IGNORE` lets the holds stored earlier pass,
        // so that only the new squad adds a row.
        SQLite::Statement hold(db, "INSERT OR IGNORE INTO march_squads (march, account, slot) VALUES (?, ?, ?)");
        SQLite::bind(hold, r.id, squad.account, squad.slot);
        hold.exec();
    }
}

// Returns resolved marches as well, as long as their rows are kept, so the caller has to look at
// `resolved`.
std::optional<MarchRecord> Marches::Find(SQLite::Database& db, int id) const {
    SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM marches WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return std::nullopt;
    return ReadRecord(q);
}

// A march whose arrival has passed stays in this list until `Settle` closes it.
std::vector<MarchRecord> Marches::Running(SQLite::Database& db, std::string_view kind) const {
    SQLite::Statement q(db, std::string("SELECT ") + kColumns +
                                " FROM marches WHERE resolved = 0 AND kind = ? ORDER BY arrival, id");
    q.bind(1, std::string(kind));
    std::vector<MarchRecord> list;
    while (q.executeStep()) list.push_back(ReadRecord(q));
    return list;
}

// Guild 0 is no wildcard: it matches the solo marches of the kind.
std::vector<MarchRecord> Marches::Running(SQLite::Database& db, std::string_view kind, int guild) const {
    SQLite::Statement q(db, std::string("SELECT ") + kColumns +
                                " FROM marches WHERE kind = ? AND resolved = 0 AND guild = ? ORDER BY arrival, id");
    q.bind(1, std::string(kind));
    q.bind(2, guild);
    std::vector<MarchRecord> list;
    while (q.executeStep()) list.push_back(ReadRecord(q));
    return list;
}

bool Marches::AnyRunning(SQLite::Database& db, std::string_view kind) const {
    auto q = Store::Prepare(db, "SELECT 1 FROM marches WHERE kind = ? AND resolved = 0 LIMIT 1");
    q->bind(1, std::string(kind));
    return q->executeStep();
}

// Only the coordinates change; the arrival and return times stay as they were stored.
void Marches::Relocate(SQLite::Database& db, int account, int x, int y) const {
    SQLite::Statement from(db, "UPDATE marches SET ax = ?, ay = ? WHERE resolved = 0 AND owner = ?");
    SQLite::bind(from, x, y, account);
    from.exec();
    // The kind has to be tested because `target` is an account only for raids. Without it, moving
    // account 12 would also redirect a march against site or creature 12.
    SQLite::Statement against(db, "UPDATE marches SET dx = ?, dy = ? WHERE resolved = 0 AND kind = ? AND target = ?");
    SQLite::bind(against, x, y, std::string(march::kRaid), account);
    against.exec();
}

// The kind of march does not matter: a lodge out on a hunt is just as unavailable for a raid.
std::optional<int> Marches::LodgeHolder(SQLite::Database& db, int account, int slot) const {
    SQLite::Statement q(db, "SELECT march FROM march_squads WHERE account = ? AND slot = ? AND open = 1 LIMIT 1");
    q.bind(1, account);
    q.bind(2, slot);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt();
}

// Builds a snapshot of the lodge, so creatures that are levelled up later do not change a march
// under way. Nothing is locked here; the hold begins when the caller stores the squad through
// `Add` or `SaveSquads`, which belongs in the same transaction as this check.
MarchSquad Marches::TakeSquad(SQLite::Database& db, int account, int slot, double now) const {
    // Slots 0 to 16 pass. The test stands first because the slot later indexes the formations.
    if (slot < 0 || slot > 16) throw ApiError(400, "That lodge does not exist.");
    if (LodgeHolder(db, account, slot)) throw ApiError(409, "That lodge is away on a march.");
    if (!settlements_.Exists(db, account)) throw ApiError(409, "Your tallory is not ready yet.");
    const auto loaded = settlements_.Load(db, account, now);
    core::GameService game(loaded.state);
    if (!game.FormationComplete(slot)) throw ApiError(409, "That lodge needs five creatures.");
    MarchSquad squad;
    squad.account = account;
    squad.slot = slot;
    squad.name = PlayerName(db, account);
    // The formations are dereferenced without a test of their own, so the checks above must stay
    // ahead of this line.
    const auto& team = (*game.S->formations)[static_cast<std::size_t>(slot)].team;
    for (std::size_t i = 0; i < team.size() && i < 5; ++i) {
        const int id = team[i];
        core::ArenaCreature c;
        c.id = id;
        c.slot = static_cast<int>(i);
        // An id without an entry in the monster list keeps the default level and evolution of
        // `ArenaCreature`; its battle stats are still asked for below.
        if (game.S->monsters && id >= 0 && id < static_cast<int>(game.S->monsters->size())) {
            c.level = (*game.S->monsters)[static_cast<std::size_t>(id)].level;
            c.evolution = (*game.S->monsters)[static_cast<std::size_t>(id)].evolution;
        }
        c.hp = static_cast<float>(game.TeamHealth(id));
        c.attack = static_cast<float>(game.TeamAttack(id));
        c.defense = static_cast<float>(game.MonsterDefense(id));
        squad.team.push_back(c);
    }
    return squad;
}

// The order of the checks matters: a player who is already in the rally gets success before guild,
// departure and size are looked at, so a repeated request does not fail because the rally has
// filled up or left since. `rally` is changed in place and holds the new squad on return.
void Marches::JoinRally(SQLite::Database& db, MarchRecord& rally, int account, int guild, int slot,
                        double now) const {
    if (rally.resolved || rally.guild <= 0) throw ApiError(409, "That rally is no longer open.");
    for (const auto& squad : rally.squads)
        if (squad.account == account) return;  // a repeat of the join
    if (guild != rally.guild) throw ApiError(403, "Only members of that guild can join this rally.");
    // `created` is the moment of departure, not of the call to arms. For a rally that departs at
    // 1060, a join at 1059 is accepted and one at 1060 is refused.
    if (now >= rally.created) throw ApiError(409, "That rally has already departed.");
    if (static_cast<int>(rally.squads.size()) >= march::kMaxSquads) throw ApiError(409, "That rally is full.");
    rally.squads.push_back(TakeSquad(db, account, slot, now));
    // Works on the squad inside the list, so it comes after the `push_back` and before
    // `SaveSquads`, which then stores squad and sentinels together.
    SendSentinels(db, rally.kind, rally.squads.back(), now);
    SaveSquads(db, rally);
    Campaigns::Advance(db, account, now, ObjectiveOf(rally));
}

// Gives each kind its own range of ids, since all kinds share one table but the client sees one
// list. March 12 becomes 12 as a raid, -12 as a hunt, -100000012 for the boss, -200000012 for a
// legend and -300000012 on the frontier. The ranges stay apart as long as row ids are below
// 100000000. `target` likewise goes into a different field for each kind.
protocol::RaidMarch Marches::Wire(const MarchRecord& r) {
    protocol::RaidMarch m;
    m.kind = r.kind == march::kFrontier ? r.siteKind : 0;
    m.tier = r.tier;
    m.rallyGuild = r.guild;
    m.attacker = r.owner;
    m.ax = r.ax;
    m.ay = r.ay;
    m.dx = r.dx;
    m.dy = r.dy;
    m.created = r.created;
    m.arrival = r.arrival;
    m.attackerName = r.ownerName;
    m.defenderName = r.targetName;
    for (const auto& squad : r.squads) m.members.push_back({squad.account, squad.name, squad.team});
    // The first squad also stands as the march's own team; `members` carries all of them.
    if (!r.squads.empty()) m.team = r.squads.front().team;
    if (r.kind == march::kRaid) {
        m.id = r.id;
        m.defender = r.target;
    } else if (r.kind == march::kHunt) {
        m.id = -r.id;
        m.hunt = true;
    } else if (r.kind == march::kBoss) {
        m.id = -(march::kBossIds + r.id);
        m.boss = true;
        m.bossMarch = r.id;
    } else if (r.kind == march::kLegend) {
        m.id = -(march::kLegendIds + r.id);
        m.legend = true;
        m.legendMarch = r.id;
        m.creature = r.target;
    } else if (r.kind == march::kFrontier) {
        m.id = -(march::kFrontierIds + r.id);
        m.frontier = true;
        m.frontierMarch = r.id;
        m.site = r.target;
        m.travelEnd = r.travelEnd;
        m.returnAt = r.returnAt;
    }
    return m;
}

// The union lists a march once even when the player owns it, has a squad in it and belongs to its
// guild. `?2 > 0` keeps players without a guild from seeing every solo march, as those are stored
// with guild 0. The unary plus in `+resolved` stops SQLite from using an index on that column for
// the outer query, which leaves the id list to lead the search.
std::vector<protocol::RaidMarch> Marches::View(SQLite::Database& db, int account, int guild, double) const {
    auto q = Store::Prepare(db, std::string("SELECT ") + kColumns +
                                    " FROM marches WHERE +resolved = 0 AND id IN ("
                                    "SELECT id FROM marches WHERE owner = ?1 AND resolved = 0 "
                                    "UNION SELECT id FROM marches WHERE target = ?1 AND resolved = 0 AND kind = 'raid' "
                                    "UNION SELECT id FROM marches WHERE guild = ?2 AND ?2 > 0 AND resolved = 0 "
                                    "UNION SELECT march FROM march_squads WHERE account = ?1 AND open = 1) "
                                    "ORDER BY arrival, id");
    SQLite::bind(*q, account, guild);
    std::vector<protocol::RaidMarch> list;
    while (q->executeStep()) list.push_back(Wire(ReadRecord(*q)));
    return list;
}

std::vector<protocol::MarchAssignment> Marches::Assignments(SQLite::Database& db, int account) const {
    auto q = Store::Prepare(db,
                            "SELECT m.id, m.kind, s.slot, m.squads FROM march_squads s JOIN marches m ON m.id = s.march "
                            "WHERE s.account = ? AND s.open = 1 ORDER BY s.slot");
    q->bind(1, account);
    std::vector<protocol::MarchAssignment> list;
    while (q->executeStep()) {
        // `Wire` derives the id from the kind and the row id alone, so this partly filled record
        // is enough, and the reference matches the id that `View` sends.
        MarchRecord r;
        r.id = q->getColumn(0).getInt();
        r.kind = q->getColumn(1).getString();
        protocol::MarchAssignment a;
        a.kind = r.kind;
        a.reference = Wire(r).id;
        a.slot = q->getColumn(2).getInt();
        for (const auto& squad : base::FromJson<std::vector<MarchSquad>>(q->getColumn(3).getString()))
            if (squad.account == account) a.team = squad.team;
        list.push_back(std::move(a));
    }
    return list;
}

// Stores the report once, links it to each participant, trims each participant's list for this
// kind and then deletes the reports that nobody holds any more.
int Marches::File(SQLite::Database& db, const MarchReport& r, const std::vector<int>& participants) const {
    SQLite::Statement insert(db, "INSERT INTO march_reports (kind, body, replay) VALUES (?, ?, ?)");
    // Only the body goes into the JSON, because id and kind have columns of their own. A missing
    // replay is stored as empty text, which `ReadReport` expects.
    SQLite::bind(insert, r.kind, base::ToJson(static_cast<const MarchReportBody&>(r)),
                 r.replay ? base::ToJson(*r.replay) : std::string());
    insert.exec();
    const int id = static_cast<int>(db.getLastInsertRowid());
    std::vector<std::int64_t> older;
    for (const int reader : participants) {
        auto add =
            Store::Prepare(db, "INSERT OR IGNORE INTO march_report_readers (report, account, kind) VALUES (?, ?, ?)");
        SQLite::bind(*add, id, reader, r.kind);
        add->exec();
        // The subquery finds the 65th newest report, and that one goes with everything older. With
        // 64 or fewer it yields NULL, and the comparison then matches no row.
        auto past = Store::Prepare(db,
                                   "DELETE FROM march_report_readers WHERE account = ?1 AND kind = ?2 AND report <= "
                                   "(SELECT report FROM march_report_readers WHERE account = ?1 AND kind = ?2 "
                                   "ORDER BY report DESC LIMIT 1 OFFSET ?3) RETURNING report");
        SQLite::bind(*past, reader, r.kind, kKeptReports);
        while (past->executeStep()) older.push_back(past->getColumn(0).getInt64());
    }
    // Runs after every participant has been trimmed, as a report may lose its last reader only
    // with the last of them. The same number can be listed twice; the second delete finds nothing.
    for (const auto report : older) {
        auto unread = Store::Prepare(db,
                                     "DELETE FROM march_reports WHERE id = ?1 AND NOT EXISTS "
                                     "(SELECT 1 FROM march_report_readers WHERE report = ?1)");
        unread->bind(1, report);
        unread->exec();
    }
    return id;
}

// Selects empty text in place of the replay, so that a list does not carry every fight; `Report`
// loads the replay of a single one.
std::vector<MarchReport> Marches::Reports(SQLite::Database& db, int account, std::string_view kind, int limit) const {
    auto q = Store::Prepare(db,
                            "SELECT r.id, r.kind, r.body, '' FROM march_report_readers x JOIN march_reports r ON "
                            "r.id = x.report WHERE x.account = ? AND x.kind = ? ORDER BY r.id DESC LIMIT ?");
    SQLite::bind(*q, account, std::string(kind), limit);
    std::vector<MarchReport> list;
    while (q->executeStep()) list.push_back(ReadReport(*q));
    return list;
}

// The join with the readers is the permission check: a report that does not exist and one the
// account took no part in, or no longer keeps, both give `nullopt`.
std::optional<MarchReport> Marches::Report(SQLite::Database& db, int id, int account) const {
    SQLite::Statement q(db,
                        "SELECT r.id, r.kind, r.body, r.replay FROM march_report_readers x JOIN march_reports r ON "
                        "r.id = x.report WHERE x.account = ? AND r.id = ?");
    q.bind(1, account);
    q.bind(2, id);
    if (!q.executeStep()) return std::nullopt;
    return ReadReport(q);
}

// Puts all attacking squads on one side and the defenders on the other. Creatures keep the slot of
// their own squad, so in a rally several attackers can share slot 0.
core::ArenaReply Marches::Fight(const std::vector<MarchSquad>& attackers,
                                const std::vector<core::ArenaCreature>& defenders) {
    core::CombatSim sim;
    for (const auto& squad : attackers)
        for (const auto& c : squad.team) {
            // A creature with 0 health enters with 1, and a level below 1 counts as 1. `Add`
            // returns the unit's index, through which level and evolution are set before the
            // simulation starts.
            const int at = sim.Add(c.id, false, c.slot, std::max(1.0f, c.hp), c.attack, c.defense);
            sim.Units[static_cast<std::size_t>(at)].level = std::max(1, c.level);
            sim.Units[static_cast<std::size_t>(at)].evolution = c.evolution;
        }
    for (const auto& c : defenders) {
        const int at = sim.Add(c.id, true, c.slot, std::max(1.0f, c.hp), c.attack, c.defense);
        sim.Units[static_cast<std::size_t>(at)].level = std::max(1, c.level);
        sim.Units[static_cast<std::size_t>(at)].evolution = c.evolution;
    }
    sim.Start();
    sim.Run(1.0f / 10);
    auto record = sim.Record();
    // The event list is optional, so it is created here before the next line dereferences it. A
    // fight without any unit keeps it empty.
    if (!record.events) record.events.emplace();
    if (record.events->empty() && !sim.Units.empty()) {
        // Every replay shows at least one moment, even when one side had already fallen.
        core::ArenaEvent still;
        still.kind = "hit";
        record.events->push_back(still);
    }
    return record;
}

}  // namespace server
