// The review fixtures baked beside the game hold what the tours photograph: a store review keeper's inventory,
// research and airship routes; the store's priced offers; and a guild with four huts of troops, some injured.

#include "base/Json.h"
#include "engine/core/Resources.h"
#include "protocol/Commerce.h"
#include "review/ReviewFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A fixture that was not baked in throws with its name, so a test never goes on to parse an empty
// text.
template <class R>
R Fixture(const char* name) {
    const auto text = engine::Resources::Text(name);
    if (!text) throw std::runtime_error(std::string("missing fixture ") + name);
    return base::FromJson<R>(*text);
}

// A stack whose count is 0 is not held, so an item that is merely listed does not pass.
bool Holds(const protocol::CommerceReply& reply, const std::string& item) {
    return std::any_of(reply.inventory.begin(), reply.inventory.end(),
                       [&](const auto& stack) { return stack.item == item && stack.count > 0; });
}

TEST(ReviewFixtures, TheStoreKeeperHoldsPacksSpeedupsAndARunningResearch) {
    const auto reply = Fixture<protocol::CommerceReply>(review::kShopFixture);
    EXPECT_TRUE(reply.ok);
    EXPECT_FALSE(reply.adminTest);
    for (const char* item : {"resource_1_1000", "building_5", "resource_6_1", "shield_8h"}) EXPECT_TRUE(Holds(reply, item)) << item;
    // Both parts are optional and are dereferenced below, so the test stops here if either is
    // absent.
    ASSERT_TRUE(reply.research && reply.airship);
    for (const char* category : {"Development", "Creatures", "Squads", "World"})
        EXPECT_TRUE(std::any_of(reply.research->nodes.begin(), reply.research->nodes.end(),
                                [&](const auto& node) { return node.category == category; }))
            << category;
    const auto jobs = reply.research->RunningJobs();
    // This has to be an assertion, since the next lines read jobs[0] and an empty list would have
    // no such element.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].node, "materials");
    // The finish is compared with the reply's own time, not with the machine's clock, so the baked
    // fixture does not go stale as days pass.
    EXPECT_GT(jobs[0].finish, reply.now) << "the tour photographs materials while it is researched";
    EXPECT_FALSE(reply.airship->routes.empty());
}

TEST(ReviewFixtures, ThePricingStoreHasAPricedOfferOnEveryPhotographedTab) {
    const auto reply = Fixture<protocol::CommerceReply>(review::kPricingFixture);
    // One product with a price above zero is enough for a tab; free products on the same tab
    // neither help nor hurt.
    for (const char* tab : {"Daily", "Passes", "Explorer", "Handbook", "Supplies", "Moon Stones", "Speed-ups"})
        EXPECT_TRUE(std::any_of(reply.products.begin(), reply.products.end(),
                                [&](const auto& p) { return p.category == tab && p.priceCents > 0; }))
            << tab;
}

TEST(ReviewFixtures, TheGuildHasResearchAShopAChestAndFourHutsWithInjuredTroops) {
    const auto fixture = Fixture<review::GuildReviewFixture155>(review::kGuildFixture);
    EXPECT_TRUE(fixture.guild.joined && fixture.guild.leader);
    EXPECT_FALSE(fixture.guild.technologies.empty());
    EXPECT_FALSE(fixture.guild.shop.empty());
    EXPECT_GT(fixture.guild.chestTarget, 0);
    EXPECT_GT(fixture.guild.trainingTokens, 0);
    // The huts may be absent, so they are checked before being dereferenced for their count and
    // for the loop.
    ASSERT_TRUE(fixture.sentinels.huts);
    ASSERT_EQ(fixture.sentinels.huts->size(), 4u);
    int injured = 0;
    for (const auto& hut : *fixture.sentinels.huts) {
        EXPECT_TRUE(hut.placed) << hut.id;
        EXPECT_EQ(hut.level, 10) << hut.id;
        // The three troop numbers must agree within each hut: 100 troops with 20 injured and 30
        // deployed leave exactly 50 available.
        EXPECT_EQ(hut.available, hut.total - hut.injured - hut.deployed) << hut.id;
        injured += hut.injured;
    }
    EXPECT_GT(injured, 0);
    // The total kept beside the huts must match the sum taken from them; the line before rules out
    // an agreement at zero.
    EXPECT_EQ(fixture.sentinels.injured, injured);
    EXPECT_GT(fixture.sentinels.hospitalLevel, 0);
}

}  // namespace
