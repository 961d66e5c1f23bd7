/*
 * Runs squad expeditions to fixed sites on the realm map: squads gather supplies at some sites and
 * fight at others. Start turns a request into a timed march and hands it to Marches, and Join adds
 * a squad to a rally. When a march falls due, Marches calls back into Resolve, which harvests or
 * fights, files the report and notifies the squads' owners. The frontier_sites table is the shared
 * state: battles and harvests lower its stock, and Respawn restores it once a stored time has
 * passed. Requests therefore settle due marches and refill sites before they list sites or judge a
 * new expedition.
 */
#include "server/frontier/Frontier.h"

#include "base/Format.h"
#include "core/Balance.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "server/Store.h"
#include "server/community/Community.h"
#include "server/march/Realm.h"
#include "server/raid/Raids.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace server {
namespace {

// Start and Join claim their nonces under this one name, so a nonce spent on one route is spent on
// the other too.
constexpr std::string_view kNonces = "frontier";
// Kinds 0 to 3 are harvest sites and double as indexes into the four supplies; 4 is the shades and
// 5 the warden. Harvest and battle are told apart by comparing with kShades, so a harvest kind
// numbered above 5 would be treated as an enemy.
constexpr int kShades = 4;
constexpr int kWarden = 5;

// A copy of one table row, which does not follow a later SetStock. respawn holds the time at which
// the refill is due, or 0 when none is pending.
struct SiteRow {
    int id = 0, kind = 0, tier = 0, x = 0, y = 0, stock = 0;
    double respawn = 0;
};

std::vector<SiteRow> Sites(SQLite::Database& db) {
    // The columns are read by position into SiteRow's fields, so the SELECT list and the field
    // order must change together.
    SQLite::Statement q(db, "SELECT id, kind, tier, x, y, stock, respawn FROM frontier_sites ORDER BY id");
    std::vector<SiteRow> list;
    while (q.executeStep())
        list.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(),
                        q.getColumn(3).getInt(), q.getColumn(4).getInt(), q.getColumn(5).getInt(),
                        q.getColumn(6).getDouble()});
    return list;
}

// An unknown id gives nullopt, which Start answers with a 404 and Resolve treats like an emptied
// site.
std::optional<SiteRow> SiteById(SQLite::Database& db, int id) {
    for (const auto& s : Sites(db))
        if (s.id == id) return s;
    return std::nullopt;
}

constexpr std::size_t kLucien = 1;  // the resident who speeds up harvests

// An account without a settlement is turned away before Load, and a state with too short a list of
// residents counts as not having recruited him.
bool Lucien(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    if (!settlements.Exists(db, account)) return false;
    const auto state = settlements.Load(db, account, now).state;
    return state.residents.size() > kLucien && state.residents[kLucien].recruited;
}

// An enemy site holds a single unit, so its stock only says whether it is still there. A harvest
// site holds ten full loads: at tier 4 that is 12000, against the 1200 one squad carries.
int FullStock(const SiteRow& s) { return s.kind >= kShades ? 1 : s.tier * 3000; }

// Stock and refill time are written together because Respawn skips a site whose time is 0. A site
// left below full needs a time above 0, or it would never refill.
void SetStock(SQLite::Database& db, int site, int stock, double respawn) {
    SQLite::Statement u(db, "UPDATE frontier_sites SET stock = ?, respawn = ? WHERE id = ?");
    SQLite::bind(u, stock, respawn, site);
    u.exec();
}

// The report of an arrived expedition, before its outcome.
MarchReport ArrivalReport(const MarchRecord& m) {
    MarchReport report;
    report.kind = march::kFrontier;
    report.march = m.id;
    report.attacker = m.owner;
    report.target = m.target;
    report.tier = m.tier;
    report.siteKind = m.siteKind;
    report.rally = m.guild > 0;
    report.created = m.created;
    report.arrival = m.arrival;
    return report;
}

