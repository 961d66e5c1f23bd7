#pragma once
// What the social paths need to know of a player's settlement: the Manor level (guild minimums, member rows) and
// the tallory power (directory ranking). The settlement feature answers; without it every settlement is new.
// What the settlement rules need to know of the store: the bonuses and entitlements that the commerce feature
// grants, set on every rules engine that runs a server-owned settlement.

#include <SQLiteCpp/Database.h>

#include <string>

namespace core {
class GameService;
}

namespace server {

class RulesEntitlements {
public:
    virtual ~RulesEntitlements() = default;
    // What the entitlements of `account` follow from, as stored: equal texts give equal entitlements at the same
    // time.
    virtual std::string Source(SQLite::Database& db, int account) const = 0;
    // Whether the account's source still reads `source`, compared where it is stored.
    virtual bool Holds(SQLite::Database& db, int account, const std::string& source) const = 0;
    // Sets the research and VIP bonuses, builders and squad lodges that `source` grants on `game`, as they stand
    // at `now`.
    virtual void Apply(const std::string& source, double now, core::GameService& game) const = 0;
};

class SettlementFacts {
public:
    virtual ~SettlementFacts() = default;
    virtual int ManorLevel(int account) const = 0;
    virtual long long Power(int account) const = 0;
};

class NewSettlements final : public SettlementFacts {
public:
    int ManorLevel(int) const override { return 1; }
    long long Power(int) const override { return 0; }
};

}  // namespace server
