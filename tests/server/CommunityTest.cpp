// The community, guild advancement, feedback and translation paths against a real server: who may read and send
// what, the live poll's revisions, and refusals of bad input.
#include "ServerFixture.h"
#include "core/GameState.h"
#include "protocol/Campaign.h"
#include "protocol/ChatTranslation.h"
#include "protocol/Community.h"
#include "protocol/Feedback.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Realm.h"
#include "server/climb/Climbs.h"
#include "server/community/Community.h"
#include "server/feedback/Feedback.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using protocol::CommunityPost;
using protocol::CommunityReply;
using protocol::FeedbackPost;
using protocol::FeedbackReply;
using protocol::GuildAdvancementOrder;
using protocol::GuildAdvancementReply;
using testing_support::LoopbackReply;

// Lets several players talk to one server, each through their own token, and reaches behind it
// into the database for conditions that requests alone would be slow to bring about. Tests compare
// what different players see of the same data, so it matters which player is passed to each call.
class CommunityTest : public testing_support::ServerTest {
protected:
    // The caller names the reply type, since the path alone does not tell it. A status other than
    // 200 is recorded with the path and body, but the test goes on to parse the body.
    template <class T>
    T Read(const std::string& path, const Player& player) {
        const auto reply = Get(path, player.token);
        EXPECT_EQ(reply.status, 200) << path << " " << reply.body;
        return base::FromJson<T>(reply.body);
    }
    // The default nonce is made anew at each call, so two calls send two messages. To test a
    // repeat, pass the same nonce to both.
    LoopbackReply Message(const Player& from, const Player& to, const std::string& body,
                          std::string nonce = base::NewGuid()) {
        return Send("/private/send", CommunityPost{.player = to.id, .body = body, .nonce = nonce}, from);
    }
    // Bypasses the server's own checks, so the SQL must leave rows that the server can read. A
    // failing statement throws and ends the test.
    void Exec(const std::string& sql) { game->Storage().Db().exec(sql); }
    // Gives a player's settlement resources and a Manor level, as play would.
    void Supply(const Player& player, int crowns, int timber, int manor) {
        // Fetching the settlement first ensures that there is a row for the SELECT to find.
        ASSERT_EQ(Get("/tallory", player.token).status, 200);
        SQLite::Statement read(game->Storage().Db(), "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, player.id);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<core::GameState>(read.getColumn(0).getString());
        state.wallet[0] = crowns;
        state.wallet[1] = timber;
        state.buildings[0].level = manor;
        // The Manor level is kept twice, inside the state and in its own column. Both are written
        // together, so that code reading either one sees the same level.
        SQLite::Statement write(game->Storage().Db(), "UPDATE settlements SET state = ?, manor = ? WHERE account = ?");
        write.bind(1, base::ToJson(state));
        write.bind(2, manor);
        write.bind(3, player.id);
        write.exec();
    }
};

TEST_F(CommunityTest, PrivateMessagesReachOnlyThePairAndBlocksHoldBothWays) {
    const auto mira = Join("Mira"), owen = Join("Owen"), tess = Join("Tess");
    const std::string nonce = base::NewGuid();
    // Both sends carry one nonce. The second is answered with 200 like the first, but the thread
    // below must hold a single message, with the outer spaces removed.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Message(mira, owen, "  Meet at the well?  ", nonce).status, 200);

    const auto thread = Read<CommunityReply>("/private?player=" + std::to_string(mira.id), owen);
    ASSERT_EQ(thread.privateMessages.size(), 1u);  // one nonce, one message
    EXPECT_EQ(thread.privateMessages[0].body, "Meet at the well?");
    EXPECT_EQ(thread.peer->name, "Mira");
    // The thread was already fetched above and the message still counts as unread. Fetching does
    // not mark anything; only the read request further down does.
    EXPECT_EQ(Read<CommunityReply>("/live?delta=1", owen).unread, 1);
    const auto list = Read<CommunityReply>("/private", owen);
    ASSERT_EQ(list.conversations.size(), 1u);
    EXPECT_EQ(list.conversations[0].id, mira.id);
    EXPECT_EQ(list.conversations[0].unread, 1);
    // Someone else sees neither the conversation nor its messages.
    EXPECT_TRUE(Read<CommunityReply>("/private", tess).conversations.empty());
    // Tess names Mira as the other side, but the pair is always the caller and the named player,
    // so she gets her own empty thread with Mira and not Owen's.
    EXPECT_TRUE(Read<CommunityReply>("/private?player=" + std::to_string(mira.id), tess).privateMessages.empty());

    // The recipient's update leads to the conversation.
    const auto updates = Read<CommunityReply>("/live", owen).notifications;
    ASSERT_TRUE(updates && updates->size() == 1);
    EXPECT_EQ((*updates)[0].route, "Private:" + std::to_string(mira.id));

    // Marks the conversation read up to and including this message id, after which the unread
    // count falls from 1 to 0.
    EXPECT_EQ(Send("/private/read", CommunityPost{.player = mira.id, .through = thread.privateMessages[0].id}, owen)
                  .status,
              200);
    EXPECT_EQ(Read<CommunityReply>("/live?delta=1", owen).unread, 0);

    struct Case {
        const char* what;
        Player to;
        std::string body;
        long status;
    };
    // The length limit is tested on both sides: 1,000 characters pass and 1,001 do not. The id
    // 9999 belongs to no player who joined here, so it gives 404 and not 400.
    for (const auto& c : {Case{"blank", owen, "   ", 400}, Case{"too long", owen, std::string(1001, 'x'), 400},
                          Case{"longest", owen, std::string(1000, 'x'), 200}, Case{"to oneself", mira, "hi", 400},
                          Case{"nobody", Player{9999, ""}, "hi", 404}})
        EXPECT_EQ(Message(mira, c.to, c.body).status, c.status) << c.what;
    // Sent without the helper, because the helper would supply a nonce.
    EXPECT_EQ(Send("/private/send", CommunityPost{.player = owen.id, .body = "hi"}, mira).status, 400) << "no nonce";

    // Owen blocks Mira: neither can write to the other, and the conversation is gone for both.
    Exec("INSERT INTO blocks (player, blocked, created) VALUES (" + std::to_string(owen.id) + ", " +
         std::to_string(mira.id) + ", 0)");
    // A single row, with Owen as the blocker, must stop messages in both directions.
    EXPECT_EQ(Message(mira, owen, "still there?").status, 403);
    EXPECT_EQ(Message(owen, mira, "no").status, 403);
    EXPECT_TRUE(Read<CommunityReply>("/private", mira).conversations.empty());
    EXPECT_TRUE(Read<CommunityReply>("/private", owen).conversations.empty());
    // The conversation list silently leaves a blocked peer out, but asking for that thread by id
    // is refused openly. An id that is not a number is a bad request and not an unknown player.
    EXPECT_EQ(Get("/private?player=" + std::to_string(owen.id), mira.token).status, 403);
    EXPECT_EQ(Get("/private?player=abc", mira.token).status, 400);
}

// A poll reads beside the writer: while another request is in the middle of its write, a home-screen delta poll
// whose parts have nothing due is answered, and it commits nothing.
TEST_F(CommunityTest, ALivePollIsAnsweredWhileAnotherRequestWrites) {
    const auto mira = Join("Mira");
    // Empty revisions match nothing, so this first poll brings each part along with its current
    // revision. Sending those revisions back makes the second poll one that has nothing to
    // deliver.
    const auto first = Read<CommunityReply>("/live?delta=1&realmRevision=&raidsRevision=&worldBossRevision="
                                            "&notificationsRevision=",
                                            mira);
    const std::string held = "/live?delta=1&realmRevision=" + first.realmRevision + "&raidsRevision=" +
                             first.raidsRevision + "&worldBossRevision=" + first.worldBossRevision +
                             "&notificationsRevision=" + first.notificationsRevision;
    // Counted after the first poll, so that anything the join or that poll stored is not blamed on
    // the poll under test.
    const auto commits = game->Storage().Commits();
    // The two promises fix the order across threads: one reports that the writer is inside its
    // write, the other lets it finish.
    std::promise<void> writing, release;
    std::thread writer([&] {
        game->Storage().Write([&](SQLite::Database&) {
            writing.set_value();
            release.get_future().wait();
        });
    });
    // Without this wait the poll could run before the write began, and the test would pass without
    // showing anything.
    writing.get_future().wait();
    // The poll runs on its own thread so that this one stays free to give up on it and release the
    // writer.
    auto poll = std::async(std::launch::async, [&] { return Get(held, mira.token); });
    // The time limit turns a poll stuck behind the writer into a failed check. Waiting without a
    // limit would hang the test, as the writer is itself waiting for this thread.
    const bool answered = poll.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The writer is released and joined before any check that could leave the test early.
    // Destroying a thread that has not been joined would end the whole process.
    release.set_value();
    writer.join();
    EXPECT_TRUE(answered) << "the poll waited for the writer";
    const auto reply = poll.get();
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto unchanged = base::FromJson<CommunityReply>(reply.body);
    EXPECT_FALSE(unchanged.realm || unchanged.raids || unchanged.worldBoss);
    EXPECT_EQ(unchanged.realmRevision, first.realmRevision);
    // The held write changes no rows, so the count must be the same after both the writer and the
    // poll are done.
    EXPECT_EQ(game->Storage().Commits(), commits);
}

TEST_F(CommunityTest, LiveSendsEachPartOnlyWhenItsRevisionChanged) {
    const auto mira = Join("Mira"), owen = Join("Owen");
    const auto first = Read<CommunityReply>("/live?delta=1&realmRevision=&raidsRevision=&worldBossRevision="
                                            "&notificationsRevision=",
                                            mira);
    EXPECT_TRUE(first.ok && first.delta);
    ASSERT_TRUE(first.notifications);
    EXPECT_TRUE(first.notifications->empty());  // an empty list is sent, not left out
    ASSERT_TRUE(first.realm);
    EXPECT_EQ(first.realm->self, mira.id);

    ASSERT_TRUE(first.raids && first.worldBoss);
    EXPECT_FALSE(first.realmRevision.empty());

    const std::string held = "/live?delta=1&realmRevision=" + first.realmRevision + "&raidsRevision=" +
                             first.raidsRevision + "&worldBossRevision=" + first.worldBossRevision +
                             "&notificationsRevision=" + first.notificationsRevision;
    // With matching revisions the parts are left out, but the revisions themselves still come
    // back, so the client can keep polling with them.
    const auto unchanged = Read<CommunityReply>(held, mira);
    EXPECT_FALSE(unchanged.notifications);
    EXPECT_FALSE(unchanged.realm || unchanged.raids || unchanged.worldBoss);
    EXPECT_EQ(unchanged.notificationsRevision, first.notificationsRevision);
    EXPECT_EQ(unchanged.realmRevision, first.realmRevision);
    // The climb's badge comes with every reply: milestones opened by anyone and not yet claimed by the player.
    EXPECT_TRUE(unchanged.hasClimbBadge020);
    EXPECT_EQ(unchanged.climbUnclaimed, 0);
    // The stage is taken from the shipped milestones, so the test still fits when those numbers
    // change.
    const int stage = server::ClimbMilestones::Shipped().milestones.at(0).stage;
    // Owen is the one who reached the stage, yet it raises Mira's badge to 1. Her own claim row
    // brings it back to 0, and all this happens while her held revisions stay the same.
    Exec("INSERT INTO climb_firsts (stage, player, at) VALUES (" + std::to_string(stage) + ", " +
         std::to_string(owen.id) + ", 0)");
    EXPECT_EQ(Read<CommunityReply>(held, mira).climbUnclaimed, 1);
    Exec("INSERT INTO climb_claims (account, stage, created) VALUES (" + std::to_string(mira.id) + ", " +
         std::to_string(stage) + ", 0)");
    EXPECT_EQ(Read<CommunityReply>(held, mira).climbUnclaimed, 0);
    // Not a delta: every part.
    EXPECT_TRUE(Read<CommunityReply>("/live?realmRevision=" + first.realmRevision, mira).realm);

    // Two messages give two updates, which are needed below to tell marking or clearing one from
    // doing it to the whole list.
    ASSERT_EQ(Message(owen, mira, "one").status, 200);
    ASSERT_EQ(Message(owen, mira, "two").status, 200);
    const auto changed = Read<CommunityReply>(held, mira);
    ASSERT_TRUE(changed.notifications);
    ASSERT_EQ(changed.notifications->size(), 2u);
    EXPECT_GT((*changed.notifications)[0].id, (*changed.notifications)[1].id);  // newest first

    const int newest = (*changed.notifications)[0].id, oldest = (*changed.notifications)[1].id;
    // Read-one marks exactly that id; another player's ids change nothing.
    EXPECT_EQ(Send("/notifications/read-one", CommunityPost{.through = newest}, owen).status, 200);
    // Owen's attempt on the newest update comes first. Had it worked, list[0] would show as seen;
    // only the older one, marked by Mira herself, may.
    EXPECT_EQ(Send("/notifications/read-one", CommunityPost{.through = oldest}, mira).status, 200);
    auto list = *Read<CommunityReply>("/live", mira).notifications;
    EXPECT_EQ(list[0].seen, 0);
    EXPECT_EQ(list[1].seen, 1);
    // Clearing removes updates up to the given id. Passing the older id therefore leaves the newer
    // one in place.
    EXPECT_EQ(Send("/notifications/clear", CommunityPost{.through = oldest}, mira).status, 200);
    list = *Read<CommunityReply>("/live", mira).notifications;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, newest);
}