// The foes of an enemy site: five shades, or the chapel warden alone, sharing the site's power.
std::vector<core::ArenaCreature> Foes(const MarchRecord& m) {
    const int foe = m.siteKind == kWarden ? core::MonsterCatalog::ChapelWardenId : core::MonsterCatalog::WildShadeId;
    // The power is divided by the number of foes, so five shades together are worth what one foe
    // of that power would be. A tier 4 shade site has power 2880, which gives each of its five
    // shades 288 hp, 46.08 attack and 23.04 defense.
    const double power = Frontier::EnemyPower(m.siteKind, m.tier);
    const int count = m.siteKind == kWarden ? 1 : 5;
    std::vector<core::ArenaCreature> foes;
    foes.reserve(static_cast<std::size_t>(count));
    for (int slot = 0; slot < count; ++slot) {
        core::ArenaCreature c;
        c.id = foe;
        c.slot = slot;
        c.level = m.tier;
        c.hp = static_cast<float>(power * 0.5 / count);
        c.attack = static_cast<float>(power * 0.08 / count);
        c.defense = static_cast<float>(power * 0.04 / count);
        c.enemy = true;
        foes.push_back(c);
    }
    return foes;
}

// A harvest carries what one squad can, from what the site holds, into the room the owner's stores have.
void Harvest(const Settlements& settlements, SQLite::Database& db, const MarchRecord& m, const SiteRow& site,
             double now, MarchReport& report) {
    const auto kind = static_cast<std::size_t>(m.siteKind);
    // At tier 5 with 15000 in stock the load is 1500. If the owner has room for only 1000, the
    // gain is 1000 and the other 500 stay at the site, leaving 14000.
    const int carry = std::min(site.stock, site.tier * 300);
    std::array<int, 4> gain{};
    gain[kind] = std::min(carry, realm::Room(settlements, db, m.owner, now)[kind]);
    realm::AddSupplies(settlements, db, m.owner, gain, now);
    const int left = site.stock - gain[kind];
    // Each harvest that leaves the site short of full sets the refill to a full kRespawn from now,
    // replacing an earlier time. If nothing fitted in the stores and the site was full, it stays
    // full with no refill pending.
    SetStock(db, site.id, left, left < FullStock(site) ? now + Frontier::kRespawn : 0);
    report.win = true;
    report.amount = gain[kind];
}

// Each squad's owner gets `each` of the four supplies (as far as the stores hold them) and essence by tier.
void PayVictors(const Settlements& settlements, SQLite::Database& db, const MarchRecord& m, int each, double now) {
    for (const auto& s : m.squads) {
        // The room is read just before each payment, so if one account had two squads here, the
        // second would be measured against stores that already hold the first payment.
        const auto room = realm::Room(settlements, db, s.account, now);
        std::array<int, 4> gain{};
        for (std::size_t i = 0; i < 4; ++i) gain[i] = std::min(each, room[i]);
        realm::AddSupplies(settlements, db, s.account, gain, now);
        // Essence is not one of the four supplies that the gain array can carry, so it is added
        // through the game rules instead.
        settlements.RunRules(db, s.account, now, [&](core::GameService& game) {
            game.Add(static_cast<int>(core::Resource::Essence), m.tier * 10);
            return true;
        });
    }
}

// An enemy site: a fight against foes of the site's power; a win pays every squad and empties the site.
void Battle(const Settlements& settlements, SQLite::Database& db, const MarchRecord& m, const SiteRow& site, double now,
            MarchReport& report) {
    auto replay = Marches::Fight(m.squads, Foes(m));
    report.win = replay.win;
    replay.frontier = true;
    replay.opponent = std::string(protocol::kFrontierSiteNames[static_cast<std::size_t>(m.siteKind)]);
    // A loss touches neither stock nor refill time, so the enemy stands at full strength for the
    // next expedition.
    if (report.win) {
        // The warden pays threefold: at tier 20 it gives 20 * 150 * 3 = 9000 of each supply and
        // 200 essence, while a tier 4 shade site gives 600 and 40. This is the amount per squad
        // before the room in each owner's stores is considered.
        const int each = m.tier * 150 * (m.siteKind == kWarden ? 3 : 1);
        PayVictors(settlements, db, m, each, now);
        for (int r = 0; r < 4; ++r) replay.serverRewards.push_back({r, each});
        replay.serverRewards.push_back({static_cast<int>(core::Resource::Essence), m.tier * 10});
        SetStock(db, site.id, 0, now + Frontier::kRespawn);
        report.amount = each;
    }
    // The move comes last because the rewards are still being added to replay above. ReportOf
    // serves only reports that carry a replay.
    report.replay = std::move(replay);
}

}  // namespace

