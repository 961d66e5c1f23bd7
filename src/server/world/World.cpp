/*
 * Serves the realm map and the guild play on it: settlements, gathering points, construction help,
 * gifts and raven hunts. A look, a sync and an action each run in a single Write of the store and
 * answer with the realm as it stands afterwards, built by Frame and then AddBases. Actions go
 * through one gate that settles marches, places the player and claims the nonce before the action
 * runs. Help for a construction lives both in the realm's job rows and in the owner's settlement,
 * and the two have to agree on when the job ends. Hunts are handed to Marches, which calls back
 * here to decide them.
 */
#include "server/world/World.h"

#include "core/Catalog.h"
#include "core/GameService.h"
#include "server/Store.h"
#include "server/guild/Advancement.h"
#include "server/march/Realm.h"
#include "server/raid/Raids.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace server {
namespace {

// The scope under which this feature's action nonces are claimed.
constexpr std::string_view kNonces = "world";
constexpr int kOverviewSpan = 72;  // a wider view than this is drawn as groups
// Tiles along one side of a group. BasesStamp divides by it as well to find rows of realm_cells,
// so those rows must be numbered with the same cell size.
constexpr int kClusterCell = 16;

// Whole days since the epoch, so every daily limit turns over at the same moment for all players:
// 172799 is day 1 and 172800 is day 2.
int Day(double now) { return static_cast<int>(std::floor(now / 86400)); }

// Without a window the map has not been placed yet: it opens on the player's own settlement at a zoom of one, so
// this much around it covers the widest screen.
constexpr int kOpeningReach = 20;
// Settlements whose constructions completed since their last save are summed up again by the next views of the
// realm, this many a view.
constexpr int kSummariesAPoll = 32;

// A tile at (50, 60) opens on 30..70 by 40..80. Near the edge of the land the corners can be
// negative; AreaOf clamps them.
World::Viewport OpeningView(const realm::Tile& own) {
    return {own.x - kOpeningReach, own.y - kOpeningReach, own.x + kOpeningReach, own.y + kOpeningReach};
}

// Each count belongs to the day stored beside it and means nothing on another day. Nothing resets
// the counts at midnight: readers compare the day and treat an older count as zero.
struct PlayerRow {
    int credits = 0;
    int teleports = 0;
    int daily = 0;
    int hunts = 0;
    int huntDay = 0;
    int helps = 0;
    int helpDay = 0;
};

// Guild credits and teleport scrolls live in the guild wallet that the guild shop also spends; the daily gift and
// the hunt count are the realm's own.
// A player's rows are made when something is first stored in them; until then they read as their defaults, so that
// a look writes nothing.
PlayerRow LoadPlayer(SQLite::Database& db, int account) {
    // The one-row subselect makes the left joins answer exactly one row even for a player with no
    // rows in either table, so the result of the step needs no check.
    auto q = Store::Prepare(db,
                            "SELECT COALESCE(w.credits, 0), COALESCE(w.teleports, 0), p.daily, p.hunts, p.hunt_day, "
                            "p.helps, p.help_day FROM (SELECT ?1 AS account) k "
                            "LEFT JOIN realm_players p ON p.account = k.account "
                            "LEFT JOIN guild_wallets w ON w.player = k.account");
    q->bind(1, account);
    q->executeStep();
    const auto at = [&](int column) { return q->getColumn(column).getInt(); };  // NULL reads as 0
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

void SavePlayer(SQLite::Database& db, int account, const PlayerRow& p) {
    // The updates below would change nothing for a player without rows, so both rows are made
    // first; for a player who has them the inserts are ignored.
    for (const char* insert : {"INSERT OR IGNORE INTO realm_players (account) VALUES (?)",
                               "INSERT OR IGNORE INTO guild_wallets (player) VALUES (?)"}) {
        auto add = Store::Prepare(db, insert);
        add->bind(1, account);
        add->exec();
    }
    // Every field is written as an absolute value, not as a difference. Callers load the row,
    // change it and save it, and a change made to the same rows in between would be overwritten.
    SQLite::Statement u(db,
                        "UPDATE realm_players SET daily = ?, hunts = ?, hunt_day = ?, helps = ?, help_day = ? WHERE "
                        "account = ?");
    SQLite::bind(u, p.daily, p.hunts, p.huntDay, p.helps, p.helpDay, account);
    u.exec();
    SQLite::Statement w(db, "UPDATE guild_wallets SET credits = ?, teleports = ? WHERE player = ?");
    SQLite::bind(w, p.credits, p.teleports, account);
    w.exec();
}

// Three hunts made on day 100 count against the limit on day 100 only; on day 101 the full limit
// is back although the row still says three. Never negative, even if the limit is lowered below a
// stored count.
int HuntsLeft(const PlayerRow& p, double now) {
    return std::max(0, World::kHuntDailyLimit - (p.huntDay == Day(now) ? p.hunts : 0));
}

// A guild's gathering point as stored. The radius can be below 1 here; pass it through Radius
// before measuring with it.
struct Anchor {
    int guild = 0, x = 0, y = 0, radius = 0;
    double moved = 0;
};

// Answers nothing for a guild that has not placed its point yet, which callers treat as having no
// territory.
std::optional<Anchor> AnchorOf(SQLite::Database& db, int guild) {
    SQLite::Statement q(db, "SELECT x, y, radius, moved FROM realm_anchors WHERE guild = ?");
    q.bind(1, guild);
    if (!q.executeStep()) return std::nullopt;
    return Anchor{guild, q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(),
                  q.getColumn(3).getDouble()};
}

// The query in Anchors repeats this fallback in SQL, so the two have to change together.
int Radius(int radius) { return radius < 1 ? 10 : radius; }

// When the player's settlement may move again; 0 before it has a tile.
double MoveReady(SQLite::Database& db, int account) {
    SQLite::Statement moved(db, "SELECT moved FROM realm_bases WHERE account = ?");
    moved.bind(1, account);
    // Teleport refuses while this same sum lies after the present, so the time shown to the player
    // is the time at which the move is accepted.
    return moved.executeStep() ? moved.getColumn(0).getDouble() + World::kTeleportCooldown : 0;
}

// The gathering points whose territories reach into the area, and the player's own guild's wherever it stands.
std::vector<protocol::RealmAnchor> Anchors(SQLite::Database& db, const World::Viewport& area, int guild) {
    // A territory reaches its radius (10 when none is set) and the map draws one tile beyond it; the area's margin
    // is the one its settlements are read with.
    auto q = Store::Prepare(db,
                            "SELECT r.guild, r.x, r.y, r.radius, g.owner, g.name FROM (SELECT guild, x, y, radius, "
                            "3 + CASE WHEN radius < 1 THEN 10 ELSE radius END AS reach FROM realm_anchors) r "
                            "JOIN guilds g ON g.id = r.guild WHERE r.guild = ?5 OR (r.x + r.reach >= ?1 AND "
                            "r.x - r.reach <= ?2 AND r.y + r.reach >= ?3 AND r.y - r.reach <= ?4) ORDER BY r.guild");
    // The parameters go x0, x1, y0, y1, which is not the order of the corners in a Viewport. With
    // a radius of 10 the reach is 13, so a point at x = 87 still touches an area that starts at
    // 100 and one at 86 does not.
    SQLite::bind(*q, area.x0, area.x1, area.y0, area.y1, guild);
    std::vector<protocol::RealmAnchor> anchors;
    while (q->executeStep())
        anchors.push_back({q->getColumn(0).getInt(), q->getColumn(1).getInt(), q->getColumn(2).getInt(),
                           q->getColumn(4).getInt(), 0, q->getColumn(3).getInt(), q->getColumn(5).getString()});
    return anchors;
}

// A guild's gifts go to those who were members when they came, not to whoever joins later, until they expire.
constexpr std::string_view kGiftsOfMember =
    "SELECT g.id, g.credits, g.label FROM realm_gifts g JOIN guild_members m ON m.guild = g.guild AND m.player = ?1 "
    "WHERE g.created >= m.joined AND g.created > ?3";

// The shared query text fixes ?1 as the account and ?3 as the oldest creation time, and leaves ?2
// to its user: the guild here, the gift in ClaimGift. The time test is strict, so a gift exactly
// kGiftSeconds old is already gone.
std::vector<protocol::RealmGift> UnclaimedGifts(SQLite::Database& db, int guild, int account, double now) {
    SQLite::Statement q(db, std::string(kGiftsOfMember) +
                                " AND g.guild = ?2 AND g.id NOT IN (SELECT gift FROM realm_gift_claims "
                                "WHERE account = ?1) ORDER BY g.id");
    q.bind(1, account);
    q.bind(2, guild);
    q.bind(3, now - Advancement::kGiftSeconds);
    std::vector<protocol::RealmGift> gifts;
    while (q.executeStep())
        gifts.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getString()});
    return gifts;
}

