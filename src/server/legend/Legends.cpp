/*
 * Lets players march against one featured creature, fights the battle when the march arrives, and
 * keeps each account's bond with each creature in legend_progress. Act checks a request and hands
 * a march to Marches, which calls Resolve through the handler set in the constructor; Resolve
 * fights, files the report, notifies the owners and, after a win, adds shards. State and Act
 * settle due marches before they read progress, so that results which are already due are counted.
 * A full bond together with a won encounter opens the capture, and Captured then resets both.
 */
#include "server/legend/Legends.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "server/Store.h"
#include "server/community/Community.h"
#include "server/march/Realm.h"
#include "server/pact/Pacts.h"
#include "server/raid/Raids.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace server {
namespace {

constexpr std::string_view kNonces = "legends";
// Legendary ids run from kFirst up to, but not including, kFirst + kCount.
constexpr int kFirst = core::MonsterCatalog::Starts[3];
constexpr int kCount = core::MonsterCatalog::Counts[3];

// Numbers the days in UTC since 1970: second 86399 is still day 0 and second 86400 begins day 1.
int Day(double now) { return static_cast<int>(std::floor(now / 86400)); }

// The meter is the shards as a percentage of kCaptureShards. The used count is valid only for the
// stored day, and lastWin holds the report id of the latest win, with 0 for none.
struct Progress {
    int meter = 0, shards = 0, used = 0, day = 0, lastWin = 0;
};

// A creature the account has not met reads as all zeros, and reading it does not create a row.
Progress Load(SQLite::Database& db, int account, int creature) {
    SQLite::Statement q(db,
                        "SELECT meter, shards, used, day, last_win FROM legend_progress WHERE account = ? AND "
                        "creature = ?");
    q.bind(1, account);
    q.bind(2, creature);
    if (!q.executeStep()) return {};
    return {q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt(),
            q.getColumn(4).getInt()};
}

// Every column is overwritten, so callers load the row first and change only their own fields.
void Save(SQLite::Database& db, int account, int creature, const Progress& p) {
    SQLite::Statement u(db,
                        "INSERT INTO legend_progress (account, creature, meter, shards, used, day, last_win) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account, creature) DO UPDATE SET meter = excluded.meter, "
                        "shards = excluded.shards, used = excluded.used, day = excluded.day, last_win = "
                        "excluded.last_win");
    SQLite::bind(u, account, creature, p.meter, p.shards, p.used, p.day, p.lastWin);
    u.exec();
}

// A count from an earlier day is ignored, so nothing has to reset the rows at midnight. Three
// encounters used today leave 1; four used yesterday leave 4 today.
int Remaining(const Progress& p, double now) {
    return std::max(0, Legends::kDaily - (p.day == Day(now) ? p.used : 0));
}

protocol::LegendarySite Site(int creature, const Progress& p, double now) {
    const auto tile = realm::LegendTile(creature);
    return {creature, tile.x, tile.y, p.meter, p.shards, Remaining(p, now), p.lastWin};
}

}  // namespace

// The choice follows from the clock alone, so nothing is stored. Seconds 0 to 172799 give kFirst,
// the next 48 hours give the following id, and after kCount periods it starts over.
int Legends::Featured(double now) {
    return kFirst + static_cast<int>(static_cast<long long>(std::floor(now / kRotation)) % kCount);
}

void Legends::Captured(SQLite::Database& db, int account, int creature) {
    // Creatures of other kinds are ignored, so a caller may report any capture.
    if (creature < kFirst || creature >= kFirst + kCount) return;
    // Only a creature already met has a row; one captured from summoned shards is not met by it.
    SQLite::Statement spend(db,
                            "UPDATE legend_progress SET shards = max(0, shards - ?), meter = max(0, shards - ?) "
                            "* 100 / ?, last_win = 0 WHERE account = ? AND creature = ?");
    // Both expressions in the update see the shards as they were before it, so the meter has to
    // repeat the subtraction. The first two values are the shards spent and the third is the
    // divisor: 50 shards leave 0 shards and a meter of 0.
    SQLite::bind(spend, kCaptureShards, kCaptureShards, kCaptureShards, account, creature);
    spend.exec();
}

// The handler keeps a pointer to this object, so the object must stay in place for as long as
// marches_ may resolve a march.
Legends::Legends(const Store& store, Marches& marches)
    : store_(store), marches_(marches), settlements_(marches.Settlement()) {
    marches_.Resolve(march::kLegend, [this](SQLite::Database& db, const MarchRecord& m, double now) {
        Resolve(db, m, now);
    });
}

void Legends::Register(Api& api) const {
    // Even this GET needs a write transaction, because State settles marches, which can store
    // reports and shards.
    api.Get("/legends", Access::SignedIn, [this](const Call& c) {
        return Reply(store_.Write([&](SQLite::Database& db) { return State(db, c.account, c.now); }));
    });
    // The captured view points at a string literal, which lives as long as the program, and Act
    // compares it to choose its branch.
    for (const std::string_view path : {"/legends/start", "/legends/join", "/legends/catch"})
        api.Post(std::string(path), Access::SignedIn, [this, path](const Call& c) { return Act(c, path); });
    api.Get("/legends/report", Access::SignedIn, [this](const Call& c) { return ReportOf(c); });
}

