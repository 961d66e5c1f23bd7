#pragma once
// Commerce records: the store (products, item catalogue, inventory, passes, spending milestones, timers that
// speed-ups shorten), research, airship voyages and VIP; the one action body and its stored receipt. Research
// bonuses are the rules engine's own record (`core::ResearchBonuses`).

#include "base/Json.h"
#include "core/ArenaReply.h"
#include "core/ServerGrants.h"
#include "protocol/Tallory.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// A count of one item. Product and airship contents name the item by `id`, inventory stacks by `item`, VIP daily
// gifts by `item` when present, else by `id`.
struct ShopStack {
    std::string id;
    std::string item;
    int count = 0;
    JSON_FIELDS(id, item, count);
    bool operator==(const ShopStack&) const = default;

    const std::string& ItemId() const { return item.empty() ? id : item; }
};

struct ShopProduct {
    std::string id;
    std::string name;
    std::string category;  // the store tab
    std::string period;
    std::string slotKind;  // "builders", "researchers" or "teams" for a slot product
    std::string currency;
    std::string billingPeriod;
    int buildSpeedPercent = 0;
    int priceCents = 0;
    int moon = 0;
    int limit = 0;
    int days = 0;  // below 1: a one-off bundle
    int dailyMoon = 0;
    int slot = 0;
    int firstBonus = 0;
    int remaining = 0;
    bool subscription = false;
    bool first = false;
    bool lifetime = false;
    std::vector<ShopStack> items;
    std::vector<ShopStack> dailyItems;
    JSON_FIELDS(id, name, category, period, slotKind, currency, billingPeriod, buildSpeedPercent, priceCents, moon,
                limit, days, dailyMoon, slot, firstBonus, remaining, subscription, first, lifetime, items, dailyItems);
    bool operator==(const ShopProduct&) const = default;
};

// One item of the catalogue; `resource` -1 grants none, `moonCost` 0 leaves the price to the Night Market.
struct ShopItem {
    std::string id;
    std::string name;
    std::string category;  // "items", "resources" or "speedups"
    std::string timer;     // the job kind a speed-up shortens, or "shield"
    int seconds = 0;
    int resource = 0;
    int amount = 0;
    int moonCost = 0;
    JSON_FIELDS(id, name, category, timer, seconds, resource, amount, moonCost);
    bool operator==(const ShopItem&) const = default;
};

struct ShopPass {
    std::string product;
    double expires = 0;
    int day = 0;  // from 1
    bool claimable = false;
    bool test = false;
    bool subscription = false;
    bool lifetime = false;
    std::vector<int> claimedDays;
    JSON_FIELDS(product, expires, day, claimable, test, subscription, lifetime, claimedDays);
    bool operator==(const ShopPass&) const = default;
};

// One of today's spending milestones; claimable when not claimed and `progress` reaches `step`.
struct ShopMilestone {
    int step = 0;
    int progress = 0;
    int count = 0;
    std::string item;
    bool claimed = false;
    JSON_FIELDS(step, progress, count, item, claimed);
    bool operator==(const ShopMilestone&) const = default;
};

// A running job that speed-ups can shorten; `id` is sent back as the action's `target`.
struct ShopTimer {
    std::string kind;
    std::string id;
    int building = 0;
    int level = 0;
    int moon = 0;
    double finish = 0;
    JSON_FIELDS(kind, id, building, level, moon, finish);
    bool operator==(const ShopTimer&) const = default;
};

struct ResearchNode {
    std::string id;
    std::string category;  // "Development", "Creatures", "Squads" or "World"
    std::string name;
    std::string effect;
    std::string requires_;  // node that must be researched first
    int perLevel = 0;
    int maximum = 0;
    int level = 0;
    int seconds = 0;
    int requiredLevel = 0;
    std::vector<int> cost;  // crowns, timber, stone, food
    bool available = false;
    JSON_FIELDS(id, category, name, effect, requires_, perLevel, maximum, level, seconds, requiredLevel, cost,
                available);
    bool operator==(const ResearchNode&) const = default;
};

// A running research job; an empty `node` means no job.
struct ResearchJob {
    int id = 0;
    int target = 0;
    std::string node;
    double finish = 0;
    JSON_FIELDS(id, target, node, finish);
    bool operator==(const ResearchJob&) const = default;
};

// Research state. Older replies carry the single `job`; newer ones every job in `jobs`.
struct ResearchReply {
    bool ok = false;
    int laboratory = 0;
    int researchers = 1;
    double now = 0;
    std::vector<ResearchNode> nodes;
    core::ResearchBonuses bonuses;
    std::optional<ResearchJob> job;
    std::optional<std::vector<ResearchJob>> jobs;
    JSON_FIELDS(ok, laboratory, researchers, now, nodes, bonuses, job, jobs);
    bool operator==(const ResearchReply&) const = default;

    // `jobs` when carried, else the single `job`, else none.
    std::vector<ResearchJob> RunningJobs() const {
        if (jobs) return *jobs;
        if (job) return {*job};
        return {};
    }
};