// A territory is a square with its edges included: a radius of 10 covers 21 by 21 tiles, with a
// distance of 10 on either axis inside and 11 outside.
bool InTerritory(const Anchor& a, int x, int y) {
    const int r = Radius(a.radius);
    return std::abs(x - a.x) <= r && std::abs(y - a.y) <= r;
}

}  // namespace

World::World(const Store& store, Marches& marches)
    : store_(store), marches_(marches), settlements_(marches.Settlement()) {
    // The handler keeps this object's address, so the World must stay in place for as long as
    // Marches can still settle a hunt.
    marches_.Resolve(march::kHunt, [this](SQLite::Database& db, const MarchRecord& m, double now) {
        ResolveHunt(db, m, now);
    });
}

// The handlers keep this object's address too. The inner functions hold the call by reference,
// which works because Action runs them before it returns. Looking and syncing carry no nonce,
// since repeating them does no harm to what is stored; everything that spends or grants goes
// through Action.
void World::Register(Api& api) const {
    api.Get("/world", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/world/sync", Access::SignedIn, [this](const Call& c) { return Sync(c); });
    api.Post("/world/teleport", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest& r) {
            return Teleport(db, c.account, r, c.now);
        });
    });
    api.Post("/world/anchor", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest& r) {
            return Anchor(db, c.account, r, c.now);
        });
    });
    api.Post("/world/help", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest& r) {
            return HelpOne(db, c.account, r.job, c.now);
        });
    });
    api.Post("/world/help-all", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest&) {
            return HelpAll(db, c.account, c.now);
        });
    });
    api.Post("/world/daily", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest&) {
            return ClaimDaily(db, c.account, c.now);
        });
    });
    api.Post("/world/gift", Access::SignedIn, [this](const Call& c) {
        return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest& r) {
            return ClaimGift(db, c.account, r.gift, c.now);
        });
    });
    // Both paths run the same code: Hunt joins when the request names a rally above 0 and opens a
    // new hunt otherwise, whichever path was used.
    for (const char* path : {"/world/rally", "/world/join-rally"})
        api.Post(path, Access::SignedIn, [this](const Call& c) {
            return Action(c, [&](SQLite::Database& db, const protocol::RealmRequest& r) {
                return Hunt(db, c.account, r, c.now);
            });
        });
}

std::string World::HelpOne(SQLite::Database& db, int account, const std::string& job, double now) const {
    const int guild = GuildOf(db, account);
    SQLite::Statement owner(db, "SELECT account FROM realm_jobs WHERE id = ?");
    owner.bind(1, job);
    // 0 stands for a job that no row holds.
    const int who = owner.executeStep() ? owner.getColumn(0).getInt() : 0;
    if (who == account) throw ApiError(409, "You cannot help your own construction.");
    // An unknown job, a helper without a guild and an owner in another guild all get the same
    // answer, so the reply does not tell which of them it was.
    if (who == 0 || guild <= 0 || GuildOf(db, who) != guild)
        throw ApiError(404, "That construction is not open for help.");
    // Help answers false for a job that has ended, has its full number of helpers, has reached its
    // cap or was already helped by this player.
    if (!Help(db, account, who, job, now)) throw ApiError(409, "That construction cannot take more help.");
    return "You helped your guildmate.";
}

