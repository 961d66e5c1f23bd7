/*
 * Places settlements on the realm's map and answers what each account shows there: supplies,
 * defence, shield, guild and strength. Most questions have two sources: an account whose
 * settlement the server keeps is read through `Settlements`, and any other falls back on its row
 * in `raid_profiles`. Both lead to a `Summary` in `realm_summaries`, which holds until its
 * `freshUntil` and is then worked out again, by `SummaryAt` for one account or by
 * `SettleSummaries` for those due. Changes to a profile go through `SaveProfile`, which also
 * renews the summary when no settlement exists. `SeedPractice` fills the map with practice
 * accounts and may be run again.
 */
#include "server/march/Realm.h"

#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Rounding.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "server/Store.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <utility>

namespace server {
// The practice keepers' profile photos, baked at build time, in the order of the seeds below.
extern const std::array<std::string_view, 6> kPracticePortraits;
}  // namespace server

namespace server::realm {
namespace {

// Indexed by the stored member rank, 0 to 3. The leader has no entry because leadership comes from
// the guild's owner.
constexpr std::array<std::string_view, 4> kRankNames = {"Recruit", "Member", "Veteran", "Officer"};

// The name is the key by which the photo and squad steps find an account again, so renaming a seed
// cuts it off from accounts already made. All five creatures get the same level.
struct PracticeSeed {
    const char* name;
    int x, y;
    int level;
    std::array<int, 5> team;
};
// The four easiest stand beside the first newcomer's tile, the middle of the land, in the row above it and the cell
// to its right: the map opens on a newcomer's own settlement with them in view, whether the screen is tall or
// wide and while the guide's panel takes the lower part. Two harder ones lie further out, west and east.
// Each fields a squad of its own, none of them a newcomer's first five: the easiest mixes common creatures of every
// element, the harder ones bring uncommon and then rare creatures.
constexpr std::array<PracticeSeed, 6> kPractice{{
    {"Practice Hollow", 60, 60, 1, {12, 27, 41, 58, 73}},
    {"Practice Mire", 62, 60, 3, {6, 19, 34, 66, 88}},
    {"Practice Fen", 64, 60, 5, {22, 47, 81, 95, 104}},
    {"Practice Crag", 64, 62, 8, {15, 52, 79, 112, 131}},
    {"Practice Vale", 42, 64, 12, {108, 123, 140, 147, 152}},
    {"Practice Tor", 84, 64, 16, {118, 136, 155, 161, 168}},
}};
// Photos and seeds are paired by index, so a seed added without its photo stops the build here.
static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(kPracticePortraits)>> == kPractice.size());

// Works out battle stats from the catalogue alone, without a player's bonuses. Level is held to 1
// to 100 and evolution to 0 to 5. An id that the catalogue does not know returns early with its
// battle stats left at their defaults.
core::ArenaCreature Stats(int id, int level, int evolution, int slot) {
    core::ArenaCreature c;
    c.id = id;
    c.level = std::clamp(level, 1, 100);
    c.evolution = std::clamp(evolution, 0, 5);
    c.slot = slot;
    if (!core::MonsterCatalog::Known(id)) return c;
    const auto& def = core::MonsterCatalog::Definition(id);
    // Each level above the first adds a tenth and each evolution a quarter, and the two factors
    // multiply. Level 11 at evolution 2 gives 2.0 * 1.5 = 3, so a base health of 100 becomes 300.
    const float scale = (1.0f + 0.1f * static_cast<float>(c.level - 1)) * (1.0f + 0.25f * static_cast<float>(c.evolution));
    c.hp = std::floor(static_cast<float>(def.health) * scale);
    c.attack = std::floor(static_cast<float>(def.attack) * scale);
    c.defense = std::floor(static_cast<float>(def.defense) * scale);
    return c;
}

// Declared ahead because `SaveProfile` uses it before its definition further down.
Summary ProfileSummary(const Profile& profile);

}  // namespace

