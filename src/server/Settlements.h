#pragma once
// What the social paths need to know of a player's settlement: the Manor level (guild minimums, member rows) and
// the tallory power (directory ranking). The settlement feature answers; without it every settlement is new.

namespace server {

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
