/*
 * Checks the records behind the community feed, chat translation, guild advancement and feedback.
 * The main concern is presence: a delta reply may leave out whole parts, and a reader has to tell
 * a part that was not sent from one that was sent empty. The other tests fix the exact text of
 * post bodies and the defaults and number widths a round trip must keep.
 */
#include "protocol/ChatTranslation.h"
#include "protocol/Community.h"
#include "protocol/Feedback.h"
#include "protocol/GuildAdvancement.h"

#include <gtest/gtest.h>

namespace {

// Leaves absent parts out of the text; the default style would write them with default values and
// lose the distinction tested below.
constexpr base::JsonStyle kServer{.absent = base::JsonAbsent::Omit};

TEST(CommunityRecords, LiveReplyTellsAbsentPartsFromEmptyOnes) {
    const auto reply = base::FromJson<protocol::CommunityReply>(
        R"({"ok":true,"delta":true,"realmRevision":"r7","unread":2,)"
        R"("raids":{"ok":true,"self":9,"marches":[]},"notifications":[]})");
    // The -1 default keeps a count that was not sent distinct from a real count of zero.
    EXPECT_EQ(reply.climbUnclaimed, -1);
    EXPECT_FALSE(reply.worldBoss);
    EXPECT_FALSE(reply.realm);
    ASSERT_TRUE(reply.raids);
    EXPECT_EQ(reply.raids->self, 9);
    EXPECT_FALSE(reply.peer);
    // Notifications has three outcomes: missing, present and empty, or filled. The assert must
    // come first, because the next line dereferences the optional.
    ASSERT_TRUE(reply.notifications);
    EXPECT_TRUE(reply.notifications->empty());
    EXPECT_FALSE(base::FromJson<protocol::CommunityReply>(R"({"ok":true})").notifications);

    const auto served = base::ToJson(reply, kServer);
    for (const char* key : {"\"worldBoss\"", "\"realm\"", "\"peer\""})
        EXPECT_EQ(served.find(key), std::string::npos) << key << " in " << served;
    // Omit drops absent members only; an empty list that has a value is still written, or the
    // round trip below would turn it into an absent one.
    EXPECT_NE(served.find(R"("notifications":[])"), std::string::npos);
    EXPECT_EQ(base::FromJson<protocol::CommunityReply>(served), reply);

    // The live parts nest their own absent members: a realm without a guild stays without one.
    const auto live = base::FromJson<protocol::CommunityReply>(R"({"realm":{"ok":true,"self":9}})");
    ASSERT_TRUE(live.realm);
    EXPECT_FALSE(live.realm->guild);
}

TEST(CommunityRecords, PostBodiesWriteEveryKey) {
    // Keys follow the order of the record's members, and untouched ones appear as 0, false, an
    // empty string or an empty list.
    EXPECT_EQ(base::ToJson(protocol::CommunityPost{.player = 4, .body = "hi", .nonce = "ab"}),
              R"({"player":4,"through":0,"body":"hi","nonce":"ab","deviceToken":"","enabled":false,"schedules":[]})");
    EXPECT_EQ(base::ToJson(protocol::TranslationRequest{.channel = "guild", .message = 12}),
              R"({"channel":"guild","message":12})");
    EXPECT_EQ(base::ToJson(protocol::GuildAdvancementOrder{.path = "/guild/shop/buy", .item = "teleport"}),
              R"({"path":"/guild/shop/buy","item":"teleport","nonce":""})");
    EXPECT_EQ(base::ToJson(protocol::FeedbackPost{.nonce = "cd", .imageIds = {3, 4}}),
              R"({"nonce":"cd","kind":"","title":"","description":"","version":"","image":"","status":"",)"
              R"("imageIds":[3,4]})");
}

TEST(CommunityRecords, GuildPowerIs64BitAndTheDraftStartsAsAnIssue) {
    const auto guild = base::FromJson<protocol::GuildAdvancementReply>(
        R"({"ok":true,"joined":true,"power":6000000000,"technologies":[{"id":"rally","level":3,"cap":10}],)"
        R"("shop":[{"id":"shield_8h","price":400,"resource":-1}]})");
    // Six billion is above even the unsigned 32-bit limit of 4,294,967,295, so power needs 64
    // bits.
    EXPECT_EQ(guild.power, 6'000'000'000LL);
    EXPECT_EQ(guild.selected, "");
    EXPECT_EQ(guild.shop.at(0).resource, -1);
    EXPECT_EQ(base::FromJson<protocol::GuildAdvancementReply>(base::ToJson(guild)), guild);

    const auto draft = base::FromJson<protocol::RequestDraft>(R"({"title":"Crash","photos":[{"path":"a.png"}]})");
    // The draft JSON has no kind, so the value comes from the record's own default.
    EXPECT_EQ(draft.kind, "Issue");
    // A photo known only by its path keeps id 0, and the round trip must preserve that.
    EXPECT_EQ(draft.photos.at(0).id, 0);
    EXPECT_EQ(base::FromJson<protocol::RequestDraft>(base::ToJson(draft)), draft);

    const auto reply = base::FromJson<protocol::FeedbackReply>(
        R"({"ok":true,"hasMore":true,"requests":[{"id":5,"kind":"Feature","status":"Open","imageIds":[9]}]})");
    // A reply that lists requests without naming a requestId reads it as 0.
    EXPECT_EQ(reply.requestId, 0);
    EXPECT_EQ(reply.requests.at(0).imageIds, (std::vector<int>{9}));
    const auto translated = base::FromJson<protocol::TranslationReply>(R"({"ok":true,"translated":"Hola"})");
    EXPECT_EQ(translated.language, "");
}

}  // namespace