// Settlements stand on even coordinates only: (60, 60) qualifies within the land, (61, 60) does
// not. Legendary encounters have odd coordinates, so the two can never share a tile. Whether the
// tile is free is the question of `TileTaken`.
bool SettlementTile(int x, int y) {
    return x % 2 == 0 && y % 2 == 0 && x >= kLandMin && y >= kLandMin && x <= kLandMax && y <= kLandMax;
}

// `except` is the account that asks, whose own settlement does not count as an obstacle. The
// coordinates themselves are not checked against the land or for being even.
bool TileTaken(SQLite::Database& db, int x, int y, int except) {
    {
        auto q = Store::Prepare(db, "SELECT 1 FROM realm_bases WHERE x = ? AND y = ? AND account <> ?");
        SQLite::bind(*q, x, y, except);
        if (q->executeStep()) return true;
    }
    // The larger of the two distances counts, so the clearance around the boss is a square and its
    // edge is still closed.
    if (std::max(std::abs(x - kBossTile.x), std::abs(y - kBossTile.y)) <= kBossClearance) return true;
    // A legend on an odd tile closes the four even tiles at its corners: one at (31, 33) closes
    // (30, 32), (32, 32), (30, 34) and (32, 34).
    for (const Tile legend : LegendTiles())
        if (std::abs(legend.x - x) == 1 && std::abs(legend.y - y) == 1) return true;
    // The same corner rule for frontier sites, put the other way round: the query looks for a site
    // diagonally next to the tile.
    auto site = Store::Prepare(db, "SELECT 1 FROM frontier_sites WHERE x IN (?, ?) AND y IN (?, ?)");
    SQLite::bind(*site, x - 1, x + 1, y - 1, y + 1);
    return site->executeStep();
}

// The place follows from the creature's id, so it is stored nowhere and stays the same between
// runs. Creature 10 gives 31 + 2 * 10 = 51 and 33 + 2 * 14 = 61. For ids from 0 up, x is odd from
// 31 to 89 and y is 33, 47, 61 or 75, and two creatures share a tile only if their ids differ by a
// multiple of 60. Changing a factor moves the legends and the tiles they close.
Tile LegendTile(int creature) { return {31 + 2 * ((creature * 13) % 30), 33 + 2 * ((creature * 7) % 28)}; }

const std::vector<Tile>& LegendTiles() {
    // Built on the first call and kept for the life of the process, since `TileTaken` goes through
    // it for each tile it tries.
    static const std::vector<Tile> tiles = [] {
        std::vector<Tile> all;
        const int first = core::MonsterCatalog::Starts[3];
        for (int creature = first; creature < first + core::MonsterCatalog::Counts[3]; ++creature)
            all.push_back(LegendTile(creature));
        return all;
    }();
    return tiles;
}

// Returns the stored tile or assigns one, so for an account without a tile this lookup writes and
// needs a connection that may.
Tile BaseTile(SQLite::Database& db, int account) {
    {
        auto q = Store::Prepare(db, "SELECT x, y FROM realm_bases WHERE account = ?");
        q->bind(1, account);
        if (q->executeStep()) return {q->getColumn(0).getInt(), q->getColumn(1).getInt()};
    }
    // Rings of even tiles around the middle; the first free one. Every ring inside the stored one is full (a tile
    // that is given up lowers it), so a newcomer does not look through the whole realm.
    static_assert(kMiddle == 62, "the realm's schema counts rings around tile 62");
    int ring = 0;
    {
        auto open = Store::Prepare(db, "SELECT open_ring FROM realm_counts WHERE id = 1");
        if (open->executeStep()) ring = std::max(0, open->getColumn(0).getInt());
    }
    // Remembers the ring where the search ended, so that the next newcomer starts there.
    const auto keep = [&](int reached) {
        auto store = Store::Prepare(db, "UPDATE realm_counts SET open_ring = ? WHERE id = 1");
        store->bind(1, reached);
        store->exec();
    };
    // A ring step is two tiles, which keeps every candidate even. Ring 0 is (62, 62) alone; ring 1
    // covers 60 to 64 on both axes and tries (60, 60) first.
    for (; ring <= (kLandLimit - kLandMin) / 2; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only the border of the square belongs to this ring; its inside was covered by
                // the smaller rings.
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                const int x = kMiddle + 2 * dx, y = kMiddle + 2 * dy;
                if (x < kLandMin || y < kLandMin || x > kLandLimit || y > kLandLimit || TileTaken(db, x, y, account))
                    continue;
                auto insert = Store::Prepare(db, "INSERT INTO realm_bases (account, x, y) VALUES (?, ?, ?)");
                SQLite::bind(*insert, account, x, y);
                insert->exec();
                // The ring just used is stored, not the one after it, because it may still have
                // free tiles.
                keep(ring);
                return {x, y};
            }
    // Reached when no ring has a free tile. The corner is returned without being stored, so the
    // account still has no row in `realm_bases`.
    keep(ring);
    return {kLandMin, kLandMin};
}

