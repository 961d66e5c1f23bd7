#pragma once
// Records of the fixtures that review tours read from the resources; the fixture maker writes them from the local
// server's own replies.

#include "base/Json.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Sentinel.h"

namespace review {

// The guild tour's fixture: the guild's advancement and the player's sentinels, as the server answers them.
struct GuildReviewFixture155 {
    protocol::GuildAdvancementReply guild;
    protocol::SentinelReply sentinels;
    JSON_FIELDS(guild, sentinels);
};

// Resource names of the fixtures.
inline constexpr const char* kShopFixture = "Shop016Review";
inline constexpr const char* kPricingFixture = "ShopPricing0224";
inline constexpr const char* kGuildFixture = "Guild0155Review";

}  // namespace review
