/*
 * Runs a boss shared by the whole realm: when it appears, how squads march on it, what each battle
 * takes from it and who is rewarded. The time helpers turn US Central wall-clock hours into UTC
 * instants, from which Spawn decides whether a new row in bosses is due. Act only sends or joins a
 * march; the battle happens later, when Marches calls Resolve, which lowers the boss's health,
 * files the report, notifies the squads and, on a defeat, pays out. Requests that show or change
 * the boss settle marches first and spawn second, so both see its current condition.
 */
#include "server/boss/WorldBoss.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "base/Format.h"
#include "server/Store.h"
#include "server/community/Community.h"
#include "server/march/Realm.h"
#include "server/raid/Raids.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace server {
namespace {

constexpr std::string_view kNonces = "boss";

// Days since 1970-01-01 of a civil date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day at the very end of a year;
    // January and February therefore belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For January the month term is 1 + 9 = 10, giving (1530 + 2) / 5 = 306
    // days before it. For later months the -3 is added in unsigned arithmetic, which wraps to the
    // right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 1 March of year 0 and
    // 1970-01-01. For 1970-01-01 itself the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// No year is longer than 366 days, so for dates from 1970 on the first guess is never too late and
// the loop only has to step forward. Day 365 guesses 1970, then moves to 1971, which begins on
// that day.
long long YearOf(long long days) {
    long long y = 1970 + days / 366;
    while (DaysFromCivil(y + 1, 1, 1) <= days) ++y;
    return y;
}

// The n-th Sunday of a month, as days since 1970.
long long NthSunday(long long year, unsigned month, int n) {
    const long long first = DaysFromCivil(year, month, 1);
    const long long weekday = ((first % 7) + 11) % 7;  // 0 = Sunday; 1970-01-01 was a Thursday
    // The outer remainder keeps a month that begins on a Sunday from skipping a week. March 2024
    // began on a Friday (5): (7 - 5) % 7 = 2 makes the 3rd its first Sunday, and n = 2 adds 7 for
    // the 10th.
    return first + (7 - weekday) % 7 + 7LL * (n - 1);
}

// US Central time's offset from UTC in hours at a UTC instant.
int CentralOffset(double utc) {
    const long long days = static_cast<long long>(std::floor(utc / 86400));
    const long long year = YearOf(days);
    const double start = static_cast<double>(NthSunday(year, 3, 2)) * 86400.0 + 8 * 3600;  // 2:00 CST
    const double end = static_cast<double>(NthSunday(year, 11, 1)) * 86400.0 + 7 * 3600;   // 2:00 CDT
    // Summer time includes its first instant and excludes its last, so each UTC instant has
    // exactly one offset.
    return utc >= start && utc < end ? -5 : -6;
}

// The appearances of one UTC day and its neighbours, in order.
std::vector<double> Appearances(double around) {
    std::vector<double> list;
    // Neighbouring days are needed because 23:00 Central falls on the next UTC day, at 04:00 in
    // summer or 05:00 in winter.
    const long long day = static_cast<long long>(std::floor(around / 86400));
    for (long long d = day - 1; d <= day + 1; ++d)
        for (const int hour : {11, 23}) {
            const double local = static_cast<double>(d) * 86400.0 + hour * 3600.0;
            // The offset depends on the UTC instant being computed, so it is looked up at a
            // winter-time estimate. In summer that is one hour late, which does no harm: the
            // clocks change at 2:00, far from 11:00 and 23:00. Subtracting the negative offset
            // moves the time forward, so 11:00 in summer becomes 16:00 UTC.
            list.push_back(local - CentralOffset(local + 6 * 3600) * 3600.0);
        }
    std::sort(list.begin(), list.end());
    return list;
}

// One row of bosses with its participant count. A defeated time of 0 means the boss is still
// alive.
struct BossRow {
    int id = 0;
    double slot = 0;
    int maximum = 0;
    double damage = 0;
    double defeated = 0;
    int participants = 0;
};

// The boss with the highest id is the current one, living or fallen. The left join keeps a boss
// without a participant row, and COALESCE turns its count into 0.
std::optional<BossRow> Latest(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT b.id, b.slot, b.maximum, b.damage, b.defeated, COALESCE(p.count, 0) FROM bosses b "
                        "LEFT JOIN boss_participants p ON p.boss = b.id ORDER BY b.id DESC LIMIT 1");
    if (!q.executeStep()) return std::nullopt;
    return BossRow{q.getColumn(0).getInt(),    q.getColumn(1).getDouble(), q.getColumn(2).getInt(),
                   q.getColumn(3).getDouble(), q.getColumn(4).getDouble(), q.getColumn(5).getInt()};
}