// Shades grow with the square of the tier and the warden in proportion to it: tier 4 shades have
// 2880 and tier 22 shades 87120, while the warden has 90000 at tier 20 and 180000 at tier 40.
int Frontier::EnemyPower(int kind, int tier) {
    return kind == kWarden ? 4500 * tier : static_cast<int>(std::lround(180.0 * tier * tier));
}

Frontier::Frontier(const Store& store, Marches& marches)
    : store_(store), marches_(marches), settlements_(marches.Settlement()) {
    // The handler keeps a pointer to this object, so the object must stay alive and at the same
    // address for as long as marches_ may settle a march.
    marches_.Resolve(march::kFrontier, [this](SQLite::Database& db, const MarchRecord& m, double now) {
        Resolve(db, m, now);
    });
}

void Frontier::Register(Api& api) const {
    // This read goes through Write because State settles due marches and refills sites, both of
    // which change the database.
    api.Get("/frontier", Access::SignedIn, [this](const Call& c) {
        return Reply(store_.Write([&](SQLite::Database& db) { return State(db, c.account, c.now); }));
    });
    api.Post("/frontier/start", Access::SignedIn, [this](const Call& c) { return Start(c); });
    api.Post("/frontier/join", Access::SignedIn, [this](const Call& c) { return Join(c); });
    api.Get("/frontier/report", Access::SignedIn, [this](const Call& c) { return ReportOf(c); });
}

namespace {

struct SeedSite {
    int kind, tier, x, y;
};

// The realm's sites, by id from 1. They stand on odd tiles, between the settlements, which stand on even ones.
std::vector<SeedSite> SeedSites() {
    // Setting the lowest bit raises an even number by one and leaves an odd one as it is: 58
    // becomes 59 and 77 stays 77.
    const auto odd = [](int v) { return v | 1; };
    // A site's id is its place in this list plus one, and Seed matches stored rows by it. Adding
    // or removing an entry before the end would tie existing rows to other sites.
    std::vector<SeedSite> sites;
    // The kinds take turns, six sites each, and the multipliers scatter tiers and tiles the same
    // way on every run. For i = 1 this gives kind 1, tier 8, x = odd(58) = 59 and y = odd(76) =
    // 77.
    for (int i = 0; i < 24; ++i)
        sites.push_back({i % 4, 1 + (i * 7) % 10, odd(21 + (i * 37) % 86), odd(23 + (i * 53) % 84)});
    for (int i = 0; i < 8; ++i) sites.push_back({kShades, 1 + i * 3, odd(27 + (i * 41) % 80), odd(31 + (i * 29) % 76)});
    sites.push_back({kWarden, 20, 63, 45});
    sites.push_back({kWarden, 40, 45, 81});
    return sites;
}

// A site has room when no settlement stands on the four settlement tiles round it, the middle tile where the first
// newcomer settles is not one of them, and no other site, legendary creature or the world boss stands within three
// tiles of it: then its picture and its name stand clear of every settlement's picture and name plate, and of one
// another.
bool Roomy(SQLite::Database& db, int x, int y, const std::vector<realm::Tile>& others) {
    // The edge tiles themselves are refused, so all four diagonal neighbours of an accepted tile
    // still lie on the land.
    if (x <= realm::kLandMin || y <= realm::kLandMin || x >= realm::kLandMax || y >= realm::kLandMax) return false;
    if (std::abs(x - realm::kMiddle) == 1 && std::abs(y - realm::kMiddle) == 1) return false;
    // The distance is the larger of the two axis gaps, so a thing 3 tiles away on both axes is too
    // near and one 4 tiles away on either axis is not.
    const auto near = [&](realm::Tile t) { return std::max(std::abs(t.x - x), std::abs(t.y - y)) < 4; };
    if (std::any_of(others.begin(), others.end(), near)) return false;
    SQLite::Statement settled(db, "SELECT 1 FROM realm_bases WHERE x IN (?, ?) AND y IN (?, ?)");
    SQLite::bind(settled, x - 1, x + 1, y - 1, y + 1);
    return !settled.executeStep();
}

// Moves each site that has no room to the nearest odd tile that has, so that a realm settled before the sites
// kept their room gives it to them on its next start.
void MakeRoom(SQLite::Database& db) {
    auto sites = Sites(db);
    std::vector<realm::Tile> placed = realm::LegendTiles();
    placed.push_back(realm::kBossTile);
    // The legend and boss tiles come first in placed and never move; from this index on, placed
    // runs in step with sites.
    const std::size_t fixed = placed.size();
    for (const auto& s : sites) placed.push_back({s.x, s.y});
    SQLite::Statement move(db, "UPDATE frontier_sites SET x = ?, y = ? WHERE id = ?");
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // The site's own tile is taken out of the copy, since at distance 0 it would rule out both
        // staying and any short move.
        std::vector<realm::Tile> others = placed;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(fixed + i));
        const realm::Tile at = placed[fixed + i];
        if (Roomy(db, at.x, at.y, others)) continue;
        const auto found = [&]() -> std::optional<realm::Tile> {
            // The search widens ring by ring and tests only the rim of each, so the first hit is
            // the nearest by ring. Steps of two tiles keep both coordinates odd: from (59, 77) the
            // first tile tried is (57, 75).
            for (int ring = 1; ring <= realm::kLandMax / 2; ++ring)
                for (int dy = -ring; dy <= ring; ++dy)
                    for (int dx = -ring; dx <= ring; ++dx)
                        if (std::max(std::abs(dx), std::abs(dy)) == ring &&
                            Roomy(db, at.x + 2 * dx, at.y + 2 * dy, others))
                            return realm::Tile{at.x + 2 * dx, at.y + 2 * dy};
            return std::nullopt;
        }();
        // A site for which no ring offers room keeps its crowded tile.
        if (!found) continue;
        // Later sites in the loop must keep clear of the new tile, not the old one.
        placed[fixed + i] = *found;
        SQLite::bind(move, found->x, found->y, sites[i].id);
        move.exec();
        move.reset();
    }
}

}  // namespace

