#pragma once
// Campaign records: home lands, daily and weekly objectives, campaign rewards, and the one action body.

#include "base/Json.h"
#include "core/GameState.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

// One reward of an objective or a completion chest: a store item when `item` is set, otherwise a resource.
struct ObjectiveGrant {
    int resource = 0;
    int amount = 0;
    std::string item;
    JSON_FIELDS(resource, amount, item);
    bool operator==(const ObjectiveGrant&) const = default;
};

struct ObjectiveProgress {
    int id = 0;
    int progress = 0;
    int target = 0;
    std::string kind;
    bool claimed = false;
    std::vector<ObjectiveGrant> rewards;
    JSON_FIELDS(id, progress, target, kind, claimed, rewards);
    bool operator==(const ObjectiveProgress&) const = default;
};

struct ObjectivePeriod {
    std::string period;  // "daily" or "weekly", sent back unchanged in claims
    double reset = 0;
    bool chestClaimed = false;
    bool chestReady = false;
    std::vector<ObjectiveProgress> quests;
    std::vector<ObjectiveGrant> chestRewards;
    JSON_FIELDS(period, reset, chestClaimed, chestReady, quests, chestRewards);
    bool operator==(const ObjectivePeriod&) const = default;
};

// A reward granted through the campaign; ids increase and each is applied once. Negative ids of resource or
// creature mean none.
struct CampaignReward {
    int id = 0;
    int resource = 0;
    int amount = 0;
    int creature = 0;
    int copies = 0;
    JSON_FIELDS(id, resource, amount, creature, copies);
    bool operator==(const CampaignReward&) const = default;
};

struct CampaignReply {
    bool ok = false;
    std::string error;
    double now = 0;
    std::vector<core::ElementLand> lands;
    std::vector<int> landCost;  // crowns, timber, stone, food
    std::optional<ObjectivePeriod> daily;
    std::optional<ObjectivePeriod> weekly;
    std::vector<CampaignReward> rewards;
    JSON_FIELDS(ok, error, now, lands, landCost, daily, weekly, rewards);
    bool operator==(const CampaignReply&) const = default;
};

// The body of every campaign POST, all six keys always; `quest` 5 is the period's completion chest.
struct CampaignAction {
    std::string period;
    std::string nonce;
    int quest = 0;
    int element = 0;
    int through = 0;
    std::vector<core::ObjectiveEvent> events;
    JSON_FIELDS(period, nonce, quest, element, through, events);
    bool operator==(const CampaignAction&) const = default;
};

}  // namespace protocol
