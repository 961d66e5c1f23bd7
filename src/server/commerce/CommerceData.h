#pragma once
// The commerce catalogue (products, items, milestones, research tree, airship routes, VIP tiers), read once from the
// built-in resource "Commerce", and the per-account commerce record that the server keeps beside the settlement.
// Moon Stones are the settlement wallet's Moon Stone slot, so the two can never disagree.

#include "base/Json.h"
#include "protocol/Commerce.h"

#include <map>
#include <string>
#include <vector>

namespace server::commerce {

struct MilestoneDef {
    int step = 0;
    int count = 0;
    std::string item;
    JSON_FIELDS(step, count, item);
};

struct Catalogue {
    int secondsPerMoon = 120;
    int dailyBundlePriceCents = 0;
    std::vector<protocol::ShopItem> items;
    std::vector<protocol::ShopProduct> products;
    std::vector<MilestoneDef> milestones;
    // Each node's `cost` and `seconds` are those of its first level; `level` and `available` are unused.
    std::vector<protocol::ResearchNode> research;
    std::vector<protocol::AirshipRoute> routes;
    std::vector<protocol::VipTier018> vip;  // levels 0 to the top, ascending
    JSON_FIELDS(secondsPerMoon, dailyBundlePriceCents, items, products, milestones, research, routes, vip);

    // The built-in catalogue, checked once; throws std::runtime_error when it is unsound.
    static const Catalogue& Get();

    const protocol::ShopItem* Item(const std::string& id) const;
    const protocol::ShopProduct* Product(const std::string& id) const;
    const protocol::ResearchNode* Node(const std::string& id) const;
    const protocol::AirshipRoute* Route(int tier) const;
    int TopVipLevel() const { return vip.empty() ? 0 : vip.back().level; }
};

// A pass the player owns; its day 1 begins at `started`.
struct OwnedPass {
    std::string product;
    double started = 0;
    double expires = 0;
    std::vector<int> claimedDays;
    JSON_FIELDS(product, started, expires, claimedDays);
};

// How often a product was taken, in all and within its current reset period (a day or a week).
struct Purchases {
    std::string product;
    int total = 0;
    int period = -1;
    int inPeriod = 0;
    JSON_FIELDS(product, total, period, inPeriod);
};

struct ResearchRun {
    int id = 0;
    std::string node;
    double finish = 0;
    JSON_FIELDS(id, node, finish);
};

struct Voyage {
    int id = 0;
    int tier = 0;
    int slot = 0;
    double finish = 0;
    std::vector<core::ArenaCreature> team;
    JSON_FIELDS(id, tier, slot, finish, team);
};

struct Record {
    int builders = 2;
    int teams = 3;
    int researchers = 1;
    std::map<std::string, int> inventory;
    std::vector<OwnedPass> passes;
    std::vector<Purchases> purchases;
    int offerDay = -1;  // the UTC day that `offersToday` and `milestonesClaimed` count
    int offersToday = 0;
    std::vector<int> milestonesClaimed;
    std::map<std::string, int> research;  // node id -> level reached
    std::vector<ResearchRun> jobs;
    int nextJob = 1;
    std::vector<Voyage> voyages;
    int nextVoyage = 1;
    int voyagesCompleted = 0;
    int vipPoints = 0;
    int vipClaimDay = -1;  // the Central Time day of the last daily gift
    double shieldUntil = 0;
    JSON_FIELDS(builders, teams, researchers, inventory, passes, purchases, offerDay, offersToday, milestonesClaimed,
                research, jobs, nextJob, voyages, nextVoyage, voyagesCompleted, vipPoints, vipClaimDay, shieldUntil);
};

}  // namespace server::commerce