// The land grows with the outermost settlement. One figure serves both axes, which keeps the land
// square; it is never below `kLandMax` nor above `kLandLimit`.
int LandMax(SQLite::Database& db) {
    int far = kLandMax;
    for (const char* edge : {"SELECT MAX(x) FROM realm_bases", "SELECT MAX(y) FROM realm_bases"}) {
        auto q = Store::Prepare(db, edge);
        // `MAX` over an empty table still returns a row, holding NULL, so the step alone does not
        // show that there is a settlement.
        if (q->executeStep() && !q->getColumn(0).isNull()) far = std::max(far, q->getColumn(0).getInt());
    }
    return std::min(far, kLandLimit);
}

// Keeps the margin between land and map edge constant: land that has grown by 10 tiles gives a map
// 10 larger than `kSize`.
int Size(int landMax) { return landMax + (kSize - kLandMax); }

// Read from a stored counter instead of counting rows; 0 when the counter's row does not exist.
int Population(SQLite::Database& db) {
    auto q = Store::Prepare(db, "SELECT population FROM realm_counts WHERE id = 1");
    return q->executeStep() ? q->getColumn(0).getInt() : 0;
}

GuildFacts GuildFactsOf(SQLite::Database& db, int account) {
    GuildFacts facts;
    SQLite::Statement q(db,
                        "SELECT g.id, g.name, g.tag, g.owner, m.rank FROM guild_members m JOIN guilds g ON "
                        "g.id = m.guild WHERE m.player = ?");
    q.bind(1, account);
    if (!q.executeStep()) return facts;
    facts.id = q.getColumn(0).getInt();
    facts.name = q.getColumn(1).getString();
    facts.tag = q.getColumn(2).getString();
    const bool leader = q.getColumn(3).getInt() == account;
    const int rank = q.getColumn(4).getInt();
    // The owner is the leader whatever rank is stored. The clamp keeps an unexpected rank within
    // the names, so a 5 reads as Officer.
    facts.role = leader ? "Leader" : std::string(kRankNames[static_cast<std::size_t>(std::clamp(rank, 0, 3))]);
    // Veterans and officers share a colour, as do recruits and members.
    facts.color = leader ? "#F2B84B" : rank >= 2 ? "#7FE0D2" : "#E9E4FF";
    return facts;
}

bool Practice(SQLite::Database& db, int account) {
    SQLite::Statement q(db, "SELECT practice FROM raid_profiles WHERE account = ?");
    q.bind(1, account);
    return q.executeStep() && q.getColumn(0).getInt() != 0;
}

