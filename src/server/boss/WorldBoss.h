#pragma once
// The world boss: it appears at 11 AM and 11 PM US Central time, keeps its damage until it is defeated, and is
// fought by squads alone (a 30-second march from anywhere) or in guild rallies on the shared march model. After the
// defeat everyone who dealt damage gets one reward, also while offline.

#include "protocol/WorldBoss.h"
#include "server/Api.h"
#include "server/march/Marches.h"

#include <map>

namespace server {

class Store;
class Settlements;

class WorldBoss {
public:
    static constexpr int kMaximum = 1'000'000;
    static constexpr double kMarch = 30;
    static constexpr int kRewardEssence = 5000;
    static constexpr int kRewardCharms = 50;
    static constexpr int kRewardSupplies = 5000;

    WorldBoss(const Store& store, Marches& marches);
    void Register(Api& api) const;

    // The next appearance after `now` (11:00 and 23:00 in US Central time, daylight saving included).
    static double NextSpawn(double now);
    static double LastSpawn(double now);
    protocol::WorldBossReply State(SQLite::Database& db, int account, double now) const;

private:
    HttpReply Act(const Call& call, bool join) const;
    HttpReply Rewards(const Call& call) const;
    HttpReply ReportOf(const Call& call) const;
    void Resolve(SQLite::Database& db, const MarchRecord& march, double now) const;
    // Tells each squad's owner how its attack went; `dealt` is empty for an attack that came back without a battle.
    static void Announce(SQLite::Database& db, const MarchRecord& march, const MarchReport& report,
                         const std::map<int, double>& dealt);
    void RewardParticipants(SQLite::Database& db, int bossId, double now) const;
    void Spawn(SQLite::Database& db, double now) const;

    const Store& store_;
    Marches& marches_;
    const Settlements& settlements_;
};

}  // namespace server