protocol::LegendaryReply Legends::State(SQLite::Database& db, int account, double now) const {
    // Settling comes first so that a march that has just arrived already shows in the progress and
    // reports below.
    marches_.Settle(db, now);
    protocol::LegendaryReply reply;
    reply.ok = true;
    reply.now = now;
    // The next midnight UTC: anywhere within day 0 this is 86400.
    reply.reset = (Day(now) + 1) * 86400.0;
    const int featured = Featured(now);
    // The featured creature is listed even if the account has never met it, then with zeros and
    // all its daily encounters.
    reply.sites.push_back(Site(featured, Load(db, account, featured), now));
    auto& collection = reply.collection.emplace();
    // It leads the collection too, which is why the query below leaves it out; otherwise it would
    // appear twice.
    collection.push_back(reply.sites.front());
    SQLite::Statement met(db, "SELECT creature FROM legend_progress WHERE account = ? AND creature <> ? ORDER BY creature");
    met.bind(1, account);
    met.bind(2, featured);
    std::vector<int> others;
    while (met.executeStep()) others.push_back(met.getColumn(0).getInt());
    for (const int creature : others) collection.push_back(Site(creature, Load(db, account, creature), now));
    for (const auto& r : marches_.Reports(db, account, march::kLegend))
        reply.reports.push_back({r.id, r.target, r.arrival, r.win, r.cancelled});
    auto& rotation = reply.rotation.emplace();
    rotation.mode = "auto";
    rotation.active = featured;
    // Looking one full rotation ahead always lands in the next period, wherever now lies in the
    // current one.
    rotation.pending = Featured(now + kRotation);
    rotation.hours = static_cast<int>(kRotation / 3600);
    rotation.nextChange = (std::floor(now / kRotation) + 1) * kRotation;
    // True only in the last 30 seconds before the change, the length of a march, and only while a
    // legend march is running.
    rotation.waiting = marches_.AnyRunning(db, march::kLegend) && rotation.nextChange - now < kMarch;
    return reply;
}

HttpReply Legends::Act(const Call& call, std::string_view path) const {
    const auto action = call.Body<protocol::LegendaryAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The encounter has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        // A repeated nonce returns the current state, so a request sent twice does not start a
        // second march or spend a second encounter.
        if (!ClaimNonce(db, call.account, std::string(kNonces), action.nonce, call.now))
            return State(db, call.account, call.now);
        if (path == "/legends/join") {
            // The id comes from the client and may belong to another kind of march, so the kind is
            // checked as well.
            auto m = marches_.Find(db, action.march);
            if (!m || m->kind != march::kLegend) throw ApiError(404, "That rally is no longer open.");
            // The daily count is checked and spent only where an encounter is started, further
            // down, and not on joining.
            marches_.JoinRally(db, *m, call.account, GuildOf(db, call.account), action.slot, call.now);
            return State(db, call.account, call.now);
        }
        const int creature = action.creature;
        auto progress = Load(db, call.account, creature);
        if (path == "/legends/catch") {
            if (creature < kFirst || creature >= kFirst + kCount) throw ApiError(404, "That creature is not legendary.");
            // Both are needed. Captured sets lastWin back to 0, so each capture by this path needs
            // a new win, even if the bond is full.
            if (progress.meter < 100 || progress.lastWin <= 0)
                throw ApiError(409, "Win an encounter with a full bond first.");
            // The progress loaded above is not saved in this branch: writing that copy back after
            // a capture would restore the bond that Captured resets.
            const bool captured = settlements_.RunRules(db, call.account, call.now, [&](core::GameService& game) {
                Pacts::Capture(db, call.account, creature, *game.S);
                return true;
            });
            if (!captured) throw ApiError(404, "Your tallory is not saved on this server yet.");
            return State(db, call.account, call.now);
        }
        // The featured creature may have changed since the client loaded its page, so the choice
        // is checked against the time of this call.
        if (creature != Featured(call.now)) throw ApiError(409, "That creature is no longer featured.");
        if (Remaining(progress, call.now) <= 0) throw ApiError(409, "No encounters left with this creature today.");
        const int guild = GuildOf(db, call.account);
        if (action.rally && guild <= 0) throw ApiError(409, "Join a guild to open a rally.");
        // The squad is taken only after the refusals above, so a request they turn down leaves it
        // where it was.
        auto squad = marches_.TakeSquad(db, call.account, action.slot, call.now);
        const auto from = realm::BaseTile(db, call.account);
        const auto to = realm::LegendTile(creature);
        MarchRecord m;
        m.kind = march::kLegend;
        m.owner = call.account;
        // A guild other than 0 is what marks the march as a rally; Resolve reads it that way for
        // the report.
        m.guild = action.rally ? guild : 0;
        m.target = creature;
        m.ax = from.x;
        m.ay = from.y;
        m.dx = to.x;
        m.dy = to.y;
        // For a rally this is the moment when gathering ends, not when it was opened, so the
        // arrival moves back by the same time. A lone march sent at second 1000 arrives at 1030.
        m.created = call.now + (action.rally ? march::kRallySeconds : 0);
        m.arrival = m.created + kMarch;
        // The name has to be copied before the squad is moved into the march below.
        m.ownerName = squad.name;
        m.targetName = core::MonsterCatalog::Known(creature) ? core::MonsterCatalog::Definition(creature).name : "";
        m.squads.push_back(std::move(squad));
        marches_.Add(db, m, call.now);
        // The encounter is spent on setting out, so a defeat costs one as well. The stored day
        // must be compared before the next line replaces it: four used yesterday become 1 today.
        progress.used = (progress.day == Day(call.now) ? progress.used : 0) + 1;
        progress.day = Day(call.now);
        Save(db, call.account, creature, progress);
        return State(db, call.account, call.now);
    }));
}