Profile LoadProfile(SQLite::Database& db, int account) {
    SQLite::Statement q(db,
                        "SELECT stream, seq, nonce, manor, balance, team, ready, practice, protected_until, recovered "
                        "FROM raid_profiles WHERE account = ?");
    q.bind(1, account);
    Profile p;
    if (!q.executeStep()) return p;  // the row's defaults; it is made when something is first saved in it
    p.stream = q.getColumn(0).getString();
    p.seq = q.getColumn(1).getInt();
    p.nonce = q.getColumn(2).getString();
    p.manor = q.getColumn(3).getInt();
    const auto balance = base::FromJson<std::vector<int>>(q.getColumn(4).getString());
    // A stored list that is too short leaves the remaining supplies at their defaults, and entries
    // after the fourth are ignored.
    for (std::size_t i = 0; i < 4 && i < balance.size(); ++i) p.balance[i] = balance[i];
    p.team = base::FromJson<std::vector<core::ArenaCreature>>(q.getColumn(5).getString());
    p.ready = q.getColumn(6).getInt() != 0;
    p.practice = q.getColumn(7).getInt() != 0;
    p.protectedUntil = q.getColumn(8).getDouble();
    p.recovered = q.getColumn(9).getInt() != 0;
    return p;
}

// Writes every column, so a caller that means to change one field has to load the profile first,
// as `RaiseShield` does. The row is created when it does not exist yet, because the update alone
// would then change nothing.
void SaveProfile(SQLite::Database& db, int account, const Profile& p) {
    auto make = Store::Prepare(db, "INSERT OR IGNORE INTO raid_profiles (account) VALUES (?)");
    make->bind(1, account);
    make->exec();
    make->tryReset();
    SQLite::Statement update(db,
                             "UPDATE raid_profiles SET stream = ?, seq = ?, nonce = ?, manor = ?, balance = ?, team = ?, "
                             "ready = ?, practice = ?, protected_until = ?, recovered = ? WHERE account = ?");
    SQLite::bind(update, p.stream, p.seq, p.nonce, p.manor,
                 base::ToJson(std::vector<int>(p.balance.begin(), p.balance.end())), base::ToJson(p.team),
                 p.ready ? 1 : 0, p.practice ? 1 : 0, p.protectedUntil, p.recovered ? 1 : 0, account);
    update.exec();
    // A settlement that the server keeps is summed up as it is saved; the profile speaks for any other.
    auto kept = Store::Prepare(db, "SELECT 1 FROM settlements WHERE account = ?");
    kept->bind(1, account);
    const bool owned = kept->executeStep();
    // The read is reset so that it does not stay open on its row while `StoreSummary` writes.
    kept->tryReset();
    if (!owned) StoreSummary(db, account, ProfileSummary(p));
}

// Only ever lengthens the protection: with a shield until 500, a call for 400 leaves it at 500.
void RaiseShield(SQLite::Database& db, int account, double until) {
    auto profile = LoadProfile(db, account);
    profile.protectedUntil = std::max(profile.protectedUntil, until);
    SaveProfile(db, account, profile);
}

// Ends the protection at once, however long it still had to run.
void DropShield(SQLite::Database& db, int account) {
    auto profile = LoadProfile(db, account);
    profile.protectedUntil = 0;
    SaveProfile(db, account, profile);
}

std::array<int, 4> Supplies(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    if (settlements.Exists(db, account)) {
        const auto loaded = settlements.Load(db, account, now);
        return core::ServerGrants::RaidSupplies(loaded.state);
    }
    return LoadProfile(db, account).balance;
}

// How much more of each supply fits. The limit differs by source: the game's wallet cap for a kept
// settlement, `kSupplyLimit` for a profile.
std::array<int, 4> Room(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    std::array<int, 4> room{};
    if (settlements.Exists(db, account)) {
        const auto loaded = settlements.Load(db, account, now);
        const int cap = core::GameBalance{}.maxWallet;
        // A wallet with fewer than four entries counts the others as 0, and a balance above the
        // cap leaves room 0 instead of a negative figure.
        for (std::size_t i = 0; i < 4; ++i)
            room[i] = std::max(0, cap - (i < loaded.state.wallet.size() ? loaded.state.wallet[i] : 0));
        return room;
    }
    const auto balance = LoadProfile(db, account).balance;
    for (std::size_t i = 0; i < 4; ++i) room[i] = std::max(0, kSupplyLimit - balance[i]);
    return room;
}