std::string World::HelpAll(SQLite::Database& db, int account, double now) const {
    const int guild = GuildOf(db, account);
    if (guild <= 0) throw ApiError(409, "Join a guild to help guildmates.");
    int helped = 0;
    SQLite::Statement mates(db, "SELECT player FROM guild_members WHERE guild = ? AND player <> ? ORDER BY player");
    mates.bind(1, guild);
    mates.bind(2, account);
    std::vector<int> others;
    while (mates.executeStep()) others.push_back(mates.getColumn(0).getInt());
    // Read through each guildmate's settlement, so that a construction started since their last visit to the realm
    // is helped too.
    std::vector<std::pair<int, std::string>> list;
    for (const int mate : others)
        for (const auto& job : Jobs(db, mate, now)) list.emplace_back(mate, job.id);
    // The jobs are listed in full before the first help, because helping changes the rows and
    // settlements they were read from. Help checks each job afresh, so those that cannot take help
    // are simply not counted, and the action is refused only when none could.
    for (const auto& [owner, job] : list) helped += Help(db, account, owner, job, now) ? 1 : 0;
    if (helped == 0) throw ApiError(409, "No guildmate needs help right now.");
    return "You helped " + std::to_string(helped) + (helped == 1 ? " construction." : " constructions.");
}

std::string World::ClaimDaily(SQLite::Database& db, int account, double now) {
    if (GuildOf(db, account) <= 0) throw ApiError(409, "Join a guild to claim the daily gift.");
    auto p = LoadPlayer(db, account);
    // Only the day of the last claim is kept, so the next gift opens at the turn of the day and
    // not 24 hours after the claim: one claimed at 172700 can be followed by another at 172800.
    if (p.daily == Day(now)) throw ApiError(409, "Today's gift is already claimed.");
    p.daily = Day(now);
    p.credits += kDailyCredits;
    SavePlayer(db, account, p);
    return "+" + std::to_string(kDailyCredits) + " guild credits";
}

std::string World::ClaimGift(SQLite::Database& db, int account, int gift, double now) {
    // Uses the same conditions as the list of unclaimed gifts, so a gift that has expired, belongs
    // to another guild or came before the player joined is not found.
    SQLite::Statement found(db, std::string(kGiftsOfMember) + " AND g.id = ?2");
    found.bind(1, account);
    found.bind(2, gift);
    found.bind(3, now - Advancement::kGiftSeconds);
    if (!found.executeStep()) throw ApiError(404, "That gift is not yours to claim.");
    const int credits = found.getColumn(1).getInt();
    SQLite::Statement claim(db, "INSERT OR IGNORE INTO realm_gift_claims (gift, account) VALUES (?, ?)");
    claim.bind(1, gift);
    claim.bind(2, account);
    // The insert itself is the test for a second claim: it changes no row when this gift and
    // account are already paired, which needs that pair to be unique in the table. Credits are
    // added only after it has succeeded.
    if (claim.exec() == 0) throw ApiError(409, "That gift is already claimed.");
    auto p = LoadPlayer(db, account);
    p.credits += credits;
    SavePlayer(db, account, p);
    return "+" + std::to_string(credits) + " guild credits";
}

// The window is taken whole or not at all: one corner that is missing, out of range for an int or
// followed by other characters, such as "12a", means no window, and the reply then opens on the
// player's own settlement. Corners given in the wrong order are swapped.
std::optional<World::Viewport> World::ViewOf(const HttpRequest& http) {
    Viewport v;
    int* fields[] = {&v.x0, &v.y0, &v.x1, &v.y1};
    const char* names[] = {"mx0", "my0", "mx1", "my1"};
    for (int i = 0; i < 4; ++i) {
        const auto text = http.Query(names[i]);
        if (text.empty()) return std::nullopt;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *fields[i]);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    }
    if (v.x1 < v.x0) std::swap(v.x0, v.x1);
    if (v.y1 < v.y0) std::swap(v.y0, v.y1);
    return Within(v);
}

// The jobs running in a settlement, with the position in the building list as the building's
// number. Help has already been taken off a building's finish, so it is added back here: a job due
// at 1000 that got 100 seconds of help has finish 900 and helpSeconds 100, and its row keeps 1000
// with 100 saved.
std::vector<World::JobRow> World::JobsOf(const core::GameState& state) {
    std::vector<JobRow> jobs;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const auto& b = state.buildings[i];
        if (b.target > 0 && b.jobId && !b.jobId->empty())
            jobs.push_back({*b.jobId, static_cast<int>(i), b.target, b.duration, b.finish + b.helpSeconds});
    }
    return jobs;
}

// Makes the account's job rows match the list given. The help recorded on a row (saved and events)
// is left alone while its job goes on, and goes with the row when the job is no longer listed; an
// empty list removes every row.
void World::KeepJobs(SQLite::Database& db, int account, const std::vector<JobRow>& jobs) {
    // Only a row whose job is new or changed is written, so that a look which finds them current stores nothing.
    std::vector<std::pair<std::string, std::pair<int, double>>> stored;
    {
        auto all = Store::Prepare(db, "SELECT id, target, duration FROM realm_jobs WHERE account = ?");
        all->bind(1, account);
        while (all->executeStep())
            stored.push_back(
                {all->getColumn(0).getString(), {all->getColumn(1).getInt(), all->getColumn(2).getDouble()}});
    }
    for (const auto& job : jobs) {
        const auto row = std::find_if(stored.begin(), stored.end(), [&](const auto& r) { return r.first == job.id; });
        // The finish is neither compared nor updated: JobsOf adds the help back, so help by itself
        // does not move it.
        if (row != stored.end() && row->second.first == job.target && row->second.second == job.duration) continue;
        auto upsert = Store::Prepare(db,
                                     "INSERT INTO realm_jobs (account, id, building, target, duration, finish) VALUES "
                                     "(?, ?, ?, ?, ?, ?) ON CONFLICT (account, id) DO UPDATE SET target = "
                                     "excluded.target, duration = excluded.duration WHERE target <> excluded.target "
                                     "OR duration <> excluded.duration");
        SQLite::bind(*upsert, account, job.id, job.building, job.target, job.duration, job.finish);
        upsert->exec();
    }
    // A job that is missing from the list has ended or was dropped, and its helpers' record goes
    // with it.
    for (const auto& [id, kept] : stored) {
        if (std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job.id == id; })) continue;
        auto drop = Store::Prepare(db, "DELETE FROM realm_jobs WHERE account = ? AND id = ?");
        drop->bind(1, account);
        drop->bind(2, id);
        drop->exec();
    }
}

