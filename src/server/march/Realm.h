#pragma once
// What every realm feature knows of the map and its players: the realm's size and land, each player's settlement
// tile (given on first sight, on an even tile), the guild and role of a player, the four basic resources that raids
// move (from the server-owned settlement, else from the raid profile that the supplies journal keeps), the defence
// squad with its battle stats, and the seeding of a new realm with practice settlements.

#include "core/ArenaReply.h"
#include "core/Balance.h"

#include <SQLiteCpp/Database.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace core {
struct GameState;
}

namespace server {

class Settlements;

namespace realm {

// A new realm: 128 tiles a side, with land from 16 to 110. Once every even tile of the land holds a settlement, the
// land widens to the east and south (newcomers take the rings around its middle further out), up to kLandLimit.
inline constexpr int kSize = 128;
inline constexpr int kLandMin = 16;
inline constexpr int kLandMax = 110;
inline constexpr int kLandLimit = 254;
inline constexpr int kMiddle = (kLandMin + kLandMax) / 2 / 2 * 2;
inline constexpr double kProtectionSeconds = 300;
inline constexpr int kSupplyLimit = 10'000'000;

struct Tile {
    int x = 0;
    int y = 0;
};

// Where the world boss stands: a settlement tile of the land, which stays open with the settlement tiles round it
// (two tiles or less away), so that no settlement stands under the boss's picture or its name.
inline constexpr Tile kBossTile{64, 40};
inline constexpr int kBossClearance = 2;

// A settlement stands on an even tile of the land.
bool SettlementTile(int x, int y);
// The player's tile; a player without one gets the free even tile nearest the middle of the land.
Tile BaseTile(SQLite::Database& db, int account);
// The far edge of the land as the realm's settlements have widened it, and the realm's size with it.
int LandMax(SQLite::Database& db);
int Size(int landMax);
int Population(SQLite::Database& db);
// A settlement of another account stands on the tile, or the tile is one of the four settlement tiles round a
// frontier site or a legendary creature, or lies by the world boss: those stay open so that no settlement stands
// under their pictures or names.
bool TileTaken(SQLite::Database& db, int x, int y, int except);
// Where a legendary creature stands while featured: an odd tile, between the settlements.
Tile LegendTile(int creature);
// The odd tiles of the legendary creatures.
const std::vector<Tile>& LegendTiles();

struct GuildFacts {
    int id = 0;  // 0: no guild
    std::string name;
    std::string tag;
    std::string role;
    std::string color;
};
GuildFacts GuildFactsOf(SQLite::Database& db, int account);
bool Practice(SQLite::Database& db, int account);

// The raid profile row. A player without one reads as its defaults until something is first saved in it.
struct Profile {
    std::string stream;
    int seq = 0;
    std::string nonce;
    int manor = 1;
    std::array<int, 4> balance{};
    std::vector<core::ArenaCreature> team;
    bool ready = false;
    bool practice = false;
    double protectedUntil = 0;
    bool recovered = false;
};
Profile LoadProfile(SQLite::Database& db, int account);
void SaveProfile(SQLite::Database& db, int account, const Profile& profile);
// A shield: no player attack reaches the settlement before `until` (a later protection is kept).
void RaiseShield(SQLite::Database& db, int account, double until);
// Starting or joining an attack on a player gives up every protection, a shield's included.
void DropShield(SQLite::Database& db, int account);

// The basic resources of a player and how much more each slot may hold.
std::array<int, 4> Supplies(const Settlements& settlements, SQLite::Database& db, int account, double now);
std::array<int, 4> Room(const Settlements& settlements, SQLite::Database& db, int account, double now);
// Adds (or with negative amounts takes) basic resources; a loss beyond the wallet becomes raid debt.
void AddSupplies(const Settlements& settlements, SQLite::Database& db, int account, const std::array<int, 4>& delta,
                 double now);
// The manor level as the raids know it.
int Manor(const Settlements& settlements, SQLite::Database& db, int account, double now);
// The five defenders with their battle stats; empty while the server knows none.
std::vector<core::ArenaCreature> Defence(const Settlements& settlements, SQLite::Database& db, int account, double now);
int Power(const std::vector<core::ArenaCreature>& team);
// The power of a tallory's every building and owned creature, as its keeper sees it. A practice keeper has no saved
// settlement: it owns its five defenders at their levels and no building.
int BasePower(const Settlements& settlements, SQLite::Database& db, int account);

// What the map shows of a settlement's strength, kept in a row beside it so that a view of the realm reads rows
// instead of loading settlements: the manor level, the defence squad's power and size, and the tallory's power.
// A server-owned settlement's row is written with each save; a profile's with the profile. The figures hold until
// `freshUntil`, the settlement's next construction or land that completes, when a reader sums it up afresh.
struct Summary {
    int manor = 1;
    int defence = 0;
    int defenders = 0;
    int basePower = 0;
    double freshUntil = std::numeric_limits<double>::max();
    bool operator==(const Summary&) const = default;
};
// A settlement's summary as it is saved with its tallory power.
Summary SummaryOf(const core::GameState& state, long long power);
// The summary as `now` sees it, read from the settlement or the profile.
Summary Summarise(const Settlements& settlements, SQLite::Database& db, int account, double now);
void StoreSummary(SQLite::Database& db, int account, const Summary& summary);
// The stored summary, summed up afresh and stored when it is missing or has expired at `now`.
Summary SummaryAt(const Settlements& settlements, SQLite::Database& db, int account, double now);
// Sums up afresh, and stores, the summaries that expired by `now`, the longest expired first, at most `limit`.
void SettleSummaries(const Settlements& settlements, SQLite::Database& db, double now, int limit);
// Sums up every settlement on the realm that has no summary yet (a realm from before they were kept).
void SummariseMissing(const Settlements& settlements, SQLite::Database& db, double now);

// Practice settlements, stored once: accounts that nobody can sign in to, with a finite stock; and their keepers'
// profile photos, given to any practice account still without one.
void SeedPractice(SQLite::Database& db, double now);

}  // namespace realm
}  // namespace server