// `delta` may be negative, for supplies that are taken away. The profile's balance is changed only
// when `RunRules` reports that it did not apply the rules to a settlement.
void AddSupplies(const Settlements& settlements, SQLite::Database& db, int account, const std::array<int, 4>& delta,
                 double now) {
    const auto sum = [&](std::array<int, 4> supplies) {
        // Added as `long long`, so that two large values cannot overflow before they are clamped.
        // The lower bound is `-kSupplyLimit`, not 0, so this sum can go below zero.
        for (std::size_t i = 0; i < 4; ++i)
            supplies[i] = static_cast<int>(std::clamp<long long>(static_cast<long long>(supplies[i]) + delta[i],
                                                                 -kSupplyLimit, kSupplyLimit));
        return supplies;
    };
    if (settlements.RunRules(db, account, now, [&](core::GameService& game) {
            game.ApplyRaidSupplies(sum(game.RaidSupplies()));
            return true;
        }))
        return;
    auto profile = LoadProfile(db, account);
    profile.balance = sum(profile.balance);
    SaveProfile(db, account, profile);
}

namespace {

// The first five of the defence squad (else the activity squad) with their battle stats.
std::vector<core::ArenaCreature> DefenceOf(core::GameService& game) {
    std::vector<core::ArenaCreature> team;
    std::vector<int> ids = game.S->team ? *game.S->team : std::vector<int>{};
    if (ids.empty()) ids = game.ActivityTeam();
    // The slot is the number of creatures taken so far, so a skipped id leaves no gap: {5, -1, 9}
    // puts creature 5 in slot 0 and creature 9 in slot 1.
    for (std::size_t i = 0; i < ids.size() && team.size() < 5; ++i) {
        const int id = ids[i];
        if (id < 0 || id >= core::MonsterCatalog::Count()) continue;
        core::ArenaCreature c;
        c.id = id;
        c.slot = static_cast<int>(team.size());
        if (game.S->monsters && id < static_cast<int>(game.S->monsters->size())) {
            c.level = (*game.S->monsters)[static_cast<std::size_t>(id)].level;
            c.evolution = (*game.S->monsters)[static_cast<std::size_t>(id)].evolution;
        }
        c.hp = static_cast<float>(game.TeamHealth(id));
        c.attack = static_cast<float>(game.TeamAttack(id));
        c.defense = static_cast<float>(game.MonsterDefense(id));
        c.enemy = true;
        team.push_back(c);
    }
    return team;
}

// Only id, level and evolution of the stored team are used; `Stats` works out the battle values
// afresh, so a change in the catalogue reaches profiles saved before it.
std::vector<core::ArenaCreature> ProfileDefence(const Profile& profile) {
    std::vector<core::ArenaCreature> team;
    for (const auto& entry : profile.team) {
        // Entries that are unknown or numbered 1000 and above are passed over without using up one
        // of the five slots.
        if (team.size() >= 5 || !core::MonsterCatalog::Known(entry.id) || entry.id >= 1000) continue;
        auto c = Stats(entry.id, entry.level, entry.evolution, static_cast<int>(team.size()));
        c.enemy = true;
        team.push_back(c);
    }
    return team;
}

// Only practice profiles have a base power; for any other account without a settlement it is 0.
int ProfileBasePower(const Profile& profile) {
    if (!profile.practice) return 0;
    // Counted as a keeper's own collection is, so that the figure compares with the players'.
    core::GameState state;
    // Cleared so that buildings a new `GameState` may start with add nothing to the figure.
    state.buildings.clear();
    state.monsters = std::vector<core::MonsterState>(static_cast<std::size_t>(core::MonsterCatalog::Count()));
    for (const auto& c : profile.team) {
        if (c.id < 0 || c.id >= core::MonsterCatalog::Count()) continue;
        auto& m = (*state.monsters)[static_cast<std::size_t>(c.id)];
        m.owned = true;
        m.level = c.level;
        m.evolution = c.evolution;
    }
    return core::GameService(std::move(state)).TotalPower();
}

// `freshUntil` keeps its default, as nothing read from a profile here depends on the time.
Summary ProfileSummary(const Profile& profile) {
    Summary summary;
    summary.manor = std::max(1, profile.manor);
    const auto defence = ProfileDefence(profile);
    summary.defence = Power(defence);
    summary.defenders = static_cast<int>(defence.size());
    summary.basePower = ProfileBasePower(profile);
    return summary;
}

// The first building in the list is taken as the manor. No buildings, or a level of 0, count as
// level 1.
int ManorOf(const core::GameState& state) {
    return state.buildings.empty() ? 1 : std::max(1, state.buildings.front().level);
}

}  // namespace