// Fills the job rows of every stored settlement once, because AidFor reads rows only and would
// miss the jobs of a player whose settlement has not been saved since those rows came to be kept.
void World::KeepAllJobs(const Settlements& settlements, SQLite::Database& db, double now) {
    {
        SQLite::Statement kept(db, "SELECT 1 FROM realm_meta WHERE key = 'jobs'");
        if (kept.executeStep()) return;
    }
    std::vector<int> accounts;
    {
        SQLite::Statement all(db, "SELECT account FROM settlements ORDER BY account");
        while (all.executeStep()) accounts.push_back(all.getColumn(0).getInt());
    }
    // The mark that stops later runs is written only after every account is done. If a load throws
    // before that, the next run starts over, and KeepJobs then writes nothing for accounts whose
    // rows already match.
    for (const int account : accounts) KeepJobs(db, account, JobsOf(settlements.Load(db, account, now).state));
    db.exec("INSERT INTO realm_meta (key, value) VALUES ('jobs', '1')");
}

namespace {

// Reads its fields by position, so every query handed to it must begin with id, building, target,
// duration, finish, saved and events, in that order; further columns may follow. The number of
// helpers is not stored but counted from the events.
protocol::RealmJob ReadJob(SQLite::Statement& q, int account, const std::string& name) {
    protocol::RealmJob j;
    j.id = q.getColumn(0).getString();
    j.building = q.getColumn(1).getInt();
    j.target = q.getColumn(2).getInt();
    j.duration = q.getColumn(3).getDouble();
    j.finish = q.getColumn(4).getDouble();
    j.saved = q.getColumn(5).getDouble();
    j.aidEvents = base::FromJson<std::vector<protocol::RealmAidEvent>>(q.getColumn(6).getString());
    j.helpers = static_cast<int>(j.aidEvents.size());
    j.player = account;
    j.name = name;
    return j;
}

}  // namespace

// Looks like a read but may write: the rows are first brought in line with the settlement advanced
// to the present, which drops constructions that have ended by then. For an account without a
// stored settlement the rows stay as its last sync left them.
std::vector<protocol::RealmJob> World::Jobs(SQLite::Database& db, int account, double now) const {
    // A server-owned settlement's jobs come from its own buildings; the aid they took is kept beside them.
    if (settlements_.Exists(db, account)) KeepJobs(db, account, JobsOf(settlements_.Load(db, account, now).state));
    SQLite::Statement q(db,
                        "SELECT id, building, target, duration, finish, saved, events FROM realm_jobs WHERE "
                        "account = ? ORDER BY finish");
    q.bind(1, account);
    std::vector<protocol::RealmJob> jobs;
    const std::string name = PlayerName(db, account);
    while (q.executeStep()) jobs.push_back(ReadJob(q, account, name));
    return jobs;
}

// Gives one player's help to one job and records it in three places: the job's row, the helper's
// daily count and credits, and the owner's settlement. Returns false before anything of the help
// is stored when the job cannot take it.
bool World::Help(SQLite::Database& db, int helper, int owner, const std::string& id, double now) const {
    protocol::RealmJob job;
    bool found = false;
    for (auto& j : Jobs(db, owner, now))
        if (j.id == id) {
            job = std::move(j);
            found = true;
        }
    // The row keeps the finish as it was without help, so the moment the job really ends is finish
    // less saved.
    if (!found || now >= job.finish - job.saved || job.helpers >= kAidLimit) return false;
    for (const auto& e : job.aidEvents)
        if (e.helper == helper) return false;
    const double cap = kAidCap * job.duration;
    // One help is a share of the whole duration, not of the time left: on a job of 2000 seconds it
    // takes 20 times kAidPercent seconds. All help together stops at kAidCap times the duration,
    // so the last help may be cut to what remains.
    const double seconds = std::min(cap - job.saved, job.duration * kAidPercent / 100.0);
    // Leaves out the tiny remainder that rounding can leave just under the cap, which would
    // otherwise use up a helper and pay credits for nothing.
    if (seconds <= 0.001) return false;
    job.saved += seconds;
    job.aidEvents.push_back({helper, PlayerName(db, helper), seconds, job.saved});
    SQLite::Statement save(db, "UPDATE realm_jobs SET saved = ?, events = ? WHERE account = ? AND id = ?");
    SQLite::bind(save, job.saved, base::ToJson(job.aidEvents), owner, id);
    save.exec();
    auto paid = LoadPlayer(db, helper);
    // The first help of a new day starts the count again.
    if (paid.helpDay != Day(now)) paid.helps = 0;
    paid.helpDay = Day(now);
    // The count goes on past the paid number, so later helps that day still shorten the job but
    // bring no credits.
    if (paid.helps++ < kPaidHelpsPerDay) paid.credits += kHelpCredits;
    SavePlayer(db, helper, paid);
    // The answer is not needed: it is false for an owner with no stored settlement, and then the
    // help stands in the job row alone.
    settlements_.RunRules(db, owner, now, [&](core::GameService& game) {
        for (auto& b : game.S->buildings)
            if (b.target > 0 && b.jobId && *b.jobId == id) {
                // Finish and helpSeconds move by the same amount in opposite directions, so their
                // sum, which JobsOf stores as the row's finish, stays as it was. Changing only one
                // would make the help count twice or not at all.
                b.finish -= seconds;
                b.helpSeconds += seconds;
                game.Advance(0);
                return true;
            }
        return false;
    });
    return true;
}

protocol::RealmReply World::State(SQLite::Database& db, int account, double now,
                                  const std::optional<Viewport>& view) const {
    // Frame has to come first: it places and sums up a newcomer, and it sets the overview flag
    // that decides how the settlements are read.
    auto reply = Frame(db, account, now, view);
    AddBases(db, account, now, view, reply);
    return reply;
}

// Both ends are clamped alike, so a corner at -5 becomes 0 and ordered corners stay ordered; a
// window wholly beyond the land shrinks to its edge.
World::Viewport World::Within(Viewport v) {
    // No settlement stands beyond the widest land, so a wider window asks for no more.
    for (int* tile : {&v.x0, &v.y0, &v.x1, &v.y1}) *tile = std::clamp(*tile, 0, realm::Size(realm::kLandLimit));
    return v;
}

