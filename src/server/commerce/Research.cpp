// Research on the server: node levels and running jobs, their prices and durations, and the bonuses that research,
// VIP tiers and store passes give the rules engine.

#include "core/GameService.h"
#include "server/commerce/Commerce.h"

#include <algorithm>
#include <cmath>

namespace server::commerce {
namespace {

using protocol::ResearchNode;

// The pointer leads into b, so it must not outlive b. A key that matches none of these gives null,
// and Bonuses then passes over the node's effect.
float* Effect(core::ResearchBonuses& b, std::string_view key) {
    if (key == "buildTime") return &b.buildTime;
    if (key == "buildCost") return &b.buildCost;
    if (key == "production") return &b.production;
    if (key == "health") return &b.health;
    if (key == "attack") return &b.attack;
    if (key == "creatureCost") return &b.creatureCost;
    if (key == "trainingTime") return &b.trainingTime;
    if (key == "healingTime") return &b.healingTime;
    if (key == "housing") return &b.housing;
    if (key == "harvest") return &b.harvest;
    if (key == "worldAttack") return &b.worldAttack;
    if (key == "voyageRewards") return &b.voyageRewards;
    return nullptr;
}

int LevelOf(const Record& r, const std::string& node) {
    const auto found = r.research.find(node);
    return found == r.research.end() ? 0 : found->second;
}

// A level's price and time grow with the square of the level it reaches.
long long Growth(int level) { return static_cast<long long>(level + 1) * (level + 1); }

// The price of going from the given level to the next. The product is 64-bit and capped at
// 2,000,000,000 before it is narrowed to int: a part of 100 at level 2 costs 100 * 9 = 900.
std::vector<int> LevelCost(const ResearchNode& node, int level) {
    std::vector<int> cost;
    cost.reserve(node.cost.size());
    for (const int part : node.cost) cost.push_back(static_cast<int>(std::min<long long>(part * Growth(level), 2000000000)));
    return cost;
}

// The speed is a percentage that divides the time, so a large one shortens it without bringing it
// to zero. With 600 base seconds, level 1 and speed 25 the result is 600 * 4 / 1.25 = 1920;
// fractions round up.
int LevelSeconds(const ResearchNode& node, int level, int researchSpeed) {
    const double base = static_cast<double>(node.seconds) * static_cast<double>(Growth(level));
    return static_cast<int>(std::ceil(base / (1 + researchSpeed / 100.0)));
}

int ResearchSpeed(const Catalogue& c, const Record& r) {
    const auto* tier = VipTier(c, VipLevel(c, r.vipPoints));
    return tier ? tier->benefits.researchTime : 0;
}

// A job counts as long as it is in the list, even past its finish time, until FinishResearch takes
// it out.
bool Running(const Record& r, const std::string& node) {
    return std::any_of(r.jobs.begin(), r.jobs.end(), [&](const auto& j) { return j.node == node; });
}

// Why the node cannot start, in the order the players see the checks; empty when it can.
std::string Block(const Session& s, const ResearchNode& node) {
    const int level = LevelOf(s.record, node.id);
    if (level >= node.maximum) return "Maximum level reached";
    if (Running(s.record, node.id)) return "This research is in progress";
    if (static_cast<int>(s.record.jobs.size()) >= std::max(1, s.record.researchers)) return "All researchers are busy";
    // The Observatory must already have the level that the node would reach: going from 2 to 3
    // needs level 3.
    if (s.ObservatoryLevel() < level + 1) return "Requires Observatory level " + std::to_string(level + 1);
    if (!node.requires_.empty() && LevelOf(s.record, node.requires_) < node.requiredLevel) {
        const auto* before = s.catalogue.Node(node.requires_);
        return "Requires " + (before ? before->name : node.requires_) + " level " + std::to_string(node.requiredLevel);
    }
    return {};
}

}  // namespace

// The tiers may stand in any order, as the highest level reached wins. The result is 0 when the
// points reach none.
int VipLevel(const Catalogue& c, int points) {
    int level = 0;
    for (const auto& tier : c.vip)
        if (points >= tier.points) level = std::max(level, tier.level);
    return level;
}

const protocol::VipTier018* VipTier(const Catalogue& c, int level) {
    const auto found = std::find_if(c.vip.begin(), c.vip.end(), [&](const auto& t) { return t.level == level; });
    return found == c.vip.end() ? nullptr : &*found;
}

core::ResearchBonuses Bonuses(const Catalogue& c, const Record& r, double now) {
    core::ResearchBonuses b;
    for (const auto& node : c.research) {
        int level = LevelOf(r, node.id);
        // A job past its finish time counts as a gained level although it is still in the list, so
        // the bonuses do not wait for FinishResearch. Once that call has moved the level into the
        // research map, the sum stays the same.
        for (const auto& job : r.jobs) level += job.node == node.id && job.finish <= now;
        if (auto* field = Effect(b, node.effect)) *field += static_cast<float>(std::min(level, node.maximum) * node.perLevel);
    }
    if (const auto* tier = VipTier(c, VipLevel(c, r.vipPoints))) {
        const auto& v = tier->benefits;
        b.production += static_cast<float>(v.production);
        b.buildTime += static_cast<float>(v.buildTime);
        b.trainingTime += static_cast<float>(v.trainingTime);
        b.health += static_cast<float>(v.health);
        b.attack += static_cast<float>(v.attack);
    }
    // Passes add up. One that has expired, or whose product is not in the catalogue, gives
    // nothing.
    for (const auto& pass : r.passes)
        if (const auto* p = c.Product(pass.product); p && pass.expires > now)
            b.buildTime += static_cast<float>(p->buildSpeedPercent);
    return b;
}

bool FinishResearch(Record& r, double now) {
    // Running jobs move to the front in their old order and due ones to the tail, where each adds
    // one level before the tail is erased.
    const auto due = std::stable_partition(r.jobs.begin(), r.jobs.end(), [&](const auto& j) { return j.finish > now; });
    if (due == r.jobs.end()) return false;
    for (auto job = due; job != r.jobs.end(); ++job) r.research[job->node] += 1;
    r.jobs.erase(due, r.jobs.end());
    return true;
}

protocol::ResearchReply ResearchPart(const Session& s) {
    protocol::ResearchReply reply;
    reply.ok = true;
    reply.laboratory = s.ObservatoryLevel();
    reply.researchers = s.record.researchers;
    reply.now = s.now;
    const int speed = ResearchSpeed(s.catalogue, s.record);
    // Taken by value, since the loop overwrites the base seconds and cost with those of the
    // player's next level.
    for (auto node : s.catalogue.research) {
        const int level = LevelOf(s.record, node.id);
        node.level = level;
        // At the maximum there is no next level, so the last one is shown: a node at 5 of 5 gets
        // the figures for going from 4 to 5.
        node.seconds = LevelSeconds(node, std::min(level, node.maximum - 1), speed);
        node.cost = LevelCost(node, std::min(level, node.maximum - 1));
        // Block refuses a node that is in progress, so the second half lets that case back in.
        node.available = Block(s, node).empty() || (level < node.maximum && Running(s.record, node.id));
        reply.nodes.push_back(std::move(node));
    }
    reply.bonuses = Bonuses(s.catalogue, s.record, s.now);
    std::vector<protocol::ResearchJob> jobs;
    jobs.reserve(s.record.jobs.size());
    // Block allows one job per node, so the target is the stored level plus one.
    for (const auto& job : s.record.jobs) jobs.push_back({.id = job.id, .target = LevelOf(s.record, job.node) + 1, .node = job.node, .finish = job.finish});
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.finish < b.finish; });
    if (!jobs.empty()) reply.job = jobs.front();
    reply.jobs = std::move(jobs);
    return reply;
}

void StartResearch(Session& s, const protocol::CommerceAction& a) {
    const auto* node = s.catalogue.Node(a.node);
    if (!node) throw ApiError(404, "There is no such research.");
    if (const auto reason = Block(s, *node); !reason.empty()) throw ApiError(409, reason + ".");
    const int level = LevelOf(s.record, node->id);
    const auto cost = LevelCost(*node, level);
    // The whole price is checked before anything is taken, so a shortage of the last resource
    // leaves the wallet as it was.
    for (std::size_t i = 0; i < cost.size(); ++i)
        if (s.state.wallet[i] < cost[i]) throw ApiError(409, "Collect more resources to begin.");
    for (std::size_t i = 0; i < cost.size(); ++i) s.state.wallet[i] -= cost[i];
    s.record.jobs.push_back({.id = s.record.nextJob++,
                             .node = node->id,
                             .finish = s.now + LevelSeconds(*node, level, ResearchSpeed(s.catalogue, s.record))});
}

}  // namespace server::commerce
