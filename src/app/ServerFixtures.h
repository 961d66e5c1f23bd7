#pragma once
// The store and guild replies that review tours put into the clients, each what the local server answers for an
// account that has played its way to the state a tour photographs.

#include "protocol/Commerce.h"
#include "review/ReviewFixtures.h"

namespace server {
class GameServer;
}

namespace app {

// A keeper with Manor 15 and Observatory 4 who bought the day's offers and market packs and researches materials.
protocol::CommerceReply ShopReviewFixture(server::GameServer& server);
// The store as a new keeper sees it: every offer with its price.
protocol::CommerceReply PricingReviewFixture(server::GameServer& server);
// The leader of a guild with research, shop tokens and a chest, and four huts of troops, some of them injured.
review::GuildReviewFixture155 GuildReviewFixture(server::GameServer& server);

}  // namespace app