World::Viewport World::AreaOf(SQLite::Database& db, int account, const std::optional<Viewport>& view) const {
    // The tile is looked up even when a window is given, since the argument of value_or is worked
    // out either way.
    return Within(view.value_or(OpeningView(realm::BaseTile(db, account))));
}

void World::AddBases(SQLite::Database& db, int account, double now, const std::optional<Viewport>& view,
                     protocol::RealmReply& reply) const {
    AddBasesIn(db, account, now, AreaOf(db, account, view), reply);
}

// A text that stays equal while the area and the versions of the map cells under it stay the same.
// The player's own cell is always included, because their settlement is in every reply wherever
// the window lies.
std::string World::BasesStamp(SQLite::Database& db, int account, const std::optional<Viewport>& view) const {
    const auto area = AreaOf(db, account, view);
    const auto own = realm::BaseTile(db, account);
    std::string stamp = fmt::format("{},{},{},{};", area.x0, area.y0, area.x1, area.y1);
    auto cells = Store::Prepare(db,
                                "SELECT cx, cy, version FROM realm_cells WHERE (cx BETWEEN ?1 AND ?2 AND cy BETWEEN "
                                "?3 AND ?4) OR (cx = ?5 AND cy = ?6) ORDER BY cx, cy");
    // Takes in the same margin of 2 tiles as AddBasesIn. An area from 30 to 70 covers 28 to 72,
    // which is cells 1 to 4; at the edge of the land -2 / 16 rounds to 0, so the first cell is
    // still found.
    SQLite::bind(*cells, (area.x0 - 2) / kClusterCell, (area.x1 + 2) / kClusterCell, (area.y0 - 2) / kClusterCell,
                 (area.y1 + 2) / kClusterCell, own.x / kClusterCell, own.y / kClusterCell);
    while (cells->executeStep())
        stamp += fmt::format("{},{},{};", cells->getColumn(0).getInt(), cells->getColumn(1).getInt(),
                             cells->getColumn(2).getInt64());
    return stamp;
}

protocol::RealmReply World::Frame(SQLite::Database& db, int account, double now,
                                  const std::optional<Viewport>& view) const {
    // Marches that have arrived are settled before the player's row is read below, so the credits
    // of a hunt won by now are already in this reply.
    marches_.Settle(db, now);
    realm::SettleSummaries(settlements_, db, now, kSummariesAPoll);
    realm::BaseTile(db, account);  // a newcomer's settlement is placed on the first visit
    realm::SummaryAt(settlements_, db, account, now);  // and summed up at once, before its map cell is read
    const auto player = LoadPlayer(db, account);
    protocol::RealmReply reply;
    reply.ok = true;
    reply.self = account;
    reply.now = now;
    reply.landMax = realm::LandMax(db);
    reply.size = realm::Size(reply.landMax);
    reply.landMin = realm::kLandMin;
    reply.population = realm::Population(db);
    reply.credits = player.credits;
    reply.teleports = player.teleports;
    reply.dailyClaimed = player.daily == Day(now);
    reply.donationsRemaining = Advancement::DonationsRemaining(db, account, now);
    reply.moveReady = MoveReady(db, account);
    // Only a window that was asked for can be an overview. The margin is not counted: a span of 72
    // tiles still shows single settlements and 73 shows groups.
    reply.overview = view && (view->x1 - view->x0 > kOverviewSpan || view->y1 - view->y0 > kOverviewSpan);
    const auto facts = realm::GuildFactsOf(db, account);
    reply.anchors = Anchors(db, AreaOf(db, account, view), facts.id);
    reply.jobs = Jobs(db, account, now);
    // The hunts left are worked out from the row already loaded. A player without a guild gets no
    // guild part at all.
    if (facts.id > 0) reply.guild = PlayerGuild(db, account, facts.id, facts.name, HuntsLeft(player, now), now);
    return reply;
}

void World::AddBasesIn(SQLite::Database& db, int account, double now, const Viewport& area,
                       protocol::RealmReply& reply) const {
    // The margin of 2 tiles is also in BasesStamp and in the 3 that Anchors adds to a territory's
    // radius; change them together.
    const int x0 = area.x0 - 2, x1 = area.x1 + 2, y0 = area.y0 - 2, y1 = area.y1 + 2;
    if (reply.overview) {
        // Every other settlement counts towards the group of its cell.
        auto groups = Store::Prepare(db,
                                     "WITH RECURSIVE columns(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM columns "
                                     "WHERE x < ?2) SELECT x / ?5, y / ?5, COUNT(*) FROM realm_bases WHERE x IN "
                                     "columns AND y BETWEEN ?3 AND ?4 AND account <> ?6 GROUP BY x / ?5, y / ?5 "
                                     "ORDER BY x / ?5, y / ?5");
        SQLite::bind(*groups, x0, x1, y0, y1, kClusterCell, account);
        // A group is placed in the middle of its cell: a settlement at x = 37 falls in cell 2 and
        // is counted at 2 * 16 + 8 = 40. The player's own is left out here because it is listed by
        // itself below.
        while (groups->executeStep())
            reply.clusters.push_back({groups->getColumn(0).getInt() * kClusterCell + kClusterCell / 2,
                                      groups->getColumn(1).getInt() * kClusterCell + kClusterCell / 2,
                                      groups->getColumn(2).getInt()});
    }
    // The settlements in the window, or only the player's own in an overview, each from the rows kept beside it. The
    // window is read column by column, so that it costs what it holds and not what its rows across the realm hold.
    auto bases = Store::Prepare(
        db,
        "WITH RECURSIVE columns(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM columns WHERE x < ?2) "
        "SELECT b.account, b.x, b.y, a.name, COALESCE(p.protected_until, 0), COALESCE(p.practice, 0), "
        "s.manor, s.defence, s.defenders, s.base_power, s.fresh_until FROM realm_bases b "
        "JOIN accounts a ON a.id = b.account LEFT JOIN raid_profiles p ON p.account = b.account "
        "LEFT JOIN realm_summaries s ON s.account = b.account "
        "WHERE b.account IN (SELECT account FROM realm_bases WHERE ?6 = 0 AND x IN columns AND y BETWEEN ?3 AND ?4 "
        "UNION SELECT ?5) ORDER BY b.account");
    // A 1 for ?6 switches the window off, so an overview reads only the player's own settlement.
    // Otherwise the UNION adds it when it lies outside the window and does not repeat it when it
    // lies inside.
    SQLite::bind(*bases, x0, x1, y0, y1, account, reply.overview ? 1 : 0);
    struct Row {
        protocol::RealmBase base;
        std::string name;
        std::optional<realm::Summary> summary;
    };
    // The rows are read out in full and the statement reset before any is described, because
    // summing up a settlement and looking up its guild use the same database and may store a new
    // summary.
    std::vector<Row> rows;
    while (bases->executeStep()) {
        Row row;
        row.base.id = bases->getColumn(0).getInt();
        row.base.x = bases->getColumn(1).getInt();
        row.base.y = bases->getColumn(2).getInt();
        row.name = bases->getColumn(3).getString();
        row.base.shieldUntil = bases->getColumn(4).getDouble();
        row.base.practice = bases->getColumn(5).getInt() != 0;
        // A settlement never summed up has no manor here, and one whose summary has run out has a
        // past fresh_until; both are left empty for the loop below to fill.
        if (!bases->getColumn(6).isNull() && now < bases->getColumn(10).getDouble())
            row.summary =
                realm::Summary{bases->getColumn(6).getInt(), bases->getColumn(7).getInt(), bases->getColumn(8).getInt(),
                               bases->getColumn(9).getInt(), bases->getColumn(10).getDouble()};
        rows.push_back(std::move(row));
    }
    bases->tryReset();
    for (auto& [base, name, summary] : rows) {
        // A summary that a completed construction outdated is summed up once more, and kept.
        if (!summary) summary = realm::SummaryAt(settlements_, db, base.id, now);
        Describe(db, base, name, *summary);
        reply.bases.push_back(std::move(base));
    }
}

