#pragma once
// Daily and weekly objectives, their rewards, and the purchase of home lands. Progress of "collect" and "train"
// comes from the objective events that the settlement's rules queue (drained from the server's own settlement in
// every campaign request) and from events that a client posts; each nonce counts once. Rewards are credited to the
// server's settlement in the same transaction as the claim, which also raises its `campaignRewardThrough`, so the
// client only adopts them. Periods reset at midnight UTC and on Monday at midnight UTC.

#include "core/GameState.h"
#include "protocol/Campaign.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace core {
class GameService;
}

namespace server {

class Settlements;
class Store;

class Campaigns {
public:
    static constexpr int kQuests = 5;
    static constexpr int kChest = 5;
    static constexpr int kMaxEvents = 25;
    static constexpr int kMaxAmount = 10000000;
    static constexpr double kLandSeconds = 86400;
    static constexpr int kChestAfter = 3;  // claimed objectives that open the period's chest
    static constexpr std::array<int, 4> kLandCost{1200, 600, 400, 300};
    // The objectives that the realm and the guild advance on the server.
    static constexpr int kJoinGuildRaid = 2, kStartRaid = 3, kDonate = 4;

    Campaigns(const Store& store, const Settlements& settlements) : store_(store), settlements_(settlements) {}
    void Register(Api& api) const;

    // The key of the period that holds `now`: the UTC day, or the week that starts on a Monday.
    static long long PeriodKey(std::string_view period, double now);
    static double PeriodReset(std::string_view period, double now);
    // Adds `amount` to an objective's progress in the current day and week (inside the caller's transaction).
    static void Advance(SQLite::Database& db, int account, double now, int quest, int amount = 1);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Event(const Call& call) const;
    HttpReply Claim(const Call& call) const;
    HttpReply ClaimAll(const Call& call) const;
    HttpReply Land(const Call& call) const;

    // Runs `work` on the settlement inside one transaction after counting its queued events, and answers the
    // campaign state with the settlement beside it.
    using Work = std::function<bool(SQLite::Database&, core::GameService&)>;
    HttpReply Run(const Call& call, int through, const Work& work) const;

    void Count(SQLite::Database& db, int account, double now, const core::ObjectiveEvent& event) const;
    protocol::ObjectivePeriod Period(SQLite::Database& db, int account, std::string_view period, double now) const;
    protocol::CampaignReply Describe(SQLite::Database& db, int account, const core::GameState& state,
                                     int through, double now) const;
    // Claims one objective or the chest; false when it may not be claimed.
    bool ClaimOne(SQLite::Database& db, core::GameService& game, int account, const std::string& period, int quest,
                  double now) const;
    void Grant(SQLite::Database& db, core::GameService& game, int account,
               const std::vector<protocol::ObjectiveGrant>& grants) const;

    const Store& store_;
    const Settlements& settlements_;
};

}  // namespace server