// An airship route by tier; the same record describes what a voyage brings back.
struct AirshipRoute {
    int tier = 0;
    int manor = 0;
    int seconds = 0;
    int moon = 0;
    std::string rarity;
    std::string name;
    bool available = false;
    std::vector<int> cost;       // by wallet index
    std::vector<int> resources;  // by wallet index
    std::vector<ShopStack> items;
    JSON_FIELDS(tier, manor, seconds, moon, rarity, name, available, cost, resources, items);
    bool operator==(const AirshipRoute&) const = default;
};

// A voyage exists only when `id` is above 0.
struct AirshipVoyage {
    int id = 0;
    int tier = 0;
    int slot = 0;
    std::vector<core::ArenaCreature> team;
    double finish = 0;
    bool ready = false;
    AirshipRoute rewards;
    JSON_FIELDS(id, tier, slot, team, finish, ready, rewards);
    bool operator==(const AirshipVoyage&) const = default;
};

// Airship state. Older replies carry the single `voyage`; an absent `slots` leaves the sailing lodges to the page.
struct AirshipReply {
    std::vector<AirshipRoute> routes;
    std::optional<AirshipVoyage> voyage;
    std::optional<std::vector<AirshipVoyage>> voyages;
    std::optional<std::vector<int>> slots;
    int completed = 0;
    JSON_FIELDS(routes, voyage, voyages, slots, completed);
    bool operator==(const AirshipReply&) const = default;

    // `voyages` when carried, else the single `voyage`; only voyages with an id above 0 exist.
    std::vector<AirshipVoyage> Voyages() const {
        std::vector<AirshipVoyage> all = voyages ? *voyages : std::vector<AirshipVoyage>{};
        if (!voyages && voyage) all.push_back(*voyage);
        std::erase_if(all, [](const AirshipVoyage& v) { return v.id <= 0; });
        return all;
    }
};

// VIP benefits in percent.
struct VipBenefits018 {
    int production = 0;
    int buildTime = 0;
    int researchTime = 0;
    int trainingTime = 0;
    int health = 0;
    int attack = 0;
    JSON_FIELDS(production, buildTime, researchTime, trainingTime, health, attack);
    bool operator==(const VipBenefits018&) const = default;
};

struct VipTier018 {
    int level = 0;
    int points = 0;  // total points needed
    VipBenefits018 benefits;
    std::vector<ShopStack> daily;
    JSON_FIELDS(level, points, benefits, daily);
    bool operator==(const VipTier018&) const = default;
};

struct VipState018 {
    int level = 0;
    int points = 0;
    int maximum = 0;
    int nextPoints = 0;
    double reset = 0;
    bool claimed = false;
    std::vector<VipTier018> tiers;
    JSON_FIELDS(level, points, maximum, nextPoints, reset, claimed, tiers);
    bool operator==(const VipState018&) const = default;
};

// The reply of GET "/commerce" and of every action; an action's reply also carries the settlement it changed under
// "tallory", which the settlement sync adopts.
struct CommerceReply {
    int dailyBundlePriceCents = 0;
    std::string priceCurrency;
    int secondsPerMoon = 0;
    std::optional<VipState018> vip;
    bool ok = false;
    bool paidEnabled = false;
    bool adminTest = false;
    std::string error;
    int moon = 0;
    int builders = 0;
    int teams = 0;
    int researchers = 1;
    double now = 0;
    std::vector<ShopProduct> products;
    std::vector<ShopItem> items;
    std::vector<ShopStack> inventory;
    std::vector<ShopPass> passes;
    std::vector<ShopMilestone> milestones;
    std::vector<ShopTimer> timers;
    std::optional<ResearchReply> research;
    std::optional<AirshipReply> airship;
    std::optional<TalloryState020> tallory;
    JSON_FIELDS(dailyBundlePriceCents, priceCurrency, secondsPerMoon, vip, ok, paidEnabled, adminTest, error, moon,
                builders, teams, researchers, now, products, items, inventory, passes, milestones, timers, research,
                airship, tallory);
    bool operator==(const CommerceReply&) const = default;
};

// The body of every commerce action; an action fills only what it needs.
struct CommerceAction {
    std::string nonce;
    std::string product;
    std::string item;
    std::string target;  // timer id
    std::string kind;    // timer kind
    std::string node;
    int count = 1;
    int quote = 0;  // the Moon Stone price shown
    int tier = 0;
    int slot = 0;
    int voyage = 0;
    JSON_FIELDS(nonce, product, item, target, kind, node, count, quote, tier, slot, voyage);
    bool operator==(const CommerceAction&) const = default;
};

// The stored receipt: "/commerce/" and the action kind, with the body exactly as first sent.
struct CommercePending {
    std::string path;
    CommerceAction data;
    JSON_FIELDS(path, data);
    bool operator==(const CommercePending&) const = default;
};

}  // namespace protocol