// Adds what the map shows beside the tile: guild, name, colour and strength. The player's name is
// passed apart from the record because the guild's tag is joined to it: "Ash" in a guild tagged
// "RVN" is shown as "Ash - RVN".
void World::Describe(SQLite::Database& db, protocol::RealmBase& b, const std::string& name,
                     const realm::Summary& summary) const {
    const auto guild = realm::GuildFactsOf(db, b.id);
    b.manor = summary.manor;
    b.guild = guild.id;
    b.guildName = guild.name;
    if (guild.id > 0) b.guildRole = guild.role;
    b.name = guild.tag.empty() ? name : name + " - " + guild.tag;
    b.nameColor = guild.id > 0 ? guild.color : "#E9E4FF";
    b.power = summary.defence;
    b.basePower = summary.basePower;
    b.defenseSections = summary.defenders == 0 ? 0 : 3;
}

protocol::RealmGuild World::PlayerGuild(SQLite::Database& db, int account, int guild, const std::string& name,
                                        int huntsRemaining, double now) const {
    protocol::RealmGuild g;
    g.guild = guild;
    g.name = name;
    SQLite::Statement owner(db, "SELECT owner FROM guilds WHERE id = ?");
    owner.bind(1, guild);
    if (owner.executeStep()) g.owner = owner.getColumn(0).getInt();
    // A guild without a gathering point keeps the record's defaults, and the placed flag is what
    // tells the two cases apart.
    if (const auto a = AnchorOf(db, guild)) {
        g.placed = true;
        g.x = a->x;
        g.y = a->y;
        g.radius = a->radius;
        g.moved = a->moved;
    }
    g.aidLimit = kAidLimit;
    g.aidPercent = kAidPercent;
    g.huntDailyLimit = kHuntDailyLimit;
    g.huntsRemaining = huntsRemaining;
    // The start of the next day, when HuntsLeft begins a new count: at 172800, which is day 2,
    // this is 259200.
    g.huntsReset = (Day(now) + 1) * 86400.0;
    g.aid = AidFor(db, guild, account, now);
    g.gifts = UnclaimedGifts(db, guild, account, now);
    g.rallies = Rallies(db, guild, account);
    return g;
}

std::vector<protocol::RealmJob> World::AidFor(SQLite::Database& db, int guild, int account, double now) const {
    // Each guildmate's jobs are kept in rows as their settlement is saved, so no guildmate's settlement is loaded.
    auto q = Store::Prepare(db,
                            "SELECT j.id, j.building, j.target, j.duration, j.finish, j.saved, j.events, m.player, "
                            "COALESCE(a.name, '') FROM guild_members m JOIN realm_jobs j ON j.account = m.player "
                            "LEFT JOIN accounts a ON a.id = m.player WHERE m.guild = ? AND m.player <> ? "
                            "ORDER BY m.player, j.finish, j.id");
    q->bind(1, guild);
    q->bind(2, account);
    std::vector<protocol::RealmJob> aid;
    while (q->executeStep()) {
        auto job = ReadJob(*q, q->getColumn(7).getInt(), q->getColumn(8).getString());
        // A job's row can outlast the job until the owner's settlement is next saved or read, so
        // those that have ended are passed over here and not deleted.
        if (now >= job.finish - job.saved) continue;
        // A job this player has already helped stays in the list with a mark, so that it can be
        // shown as done.
        const bool helped = std::any_of(job.aidEvents.begin(), job.aidEvents.end(),
                                        [&](const auto& e) { return e.helper == account; });
        job.helped = helped ? 1 : 0;
        aid.push_back(std::move(job));
    }
    return aid;
}

// The guild's running hunts, then the player's last ten hunt reports.
std::vector<protocol::RealmRally> World::Rallies(SQLite::Database& db, int guild, int account) const {
    std::vector<protocol::RealmRally> rallies;
    // A running hunt shows the power gathered so far, summed over the squads that have joined.
    for (const auto& m : marches_.Running(db, march::kHunt, guild)) {
        protocol::RealmRally r;
        r.id = m.id;
        r.tier = m.tier;
        r.leader = m.owner;
        r.participants = static_cast<int>(m.squads.size());
        for (const auto& s : m.squads) {
            r.gatheringPower += realm::Power(s.team);
            if (s.account == account) r.joined = 1;
        }
        // A hunt's created time is the moment its squads leave, not the moment it was opened; Hunt
        // sets it ahead by the time for gathering.
        r.depart = m.created;
        r.finish = m.arrival;
        rallies.push_back(r);
    }
    // These are the player's own reports and are not limited to the present guild. Reports are
    // filed only for those who had a squad in the hunt, so joined is set without a check.
    for (const auto& report : marches_.Reports(db, account, march::kHunt, 10)) {
        protocol::RealmRally r;
        r.id = report.march;
        r.tier = report.tier;
        r.leader = report.attacker;
        r.resolved = 1;
        r.win = report.win ? 1 : 0;
        r.power = report.amount;
        r.joined = 1;
        r.finish = report.arrival;
        r.depart = report.created;
        rallies.push_back(r);
    }
    return rallies;
}