TEST_F(CommunityTest, AFullBuildingRemindsOncePerKey) {
    const auto mira = Join("Mira");
    // A key consists of the word full, the building's number and 32 characters that identify one
    // fill-up. The number comes back in the route, here as Building:3.
    const std::string key = "full-3-" + std::string(32, 'a');
    game->Clock().Set(1'800'000'000);
    // Each call sends the player's complete list of reminders, so a key that is missing from it is
    // dropped, as the empty list further down shows.
    const auto schedule = [&](std::vector<protocol::ResourceReminder> list) {
        return Send("/notifications/schedule", CommunityPost{.schedules = std::move(list)}, mira).status;
    };
    // Each key breaks one part of the form: a tail that is too short, a different first word, and
    // a building that is not a number. The due time is valid in all three cases.
    for (const auto* bad : {"full-3-abc", "empty-3-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "full-x-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
        EXPECT_EQ(schedule({{bad, 1'800'000'100}}), 400) << bad;
    EXPECT_EQ(schedule({{key, 1'800'000'001}}), 200);
    // Moves the clock to 1,800,000,005, four seconds past the due time, so the reminder is ready
    // to fire.
    game->Clock().Advance(5);
    // The same key is sent three more times with a later due time, as a client would that
    // recomputes the moment. It must neither fire again nor put off the update that was already
    // due.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(schedule({{key, game->Clock().Now() + 1}}), 200);
    auto updates = *Read<CommunityReply>("/live", mira).notifications;
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].kind, "resource");
    EXPECT_EQ(updates[0].route, "Building:3");
    // A key that left the list and a new key for the next fill-up fire again.
    EXPECT_EQ(schedule({}), 200);
    // A due time that has already passed is accepted, and the update is there by the next read,
    // which makes two in all.
    EXPECT_EQ(schedule({{"full-3-" + std::string(32, 'b'), game->Clock().Now() - 1}}), 200);
    EXPECT_EQ(Read<CommunityReply>("/live", mira).notifications->size(), 2u);

    EXPECT_EQ(Send("/notifications/device", CommunityPost{.deviceToken = "", .enabled = true}, mira).status, 400);
    EXPECT_EQ(Send("/notifications/device", CommunityPost{.deviceToken = "tok", .enabled = true}, mira).status, 200);
    EXPECT_EQ(Send("/notifications/device", CommunityPost{.deviceToken = "tok", .enabled = false}, mira).status, 200);
}

TEST_F(CommunityTest, ReadMarksAndUnchangedRemindersWriteNothing) {
    const auto mira = Join("Mira"), owen = Join("Owen");
    ASSERT_EQ(Message(mira, owen, "Lanterns at dusk").status, 200);
    const auto thread = Read<CommunityReply>("/private?player=" + std::to_string(mira.id), owen);
    const int message = thread.privateMessages.at(0).id;
    const int update = Read<CommunityReply>("/live", owen).notifications->at(0).id;
    const std::vector<protocol::ResourceReminder> reminders = {{"full-2-" + std::string(32, 'c'),
                                                                game->Clock().Now() + 3600}};
    struct Case {
        const char* what;
        std::string path;
        CommunityPost body;
        Player by;
        std::uint64_t writes;  // by the first call; its repeats write nothing
    };
    // The other player's attempts stand before the owner's. Were the order turned round, the mark
    // would already be set and a count of zero would no longer show that the stranger was kept
    // out.
    for (const auto& c : {Case{"another's thread", "/private/read", {.player = owen.id, .through = message}, mira, 0},
                          Case{"thread", "/private/read", {.player = mira.id, .through = message}, owen, 1},
                          Case{"another's update", "/notifications/read-one", {.through = update}, mira, 0},
                          Case{"update", "/notifications/read-one", {.through = update}, owen, 1},
                          Case{"reminders", "/notifications/schedule", {.schedules = reminders}, owen, 1},
                          Case{"no reminders", "/notifications/schedule", {}, mira, 0}}) {
        // Commits are counted per case, so the writes of one row do not leak into the next.
        const auto before = game->Storage().Commits();
        // The four identical calls must all succeed, but only the first may commit. A client that
        // repeats itself thus costs the database nothing.
        for (int i = 0; i < 4; ++i) ASSERT_EQ(Send(c.path, c.body, c.by).status, 200) << c.what;
        EXPECT_EQ(game->Storage().Commits() - before, c.writes) << c.what;
    }
    EXPECT_EQ(Read<CommunityReply>("/live", owen).unread, 0);
    EXPECT_EQ(Read<CommunityReply>("/live", owen).notifications->at(0).seen, 1);
    SQLite::Statement stored(game->Storage().Db(), "SELECT COUNT(*) FROM reminders");
    ASSERT_TRUE(stored.executeStep());
    // Four identical schedules leave one stored row, not four.
    EXPECT_EQ(stored.getColumn(0).getInt(), 1);
}

TEST_F(CommunityTest, ScreenshotsAndRequestsHaveADailyLimitThatRepeatsDoNotMeet) {
    const auto mira = Join("Mira");
    game->Clock().Set(1'800'000'000);
    // The length is given because the literal contains zero bytes; without it the string would end
    // at the first of them.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x1c\0\0\x03\xc0", 24) +
                            std::string(64, '\0');
    // These two nonces are kept for the end of the test, where the same requests are sent again
    // after the limit has been reached.
    const std::string photo = base::NewGuid(), request = base::NewGuid();
    const auto upload = [&](const std::string& nonce) {
        return Send("/feedback/images", FeedbackPost{.nonce = nonce, .image = base::Base64Encode(png)}, mira).status;
    };
    const auto submit = [&](const std::string& nonce) {
        return Send("/feedback", FeedbackPost{.nonce = nonce, .kind = "Issue", .title = "Gate", .description = "Stuck"},
                    mira)
            .status;
    };
    ASSERT_EQ(upload(photo), 200);
    ASSERT_EQ(submit(request), 200);
    // The rest of the day's allowance, as if sent earlier today.
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
         "INSERT INTO feedback_images (owner, nonce, mime, image, created) SELECT " +
         std::to_string(mira.id) + ", 'i' || i, 'image/png', x'00', " + std::to_string(game->Clock().Now() - 60) +
         " FROM n WHERE i < " + std::to_string(server::Feedback::kImagesPerDay));
    // The query counts from 1 to 100 and keeps the numbers below the limit, which gives one row
    // fewer than the limit; the request sent above makes up the last. With a limit of 20 it would
    // add 19. The method holds for limits up to 101.
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
         "INSERT INTO feedback_requests (account, nonce, kind, title, description, version, created) SELECT " +
         std::to_string(mira.id) + ", 'r' || i, 'Issue', 'Gate', 'Stuck', '', " +
         std::to_string(game->Clock().Now() - 60) + " FROM n WHERE i < " +
         std::to_string(server::Feedback::kRequestsPerDay));
    EXPECT_EQ(upload(base::NewGuid()), 429);
    EXPECT_EQ(submit(base::NewGuid()), 429);
    // The repeats are answered although the allowance is used up, so a known nonce has to be
    // recognised before the limit is applied. Otherwise a client that lost the first answer could
    // not learn its result.
    EXPECT_EQ(upload(photo), 200) << "a repeat";
    EXPECT_EQ(submit(request), 200) << "a repeat";
    // A full day later the allowance is open again for new nonces.
    game->Clock().Advance(86400);
    EXPECT_EQ(upload(base::NewGuid()), 200);
    EXPECT_EQ(submit(base::NewGuid()), 200);
}

TEST_F(CommunityTest, TranslationIsOnlyForMessagesTheCallerMayRead) {
    const auto mira = Join("Mira"), owen = Join("Owen"), tess = Join("Tess");
    ASSERT_EQ(Message(mira, owen, "secret plans").status, 200);
    // Owen, the recipient, looks up the id; the requests below differ only in who asks and in the
    // channel.
    const int id = Read<CommunityReply>("/private?player=" + std::to_string(mira.id), owen).privateMessages[0].id;
    const auto same = Send("/chat/translate", protocol::TranslationRequest{"private", id}, owen);
    EXPECT_EQ(same.status, 200);
    EXPECT_EQ(base::FromJson<protocol::TranslationReply>(same.body).translated, "secret plans");
    // Tess is told that the message does not exist (404), and not that it is someone else's. For
    // the guild channel she is refused with 403, as she belongs to no guild, and an unknown
    // channel is a bad request.
    EXPECT_EQ(Send("/chat/translate", protocol::TranslationRequest{"private", id}, tess).status, 404);
    EXPECT_EQ(Send("/chat/translate", protocol::TranslationRequest{"guild", 1}, tess).status, 403);
    EXPECT_EQ(Send("/chat/translate", protocol::TranslationRequest{"shouting", 1}, tess).status, 400);
}

TEST_F(CommunityTest, AResourcePackThatDoesNotFitTheStorageIsRefusedAndCostsNothing) {
    const auto mira = Join("Mira");
    ASSERT_EQ(Post("/guild/create", {.name = "Moonwardens"}, mira.token).status, 200);
    Exec("INSERT INTO guild_wallets (player, credits) VALUES (" + std::to_string(mira.id) + ", 500)");
    // A pack of 5,000 would bring the crowns to 10,001,000, which is too many at Manor 2. From
    // 9,995,000 it ends at exactly 10,000,000, which still fits, so the limit itself is allowed.
    Supply(mira, 9'996'000, 0, 2);
    // Each purchase has a new nonce, so the second one is a new order and not a repeat of the
    // refused one.
    const auto buy = [&] {
        return Send("/guild/shop/buy", GuildAdvancementOrder{.path = "/guild/shop/buy", .item = "crowns_5000",
                                                             .nonce = base::NewGuid()},
                    mira);
    };
    const auto full = buy();
    EXPECT_EQ(full.status, 409) << full.body;
    // The refusal must leave all 500 credits in place; the later purchase that succeeds takes 100.
    EXPECT_EQ(Read<GuildAdvancementReply>("/guild/advancement", mira).credits, 500);
    Supply(mira, 9'995'000, 0, 2);
    ASSERT_EQ(buy().status, 200);
    EXPECT_EQ(Read<GuildAdvancementReply>("/guild/advancement", mira).credits, 400);
}

TEST_F(CommunityTest, GuildResearchDonationsAndShopCheckRanksLimitsAndPrices) {
    const auto mira = Join("Mira"), owen = Join("Owen");
    // The path is sent both as the address and inside the order, so this helper keeps the two
    // equal.
    const auto order = [&](const std::string& path, const std::string& item, const Player& who,
                           std::string nonce = base::NewGuid()) {
        return Send(path, GuildAdvancementOrder{.path = path, .item = item, .nonce = nonce}, who);
    };
    EXPECT_FALSE(Read<GuildAdvancementReply>("/guild/advancement", mira).joined);
    EXPECT_EQ(order("/guild/research/select", "rally", mira).status, 403);

    const auto created = Post("/guild/create", {.name = "Moonwardens"}, mira.token);
    const auto invite = base::FromJson<protocol::ChatReply>(created.body).profile->guild->invite;
    ASSERT_EQ(Post("/guild/join", {.code = invite}, owen.token).status, 200);
    // A donation costs 1,000 crowns. With 25,000 Owen can pay for all 20 donations of the day, so
    // the 21st is refused because of the daily limit and not for lack of crowns.
    Supply(owen, 25'000, 25'000, 2);

    auto state = Read<GuildAdvancementReply>("/guild/advancement", owen);
    EXPECT_TRUE(state.joined);
    EXPECT_FALSE(state.leader);
    ASSERT_EQ(state.technologies.size(), 5u);
    EXPECT_EQ(state.donationsRemaining, 20);
    EXPECT_GT(state.reset, 0);
    // A donation conflicts (409) both when no priority has been chosen and, further down, when it
    // is for a technology other than the chosen one. These checks depend on the select calls
    // between them.
    EXPECT_EQ(order("/guild/research/donate", "rally", owen).status, 409) << "no priority yet";
    EXPECT_EQ(order("/guild/research/select", "rally", owen).status, 403) << "not the leader";
    EXPECT_EQ(order("/guild/research/select", "flying", mira).status, 404);
    ASSERT_EQ(order("/guild/research/select", "rally", mira).status, 200);
    EXPECT_EQ(order("/guild/research/donate", "health", owen).status, 409) << "not the priority";

    const std::string nonce = base::NewGuid();
    const auto donated = order("/guild/research/donate", "rally", owen, nonce);
    ASSERT_EQ(donated.status, 200) << donated.body;
    EXPECT_NE(donated.body.find("\"tallory\""), std::string::npos);
    // Sent with the same nonce as the donation above. The totals below still show one donation: 60
    // credits, 60 XP and 19 left for the day.
    ASSERT_EQ(order("/guild/research/donate", "rally", owen, nonce).status, 200);  // a repeat changes nothing
    state = Read<GuildAdvancementReply>("/guild/advancement", owen);
    EXPECT_EQ(state.credits, 60);
    EXPECT_EQ(state.donationsRemaining, 19);
    EXPECT_EQ(state.technologies[0].xp, 60);
    const auto objectives = base::FromJson<protocol::CampaignReply>(Get("/campaign?through=0", owen.token).body);
    ASSERT_TRUE(objectives.daily && objectives.weekly);
    EXPECT_EQ(objectives.daily->quests.at(4).progress, 1) << "the donation objective, counted once for the nonce";
    EXPECT_EQ(objectives.weekly->quests.at(4).progress, 1);
    // With the first donation this makes 20, the day's limit.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(order("/guild/research/donate", "rally", owen).status, 200) << i;
    EXPECT_EQ(order("/guild/research/donate", "rally", owen).status, 409) << "21st donation of the day";
    state = Read<GuildAdvancementReply>("/guild/advancement", owen);
    // 20 donations at 60 credits each. The technology earns 1,200 XP as well, but the first level
    // uses up 600 of them, so level 1 stands with 600 towards the next.
    EXPECT_EQ(state.credits, 1200);
    EXPECT_EQ(state.technologies[0].level, 1);  // 600 XP raised the first level
    EXPECT_EQ(state.technologies[0].xp, 600);
    // Crowns and timber were paid 20 times: 5,000 of 25,000 left.
    SQLite::Statement settled(game->Storage().Db(), "SELECT state FROM settlements WHERE account = ?");
    settled.bind(1, owen.id);
    ASSERT_TRUE(settled.executeStep());
    EXPECT_EQ(base::FromJson<core::GameState>(settled.getColumn(0).getString()).wallet[0], 5'000);

    EXPECT_EQ(order("/guild/shop/buy", "teleport", owen).status, 403) << "Manor 3 needed";
    EXPECT_EQ(order("/guild/shop/buy", "dragon", owen).status, 404);
    // Three healing items are the whole stock for the day; the fourth order is a conflict although
    // the credits would still pay for it.
    ASSERT_EQ(order("/guild/shop/buy", "healing", owen).status, 200);
    ASSERT_EQ(order("/guild/shop/buy", "healing", owen).status, 200);
    ASSERT_EQ(order("/guild/shop/buy", "healing", owen).status, 200);
    EXPECT_EQ(order("/guild/shop/buy", "healing", owen).status, 409) << "sold out";
    ASSERT_EQ(order("/guild/shop/buy", "crowns_5000", owen).status, 200);
    state = Read<GuildAdvancementReply>("/guild/advancement", owen);
    // Three healing items at 120 and one crown pack at 100 leave 740 of the 1,200 credits.
    EXPECT_EQ(state.credits, 1200 - 3 * 120 - 100);
    EXPECT_EQ(state.healingTokens, 3);
    const auto healing = std::find_if(state.shop.begin(), state.shop.end(), [](auto& i) { return i.id == "healing"; });
    EXPECT_EQ(healing->remaining, 0);
    for (int i = 0; i < 4; ++i) order("/guild/shop/buy", "crowns_5000", owen);
    // The order carries Mira's token. She has not donated and has no credits, so it is refused
    // whatever Owen still holds.
    EXPECT_EQ(order("/guild/shop/buy", "timber_5000", Player{owen.id, mira.token}).status, 409) << "no credits";

    // The next day renews donations and stock.
    game->Clock().Set(state.reset + 10);
    state = Read<GuildAdvancementReply>("/guild/advancement", owen);
    EXPECT_EQ(state.donationsRemaining, 20);
    EXPECT_EQ(std::find_if(state.shop.begin(), state.shop.end(), [](auto& i) { return i.id == "healing"; })->remaining,
              3);
}

// A research level the guild reaches is a gift for each of its members, on the gift list beside the battle gifts:
// each claims it once for its credits, a repeated request changes nothing and a second claim is refused.
TEST_F(CommunityTest, AResearchLevelIsAGiftThatEachMemberClaimsOnce) {
    const auto mira = Join("Mira"), owen = Join("Owen");
    const auto created = Post("/guild/create", {.name = "Moonwardens"}, mira.token);
    const auto invite = base::FromJson<protocol::ChatReply>(created.body).profile->guild->invite;
    ASSERT_EQ(Post("/guild/join", {.code = invite}, owen.token).status, 200);
    Supply(owen, 25'000, 25'000, 2);
    const auto order = [&](const std::string& path, const std::string& item, const Player& who) {
        return Send(path, GuildAdvancementOrder{.path = path, .item = item, .nonce = base::NewGuid()}, who);
    };
    // A player whose reply holds no guild gets an empty list, so callers can compare lists without
    // checking for a guild first.
    const auto gifts = [&](const Player& who) {
        const auto realm = Read<protocol::RealmReply>("/world", who);
        return realm.guild ? realm.guild->gifts : std::vector<protocol::RealmGift>{};
    };
    const auto claim = [&](const Player& who, int gift, const std::string& nonce) {
        return Send("/world/gift", protocol::RealmRequest{.gift = gift, .nonce = nonce}, who);
    };
    const auto credits = [&](const Player& who) {
        return Read<GuildAdvancementReply>("/guild/advancement", who).credits;
    };

    ASSERT_EQ(order("/guild/research/select", "rally", mira).status, 200);
    // Nine donations give 540 XP, 60 short of the 600 for the first level. The tenth reaches it
    // exactly, and only then may the gift appear.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(order("/guild/research/donate", "rally", owen).status, 200) << i;
    EXPECT_TRUE(gifts(mira).empty()) << "a donation short of the level";
    ASSERT_EQ(order("/guild/research/donate", "rally", owen).status, 200);
    const auto tech = Read<GuildAdvancementReply>("/guild/advancement", owen).technologies.at(0);
    ASSERT_EQ(tech.level, 1);
    const auto listed = gifts(owen);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].label, "Research breakthrough: " + tech.name);
    EXPECT_EQ(listed[0].credits, 40);
    EXPECT_EQ(gifts(mira), listed) << "the leader, who did not donate, has it too";
    EXPECT_EQ(Read<GuildAdvancementReply>("/guild/advancement", mira).chestPoints, 40)
        << "the breakthrough's gift went into the shared chest";

    // Owen's credits already include what his donations earned, so the gift is measured as a
    // difference.
    const int before = credits(owen);
    const std::string nonce = base::NewGuid();
    const auto claimed = claim(owen, listed[0].id, nonce);
    ASSERT_EQ(claimed.status, 200) << claimed.body;
    const auto after = base::FromJson<protocol::RealmReply>(claimed.body);
    EXPECT_EQ(after.credits, before + 40);
    ASSERT_TRUE(after.guild);
    EXPECT_TRUE(after.guild->gifts.empty());
    EXPECT_EQ(claim(owen, listed[0].id, nonce).status, 200) << "the same request again";
    // The same gift under a new nonce is a second claim and conflicts, while the repeated nonce
    // before it was answered with 200. After all three requests the credits have risen by 40 only
    // once.
    EXPECT_EQ(claim(owen, listed[0].id, base::NewGuid()).status, 409);
    EXPECT_EQ(credits(owen), before + 40);

    // Owen's claim emptied his own list, but Mira's must still equal the list read before it.
    EXPECT_EQ(gifts(mira), listed) << "each member claims their own";
    const int hers = credits(mira);
    ASSERT_EQ(claim(mira, listed[0].id, base::NewGuid()).status, 200);
    EXPECT_EQ(credits(mira), hers + 40);
    EXPECT_TRUE(gifts(mira).empty());
}

TEST_F(CommunityTest, FeatureRequestsAndPhotosAreSeenOnlyByTheirAuthorAndReviewers) {
    const auto mira = Join("Mira"), owen = Join("Owen"), admin = Join("Ada");
    // The role is set directly in the table; the admin's token from joining is used unchanged.
    Exec("UPDATE accounts SET role = 'admin' WHERE id = " + std::to_string(admin.id));
    // The head of a 540 x 960 PNG: signature, IHDR length, name, width and height.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x1c\0\0\x03\xc0", 24) +
                            std::string(64, '\0');
    const auto upload = [&](const std::string& bytes, const Player& who, std::string nonce = base::NewGuid()) {
        return Send("/feedback/images", FeedbackPost{.nonce = nonce, .image = base::Base64Encode(bytes)}, who);
    };
    const std::string photoNonce = base::NewGuid();
    const auto uploaded = upload(png, mira, photoNonce);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const int photo = base::FromJson<FeedbackReply>(uploaded.body).imageId;
    EXPECT_GT(photo, 0);
    // Repeating the upload with its nonce returns the id of the stored picture instead of storing
    // a second one.
    EXPECT_EQ(base::FromJson<FeedbackReply>(upload(png, mira, photoNonce).body).imageId, photo);
    // One byte more than 512 x 1,024. The bytes are no picture either, so the answer 413 shows
    // that the size is judged before the format; the short text after it gets 400.
    EXPECT_EQ(upload(std::string(524'289, 'x'), mira).status, 413);
    EXPECT_EQ(upload("plain text, not a picture", mira).status, 400);

    // The post is taken by value, so filling in a nonce does not change the caller's copy. The
    // request below stays without one until the test sets it.
    const auto submit = [&](FeedbackPost post, const Player& who) {
        if (post.nonce.empty()) post.nonce = base::NewGuid();
        return Send("/feedback", post, who);
    };
    FeedbackPost request{.kind = "Feature", .title = "  Night lanterns ", .description = "Lanterns along roads.",
                         .version = "1.0", .imageIds = {photo}};
    // Another player's photo is not theirs to attach, and says "unavailable" so that a client uploads again.
    const auto foreign = submit(request, owen);
    EXPECT_EQ(foreign.status, 409);
    EXPECT_NE(foreign.body.find("unavailable"), std::string::npos);
    // Each post breaks one rule and keeps the rest valid. The title with spaces has four
    // characters but only two once trimmed, and a description of four letters is too short where
    // five pass.
    for (const auto& [field, post] : std::vector<std::pair<const char*, FeedbackPost>>{
             {"kind", {.kind = "Praise", .title = "abc", .description = "fives"}},
             {"short title", {.kind = "Issue", .title = " ab ", .description = "fives"}},
             {"long title", {.kind = "Issue", .title = std::string(101, 't'), .description = "fives"}},
             {"short description", {.kind = "Issue", .title = "abc", .description = "four"}},
             {"nine photos", {.kind = "Issue", .title = "abc", .description = "fives",
                              .imageIds = std::vector<int>(9, photo)}}}) {
        const auto refused = submit(post, mira);
        EXPECT_EQ(refused.status, 400) << field;
        // The word is kept for missing photos. If it appeared in these refusals, a client would
        // upload its pictures again for an error that no upload can mend.
        EXPECT_EQ(refused.body.find("unavailable"), std::string::npos) << field;
    }
    // The nonce is fixed here so that the same post can be sent twice and must give the same
    // request id.
    request.nonce = base::NewGuid();
    const auto sent = submit(request, mira);
    ASSERT_EQ(sent.status, 200) << sent.body;
    const int id = base::FromJson<FeedbackReply>(sent.body).requestId;
    EXPECT_EQ(base::FromJson<FeedbackReply>(submit(request, mira).body).requestId, id);  // same nonce

    const auto mine = Read<FeedbackReply>("/feedback?scope=mine", mira);
    ASSERT_EQ(mine.requests.size(), 1u);
    EXPECT_EQ(mine.requests[0].title, "Night lanterns");
    EXPECT_EQ(mine.requests[0].status, "Open");
    EXPECT_EQ(mine.requests[0].imageIds, std::vector<int>{photo});
    EXPECT_TRUE(Read<FeedbackReply>("/feedback?scope=mine", owen).requests.empty());
    EXPECT_EQ(Get("/feedback?scope=all", owen.token).status, 403);
    // Another player's photo is reported as not found, which does not reveal that the id exists.
    // The list of all requests, which everyone knows of, is refused with 403 instead.
    EXPECT_EQ(Get("/feedback/images/" + std::to_string(photo), owen.token).status, 404);
    EXPECT_EQ(Read<FeedbackReply>("/feedback/images/" + std::to_string(photo), mira).image, base::Base64Encode(png));

    const auto all = Read<FeedbackReply>("/feedback?scope=all", admin);
    ASSERT_EQ(all.requests.size(), 1u);
    EXPECT_EQ(all.requests[0].email, "Mira@example.org");
    EXPECT_EQ(Read<FeedbackReply>("/feedback/images/" + std::to_string(photo), admin).image, base::Base64Encode(png));
    const std::string statusPath = "/feedback/" + std::to_string(id) + "/status";
    // Being the author is not enough: only the admin changes a status. The next lines separate an
    // unknown status (400) from an unknown request (404).
    EXPECT_EQ(Send(statusPath, FeedbackPost{.status = "Resolved"}, mira).status, 403);
    EXPECT_EQ(Send(statusPath, FeedbackPost{.status = "Done"}, admin).status, 400);
    EXPECT_EQ(Send("/feedback/999/status", FeedbackPost{.status = "Resolved"}, admin).status, 404);
    EXPECT_EQ(Send(statusPath, FeedbackPost{.status = "Reviewing"}, admin).status, 200);
    EXPECT_EQ(Read<FeedbackReply>("/feedback?scope=mine", mira).requests[0].status, "Reviewing");
    EXPECT_EQ(Get("/feedback?scope=mine&before=x", mira.token).status, 400);
}

}  // namespace

namespace {

TEST_F(CommunityTest, GuildRequestsAcceptancesAndRankChangesAreUpdatesThatOpenTheGuild) {
    const auto mira = Join("Mira"), owen = Join("Owen");
    ASSERT_EQ(Post("/guild/create", {.name = "Moonwardens"}, mira.token).status, 200);
    // With approval switched on, joining by code leaves a request for the leader instead of making
    // Owen a member. The statement touches every guild, which is fine here as the test has just
    // one.
    Exec("UPDATE guilds SET approval = 1");
    const std::string code = game->Storage().Db().execAndGet("SELECT invite FROM guilds").getString();
    const auto updates = [&](const Player& who) {
        // A reply without a notification list is treated as an empty one, so a missing list shows
        // up as a wrong size and not as an exception.
        return Read<CommunityReply>("/live", who).notifications.value_or(std::vector<protocol::TalloryNotification>{});
    };
    ASSERT_EQ(Post("/guild/join", {.code = code}, owen.token).status, 200);
    ASSERT_EQ(Post("/guild/join", {.code = code}, owen.token).status, 200) << "asking again";
    const auto asked = updates(mira);
    ASSERT_EQ(asked.size(), 1u) << "one request, one update";
    EXPECT_EQ(asked[0].kind, "guild");
    EXPECT_EQ(asked[0].title, "New join request");
    EXPECT_EQ(asked[0].route, "Guild");

    // The answer notifies the other side: the join request was an update for Mira, and her
    // acceptance is one for Owen.
    ASSERT_EQ(Post("/guild/request", {.player = owen.id, .accept = true}, mira.token).status, 200);
    const auto accepted = updates(owen);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].title, "Welcome to Moonwardens");
    EXPECT_EQ(accepted[0].route, "Guild");

    ASSERT_EQ(Post("/guild/rank", {.player = owen.id, .rank = 2}, mira.token).status, 200);
    ASSERT_EQ(Post("/guild/rank", {.player = owen.id, .rank = 2}, mira.token).status, 200) << "the same rank";
    const auto ranked = updates(owen);
    // The two updates are the welcome and one rank change. The newest comes first, so ranked[0] is
    // the new rank, and rank 2 is worded as Veteran.
    ASSERT_EQ(ranked.size(), 2u) << "an unchanged rank is no news";
    EXPECT_EQ(ranked[0].title, "New guild rank");
    EXPECT_EQ(ranked[0].body, "You are now Veteran in Moonwardens.");
    EXPECT_EQ(ranked[0].route, "Guild");
}

}  // namespace
