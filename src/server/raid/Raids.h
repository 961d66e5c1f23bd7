#pragma once
// The raid service: the supplies journal ("/raids/sync", which is also the raid poll and makes the player's
// defence known), player raids and guild rallies on the shared march model, profiles and replays. Its reply is the
// one list of every march of every kind that concerns the player.

#include "protocol/Raid.h"
#include "server/Api.h"
#include "server/march/Marches.h"

#include <SQLiteCpp/Database.h>

#include <array>

namespace server {

class Store;
class Settlements;

class Raids {
public:
    static constexpr int kMaxLoot = 5000;

    Raids(const Store& store, Marches& marches);
    void Register(Api& api) const;

    // The whole raid state of the account, settled to `now`.
    protocol::RaidReply State(SQLite::Database& db, int account, double now) const;

    // Seconds a march takes from one tile to another.
    static int Travel(int ax, int ay, int dx, int dy);

private:
    HttpReply Sync(const Call& call) const;
    HttpReply Start(const Call& call) const;
    HttpReply JoinRally(const Call& call) const;
    HttpReply ProfileOf(const Call& call) const;
    HttpReply ReportOf(const Call& call) const;
    void Resolve(SQLite::Database& db, const MarchRecord& march, double now) const;
    static MarchReport ReportHeading(const MarchRecord& march);
    static void Announce(SQLite::Database& db, const MarchRecord& march, bool attackersWon);
    std::array<int, 4> AttackersLoot(SQLite::Database& db, const MarchRecord& march, double now) const;
    std::array<int, 4> DefendersLoot(SQLite::Database& db, const MarchRecord& march, double now) const;
    void Join(SQLite::Database& db, int account, int slot, int rally, double now) const;

    const Store& store_;
    Marches& marches_;
    const Settlements& settlements_;
};

// The id parameter of a query, 0 when absent or not a number.
int QueryId(const Call& call, const char* name = "id");

}  // namespace server