HttpReply World::Read(const Call& call) const {
    const auto view = ViewOf(call.http);
    // A look needs a writing transaction, because it may settle marches, place a newcomer, renew
    // summaries and bring job rows up to date.
    return Reply(store_.Write([&](SQLite::Database& db) { return State(db, call.account, call.now, view); }));
}

HttpReply World::Sync(const Call& call) const {
    const auto request = call.Body<protocol::RealmRequest>();
    // A settlement runs at most one job a building; each one listed is a row that every guildmate's look reads.
    if (request.jobs.size() > static_cast<std::size_t>(core::Building::Count))
        throw ApiError(400, "The request is not valid.");
    const auto view = ViewOf(call.http);
    return Reply(store_.Write([&](SQLite::Database& db) {
        // Only a settlement the server does not own reports its jobs; the server's own state wins otherwise.
        if (!settlements_.Exists(db, call.account)) {
            std::vector<std::string> kept;
            for (const auto& job : request.jobs) {
                // A job that does not hold to the limits is skipped without failing the sync. Its
                // id is not kept either, so a row stored under that id earlier is removed below.
                if (job.id.empty() || job.id.size() > 64 || job.duration <= 0 || job.duration > 1e8) continue;
                kept.push_back(job.id);
                SQLite::Statement upsert(db,
                                         "INSERT INTO realm_jobs (account, id, building, target, duration, finish) "
                                         "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account, id) DO UPDATE SET target = "
                                         "excluded.target, duration = excluded.duration, finish = excluded.finish");
                // The finish is taken over as well, unlike in KeepJobs, as the report is the only
                // source of it here. Help already recorded on the row is left as it is.
                SQLite::bind(upsert, call.account, job.id, job.building, job.target, job.duration, job.finish);
                upsert.exec();
            }
            // The report is the full list, so rows it does not name are removed. They are gathered
            // first and deleted once the query has been read to its end.
            SQLite::Statement all(db, "SELECT id FROM realm_jobs WHERE account = ?");
            all.bind(1, call.account);
            std::vector<std::string> stale;
            while (all.executeStep())
                if (std::find(kept.begin(), kept.end(), all.getColumn(0).getString()) == kept.end())
                    stale.push_back(all.getColumn(0).getString());
            for (const auto& id : stale) {
                SQLite::Statement drop(db, "DELETE FROM realm_jobs WHERE account = ? AND id = ?");
                drop.bind(1, call.account);
                drop.bind(2, id);
                drop.exec();
            }
            // The profile is loaded and saved whole so that its other fields keep their values. A
            // reported manor of 0 is stored as 1 and one of 250 as 100.
            auto profile = realm::LoadProfile(db, call.account);
            profile.manor = std::clamp(request.manor, 1, 100);
            realm::SaveProfile(db, call.account, profile);
        }
        return State(db, call.account, call.now, view);
    }));
}