// Each blow on the boss (the last unit of the replay) counts for the owner of the squad that struck it.
std::map<int, double> DamageByAccount(const core::ArenaReply& replay, const std::vector<MarchSquad>& squads) {
    const int bossIndex = static_cast<int>(replay.units.size()) - 1;
    std::map<int, double> dealt;
    if (!replay.events) return dealt;
    for (const auto& e : *replay.events) {
        // Leaves out the boss's own blows, blows between other units and events without a source
        // or an amount.
        if (e.target != bossIndex || e.source < 0 || e.source >= bossIndex || e.amount <= 0) continue;
        // Squads stand in the replay one after another with five units each, so units 0 to 4
        // belong to squad 0 and unit 7 to squad 1. The squads must be passed in the order they
        // fought in. Several squads of one account add up.
        const auto squad = static_cast<std::size_t>(e.source / 5);
        if (squad < squads.size()) dealt[squads[squad].account] += e.amount;
    }
    return dealt;
}

// Adds to what the account dealt in earlier battles against the same boss. The figures are not cut
// to the health the boss had left; Resolve caps only the boss's own total.
void AddDamage(SQLite::Database& db, int bossId, const std::map<int, double>& dealt) {
    for (const auto& [account, damage] : dealt) {
        SQLite::Statement add(db,
                              "INSERT INTO boss_damage (boss, account, damage) VALUES (?, ?, ?) ON CONFLICT (boss, "
                              "account) DO UPDATE SET damage = damage + excluded.damage");
        SQLite::bind(add, bossId, account, damage);
        add.exec();
    }
}

}  // namespace

// Strictly after now: at the very instant of an appearance this gives the following one, while
// LastSpawn gives the present one. The list reaches into the next UTC day, so the loop finds a
// match.
double WorldBoss::NextSpawn(double now) {
    for (const double t : Appearances(now))
        if (t > now) return t;
    return Appearances(now + 86400).back();
}

double WorldBoss::LastSpawn(double now) {
    double last = 0;
    // The list ascends, so the last match is the most recent appearance.
    for (const double t : Appearances(now))
        if (t <= now) last = t;
    return last;
}

WorldBoss::WorldBoss(const Store& store, Marches& marches)
    : store_(store), marches_(marches), settlements_(marches.Settlement()) {
    // The handler keeps a pointer to this object, so the WorldBoss must stay alive and in place
    // for as long as marches_ may resolve boss marches.
    marches_.Resolve(march::kBoss, [this](SQLite::Database& db, const MarchRecord& m, double now) {
        Resolve(db, m, now);
    });
}

void WorldBoss::Register(Api& api) const {
    api.Post("/boss/start", Access::SignedIn, [this](const Call& c) { return Act(c, false); });
    api.Post("/boss/join", Access::SignedIn, [this](const Call& c) { return Act(c, true); });
    api.Get("/boss/rewards", Access::SignedIn, [this](const Call& c) { return Rewards(c); });
    api.Get("/boss/report", Access::SignedIn, [this](const Call& c) { return ReportOf(c); });
}

