#include "ServerFixture.h"
#include "protocol/Community.h"
#include "protocol/Safety.h"
#include "server/safety/Safety.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

using protocol::SafetyPost020;
using protocol::SafetyReply020;
using testing_support::ServerTest;

class SafetyTest : public ServerTest {
protected:
    testing_support::LoopbackReply Send(const std::string& path, const SafetyPost020& post, const std::string& token) {
        const std::string body = base::ToJson(post);
        return testing_support::Fetch(api + path, &body, token);
    }
    SafetyReply020 Read(const std::string& path, const std::string& token) {
        return base::FromJson<SafetyReply020>(Get(path, token).body);
    }
};

TEST_F(SafetyTest, PreferencesChangeOnlyWhatTheyAskFor) {
    const auto mira = Register("Mira", "mira@example.org");
    auto privacy = Read("/privacy", mira.token);
    EXPECT_FALSE(privacy.accepted);
    EXPECT_FALSE(privacy.analyticsChosen);
    ASSERT_EQ(Send("/privacy/preferences", {.language = "fr", .analytics = true}, mira.token).status, 200);
    privacy = Read("/privacy", mira.token);
    EXPECT_EQ(privacy.language, "fr");
    EXPECT_FALSE(privacy.analytics);  // taken only with the choice flag
    Send("/privacy/preferences", {.accept = true, .analytics = true, .analyticsChoice = true}, mira.token);
    privacy = Read("/privacy", mira.token);
    EXPECT_TRUE(privacy.accepted);
    EXPECT_TRUE(privacy.analytics);
    EXPECT_TRUE(privacy.analyticsChosen);
    EXPECT_EQ(privacy.language, "fr");
    EXPECT_EQ(Send("/privacy/preferences", {.language = "xx"}, mira.token).status, 400);
}

TEST_F(SafetyTest, BlockingHidesChatAndChangesTheScope) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    Post("/messages", {.channel = "world", .body = "hello", .nonce = base::NewGuid()}, owen.token);
    const auto before = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", mira.token).body);
    ASSERT_EQ(before.messages.size(), 1u);
    const auto blocked = Send("/safety/block", {.player = owen.profile->id, .blocked = true}, mira.token);
    ASSERT_EQ(blocked.status, 200) << blocked.body;
    EXPECT_EQ(base::FromJson<SafetyReply020>(blocked.body).blocks.at(0).name, "Owen");
    const auto after = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", mira.token).body);
    EXPECT_TRUE(after.messages.empty());
    EXPECT_NE(after.messageScope, before.messageScope);
    EXPECT_EQ(Send("/safety/block", {.player = mira.profile->id, .blocked = true}, mira.token).status, 400);
    Send("/safety/block", {.player = owen.profile->id, .blocked = false}, mira.token);
    EXPECT_TRUE(Read("/safety", mira.token).blocks.empty());
}

TEST_F(SafetyTest, ReportsAreKeptOncePerNonce) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const std::string nonce = base::NewGuid();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            Send("/safety/report",
                 {.reference = owen.profile->id, .kind = "profile", .reason = "rude name", .nonce = nonce}, mira.token)
                .status,
            200);
    EXPECT_EQ(Read("/safety", mira.token).reports.size(), 1u);
    // A day holds a limited number of reports; a repeat is not one more.
    game->Storage().Db().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(server::Safety::kReportsPerDay - 1) +
        ") INSERT INTO reports (reporter, kind, reference, reason, created) SELECT " +
        std::to_string(mira.profile->id) + ", 'profile', 1, 'spam', " + std::to_string(game->Clock().Now() - 60) +
        " FROM n");
    const SafetyPost020 another{.reference = owen.profile->id, .kind = "profile", .reason = "rude name",
                                .nonce = base::NewGuid()};
    EXPECT_EQ(Send("/safety/report", another, mira.token).status, 429);
    const SafetyPost020 repeat{.reference = owen.profile->id, .kind = "profile", .reason = "rude", .nonce = nonce};
    EXPECT_EQ(Send("/safety/report", repeat, mira.token).status, 200) << "a repeat";
    game->Clock().Set(game->Clock().Now() + 86400);
    EXPECT_EQ(Send("/safety/report", another, mira.token).status, 200);
    EXPECT_EQ(
        Send("/safety/report", {.reference = 1, .kind = "profile", .reason = "x", .nonce = base::NewGuid()}, mira.token)
            .status,
        400);
    EXPECT_EQ(Send("/safety/report", {.reference = 1, .kind = "elsewhere", .reason = "rude", .nonce = base::NewGuid()},
                   mira.token)
                  .status,
              400);
}

