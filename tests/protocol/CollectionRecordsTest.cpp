/*
 * Exercises the pact, seasonal event and climb records by parsing literal server replies, checking
 * the members that matter, then writing the record and reading it back. Replies are mostly written
 * in the server style, which leaves absent members out, while actions are written in the default
 * style and compared as whole strings. Together these pin key names, key order, defaults and the
 * difference between a missing part and a present one.
 */
#include "protocol/Climb.h"
#include "protocol/Pact.h"
#include "protocol/SeasonalEvent.h"

#include <gtest/gtest.h>

namespace {

// Under Omit an absent optional writes no key at all, so reading the text again leaves it absent
// and the record compares equal.
constexpr base::JsonStyle kServer{.absent = base::JsonAbsent::Omit};

TEST(CollectionRecords, PactReplyTellsARefreshFromAnAction) {
    const auto refresh = base::FromJson<protocol::PactReply>(
        R"({"ok":true,"weights":[7000,2400,500,100],"shards":[{"creature":12,"amount":8}],)"
        R"("receipts":[{"id":4,"cost":10,"kind":"summon","result":[3,3,9]}]})");
    // Whether action has a value is what separates the two replies: a refresh carries weights,
    // shards and receipts but no action.
    EXPECT_FALSE(refresh.action);
    EXPECT_EQ(refresh.receipts.at(0).result, (std::vector<int>{3, 3, 9}));
    EXPECT_EQ(base::ToJson(refresh, kServer).find("\"action\""), std::string::npos);
    EXPECT_EQ(base::FromJson<protocol::PactReply>(base::ToJson(refresh, kServer)), refresh);

    const auto action = base::FromJson<protocol::PactReply>(R"({"ok":true,"action":{"id":5}})");
    ASSERT_TRUE(action.action);
    EXPECT_EQ(action.action->id, 5);

    EXPECT_EQ(base::ToJson(protocol::PactAction{.nonce = "ab", .path = "/pacts/summon", .count = 10}),
              R"({"nonce":"ab","path":"/pacts/summon","count":10,"creature":-1,"revision":0,"through":0})");
    // The -1 default holds for reading as well as for building, so a path alone does not turn into
    // creature 0.
    EXPECT_EQ(base::FromJson<protocol::PactAction>(R"({"path":"/pacts/summon"})").creature, -1);
}

TEST(CollectionRecords, EventReceiptsUseTheServersSnakeCaseKey) {
    const auto reply = base::FromJson<protocol::CreatureEventReply019>(
        R"({"ok":true,"active":true,"now":1761800000,"ends":1762000000,"prices":[99,199,299,399,499],)"
        R"("receipts":[{"id":2,"resource_cost":20000,"charms":10,"slot":"health"}],)"
        R"("tasks":[{"id":1,"target":5,"title":"Win 5 raids","group":"Realm","page":"Frontier","kind":4}]})");
    // The member is spelled as the key is, underscore included; a camel case spelling on either
    // side would leave the cost at its default.
    EXPECT_EQ(reply.receipts.at(0).resource_cost, 20000);
    EXPECT_EQ(reply.tasks.at(0).kind, 4);
    EXPECT_FALSE(reply.owned);
    const auto text = base::ToJson(reply);
    EXPECT_NE(text.find(R"("resource_cost":20000)"), std::string::npos);
    EXPECT_EQ(base::FromJson<protocol::CreatureEventReply019>(text), reply);

    // The numbers given here are distinct from the defaults, while nonce, revision and through are
    // left alone to show that untouched members are written too.
    EXPECT_EQ(base::ToJson(protocol::CreatureEventAction019{.path = "/mastery/upgrade", .slot = "defense",
                                                            .creature = 7, .level = 3, .task = 7}),
              R"({"path":"/mastery/upgrade","nonce":"","slot":"defense","creature":7,"level":3,"task":7,)"
              R"("revision":0,"through":0})");
}

TEST(CollectionRecords, ClimbStateKeepsAnAbsentAutoClimbAbsent) {
    const auto reply = base::FromJson<protocol::ClimbReply018>(
        R"({"ok":true,"cleared":14,"offset":25,"total":40,"milestones":[{"stage":26,"player":3,"name":"Ash",)"
        R"("reward":{"moon":"50","resources":"20000"}}],"rankings":[{"player":3,"cleared":60,"rank":1,"name":"Ash"}]})");
    EXPECT_FALSE(reply.autoBattle);
    // Reward amounts travel as strings, so a missing one reads as an empty string and not as zero.
    EXPECT_EQ(reply.milestones.at(0).reward.moon, "50");
    EXPECT_EQ(reply.milestones.at(0).reward.training5, "");
    EXPECT_EQ(base::ToJson(reply, kServer).find("autoBattle"), std::string::npos);
    EXPECT_EQ(base::FromJson<protocol::ClimbReply018>(base::ToJson(reply, kServer)), reply);

    const auto running = base::FromJson<protocol::ClimbReply018>(
        R"({"autoBattle":{"active":1,"last_stage":15,"last_win":1,"next_at":1767000060.5}})");
    // A single key is enough for a valid reply; the rest of the record falls back to its defaults.
    ASSERT_TRUE(running.autoBattle);
    EXPECT_EQ(running.autoBattle->last_stage, 15);
    // The half second is exactly representable in a double, so plain equality works and a member
    // rounded to whole seconds would fail.
    EXPECT_EQ(running.autoBattle->next_at, 1767000060.5);

    EXPECT_EQ(base::ToJson(protocol::ClimbAction018{.stage = 30}), R"({"nonce":"","stage":30,"team":[]})");
    EXPECT_EQ(base::ToJson(protocol::AutoClimbStop020{.nonce = "cd"}), R"({"nonce":"cd"})");
}

}  // namespace