// The common course of every action. The function passed in returns the notice for the player, or
// throws an ApiError to refuse.
HttpReply World::Action(const Call& call,
                        const std::function<std::string(SQLite::Database&, const protocol::RealmRequest&)>& act) const {
    const auto request = call.Body<protocol::RealmRequest>();
    if (request.nonce.empty() || request.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    const auto view = ViewOf(call.http);
    return Reply(store_.Write([&](SQLite::Database& db) {
        // Arrived marches are settled and the player is given a tile before the action runs, so
        // that it works on squads and credits as they are now and a move has a row to update.
        marches_.Settle(db, call.now);
        realm::BaseTile(db, call.account);
        std::string notice = "Action complete.";
        // A request sent again finds its nonce taken: the action is not run a second time, and the
        // reply carries the present state with the general notice.
        if (ClaimNonce(db, call.account, std::string(kNonces), request.nonce, call.now)) notice = act(db, request);
        auto reply = State(db, call.account, call.now, view);
        reply.notice = notice;
        return reply;
    }));
}

// Every refusal comes before the first write, so a scroll is spent only on a move that takes
// place.
std::string World::Teleport(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const {
    auto p = LoadPlayer(db, account);
    if (p.teleports < 1) throw ApiError(409, "You need a teleport scroll.");
    SQLite::Statement moved(db, "SELECT moved FROM realm_bases WHERE account = ?");
    moved.bind(1, account);
    if (moved.executeStep() && moved.getColumn(0).getDouble() + kTeleportCooldown > now)
        throw ApiError(409, "Your tallory moved recently. Try again in a few minutes.");
    if (!realm::SettlementTile(r.x, r.y)) throw ApiError(400, "Settlements stand on even tiles of the land.");
    const int guild = GuildOf(db, account);
    const auto anchor = guild > 0 ? AnchorOf(db, guild) : std::nullopt;
    // A guild that has no gathering point has no territory, so its members get the same answer as
    // for a tile outside it.
    if (!anchor || !InTerritory(*anchor, r.x, r.y)) throw ApiError(409, "That tile is outside your guild territory.");
    if (realm::TileTaken(db, r.x, r.y, account)) throw ApiError(409, "That tile is occupied.");
    SQLite::Statement move(db, "UPDATE realm_bases SET x = ?, y = ?, moved = ? WHERE account = ?");
    SQLite::bind(move, r.x, r.y, now, account);
    move.exec();
    // March records hold their own coordinates, copied when they were sent, so changing the
    // settlement's row does not reach them; Marches is told of the new tile separately.
    marches_.Relocate(db, account, r.x, r.y);
    --p.teleports;
    SavePlayer(db, account, p);
    return "Your tallory moved into the guild territory.";
}

std::string World::Anchor(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const {
    const int guild = GuildOf(db, account);
    if (guild <= 0 || !GuildLeader(db, account, guild))
        throw ApiError(403, "Only the guild leader places the gathering point.");
    if (r.x < realm::kLandMin || r.y < realm::kLandMin || r.x > realm::kLandMax || r.y > realm::kLandMax)
        throw ApiError(400, "The gathering point must stand on the land.");
    const auto current = AnchorOf(db, guild);
    // Compares calendar days, so a point placed late one day can move early the next. A first
    // placement has no earlier day to wait for.
    if (current && Day(current->moved) == Day(now)) throw ApiError(409, "The gathering point moves once per day.");
    SQLite::Statement others(db, "SELECT x, y, radius FROM realm_anchors WHERE guild <> ?");
    others.bind(1, guild);
    while (others.executeStep()) {
        // Two square territories touch or overlap when the distance on both axes is at most the
        // sum of their radii. With two radii of 10, the centres must be at least 21 tiles apart on
        // one axis.
        const int reach = Radius(others.getColumn(2).getInt()) + kAnchorRadius;
        if (std::abs(others.getColumn(0).getInt() - r.x) <= reach && std::abs(others.getColumn(1).getInt() - r.y) <= reach)
            throw ApiError(409, "Another guild's territory is too close.");
    }
    SQLite::Statement place(db,
                            "INSERT INTO realm_anchors (guild, x, y, radius, moved) VALUES (?, ?, ?, ?, ?) ON CONFLICT "
                            "(guild) DO UPDATE SET x = excluded.x, y = excluded.y, radius = excluded.radius, "
                            "moved = excluded.moved");
    SQLite::bind(place, guild, r.x, r.y, kAnchorRadius, now);
    place.exec();
    return "Gathering point placed · space for 200 guild members";
}

// Joins the hunt that the request names, or opens a new one when it names none. Only opening
// checks and raises the daily count here; joining returns before the player's row is read.
std::string World::Hunt(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const {
    const int guild = GuildOf(db, account);
    if (guild <= 0) throw ApiError(409, "Join a guild to hunt ravens.");
    if (r.rally > 0) {
        auto m = marches_.Find(db, r.rally);
        // A hunt that is gone, a march of another kind and a hunt of another guild are all
        // answered alike.
        if (!m || m->kind != march::kHunt || m->guild != guild) throw ApiError(404, "That hunt is no longer open.");
        for (const auto& s : m->squads)
            if (s.account == account) throw ApiError(409, "Your squad is already in this hunt.");
        marches_.JoinRally(db, *m, account, guild, r.slot, now);
        return "Your squad joined the raven hunt.";
    }
    if (r.tier < 1 || r.tier > 5) throw ApiError(400, "Raven hunts have tiers 1 to 5.");
    auto p = LoadPlayer(db, account);
    if (HuntsLeft(p, now) <= 0) throw ApiError(409, "No raven hunts left today.");
    // The squad is taken only after the guild, tier and daily limit have passed, so a refused hunt
    // leaves the squad at home.
    auto squad = marches_.TakeSquad(db, account, r.slot, now);
    marches_.SendSentinels(db, march::kHunt, squad, now);
    const auto from = realm::BaseTile(db, account);
    const auto anchor = AnchorOf(db, guild);
    MarchRecord m;
    m.kind = march::kHunt;
    m.owner = account;
    m.guild = guild;
    m.tier = r.tier;
    m.ax = from.x;
    m.ay = from.y;
    // Without a gathering point the hunt goes to a spot 6 tiles off the player's settlement on
    // both axes.
    m.dx = anchor ? anchor->x : from.x + 6;
    m.dy = anchor ? anchor->y : from.y + 6;
    // The time of departure: the guild has kRallySeconds to join before the march sets out, and
    // the arrival is counted from there.
    m.created = now + march::kRallySeconds;
    m.arrival = m.created + kHuntMarch;
    m.ownerName = squad.name;
    m.targetName = "Raven Hunt · Tier " + std::to_string(r.tier);
    // The squad is moved into the march, so its name has to be copied out before this.
    m.squads.push_back(std::move(squad));
    marches_.Add(db, m, now);
    // The first hunt of a new day starts the count at 1, whatever was left from an earlier day.
    p.hunts = (p.huntDay == Day(now) ? p.hunts : 0) + 1;
    p.huntDay = Day(now);
    SavePlayer(db, account, p);
    // The 60 is written out in the text and does not follow march::kRallySeconds; keep them equal.
    return "Raven hunt open · Departs in 60 seconds.";
}

void World::ResolveHunt(SQLite::Database& db, const MarchRecord& m, double) const {
    // The strength to beat grows with the square of the tier: 2500 at tier 1, 22500 at tier 3 and
    // 62500 at tier 5. The squads' powers are added up, and an equal sum wins.
    const double raven = 2500.0 * m.tier * m.tier;
    double power = 0;
    for (const auto& s : m.squads) power += realm::Power(s.team);
    const bool win = power >= raven;
    MarchReport report;
    report.kind = march::kHunt;
    report.march = m.id;
    report.attacker = m.owner;
    report.tier = m.tier;
    report.win = win;
    report.rally = true;
    report.attackerName = m.ownerName;
    report.defenderName = m.targetName;
    report.created = m.created;
    report.arrival = m.arrival;
    // The report holds whole points of power, cut off towards zero; the win was decided on the
    // exact sum.
    report.amount = static_cast<int>(power);
    std::vector<int> readers;
    // Everyone with a squad gets the report, won or lost, but only a win pays. At tier 3 each
    // squad's owner earns 45 credits, apart from the gift to the guild.
    for (const auto& s : m.squads) {
        readers.push_back(s.account);
        if (!win) continue;
        auto p = LoadPlayer(db, s.account);
        p.credits += 15 * m.tier;
        SavePlayer(db, s.account, p);
    }
    if (win) {
        // A won hunt's gift also fills the guild's shared chest by what it is worth.
        const int gift = 30 * m.tier;
        // At tier 3 the gift is 90. It is given as of the march's arrival and not of the moment it
        // was settled, which can be later, because hunts are settled when someone next looks or
        // acts.
        Advancement::GiftGuild(db, m.guild, gift, "Raven hunt · Tier " + std::to_string(m.tier), gift, m.arrival);
    }
    marches_.File(db, report, readers);
}

}  // namespace server