TEST_F(SafetyTest, DeletionNeedsAFreshChallengeAndErasesTheAccount) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    Post("/guild/create", {.name = "Moonwardens"}, mira.token);
    const auto code = base::FromJson<protocol::ChatReply>(Get("/profile", mira.token).body).profile->guild->invite;
    Post("/guild/join", {.code = code}, owen.token);
    Post("/messages", {.channel = "world", .body = "bye", .nonce = base::NewGuid()}, mira.token);

    EXPECT_EQ(Send("/privacy/delete", {.confirm = "DELETE", .challenge = "guess"}, mira.token).status, 403);
    EXPECT_EQ(Send("/privacy/delete-challenge", {.password = "wrong-pass"}, mira.token).status, 403);
    const auto challenge =
        base::FromJson<SafetyReply020>(Send("/privacy/delete-challenge", {.password = "moonlit-pass"}, mira.token).body)
            .challenge;
    ASSERT_FALSE(challenge.empty());
    EXPECT_EQ(Send("/privacy/delete", {.confirm = "delete", .challenge = challenge}, mira.token).status, 400);
    const auto deleted = Send("/privacy/delete", {.confirm = "DELETE", .challenge = challenge}, mira.token);
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_TRUE(base::FromJson<SafetyReply020>(deleted.body).deleted);

    EXPECT_EQ(Get("/profile", mira.token).status, 401);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 401);
    const auto owenNow = base::FromJson<protocol::ChatReply>(Get("/profile", owen.token).body).profile;
    EXPECT_EQ(owenNow->guild->owner, owen.profile->id);
    const auto world = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", owen.token).body);
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0].player, 0);
    EXPECT_NE(world.messages[0].name, "Mira");
}

TEST_F(SafetyTest, DeletedAndBlockedConversationsLeaveNoPreviewInTheUpdates) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto kai = Register("Kai", "kai@example.org");
    const auto message = [&](const protocol::ChatReply& from, const protocol::ChatReply& to, const std::string& body) {
        const std::string json =
            base::ToJson(protocol::CommunityPost{.player = to.profile->id, .body = body, .nonce = base::NewGuid()});
        ASSERT_EQ(testing_support::Fetch(api + "/private/send", &json, from.token).status, 200);
    };
    const auto updates = [&](const protocol::ChatReply& who) {
        const auto live = base::FromJson<protocol::CommunityReply>(Get("/live", who.token).body);
        std::vector<std::string> bodies;
        for (const auto& n : *live.notifications) bodies.push_back(n.body);
        return bodies;
    };
    message(mira, owen, "My gate code is 4417");
    message(owen, mira, "Thanks");
    message(kai, owen, "Meet me at the well");
    ASSERT_EQ(updates(owen).size(), 2u);

    ASSERT_EQ(Send("/private/delete", {.player = mira.profile->id, .confirm = "DELETE"}, owen.token).status, 200);
    EXPECT_EQ(updates(owen), std::vector<std::string>{"Meet me at the well"});
    EXPECT_TRUE(updates(mira).empty());
    // Blocking a player takes their messages out of the blocker's updates.
    message(mira, kai, "Hello Kai");
    ASSERT_EQ(Send("/safety/block", {.player = mira.profile->id, .blocked = true}, kai.token).status, 200);
    EXPECT_TRUE(updates(kai).empty());

    // An erased account's messages go from the others' updates too.
    game->Storage().Write([&](SQLite::Database& db) { server::Safety::EraseAccount(db, kai.profile->id); });
    EXPECT_TRUE(updates(owen).empty());
}

}  // namespace
