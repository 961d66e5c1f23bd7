#pragma once
// Creature talents on the server: three levels (health, defence, special) of 0..10 for each owned Legendary or
// Ultra creature. Raising one from level n costs 20000 + 5000 n of each of crowns, timber, stone, food and essence
// and n + 10 pact charms; the receipt names the essence and the charms, which the settlement pays in the same
// revision that raises `masteryReceiptThrough`.

#include "server/Api.h"

namespace server {

class SeasonalEvent;
class Settlements;
class Store;

class Masteries {
public:
    static constexpr int kMaximum = 10;

    Masteries(const Store& store, const Settlements& settlements, const SeasonalEvent& event)
        : store_(store), settlements_(settlements), event_(event) {}
    void Register(Api& api) const;

    static int ResourceCost(int level) { return 20000 + 5000 * level; }
    static int CharmCost(int level) { return level + 10; }

private:
    HttpReply Read(const Call& call) const;
    HttpReply Upgrade(const Call& call) const;

    const Store& store_;
    const Settlements& settlements_;
    const SeasonalEvent& event_;
};

}  // namespace server
