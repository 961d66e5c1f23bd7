/*
 * Covers the shop reply with its optional vip, research and airship parts, and the action sent
 * back to the server. The records accept both an older shape, with one job or voyage, and a newer
 * one with lists; RunningJobs and Voyages hide that difference from callers. The tests feed each
 * shape as literal JSON and check what those methods return.
 */
#include "protocol/Commerce.h"

#include <gtest/gtest.h>

namespace {

constexpr base::JsonStyle kServer{.absent = base::JsonAbsent::Omit};

TEST(CommerceRecords, ReplyKeepsDefaultsAndAbsentParts) {
    const auto reply = base::FromJson<protocol::CommerceReply>(
        R"({"ok":true,"moon":120,"now":1767000000,"products":[{"id":"vip_3","category":"Daily","priceCents":499,)"
        R"("items":[{"id":"speedup_5m","count":3}]}],"inventory":[{"item":"shield_8h","count":1}]})");
    // The default is one researcher, not zero, and it applies here although the reply has no
    // research part.
    EXPECT_EQ(reply.researchers, 1);
    EXPECT_FALSE(reply.vip);
    EXPECT_FALSE(reply.research);
    EXPECT_FALSE(reply.airship);
    EXPECT_EQ(reply.products.at(0).items.at(0).ItemId(), "speedup_5m");
    EXPECT_EQ(reply.inventory.at(0).ItemId(), "shield_8h");

    const auto served = base::ToJson(reply, kServer);
    // The quotes belong to the needle, so a product id such as vip_3 in the same text is not
    // mistaken for the vip key.
    for (const char* key : {"\"vip\"", "\"research\"", "\"airship\""})
        EXPECT_EQ(served.find(key), std::string::npos) << key << " in " << served;
    EXPECT_EQ(base::FromJson<protocol::CommerceReply>(served), reply);
    // Saves and requests write an absent part as its defaults, so a client never meets a missing key.
    EXPECT_NE(base::ToJson(reply).find(R"("research":{"ok":false,"laboratory":0,"researchers":1,)"),
              std::string::npos);
}

TEST(CommerceRecords, ResearchAndAirshipReadOlderAndNewerReplies) {
    const auto older = base::FromJson<protocol::CommerceReply>(
        R"({"research":{"ok":true,"job":{"id":4,"node":"masonry","finish":1767000300},)"
        R"("bonuses":{"buildTime":10,"worldAttack":2.5},"nodes":[{"id":"masonry","requires":"roads","cost":[1,2,3,4]}]},)"
        R"("airship":{"voyage":{"id":2,"tier":1,"team":[{"id":5,"level":9}],"rewards":{"moon":20}}}})");
    ASSERT_TRUE(older.research);
    EXPECT_EQ(older.research->researchers, 1);
    EXPECT_EQ(older.research->bonuses.buildTime, 10.0f);
    EXPECT_EQ(older.research->bonuses.worldAttack, 2.5f);
    // The member ends in an underscore because requires is a C++20 keyword; the JSON key stays
    // without it, as the write check further down confirms.
    EXPECT_EQ(older.research->nodes.at(0).requires_, "roads");
    // The reply has a job but no jobs key, so RunningJobs falls back to the single job and returns
    // a list of one.
    ASSERT_EQ(older.research->RunningJobs().size(), 1u);
    EXPECT_EQ(older.research->RunningJobs()[0].node, "masonry");
    ASSERT_TRUE(older.airship);
    // Missing slots stay absent, which the newer reply below contrasts with a present empty list.
    EXPECT_FALSE(older.airship->slots);
    ASSERT_EQ(older.airship->Voyages().size(), 1u);
    EXPECT_EQ(older.airship->Voyages()[0].rewards.moon, 20);
    EXPECT_NE(base::ToJson(older).find(R"("requires":"roads")"), std::string::npos);

    const auto newer = base::FromJson<protocol::AirshipReply>(
        R"({"voyage":{"id":2},"voyages":[{"id":3},{"id":0}],"slots":[]})");
    // Once voyages is present it replaces the single voyage: id 2 is ignored, id 3 is kept and the
    // entry with id 0 is dropped, leaving one.
    ASSERT_EQ(newer.Voyages().size(), 1u);
    EXPECT_EQ(newer.Voyages()[0].id, 3);
    ASSERT_TRUE(newer.slots);
    EXPECT_TRUE(newer.slots->empty());
    // An empty jobs list still counts as present, so the old job with id 1 is not brought back.
    EXPECT_TRUE(base::FromJson<protocol::ResearchReply>(R"({"job":{"id":1},"jobs":[]})").RunningJobs().empty());
}

TEST(CommerceRecords, ActionWritesEveryKeyWithCountOne) {
    const protocol::CommercePending pending{.path = "/commerce/research", .data = {.nonce = "ab", .node = "masonry"}};
    const auto text = base::ToJson(pending);
    EXPECT_EQ(text, R"({"path":"/commerce/research","data":{"nonce":"ab","product":"","item":"","target":"",)"
                    R"("kind":"","node":"masonry","count":1,"quote":0,"tier":0,"slot":0,"voyage":0}})");
    EXPECT_EQ(base::FromJson<protocol::CommercePending>(text), pending);
    // Count is 1 even when the key is missing, so an action without it still means one item.
    EXPECT_EQ(base::FromJson<protocol::CommerceAction>(R"({"item":"exchange"})").count, 1);

    const auto vip = base::FromJson<protocol::VipState018>(
        R"({"level":2,"tiers":[{"level":3,"points":500,"benefits":{"production":5,"attack":2},"daily":[{"id":"gem"}]}]})");
    EXPECT_EQ(vip.tiers.at(0).benefits.attack, 2);
    EXPECT_EQ(vip.tiers.at(0).daily.at(0).ItemId(), "gem");
}

}  // namespace