void WorldBoss::Spawn(SQLite::Database& db, double now) const {
    // A new boss appears at an appearance time after the last one fell; a living boss keeps its damage.
    const auto latest = Latest(db);
    const double slot = LastSpawn(now);
    if (slot <= 0 || (latest && (latest->defeated == 0 || latest->slot >= slot))) return;
    // A boss that lived past an appearance uses it up. If the 11:00 boss survives 23:00 and falls
    // at 1:00, the latest appearance is older than its fall, and nothing new comes until the next
    // 11:00.
    if (latest && latest->defeated > slot) return;
    SQLite::Statement insert(db, "INSERT INTO bosses (slot, maximum, x, y) VALUES (?, ?, ?, ?)");
    SQLite::bind(insert, slot, kMaximum, realm::kBossTile.x, realm::kBossTile.y);
    insert.exec();
}

protocol::WorldBossReply WorldBoss::State(SQLite::Database& db, int account, double now) const {
    // Settling comes before spawning: a battle resolved here can fell the boss, and Spawn decides
    // by that defeat time.
    marches_.Settle(db, now);
    Spawn(db, now);
    protocol::WorldBossReply reply;
    reply.ok = true;
    reply.now = now;
    reply.nextSpawn = NextSpawn(now);
    if (const auto latest = Latest(db)) {
        auto& boss = reply.boss.emplace();
        boss.id = latest->id;
        boss.x = realm::kBossTile.x;
        boss.y = realm::kBossTile.y;
        boss.maximum = latest->maximum;
        boss.hp = static_cast<float>(std::max(0.0, latest->maximum - latest->damage));
        boss.slot = latest->slot;
        boss.defeated = latest->defeated;
        boss.name = core::MonsterCatalog::WorldBoss.name;
        boss.participants = latest->participants;
        SQLite::Statement mine(db, "SELECT damage FROM boss_damage WHERE boss = ? AND account = ?");
        mine.bind(1, latest->id);
        mine.bind(2, account);
        if (mine.executeStep()) boss.contribution = static_cast<float>(mine.getColumn(0).getDouble());
    }
    for (const auto& r : marches_.Reports(db, account, march::kBoss))
        reply.reports.push_back({r.id, r.target, r.amount, r.win, r.cancelled, r.arrival, r.reason});
    // The aggregate gives one row even without rewards, so an account that never earned one gets
    // 0.
    SQLite::Statement through(db, "SELECT COALESCE(MAX(id), 0) FROM boss_rewards WHERE account = ?");
    through.bind(1, account);
    through.executeStep();
    reply.rewardThrough = through.getColumn(0).getInt();
    return reply;
}

HttpReply WorldBoss::Act(const Call& call, bool join) const {
    const auto action = call.Body<protocol::BossAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The march has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        Spawn(db, call.now);
        // A nonce that was already used means a repeated request: it gets the current state and
        // sends no second march.
        if (!ClaimNonce(db, call.account, std::string(kNonces), action.nonce, call.now))
            return State(db, call.account, call.now);
        if (join) {
            auto m = marches_.Find(db, action.march);
            if (!m || m->kind != march::kBoss) throw ApiError(404, "That rally is no longer open.");
            marches_.JoinRally(db, *m, call.account, GuildOf(db, call.account), action.slot, call.now);
            return State(db, call.account, call.now);
        }
        const auto boss = Latest(db);
        // A boss id of 0 in the request accepts whichever boss is alive; any positive id must
        // match, so a player with an old screen does not march on a different boss.
        if (!boss || boss->defeated > 0 || (action.boss > 0 && action.boss != boss->id))
            throw ApiError(409, "The world boss is not on the realm right now.");
        const int guild = GuildOf(db, call.account);
        if (action.rally && guild <= 0) throw ApiError(409, "Join a guild to open a rally.");
        auto squad = marches_.TakeSquad(db, call.account, action.slot, call.now);
        const auto from = realm::BaseTile(db, call.account);
        MarchRecord m;
        m.kind = march::kBoss;
        m.owner = call.account;
        // A guild of 0 marks a lone march, and Resolve tells rallies apart by this field.
        m.guild = action.rally ? guild : 0;
        m.target = boss->id;
        m.ax = from.x;
        m.ay = from.y;
        m.dx = realm::kBossTile.x;
        m.dy = realm::kBossTile.y;
        // A rally leaves only after its gathering time, a lone squad at once. Sent alone at 1000,
        // a march has created 1000 and arrival 1030; a rally shifts both by kRallySeconds.
        m.created = call.now + (action.rally ? march::kRallySeconds : 0);
        m.arrival = m.created + kMarch;
        // The name has to be copied before the squad is moved into the march below.
        m.ownerName = squad.name;
        m.targetName = core::MonsterCatalog::WorldBoss.name;
        m.squads.push_back(std::move(squad));
        marches_.Add(db, m, call.now);
        return State(db, call.account, call.now);
    }));
}