void Frontier::Seed(SQLite::Database& db) {
    const auto sites = SeedSites();
    // Only an empty table is filled, so further calls keep the stock and refill times of a running
    // realm.
    if (db.execAndGet("SELECT COUNT(*) FROM frontier_sites").getInt() == 0) {
        SQLite::Statement insert(db,
                                 "INSERT INTO frontier_sites (id, kind, tier, x, y, stock) VALUES (?, ?, ?, ?, ?, ?)");
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const auto& site = sites[i];
            SQLite::bind(insert, static_cast<int>(i) + 1, site.kind, site.tier, site.x, site.y,
                         site.kind >= kShades ? 1 : site.tier * 3000);
            insert.exec();
            insert.reset();
        }
    } else {
        // A realm seeded when some sites stood on a settlement's tile moves them between the settlements first.
        SQLite::Statement move(db, "UPDATE frontier_sites SET x = ?, y = ? WHERE id = ? AND (x % 2 = 0 OR y % 2 = 0)");
        // The parity test in the UPDATE limits it to rows with an even coordinate. Sites that
        // MakeRoom has moved stand on odd tiles, so a later Seed does not drag them back to their
        // listed places.
        for (std::size_t i = 0; i < sites.size(); ++i) {
            SQLite::bind(move, sites[i].x, sites[i].y, static_cast<int>(i) + 1);
            move.exec();
            move.reset();
        }
    }
    // Newly inserted sites go through this as well, because the formulas in SeedSites do not check
    // the distance between sites.
    MakeRoom(db);
}

// A refill is all or nothing: the site keeps its lowered stock until the stored time and then
// jumps to full, with the time cleared.
void Frontier::Respawn(SQLite::Database& db, double now) const {
    for (const auto& s : Sites(db))
        if (s.stock < FullStock(s) && s.respawn > 0 && s.respawn <= now) SetStock(db, s.id, FullStock(s), 0);
}