int Manor(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    if (settlements.Exists(db, account)) return ManorOf(settlements.Load(db, account, now).state);
    return std::max(1, LoadProfile(db, account).manor);
}

std::vector<core::ArenaCreature> Defence(const Settlements& settlements, SQLite::Database& db, int account,
                                         double now) {
    if (settlements.Exists(db, account)) {
        core::GameService game(settlements.Load(db, account, now).state);
        return DefenceOf(game);
    }
    return ProfileDefence(LoadProfile(db, account));
}

int Power(const std::vector<core::ArenaCreature>& team) {
    // Counted as a keeper counts their own squad, so that a rival's figure compares with the player's lodge.
    double power = 0;
    // Each creature is rounded before it is added, so the total can differ from rounding the sum.
    // Attack 12, defence 5 and health 100 give 120 + 40 + 50 = 210.
    for (const auto& c : team) power += base::RoundEven(10.0 * c.attack + 8.0 * c.defense + 0.5 * c.hp);
    // Capped at 2,000,000,000, which still fits an `int`.
    return static_cast<int>(std::min(2.0e9, power));
}

// The settlement's power is a `long long`, so it is capped before it is narrowed to `int`.
int BasePower(const Settlements& settlements, SQLite::Database& db, int account) {
    if (settlements.Exists(db, account))
        return static_cast<int>(std::min<long long>(2'000'000'000, settlements.Power(account)));
    return ProfileBasePower(LoadProfile(db, account));
}

// The power is passed in, not worked out here, so the caller must supply the figure that belongs
// to this state.
Summary SummaryOf(const core::GameState& state, long long power) {
    // Counted on rules without the commerce bonuses, as an attacker meets the squad.
    core::GameService game(state);
    Summary summary;
    summary.manor = ManorOf(state);
    const auto defence = DefenceOf(game);
    summary.defence = Power(defence);
    summary.defenders = static_cast<int>(defence.size());
    summary.basePower = static_cast<int>(std::min<long long>(2'000'000'000, power));
    // What changes the figures without a save: a construction or a land that completes.
    for (const auto& b : state.buildings)
        if (b.target > 0) summary.freshUntil = std::min(summary.freshUntil, b.finish);
    // A land that finished by the time of the save is already counted and must not make the
    // summary outdated from the start. With a save at 1000, a building due at 1300 and lands at
    // 900 and 1200, `freshUntil` becomes 1200 at the latest.
    for (const auto& land : state.lands)
        if (land.finish > state.savedUtc) summary.freshUntil = std::min(summary.freshUntil, land.finish);
    return summary;
}

Summary Summarise(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    if (settlements.Exists(db, account))
        return SummaryOf(settlements.Load(db, account, now).state, settlements.Power(account));
    return ProfileSummary(LoadProfile(db, account));
}

void StoreSummary(SQLite::Database& db, int account, const Summary& s) {
    // A summary that reads the same is not written again: most actions change nothing the realm shows, and the
    // row and its index would otherwise be written to the log with each of them.
    auto store = Store::Prepare(db,
                                "INSERT INTO realm_summaries (account, manor, defence, defenders, base_power, "
                                "fresh_until) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account) DO UPDATE SET "
                                "manor = excluded.manor, defence = excluded.defence, defenders = excluded.defenders, "
                                "base_power = excluded.base_power, fresh_until = excluded.fresh_until "
                                "WHERE manor <> excluded.manor OR defence <> excluded.defence OR defenders <> "
                                "excluded.defenders OR base_power <> excluded.base_power OR fresh_until <> "
                                "excluded.fresh_until");
    SQLite::bind(*store, account, s.manor, s.defence, s.defenders, s.basePower, s.freshUntil);
    store->exec();
}

// Uses the stored row only while `now` is before `fresh_until`; at that very second it is worked
// out again, which agrees with the `<=` in `SettleSummaries`. A row that is absent or outdated
// makes this read write.
Summary SummaryAt(const Settlements& settlements, SQLite::Database& db, int account, double now) {
    {
        auto q = Store::Prepare(db,
                                "SELECT manor, defence, defenders, base_power, fresh_until FROM realm_summaries "
                                "WHERE account = ?");
        q->bind(1, account);
        if (q->executeStep() && now < q->getColumn(4).getDouble())
            return {q->getColumn(0).getInt(), q->getColumn(1).getInt(), q->getColumn(2).getInt(),
                    q->getColumn(3).getInt(), q->getColumn(4).getDouble()};
    }
    const auto summary = Summarise(settlements, db, account, now);
    StoreSummary(db, account, summary);
    return summary;
}

// Renews at most `limit` summaries a call, the longest outdated first, so the rest wait for a
// later call. The accounts are collected before anything is stored, because storing changes the
// very column the query selects and sorts by.
void SettleSummaries(const Settlements& settlements, SQLite::Database& db, double now, int limit) {
    std::vector<int> due;
    {
        auto q = Store::Prepare(db,
                                "SELECT account FROM realm_summaries WHERE fresh_until <= ? ORDER BY fresh_until, "
                                "account LIMIT ?");
        q->bind(1, now);
        q->bind(2, limit);
        while (q->executeStep()) due.push_back(q->getColumn(0).getInt());
    }
    for (const int account : due) StoreSummary(db, account, Summarise(settlements, db, account, now));
}

// Covers accounts that have a tile but no summary, all of them in one call. Existing summaries are
// left alone even when they are outdated.
void SummariseMissing(const Settlements& settlements, SQLite::Database& db, double now) {
    std::vector<int> missing;
    {
        SQLite::Statement q(db,
                            "SELECT b.account FROM realm_bases b WHERE NOT EXISTS (SELECT 1 FROM realm_summaries s "
                            "WHERE s.account = b.account) ORDER BY b.account");
        while (q.executeStep()) missing.push_back(q.getColumn(0).getInt());
    }
    for (const int account : missing) StoreSummary(db, account, Summarise(settlements, db, account, now));
}

namespace {

// The remainder keeps every id within the catalogue: with 150 creatures, 168 becomes 18. `max(1,
// ...)` avoids a division by zero when the catalogue is empty.
std::vector<core::ArenaCreature> PracticeSquad(const PracticeSeed& seed) {
    std::vector<core::ArenaCreature> team;
    for (int slot = 0; slot < 5; ++slot)
        team.push_back(Stats(seed.team[static_cast<std::size_t>(slot)] % std::max(1, core::MonsterCatalog::Count()),
                             seed.level, 0, slot));
    return team;
}

// Creates the accounts once for each realm. The marker in `realm_meta` is written after the last
// of them and turns every later call into a plain return.
void SeedPracticeTallorys(SQLite::Database& db, double now) {
    SQLite::Statement seeded(db, "SELECT 1 FROM realm_meta WHERE key = 'practice'");
    if (seeded.executeStep()) return;
    int index = 0;
    for (const auto& seed : kPractice) {
        ++index;
        SQLite::Statement insert(db, "INSERT INTO accounts (email, name, password, role, created) VALUES (?, ?, '', "
                                     "'practice', ?)");
        SQLite::bind(insert, "practice-" + std::to_string(index) + "@realm.invalid", seed.name, now);
        insert.exec();
        const int id = static_cast<int>(db.getLastInsertRowid());
        // If this insert is ignored because the tile is already held, the keeper has no tile until
        // `BaseTile` finds one.
        SQLite::Statement tile(db, "INSERT OR IGNORE INTO realm_bases (account, x, y) VALUES (?, ?, ?)");
        SQLite::bind(tile, id, seed.x, seed.y);
        tile.exec();
        Profile p;
        p.practice = true;
        p.ready = true;
        // Half the seed's level, rounded down: level 5 gives 2 and level 16 gives 8, while level 1
        // would give 0 and is raised to 1.
        p.manor = std::max(1, seed.level / 2);
        // A level 5 keeper starts with 11000, 11000, 8300 and 8300.
        p.balance = {2000 * seed.level + 1000, 2000 * seed.level + 1000, 1500 * seed.level + 800,
                     1500 * seed.level + 800};
        p.team = PracticeSquad(seed);
        LoadProfile(db, id);
        SaveProfile(db, id, p);
    }
    db.exec("INSERT INTO realm_meta (key, value) VALUES ('practice', '1')");
}

// Each practice keeper's profile photo, unless the account has one already: realms seeded before the photos existed
// receive them too.
void GivePracticePortraits(SQLite::Database& db) {
    for (std::size_t i = 0; i < kPractice.size(); ++i) {
        // The role is part of the match, so a player who bears the same name is not touched. A
        // keeper whose account is gone is skipped.
        SQLite::Statement account(db, "SELECT id FROM accounts WHERE role = 'practice' AND name = ?");
        account.bind(1, kPractice[i].name);
        if (!account.executeStep()) continue;
        const std::string_view photo = kPracticePortraits[i];
        SQLite::Statement give(db, "INSERT OR IGNORE INTO avatars (account, image, digest) VALUES (?, ?, ?)");
        give.bind(1, account.getColumn(0).getInt());
        give.bind(2, photo.data(), static_cast<int>(photo.size()));
        give.bind(3, base::Sha256Hex(photo));
        give.exec();
    }
}

// Each practice keeper fields the squad of its seed: realms seeded with older squads receive the current ones.
void GivePracticeSquads(SQLite::Database& db) {
    for (const auto& seed : kPractice) {
        SQLite::Statement account(db, "SELECT id FROM accounts WHERE role = 'practice' AND name = ?");
        account.bind(1, seed.name);
        if (!account.executeStep()) continue;
        const int id = account.getColumn(0).getInt();
        auto profile = LoadProfile(db, id);
        const auto squad = PracticeSquad(seed);
        // Compares ids and levels in order, and teams of different length are never equal. Stored
        // battle values are left out, since `ProfileDefence` works them out again anyway.
        const bool same = std::equal(profile.team.begin(), profile.team.end(), squad.begin(), squad.end(),
                                     [](const auto& a, const auto& b) { return a.id == b.id && a.level == b.level; });
        if (same) continue;
        // Only the team is replaced in the loaded profile, so the keeper's supplies and protection
        // survive.
        profile.team = squad;
        SaveProfile(db, id, profile);
    }
}

}  // namespace

// The accounts have to come first, because the other two steps look them up by name. Repeating the
// call changes nothing that is already in place: the first step stops at its marker, the second
// ignores accounts with a photo and the third skips squads that match.
void SeedPractice(SQLite::Database& db, double now) {
    SeedPracticeTallorys(db, now);
    GivePracticePortraits(db);
    GivePracticeSquads(db);
}

}  // namespace server::realm
