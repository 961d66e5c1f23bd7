#pragma once
// The legendary encounters: one legendary creature featured on the realm at a time, changing every 48 hours,
// fought alone or as a guild rally on the shared march model, four encounters a creature a day (reset at midnight
// UTC). A victory adds 2 shards; at 50 shards the bond is full and a won encounter lets the player claim it.
// Capturing the creature, by that claim or with its shards, spends both the bond and the won encounter.

#include "protocol/Legend.h"
#include "server/Api.h"
#include "server/march/Marches.h"

namespace server {

class Store;
class Settlements;

class Legends {
public:
    static constexpr double kRotation = 48 * 3600;
    static constexpr int kDaily = 4;
    static constexpr int kShardsPerWin = 2;
    static constexpr int kCaptureShards = 50;
    static constexpr double kMarch = 30;

    Legends(const Store& store, Marches& marches);
    void Register(Api& api) const;

    static int Featured(double now);
    // A legendary creature was captured: its bond starts again and its won encounter is used up, so nothing offers
    // a scene that the capture has already played.
    static void Captured(SQLite::Database& db, int account, int creature);
    protocol::LegendaryReply State(SQLite::Database& db, int account, double now) const;

private:
    HttpReply Act(const Call& call, std::string_view path) const;
    HttpReply ReportOf(const Call& call) const;
    void Resolve(SQLite::Database& db, const MarchRecord& march, double now) const;
    static void Announce(SQLite::Database& db, const MarchRecord& march, bool won);

    const Store& store_;
    Marches& marches_;
    const Settlements& settlements_;
};

}  // namespace server