protocol::FrontierReply Frontier::State(SQLite::Database& db, int account, double now) const {
    // Settling can empty sites and end marches, so it comes before the stock and the list of
    // occupied sites are read.
    marches_.Settle(db, now);
    Respawn(db, now);
    protocol::FrontierReply reply;
    reply.ok = true;
    reply.now = now;
    reply.lucien = Lucien(settlements_, db, account, now);
    std::vector<int> occupied;
    for (const auto& m : marches_.Running(db, march::kFrontier)) occupied.push_back(m.target);
    for (const auto& s : Sites(db)) {
        protocol::FrontierSite site;
        site.id = s.id;
        site.kind = s.kind;
        site.tier = s.tier;
        site.x = s.x;
        site.y = s.y;
        site.stock = s.stock;
        site.power = s.kind >= kShades ? EnemyPower(s.kind, s.tier) : 0;
        // A harvest site reports a capacity and no power, an enemy site the reverse. The 300 per
        // tier is the load that Harvest allows and has to change along with it.
        site.capacity = s.kind >= kShades ? 0 : s.tier * 300;
        site.occupied = std::find(occupied.begin(), occupied.end(), s.id) != occupied.end();
        site.name = protocol::kFrontierSiteNames[static_cast<std::size_t>(std::clamp(s.kind, 0, 5))];
        reply.sites.push_back(std::move(site));
    }
    for (const auto& r : marches_.Reports(db, account, march::kFrontier))
        reply.reports.push_back({r.id, r.siteKind, r.tier, r.amount, r.arrival, r.win, r.cancelled});
    return reply;
}

HttpReply Frontier::Start(const Call& call) const {
    const auto action = call.Body<protocol::FrontierAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The expedition has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        Respawn(db, call.now);
        // A repeated request, such as a client's retry, gets the current state and sends no second
        // squad.
        if (!ClaimNonce(db, call.account, std::string(kNonces), action.nonce, call.now))
            return State(db, call.account, call.now);
        const auto site = SiteById(db, action.site);
        if (!site) throw ApiError(404, "That site is not on the realm.");
        if (site->stock < 1) throw ApiError(409, "That site is depleted.");
        // One expedition at a time may be bound for a site. Further squads can come only by
        // joining a rally through Join.
        for (const auto& m : marches_.Running(db, march::kFrontier))
            if (m.target == site->id) throw ApiError(409, "Another squad is already at that site.");
        auto squad = marches_.TakeSquad(db, call.account, action.slot, call.now);
        // For a harvest the client may name the team it expects in the slot. The ids must match in
        // order as well as in content, so 3, 7 does not match 7, 3; an empty list skips the check.
        if (site->kind < kShades && !action.lodgeTeam.empty()) {
            std::vector<int> sent;
            sent.reserve(squad.team.size());
            for (const auto& c : squad.team) sent.push_back(c.id);
            if (sent != action.lodgeTeam) throw ApiError(409, "That lodge changed. Check its squad and send again.");
        }
        const int guild = GuildOf(db, call.account);
        const bool rally = site->kind == kWarden;
        if (rally && guild <= 0) throw ApiError(409, "The chapel warden is fought as a guild rally.");
        const auto from = realm::BaseTile(db, call.account);
        MarchRecord m;
        m.kind = march::kFrontier;
        m.owner = call.account;
        m.guild = rally ? guild : 0;
        m.target = site->id;
        m.tier = site->tier;
        m.siteKind = site->kind;
        m.ax = from.x;
        m.ay = from.y;
        m.dx = site->x;
        m.dy = site->y;
        // A rally's departure is put off by the gathering time, and all later times are counted
        // from that departure.
        m.created = call.now + (rally ? march::kRallySeconds : 0);
        m.travelEnd = m.created + kLeg;
        // Gathering at tier 4 takes 200 seconds, or about 167 with Lucien. With two legs of 30
        // seconds, the squad is home 260 seconds after setting out, or about 227. A battle takes
        // one second.
        double stay = site->kind < kShades ? 120.0 + 20.0 * site->tier : 1.0;
        if (site->kind < kShades && Lucien(settlements_, db, call.account, call.now)) stay /= 1.2;
        m.returnAt = m.travelEnd + stay;
        m.arrival = m.returnAt + kLeg;
        m.ownerName = squad.name;
        m.targetName = protocol::kFrontierSiteNames[static_cast<std::size_t>(std::clamp(site->kind, 0, 5))];
        m.squads.push_back(std::move(squad));
        marches_.Add(db, m, call.now);
        return State(db, call.account, call.now);
    }));
}

