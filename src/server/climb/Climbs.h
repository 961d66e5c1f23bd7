#pragma once
// The climb tower on the server: numbered stages of five foes each that the combat simulator decides, paid into
// the settlement on a win; a server-side auto-climb that fights one stage every `kPace` seconds from stored times,
// also while the player is away, until the first defeat; rankings by the highest cleared stage; and server-wide
// milestones (the resource "ClimbMilestones") that unlock for everyone once any player clears their stage and that
// each player may claim once, with what does not fit the wallet kept in reserve until it does.

#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/GameState.h"
#include "protocol/Climb.h"
#include "server/Allowance.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

#include <vector>

namespace server {

class SeasonalEvent;
class SettlementEdit;
class Settlements;
class Store;

struct ClimbMilestoneDef {
    int stage = 0;
    protocol::ClimbReward018 reward;
    JSON_FIELDS(stage, reward);
};

struct ClimbMilestones {
    std::vector<ClimbMilestoneDef> milestones;
    JSON_FIELDS(milestones);
    static const ClimbMilestones& Shipped();
};

class Climbs {
public:
    static constexpr double kPace = 20;  // seconds between two auto-climb stages
    static constexpr int kPage = 25;
    static constexpr int kSettleLimit = 500;  // auto stages fought in one request at most; the rest follow later
    // A fought battle is kept so that its repeated request answers as the first one did. A client repeats only the
    // battle it is waiting for, so an account keeps its newest ones; before, losing a stage again and again kept
    // every battle, 8 KB each, hundreds a second.
    static constexpr int kBattlesKept = 64;
    // Starting or stopping the auto-climb is a tap now and then; each one is a request kept for ever as done.
    static constexpr Allowance::Window kSwitchBurst{20, 60}, kSwitchDaily{300, 86400};

    Climbs(const Store& store, const Settlements& settlements, const SeasonalEvent& event)
        : store_(store), settlements_(settlements), event_(event) {}
    void Register(Api& api) const;
    // Milestones that are open to everyone and that the player has not claimed yet: the climb's badge.
    int Unclaimed(SQLite::Database& db, int account) const;

private:
    HttpReply Read(const Call& call) const;
    HttpReply Battle(const Call& call) const;
    HttpReply Auto(const Call& call, bool start) const;
    HttpReply Claim(const Call& call) const;

    // Fights the auto-climb stages that are due by `now`, in time order.
    void Settle(SQLite::Database& db, int account, SettlementEdit& settlement, double now) const;
    // Pays what the reserves hold as far as the wallet has room.
    void PayReserves(SQLite::Database& db, int account, SettlementEdit& settlement) const;
    // Fights the next stage with a team; pays and records a win. False when the squad lost.
    bool Fight(SQLite::Database& db, int account, SettlementEdit& settlement, const std::vector<int>& team,
               double at, core::ArenaReply* record) const;
    protocol::ClimbReply018 State(SQLite::Database& db, int account, const core::GameState& state, int offset) const;

    const Store& store_;
    const Settlements& settlements_;
    const SeasonalEvent& event_;
    Allowance switches_{kSwitchBurst, kSwitchDaily};  // by account
};

}  // namespace server