void WorldBoss::Resolve(SQLite::Database& db, const MarchRecord& m, double now) const {
    MarchReport report;
    report.kind = march::kBoss;
    report.march = m.id;
    report.attacker = m.owner;
    report.target = m.target;
    report.rally = m.guild > 0;
    report.created = m.created;
    report.arrival = m.arrival;
    std::vector<int> readers;
    readers.reserve(m.squads.size());
    for (const auto& s : m.squads) readers.push_back(s.account);
    const auto boss = Latest(db);
    // The target id is compared as well, so a march sent against one boss never hits its
    // successor. Such a march ends as cancelled, without a battle or a replay.
    if (!boss || boss->id != m.target || boss->defeated > 0) {
        report.cancelled = true;
        report.reason = "The world boss had already fallen.";
        marches_.File(db, report, readers);
        Announce(db, m, report, {});
        return;
    }
    const double left = boss->maximum - boss->damage;
    core::ArenaCreature foe;
    foe.id = core::MonsterCatalog::WorldBossId;
    foe.level = 60;
    // The foe enters with the health it has left, not its maximum, so damage carries over from
    // battle to battle.
    foe.hp = static_cast<float>(left);
    foe.attack = 900;
    foe.defense = 120;
    foe.enemy = true;
    auto replay = Marches::Fight(m.squads, {foe});
    const auto dealt = DamageByAccount(replay, m.squads);
    double total = 0;
    for (const auto& [account, damage] : dealt) total += damage;
    // The boss cannot lose more than it has. With 600 left and 650 dealt, its total rises by 600.
    total = std::min(total, left);
    // Has to come before RewardParticipants, which picks the winners from these rows; otherwise
    // the squads that struck the final blow could miss their reward.
    AddDamage(db, boss->id, dealt);
    // The half point absorbs rounding in the floating-point damage, so a boss is not left standing
    // with a sliver of health.
    const bool defeated = boss->damage + total >= boss->maximum - 0.5;
    SQLite::Statement hurt(db, "UPDATE bosses SET damage = ?, defeated = ? WHERE id = ?");
    // The defeat is dated to the march's arrival, not to the moment it is settled, which may be
    // later. Spawn compares this time with the appearances.
    SQLite::bind(hurt, std::min<double>(boss->maximum, boss->damage + total), defeated ? m.arrival : 0.0, boss->id);
    hurt.exec();
    if (defeated) RewardParticipants(db, boss->id, now);
    replay.boss = true;
    replay.opponent = std::string(core::MonsterCatalog::WorldBoss.name);
    replay.damage = static_cast<int>(total);
    replay.bossId = boss->id;
    replay.bossMaximum = boss->maximum;
    replay.bossRewardEarned = defeated;
    report.win = defeated;
    report.amount = static_cast<int>(total);
    // The replay is moved away here, so its fields must be filled in before this line.
    report.replay = std::move(replay);
    marches_.File(db, report, readers);
    Announce(db, m, report, dealt);
}