HttpReply Frontier::Join(const Call& call) const {
    const auto action = call.Body<protocol::FrontierAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The expedition has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        if (!ClaimNonce(db, call.account, std::string(kNonces), action.nonce, call.now))
            return State(db, call.account, call.now);
        auto m = marches_.Find(db, action.march);
        // March ids are shared with other kinds of march, so the kind is checked before JoinRally
        // is given the guild and the slot.
        if (!m || m->kind != march::kFrontier) throw ApiError(404, "That expedition is no longer open.");
        marches_.JoinRally(db, *m, call.account, GuildOf(db, call.account), action.slot, call.now);
        return State(db, call.account, call.now);
    }));
}

void Frontier::Resolve(SQLite::Database& db, const MarchRecord& m, double now) const {
    const auto site = SiteById(db, m.target);
    MarchReport report = ArrivalReport(m);
    // Start's check of the stock is repeated here because the outcome depends on what the site
    // holds when the march is settled.
    if (!site || site->stock < 1) {
        report.cancelled = true;
        report.reason = "The site was empty when the squad arrived.";
    } else if (m.siteKind < kShades) {
        Harvest(settlements_, db, m, *site, now, report);
    } else {
        Battle(settlements_, db, m, *site, now, report);
    }
    std::vector<int> readers;
    readers.reserve(m.squads.size());
    for (const auto& s : m.squads) readers.push_back(s.account);
    marches_.File(db, report, readers);
    Announce(db, m, report);
    // Each owner in the won fight is credited with all five shades, not a share, at the march's
    // arrival time. The callback is optional and is skipped when unset.
    if (banished && report.win && m.siteKind == kShades)
        for (const auto& squad : m.squads)
            banished(db, squad.account, static_cast<long long>(Foes(m).size()), m.arrival);
}

// Every squad's owner hears of the expedition as it is home again, which for an expedition is when it is settled.
void Frontier::Announce(SQLite::Database& db, const MarchRecord& m, const MarchReport& report) {
    const auto kind = static_cast<std::size_t>(std::clamp(m.siteKind, 0, kWarden));
    const std::string site(protocol::kFrontierSiteNames[kind]);
    std::string title, body;
    if (report.cancelled) {
        title = "Your expedition returned";
        body = report.reason;
    } else if (m.siteKind < kShades) {
        // The names follow the order of the harvest kinds, and this branch is reached only below
        // kShades, so four entries are enough.
        static constexpr std::array<std::string_view, 4> kLoads{"crowns", "timber", "stone", "food"};
        title = "Your expedition returned";
        body = fmt::format("Your squad is home from the {} with {} {}.", site, base::FormatGrouped(report.amount),
                           kLoads[kind]);
    } else if (report.win) {
        title = "Expedition won";
        body = fmt::format("Your squad defeated the {} and is home with its rewards.", site);
    } else {
        title = "Expedition lost";
        body = fmt::format("Your squad could not overcome the {} and is home again.", site);
    }
    // The notice bears the march's arrival time, so one that is settled late is still dated to the
    // homecoming.
    for (const auto& squad : m.squads)
        Community::NotifyAt(db, squad.account, fmt::format("frontier-{}", m.id), m.arrival, "frontier", title, body,
                            "Frontier");
}

HttpReply Frontier::ReportOf(const Call& call) const {
    const int id = QueryId(call);
    return Reply(store_.Write([&](SQLite::Database& db) {
        const auto report = marches_.Report(db, id, call.account);
        // Harvests and cancelled expeditions have no replay and are answered like an unknown
        // report.
        if (!report || report->kind != march::kFrontier || !report->replay)
            throw ApiError(404, "This report is unavailable.");
        auto reply = *report->replay;
        reply.ok = true;
        reply.frontier = true;
        reply.attacking = true;
        return reply;
    }));
}

}  // namespace server
