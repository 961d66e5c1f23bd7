#pragma once
// Guild advancement records: the guild's research lines and shop, the shared gift chest, and the one order body
// that is also the order's stored form.

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// One research line; fully researched when `level` equals `cap`. Bonuses are percent.
struct GuildTechnology {
    std::string id;
    std::string name;
    std::string description;
    int level = 0;
    int cap = 0;
    int xp = 0;
    int needed = 0;
    int current = 0;
    int next = 0;
    JSON_FIELDS(id, name, description, level, cap, xp, needed, current, next);
    bool operator==(const GuildTechnology&) const = default;
};

// One shop item, priced in guild credits; `resource` -1 for anything but a resource pack.
struct GuildShopItem {
    std::string id;
    std::string name;
    int price = 0;
    int remaining = 0;
    int limit = 0;
    int manor = 0;
    int resource = 0;
    int amount = 0;
    bool unlocked = false;
    JSON_FIELDS(id, name, price, remaining, limit, manor, resource, amount, unlocked);
    bool operator==(const GuildShopItem&) const = default;
};

struct GuildAdvancementReply {
    bool ok = false;
    bool joined = false;
    bool leader = false;
    std::string error;
    std::string selected;  // the priority technology; "" when none
    std::vector<GuildTechnology> technologies;
    std::vector<GuildShopItem> shop;
    int donationsRemaining = 0;
    int credits = 0;
    int chestPoints = 0;
    int chestOpened = 0;
    int chestTarget = 0;
    int trainingTokens = 0;
    int healingTokens = 0;
    std::int64_t power = 0;
    double reset = 0;
    JSON_FIELDS(ok, joined, leader, error, selected, technologies, shop, donationsRemaining, credits, chestPoints,
                chestOpened, chestTarget, trainingTokens, healingTokens, power, reset);
    bool operator==(const GuildAdvancementReply&) const = default;
};

// A research choice or donation, or a shop purchase; a re-sent order keeps its nonce.
struct GuildAdvancementOrder {
    std::string path;  // "/guild/research/select", "/guild/research/donate" or "/guild/shop/buy"
    std::string item;
    std::string nonce;
    JSON_FIELDS(path, item, nonce);
    bool operator==(const GuildAdvancementOrder&) const = default;
};

}  // namespace protocol