void Legends::Resolve(SQLite::Database& db, const MarchRecord& m, double) const {
    // The legend matches the squads that came: a little tougher than their health, a little weaker in attack, and
    // armoured like one of them (every creature strikes it alone, so the squads' summed armour would turn every
    // blow aside).
    float hp = 0, attack = 0, defense = 0;
    int count = 0;
    for (const auto& s : m.squads)
        for (const auto& c : s.team) {
            hp += c.hp;
            attack += c.attack;
            defense += c.defense;
            ++count;
        }
    // The max avoids a division by zero when no squad brought a creature.
    defense /= static_cast<float>(std::max(1, count));
    core::ArenaCreature foe;
    foe.id = m.target;
    foe.level = 50;
    foe.evolution = 3;
    // Two creatures with 1000 health and 200 attack each, and 60 and 40 defense, meet a foe with
    // about 2200 health, 180 attack and 50 defense. The lower limit of 1 gives the foe some health
    // even against an empty team.
    foe.hp = std::max(1.0f, hp * 1.1f);
    foe.attack = attack * 0.45f;
    foe.defense = defense;
    foe.enemy = true;
    auto replay = Marches::Fight(m.squads, {foe});
    replay.legend = true;
    MarchReport report;
    report.kind = march::kLegend;
    report.march = m.id;
    report.attacker = m.owner;
    report.target = m.target;
    report.win = replay.win;
    report.rally = m.guild > 0;
    report.created = m.created;
    report.arrival = m.arrival;
    // The whole battle is stored with the report, and ReportOf later plays it back from there.
    report.replay = replay;
    // The owner of each squad becomes a reader, so everyone who joined a rally can open the
    // report.
    std::vector<int> readers;
    readers.reserve(m.squads.size());
    for (const auto& s : m.squads) readers.push_back(s.account);
    const int id = marches_.File(db, report, readers);
    Announce(db, m, report.win);
    // A defeat ends here, with the report and the notice but no change to the bond.
    if (!report.win) return;
    // Each squad earns the full number of shards; they are not divided among a rally.
    for (const auto& s : m.squads) {
        auto progress = Load(db, s.account, m.target);
        // Shards stop at what one capture costs: 49 + 2 becomes 50. From nothing, 25 wins fill the
        // bond, and 26 shards give a meter of 52.
        progress.shards = std::min(kCaptureShards, progress.shards + kShardsPerWin);
        progress.meter = std::min(100, progress.shards * 100 / kCaptureShards);
        // The report id is what lets the catch request through, together with a full meter.
        progress.lastWin = id;
        Save(db, s.account, m.target, progress);
        // The shards are the pacts' own: captures spend them from there.
        Pacts::Credit(db, s.account, m.target, kShardsPerWin);
    }
}

// Every squad's owner hears of the encounter as it is fought.
void Legends::Announce(SQLite::Database& db, const MarchRecord& m, bool won) {
    const std::string name =
        core::MonsterCatalog::Known(m.target) ? core::MonsterCatalog::Definition(m.target).name : "the legend";
    const auto title = won ? "Legendary encounter won" : "Legendary encounter lost";
    const auto body = won ? fmt::format("Your squad defeated {} and earned {} shards towards its capture.", name,
                                        kShardsPerWin)
                          : fmt::format("{} was too strong for your squad this time.", name);
    // The notice carries the time of arrival, not the time of settling, which can be later.
    for (const auto& squad : m.squads)
        Community::NotifyAt(db, squad.account, fmt::format("legend-{}", m.id), m.arrival, "legend", title, body,
                            "Legends");
}

HttpReply Legends::ReportOf(const Call& call) const {
    const int id = QueryId(call);
    return Reply(store_.Write([&](SQLite::Database& db) {
        const auto report = marches_.Report(db, id, call.account);
        // An unknown id, a report of another kind and one without a replay all get the same
        // answer.
        if (!report || report->kind != march::kLegend || !report->replay)
            throw ApiError(404, "This report is unavailable.");
        auto reply = *report->replay;
        reply.ok = true;
        reply.legend = true;
        // The readers are the owners of the squads that marched, so each of them watches from the
        // attacking side.
        reply.attacking = true;
        return reply;
    }));
}

}  // namespace server