void WorldBoss::Announce(SQLite::Database& db, const MarchRecord& m, const MarchReport& report,
                         const std::map<int, double>& dealt) {
    for (const auto& squad : m.squads) {
        std::string title, body;
        if (report.cancelled) {
            title = "Your attack on the world boss was called off";
            body = report.reason;
        } else {
            // A squad whose owner landed no blow has no entry and is told 0. The figure is the
            // account's total in this battle, not in the whole fight.
            const auto own = dealt.find(squad.account);
            const auto damage = base::FormatGrouped(own == dealt.end() ? 0 : static_cast<long long>(own->second));
            title = report.win ? "The world boss has fallen" : "World boss battle finished";
            body = report.win ? fmt::format("Your squad dealt {} damage in the battle that defeated {}. Every keeper "
                                            "who fought it earns its reward.",
                                            damage, core::MonsterCatalog::WorldBoss.name)
                              : fmt::format("Your squad dealt {} damage to {}.", damage,
                                            core::MonsterCatalog::WorldBoss.name);
        }
        Community::NotifyAt(db, squad.account, fmt::format("boss-{}", m.id), m.arrival, "boss", title, body,
                            "World boss");
    }
}

// Everyone who dealt damage to the fallen boss earns its reward once: supplies, and essence and charms through
// the rules.
void WorldBoss::RewardParticipants(SQLite::Database& db, int bossId, double now) const {
    SQLite::Statement who(db, "SELECT account FROM boss_damage WHERE boss = ? AND damage > 0 ORDER BY account");
    who.bind(1, bossId);
    // The accounts are collected before the payout, so the query is not stepped while the loop
    // writes to the same database.
    std::vector<int> winners;
    while (who.executeStep()) winners.push_back(who.getColumn(0).getInt());
    for (const int account : winners) {
        SQLite::Statement reward(db, "INSERT OR IGNORE INTO boss_rewards (boss, account) VALUES (?, ?)");
        reward.bind(1, bossId);
        reward.bind(2, account);
        reward.exec();
        const core::BossReward grant{static_cast<int>(db.getLastInsertRowid()), bossId, kRewardEssence, kRewardCharms};
        realm::AddSupplies(settlements_, db, account,
                           {kRewardSupplies, kRewardSupplies, kRewardSupplies, kRewardSupplies}, now);
        settlements_.RunRules(db, account, now, [&](core::GameService& game) { return game.ApplyBossReward(&grant); });
    }
}

HttpReply WorldBoss::Rewards(const Call& call) const {
    const int after = QueryId(call, "after");
    return Reply(store_.Write([&](SQLite::Database& db) {
        // State goes first because settling marches can fell the boss and add rewards, which the
        // query below then already finds.
        auto reply = State(db, call.account, call.now);
        // The client passes the last reward id it knows and gets only newer ones, oldest first.
        // The row holds no amounts; they come from the constants.
        SQLite::Statement q(db, "SELECT id, boss FROM boss_rewards WHERE account = ? AND id > ? ORDER BY id");
        q.bind(1, call.account);
        q.bind(2, after);
        while (q.executeStep())
            reply.rewards.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), kRewardEssence, kRewardCharms});
        return reply;
    }));
}

HttpReply WorldBoss::ReportOf(const Call& call) const {
    const int id = QueryId(call);
    return Reply(store_.Write([&](SQLite::Database& db) {
        const auto report = marches_.Report(db, id, call.account);
        // A cancelled march has no replay, so it gets the same 404 as an unknown report.
        if (!report || report->kind != march::kBoss || !report->replay)
            throw ApiError(404, "Battle report unavailable.");
        auto reply = *report->replay;
        reply.ok = true;
        reply.boss = true;
        reply.attacking = true;
        return reply;
    }));
}

}  // namespace server
