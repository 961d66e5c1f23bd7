/*
 * Checks the sentinel and campaign records, where jobs, huts and quest periods may each be missing
 * from a reply. Parsed replies are written in the server style and read back, so an absent part
 * must remain absent and a present one must keep its values. The order and action records are
 * compared as full text, which fixes their keys and key order.
 */
#include "protocol/Campaign.h"
#include "protocol/Sentinel.h"

#include <gtest/gtest.h>

namespace {

constexpr base::JsonStyle kServer{.absent = base::JsonAbsent::Omit};

TEST(SentinelRecords, ReplyKeepsMissingJobsAndHutsAbsent) {
    // The unknown surprise key at the end is ignored, so a reply with extra keys can still be
    // read.
    const auto reply = base::FromJson<protocol::SentinelReply>(
        R"({"ok":true,"now":1767000000.5,"injured":3,"huts":[{"placed":true,"level":4,"cost":[10,0,0,5,0,0],)"
        R"("training":{"quantity":2,"finish":1767000100}},{"placed":false}],"surprise":{"x":1}})");
    // Huts is an optional list, hence the assert before the size check and the dereferences that
    // follow.
    ASSERT_TRUE(reply.huts);
    ASSERT_EQ(reply.huts->size(), 2u);
    ASSERT_TRUE((*reply.huts)[0].training);
    EXPECT_EQ((*reply.huts)[0].training->finish, 1767000100.0);
    // Training is optional per hut: the first hut has a job and the second has none, and neither
    // sets the training member of the reply itself.
    EXPECT_FALSE((*reply.huts)[1].training);
    EXPECT_FALSE(reply.healing);
    EXPECT_FALSE(reply.training);
    EXPECT_EQ(reply.now, 1767000000.5);

    // A refused reply has no huts key and leaves the list absent, whereas the empty list on the
    // next line counts as present.
    EXPECT_FALSE(base::FromJson<protocol::SentinelReply>(R"({"ok":false,"error":"No"})").huts);
    EXPECT_TRUE(base::FromJson<protocol::SentinelReply>(R"({"huts":[]})").huts->empty());

    const auto served = base::ToJson(reply, kServer);
    EXPECT_EQ(served.find("\"healing\""), std::string::npos) << served;
    EXPECT_EQ(base::FromJson<protocol::SentinelReply>(served), reply);
}

TEST(SentinelRecords, OrderIsItsOwnJournalEntry) {
    const protocol::SentinelOrder order{.quantity = 5, .hut = 2, .nonce = "0123456789abcdef0123456789abcdef",
                                        .path = "/sentinels/train"};
    const auto text = base::ToJson(order);
    // The path is stored inside the order, so this text alone holds what is needed to rebuild the
    // same order.
    EXPECT_EQ(text, R"({"quantity":5,"hut":2,"nonce":"0123456789abcdef0123456789abcdef",)"
                    R"("path":"/sentinels/train","item":""})");
    EXPECT_EQ(base::FromJson<protocol::SentinelOrder>(text), order);
}

TEST(CampaignRecords, ActionWritesAllSixKeysAndReplyReusesTheStateRecords) {
    // Element is not set and still appears as 0, and the unset events appear as an empty list.
    EXPECT_EQ(base::ToJson(protocol::CampaignAction{.period = "daily", .quest = 5, .through = 12}),
              R"({"period":"daily","nonce":"","quest":5,"element":0,"through":12,"events":[]})");

    const auto reply = base::FromJson<protocol::CampaignReply>(
        R"({"ok":true,"lands":[{"element":2,"started":100,"finish":200}],"landCost":[1,2,3,4],)"
        R"("daily":{"period":"daily","quests":[{"id":1,"progress":3,"target":5,"rewards":[{"item":"gem_pack","amount":1}]}]},)"
        R"("rewards":[{"id":7,"resource":-1,"creature":12,"copies":2}]})");
    ASSERT_EQ(reply.lands.size(), 1u);
    // The lands use a core record directly, so the whole value can be compared at once instead of
    // member by member.
    EXPECT_EQ(reply.lands[0], (core::ElementLand{.element = 2, .started = 100, .finish = 200}));
    ASSERT_TRUE(reply.daily);
    // Daily and weekly are independent: receiving one does not create the other.
    EXPECT_FALSE(reply.weekly);
    EXPECT_EQ(reply.daily->quests.at(0).rewards.at(0).item, "gem_pack");
    // The reward names a creature and copies, and its resource of -1 must be kept as a negative
    // number.
    EXPECT_EQ(reply.rewards.at(0).resource, -1);
    EXPECT_EQ(base::FromJson<protocol::CampaignReply>(base::ToJson(reply, kServer)), reply);
    EXPECT_EQ(base::ToJson(reply, kServer).find("weekly"), std::string::npos);
}

}  // namespace
