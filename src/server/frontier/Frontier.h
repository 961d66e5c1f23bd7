#pragma once
// The frontier service: harvest sites of the four basic resources and enemy sites (solo shades and the chapel
// warden, fought only as a guild rally), expeditions on the shared march model with three legs (out, gathering or
// battle, home), respawning stock, and the reports with replays of the fights.

#include "protocol/Frontier.h"
#include "server/Api.h"
#include "server/march/Marches.h"

#include <functional>

namespace server {

class Store;
class Settlements;

class Frontier {
public:
    static constexpr double kLeg = 30;
    static constexpr double kRespawn = 1800;

    Frontier(const Store& store, Marches& marches);
    void Register(Api& api) const;

    // Told of the shades each squad's owner banished in a won expedition (the seasonal tasks count them).
    std::function<void(SQLite::Database& db, int account, long long shades, double at)> banished;

    protocol::FrontierReply State(SQLite::Database& db, int account, double now) const;
    // The sites of a new realm, stored once.
    static void Seed(SQLite::Database& db);
    static int EnemyPower(int kind, int tier);

private:
    HttpReply Start(const Call& call) const;
    HttpReply Join(const Call& call) const;
    HttpReply ReportOf(const Call& call) const;
    void Resolve(SQLite::Database& db, const MarchRecord& march, double now) const;
    static void Announce(SQLite::Database& db, const MarchRecord& march, const MarchReport& report);
    void Respawn(SQLite::Database& db, double now) const;

    const Store& store_;
    Marches& marches_;
    const Settlements& settlements_;
};

}  // namespace server
