// The allowance that bounds how often one caller may do one thing, and the routes that one player could otherwise
// flood (chat, private messages, guild bulletins, profile photos), tried over loopback as a client would.
#include "ServerFixture.h"
#include "core/ArenaReply.h"
#include "core/Catalog.h"
#include "protocol/Avatar.h"
#include "protocol/Climb.h"
#include "protocol/Community.h"
#include "protocol/Feedback.h"
#include "protocol/Realm.h"
#include "server/Allowance.h"
#include "server/account/Accounts.h"
#include "server/avatar/Avatars.h"
#include "server/chat/Chat.h"
#include "server/climb/Climbs.h"
#include "server/community/Community.h"
#include "server/feedback/Feedback.h"
#include "server/guild/Guilds.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <vector>

namespace {

using server::Allowance;
using testing_support::LoopbackReply;

TEST(AllowanceTest, EachWindowHoldsItsShareAndRefusedUsesCountNothing) {
    struct Case {
        const char* what;
        std::vector<double> at;  // a use by one caller at each time
        // Entry i tells whether the use at the same position in the other list is accepted, so
        // both lists need the same length.
        std::vector<bool> taken;
    };
    // At most 3 within any 10 s and 5 within any 100 s.
    const std::vector<Case> cases = {
        {"within the short window", {0, 1, 2}, {true, true, true}},
        {"beyond the short window", {0, 1, 2, 3}, {true, true, true, false}},
        {"the short window slides on", {0, 1, 2, 10.5}, {true, true, true, true}},
        {"a use exactly a window old still counts", {0, 1, 2, 10}, {true, true, true, true}},
        {"refused uses do not lengthen the wait",
         {0, 1, 2, 3, 4, 9, 10.5},
         {true, true, true, false, false, false, true}},
        {"the long window holds across bursts", {0, 1, 2, 20, 21, 40}, {true, true, true, true, true, false}},
        {"the long window passes", {0, 1, 2, 20, 21, 40, 100.5}, {true, true, true, true, true, false, true}},
        {"a clock that steps back", {50, 51, 52, 10}, {true, true, true, false}},
    };
    for (const auto& c : cases) {
        // Every case starts with an empty allowance, so the uses of one cannot fill the windows of
        // the next.
        const Allowance allowance{{3, 10}, {5, 100}};
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            // Take both windows in the long case: 0, 1, 2, 20 and 21 make five, so 40 is refused
            // although the short window is empty by then. At 100.5 the use at 0 has left the 100
            // seconds, four remain, and the use is accepted.
            auto use = allowance.Take(7, c.at[i]);
            EXPECT_EQ(static_cast<bool>(use), c.taken[i]) << c.what << ", use " << i << " at " << c.at[i];
            // Keep is called on refused uses as well and must count nothing for them. With 3, 4
            // and 9 refused, only the uses at 1 and 2 are in the window at 10.5, so that one is
            // accepted.
            use.Keep();
        }
    }
}

TEST(AllowanceTest, CallersAreCountedApartAndAUseNotKeptIsHandedBack) {
    const Allowance allowance{{2, 10}};
    // Without Keep each use would be handed back at once, as the temporary ends with the
    // statement.
    for (int i = 0; i < 2; ++i) allowance.Take("192.0.2.1", 0).Keep();
    EXPECT_FALSE(allowance.Take("192.0.2.1", 1));
    EXPECT_TRUE(allowance.Take("192.0.2.2", 1)) << "another caller";
    // Addresses and account numbers serve as callers in the same allowance, each with a count of
    // its own.
    EXPECT_TRUE(allowance.Take(5, 1)) << "an account";

    // Of the two places here the first is kept. The use in the block ends without Keep, which
    // gives its place back before the next Take.
    const Allowance handed{{2, 10}};
    handed.Take(5, 0).Keep();
    { auto unused = handed.Take(5, 0); }  // a repeat, or refused further on
    auto moved = handed.Take(5, 0);
    // A use can be moved, so a function may take it and leave the decision to its caller; keeping
    // the new handle counts the use once.
    Allowance::Use kept = std::move(moved);
    kept.Keep();
    EXPECT_FALSE(handed.Take(5, 0)) << "two kept";
}

// Adds a look into the server's own database, so a test can tell what was stored apart from what
// the reply claims.
class FloodTest : public testing_support::ServerTest {
protected:
    // The query must yield one row with a number in its first column; the step moves onto that
    // row, and the column cannot be read before it.
    int Count(const std::string& sql) {
        SQLite::Statement count(game->Storage().Db(), sql);
        count.executeStep();
        return count.getColumn(0).getInt();
    }
};

// The head of a 540 x 960 PNG: signature, IHDR length, name, width and height.
std::string Png(char fill) {
    // The length is given because the literal holds zero bytes, and a string built without it
    // would end at the first. It is 8 bytes of signature and four fields of 4, so 24, and the
    // filler makes one image differ from another.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x1c\0\0\x03\xc0", 24) + std::string(64, fill);
}

TEST_F(FloodTest, APlayerWhoSendsFasterThanAPersonTypesIsRefusedUntilTheWindowPasses) {
    // The clock starts from a fixed time, so the steps below land the same way on every run.
    game->Clock().Set(1'800'000'000);
    const auto mira = Join("Mira");
    const auto owen = Join("Owen");
    const auto kai = Join("Kai");
    // The parsed reply is returned because it carries the new guild's invite code, which the
    // members need to join.
    const auto create = [&](const Player& leader, const std::string& name) {
        return base::FromJson<protocol::ChatReply>(
            Send("/guild/create", protocol::ChatRequest{.name = name}, leader).body);
    };
    const auto ren = Join("Ren");
    const auto moonwardens = create(mira, "Moonwardens");
    // The invite is read through two optional parts below, so both are checked first.
    ASSERT_TRUE(moonwardens.profile && moonwardens.profile->guild);
    const auto lanternfolk = create(kai, "Lanternfolk");
    ASSERT_TRUE(lanternfolk.profile && lanternfolk.profile->guild);
    // Both leaders get a member: the rank route needs someone to promote in each guild, and the
    // guild chat needs two players in the same one.
    ASSERT_EQ(Send("/guild/join", protocol::ChatRequest{.code = moonwardens.profile->guild->invite}, owen).status, 200);
    ASSERT_EQ(Send("/guild/join", protocol::ChatRequest{.code = lanternfolk.profile->guild->invite}, ren).status, 200);
    // One counter serves the routes below, so no two calls in a row look alike: bulletins get a
    // new text, photos new bytes, and ranks alternate, as 1 + 7 % 2 is 2 and 1 + 8 % 2 is 1. The
    // senders hold it by reference, so it has to outlive them.
    int sent = 0;
    const auto chat = [&](const char* channel) {
        // The channel is copied into the sender, because chat's parameter is gone by the time the
        // sender runs; the rest is captured by reference and lives as long as the test.
        return [&, channel](const Player& p) {
            // The nonce is new for every call, so the server cannot take a line for a repeat of
            // the one before.
            return Send("/messages", protocol::ChatRequest{.channel = channel, .body = "hi", .nonce = base::NewGuid()},
                        p);
        };
    };
    struct Route {
        const char* what;
        // The flooder uses up the window and the other player then tries the same route, so both
        // need whatever the route asks for, such as leading a guild.
        Player flooder, other;
        std::function<LoopbackReply(const Player&)> send;
        server::Allowance::Window burst;  // the window that a flood meets first
        std::string stored;               // counts what the route stores
        std::string_view refusal;
    };
    const std::vector<Route> routes = {
        {"world chat", owen, kai, chat("world"), server::Chat::kBurst, "SELECT COUNT(*) FROM messages",
         server::kTooManyMessages},
        {"guild chat", owen, mira, chat("guild"), server::Chat::kBurst, "SELECT COUNT(*) FROM messages",
         server::kTooManyMessages},
        {"private messages", owen, mira,
         [&](const Player& p) {
             // The recipient is fixed, so flooder and other player both write to Kai and neither
             // may be Kai.
             return Send("/private/send",
                         protocol::CommunityPost{.player = kai.id, .body = "hi", .nonce = base::NewGuid()}, p);
         },
         server::Chat::kBurst, "SELECT COUNT(*) FROM private_messages", server::kTooManyMessages},
        {"guild bulletins", mira, kai,
         [&](const Player& p) {
             // Each leader sends the name of their own guild, so the settings change nothing but
             // the bulletin text.
             return Send("/guild/settings",
                         protocol::ChatRequest{.name = p.id == mira.id ? "Moonwardens" : "Lanternfolk",
                                               .body = "News " + std::to_string(++sent),
                                               .language = "All languages",
                                               .minimum = 1},
                         p);
         },
         server::Guilds::kBulletinBurst, "SELECT COUNT(*) FROM notifications", server::kTooOften},
        {"profile photos", owen, kai,
         [&](const Player& p) {
             // The counter fills the image, so each upload is a different picture.
             return Send("/profile/avatar", protocol::AvatarPost{.image = base::Base64Encode(Png(char(++sent)))}, p);
         },
         server::Avatars::kPhotos, "SELECT COUNT(*) FROM avatars WHERE account = " + std::to_string(owen.id),
         server::kTooOften},
        {"auto-climb switches", owen, kai,
         [&](const Player& p) {
             // Each accepted switch leaves its nonce behind, and that row is what the count looks
             // for.
             return Send("/climb/auto/stop", protocol::AutoClimbStop020{.nonce = base::NewGuid()}, p);
         },
         server::Climbs::kSwitchBurst,
         "SELECT COUNT(*) FROM nonces WHERE kind = 'climb-auto-stop' AND account = " + std::to_string(owen.id),
         server::kTooOften},
        {"guild ranks", mira, kai,
         [&](const Player& p) {
             // Each call changes the member's rank, and each change is an update in the member's list.
             return Send("/guild/rank",
                         protocol::ChatRequest{.player = p.id == mira.id ? owen.id : ren.id, .rank = 1 + ++sent % 2},
                         p);
         },
         server::Guilds::kRankBurst,
         "SELECT COUNT(*) FROM notifications WHERE account = " + std::to_string(owen.id) +
             " AND title = 'New guild rank'",
         server::kTooOften},
    };
    for (const auto& route : routes) {
        game->Clock().Advance(route.burst.seconds);  // the routes before are out of the window
        // The calls up to the bound must all pass, or the refusal after them would prove nothing
        // about where the bound lies.
        for (int i = 0; i < route.burst.uses; ++i)
            ASSERT_EQ(route.send(route.flooder).status, 200) << route.what << ", call " << i;
        // The count is taken just before the refused call and again after it, so rows left by
        // earlier routes do not matter.
        const int stored = Count(route.stored);
        const auto refused = route.send(route.flooder);
        EXPECT_EQ(refused.status, 429) << route.what;
        // The text is compared as well as the status, since it is what the player gets to read.
        EXPECT_EQ(base::FromJson<protocol::ChatReply>(refused.body).error, route.refusal) << route.what;
        EXPECT_EQ(Count(route.stored), stored) << route.what << ": nothing stored";
        // The bound belongs to one player, so a flood by one does not silence another.
        EXPECT_EQ(route.send(route.other).status, 200) << route.what << ": another player";
        game->Clock().Advance(route.burst.seconds);
        EXPECT_EQ(route.send(route.flooder).status, 200) << route.what << ": once the window has passed";
    }
}

TEST_F(FloodTest, ARepeatedMessageCountsOnceAndAnAddressGetsAFewPlayersShare) {
    game->Clock().Set(1'800'000'000);
    const auto mira = Join("Mira");
    const std::string nonce = base::NewGuid();
    const auto say = [&](const Player& p, const std::string& n) {
        return Send("/messages", protocol::ChatRequest{.channel = "world", .body = "hi", .nonce = n}, p).status;
    };
    // The same nonce is sent far more often than the bound allows, and every repeat is answered
    // with success without using up a place.
    for (int i = 0; i < 3 * server::Chat::kBurst.uses; ++i) ASSERT_EQ(say(mira, nonce), 200) << "a repeat, " << i;
    // The loop starts at 1 because the repeated line already holds one place. Were the bound 8, 24
    // repeats would take one and seven new lines the rest, so the next is refused.
    for (int i = 1; i < server::Chat::kBurst.uses; ++i) ASSERT_EQ(say(mira, base::NewGuid()), 200) << i;
    EXPECT_EQ(say(mira, base::NewGuid()), 429);
    // The repeats stored nothing either: the table holds the first line and the new ones after it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM messages"), server::Chat::kBurst.uses);

    // Players who share one address (every one here signs in over loopback) have a bound together.
    int accepted = 0;
    for (int player = 0; player < 4; ++player) {
        const auto p = Join("Keeper" + std::to_string(player));
        // Each player sends a full share of their own, so a refusal here comes from the bound that
        // the address has in common.
        for (int i = 0; i < server::Chat::kBurst.uses; ++i) accepted += say(p, base::NewGuid()) == 200;
    }
    // Mira's lines came from the same address and are already counted. With bounds of 24 for the
    // address and 8 for a player, the four newcomers would get 16 of their 32 lines through.
    EXPECT_EQ(accepted, server::Chat::kAddressBurst.uses - server::Chat::kBurst.uses);
}

// A chat line past its channel's window (three days for the world, thirty for a guild) is on no page, and goes
// from the server as new lines come, a few with each, without touching another channel's.
TEST_F(FloodTest, ChatLinesThatNoPageShowsGoAsNewLinesCome) {
    using server::Chat;
    constexpr double kStart = 1'800'000'000;
    game->Clock().Set(kStart);
    const auto mira = Join("Mira");
    ASSERT_EQ(Send("/guild/create", protocol::ChatRequest{.name = "Wardens", .tag = "WRD"}, mira).status, 200);
    const auto say = [&](const std::string& channel) {
        return Send("/messages", protocol::ChatRequest{.channel = channel, .body = "hi", .nonce = base::NewGuid()},
                    mira)
            .status;
    };
    const auto lines = [&](const std::string& channel) {
        // The stored channel is the kind, a colon and more, so the prefix gathers the lines of one
        // kind.
        return Count("SELECT COUNT(*) FROM messages WHERE channel LIKE '" + channel + ":%'");
    };
    // Two more than a single new line clears, so the clearing needs a second line to finish and
    // its limit can be seen.
    constexpr int kOld = Chat::kExpiredPerLine + 2;
    // The old lines are sent without moving the clock, so they must fit into one burst or the loop
    // below would be refused.
    static_assert(kOld <= Chat::kBurst.uses);
    for (int i = 0; i < kOld; ++i) ASSERT_EQ(say("world"), 200);
    // The burst has passed by now, so the lines before cannot cause the guild's line to be
    // refused.
    game->Clock().Set(kStart + Chat::kBurst.seconds);
    ASSERT_EQ(say("guild"), 200);

    // The world's lines are now older than their window by the length of a burst, while the
    // guild's has most of its thirty days left.
    game->Clock().Set(kStart + Chat::kWorldSeconds + Chat::kBurst.seconds);
    ASSERT_EQ(say("world"), 200);
    // One new line clears kExpiredPerLine old ones, which leaves two of them and the new line
    // itself, so three.
    EXPECT_EQ(lines("world"), kOld - Chat::kExpiredPerLine + 1);
    ASSERT_EQ(say("world"), 200);
    // The second line clears the last two, and the two new ones remain.
    EXPECT_EQ(lines("world"), 2) << "only the lines the page still shows";
    EXPECT_EQ(lines("guild"), 1) << "a guild's line is kept for its own window";
    // The page is read too, so the table is shown to hold just what a player would see.
    const auto page = base::FromJson<protocol::ChatReply>(Get("/messages?channel=world", mira.token).body);
    EXPECT_EQ(page.messages.size(), 2u);
}

TEST_F(FloodTest, AnAccountKeepsAFewPhonesAndABoundedRoomOfScreenshots) {
    game->Clock().Set(1'800'000'000);
    const auto mira = Join("Mira");
    for (int i = 0; i < server::Community::kMaxDevices + 5; ++i) {
        ASSERT_EQ(Send("/notifications/device",
                       protocol::CommunityPost{.deviceToken = "phone-" + std::to_string(i), .enabled = true}, mira)
                      .status,
                  200);
        // A second between the phones gives them an order, so it is clear which of them are the
        // newest.
        game->Clock().Advance(1);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM devices"), server::Community::kMaxDevices);
    // The last phone registered is number kMaxDevices + 4, so this name fits a limit of 8 and has
    // to change along with it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM devices WHERE token = 'phone-12'"), 1) << "the newest stays";

    const auto upload = [&](const std::string& nonce) {
        return Send("/feedback/images", protocol::FeedbackPost{.nonce = nonce, .image = base::Base64Encode(Png('x'))},
                    mira);
    };
    const auto image = [&](const LoopbackReply& reply) {
        return base::FromJson<protocol::FeedbackReply>(reply.body).imageId;
    };
    const int sentWith = image(upload(base::NewGuid()));
    const int unsent = image(upload(base::NewGuid()));
    // The ids must be real and rising, since both are used below to look up their rows.
    ASSERT_GT(unsent, sentWith);
    ASSERT_EQ(Send("/feedback",
                   protocol::FeedbackPost{.nonce = base::NewGuid(),
                                          .kind = "Issue",
                                          .title = "Gate",
                                          .description = "Stuck at the gate",
                                          .imageIds = {sentWith}},
                   mira)
                  .status,
              200);
    // A day on, a screenshot that no request names is let go; the one a request shows stays.
    game->Clock().Advance(server::Feedback::kUnsentSeconds + 1);
    // The look at the table comes after a further upload, which also leaves a second image in the
    // account beside the one in the request.
    ASSERT_EQ(upload(base::NewGuid()).status, 200);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM feedback_images WHERE id = " + std::to_string(sentWith)), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM feedback_images WHERE id = " + std::to_string(unsent)), 0);

    // The room is full once what the account holds and the new one pass the bound.
    game->Storage().Db().exec("UPDATE feedback_images SET image = zeroblob(" +
                              std::to_string(server::Feedback::kMaxHeldBytes - 100) +
                              ") WHERE id = " + std::to_string(sentWith));
    // The enlarged image stops 100 bytes short of the bound, and each small one has 24 + 64 = 88
    // bytes. With the upload from before, the account stands 12 bytes below it, so 88 more do not
    // fit.
    const auto full = upload(base::NewGuid());
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(base::FromJson<protocol::FeedbackReply>(full.body).error,
              "Your screenshots use all the room kept for them. Send your request without more screenshots.");
}

TEST_F(FloodTest, AnAccountKeepsItsNewestSignInsAndUpdatesAndASyncListsAJobABuilding) {
    game->Clock().Set(1'800'000'000);
    const auto mira = Join("Mira");
    const auto owen = Join("Owen");
    const auto signIn = [&] {
        const auto reply = Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"});
        EXPECT_EQ(reply.status, 200);
        // The second between sign-ins gives them an order, without which the oldest could not be
        // told from the newest.
        game->Clock().Advance(1);
        return base::FromJson<protocol::ChatReply>(reply.body).token;
    };
    const std::string first = signIn();
    std::string newest;
    // Three more than the account may keep, so the first sign-in is certain to be pushed out.
    for (int i = 0; i < server::Accounts::kMaxSignIns + 3; ++i) newest = signIn();
    const std::string mine = " FROM tokens WHERE account = " + std::to_string(mira.id);
    EXPECT_EQ(Count("SELECT COUNT(*)" + mine), server::Accounts::kMaxSignIns);
    EXPECT_EQ(Get("/profile", first).status, 401) << "the oldest sign-in ended";
    EXPECT_EQ(Get("/profile", newest).status, 200);
    EXPECT_EQ(Get("/profile", owen.token).status, 200) << "another account";

    // Updates beyond the list that the player sees are let go, oldest first; another account keeps its own.
    game->Storage().Write([&](SQLite::Database& db) {
        // The other account's update is the oldest of all, so trimming that ignored whose it is
        // would take this one first.
        server::Community::Notify(db, owen.id, "guild", "Before", "Kept", "Guild", 1);
        for (int i = 0; i < server::Community::kNotificationCount + 10; ++i)
            server::Community::Notify(db, mira.id, "guild", "Update " + std::to_string(i), "News", "Guild", 2);
    });
    const std::string updates = " FROM notifications WHERE account = " + std::to_string(mira.id);
    EXPECT_EQ(Count("SELECT COUNT(*)" + updates), server::Community::kNotificationCount);
    // The updates are numbered from 0 and ten are too many, so 0 to 9 go and number 10 is the
    // oldest that stays.
    EXPECT_EQ(Count("SELECT COUNT(*)" + updates + " AND title = 'Update 9'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*)" + updates + " AND title = 'Update 10'"), 1) << "the newest stay";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM notifications WHERE account = " + std::to_string(owen.id)), 1);

    // A settlement that reports its own jobs lists one a building at most; a longer list stores none of them.
    const auto sync = [&](int count) {
        // Buildings are handed out in turn, so a list of up to Building::Count jobs names each
        // once, and one job more names building 0 again.
        protocol::RealmRequest request{.manor = 2};
        for (int i = 0; i < count; ++i)
            request.jobs.push_back({.id = "job-" + std::to_string(i),
                                    .building = i % core::Building::Count,
                                    .target = 2,
                                    .finish = 1'800'003'600,
                                    .duration = 3600});
        return Send("/world/sync", request, owen).status;
    };
    const std::string jobs = "SELECT COUNT(*) FROM realm_jobs WHERE account = " + std::to_string(owen.id);
    EXPECT_EQ(sync(1000), 400);
    EXPECT_EQ(sync(core::Building::Count + 1), 400);
    // Neither refused list left a part of itself behind, not even the jobs that would have fitted.
    EXPECT_EQ(Count(jobs), 0);
    // One job for every building is the longest list accepted, and all of it is stored.
    EXPECT_EQ(sync(core::Building::Count), 200);
    EXPECT_EQ(Count(jobs), core::Building::Count);
}

TEST_F(FloodTest, AClimbLostAgainAndAgainKeepsTheNewestBattlesOnly) {
    game->Clock().Set(1'800'000'000);
    const auto mira = Join("Mira");
    const auto owen = Join("Owen");
    const std::vector<int> team{0, 1, 2, 3, 4};  // the creatures that every keeper starts with
    int stage = 1;
    // The stage is read at each call, so a win that raises it decides which stage the next battle
    // asks for.
    const auto fight = [&](const Player& p, const std::string& nonce) {
        const auto reply =
            Send("/climb/battle", protocol::ClimbAction018{.nonce = nonce, .stage = stage, .team = team}, p);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<core::ArenaReply>(reply.body);
    };
    ASSERT_EQ(Get("/tallory", mira.token).status, 200);
    ASSERT_EQ(Get("/tallory", owen.token).status, 200);
    // One battle for another account, so that trimming Mira's battles can be shown to leave his
    // alone.
    fight(owen, base::NewGuid());
    // The starting squad climbs a few stages, then loses the next one each time it tries.
    std::string last;
    core::ArenaReply lastRecord;
    // Twenty battles more than are kept, so that the oldest have to go.
    for (int i = 0; i < server::Climbs::kBattlesKept + 20; ++i) {
        last = base::NewGuid();
        lastRecord = fight(mira, last);
        ASSERT_TRUE(lastRecord.ok);
        // Only a win moves on to the next stage; after a loss the same stage is tried again with a
        // new nonce.
        if (lastRecord.win) ++stage;
    }
    // A loss at the end also means that the stage has not moved since that battle, so the repeat
    // below sends exactly the same request.
    ASSERT_FALSE(lastRecord.win) << "the starting squad meets a stage it cannot win";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM climb_battles WHERE account = " + std::to_string(mira.id)),
              server::Climbs::kBattlesKept);
    // The repeated nonce must be answered from the kept battle, so the trimming may not take the
    // newest one.
    EXPECT_EQ(fight(mira, last).events, lastRecord.events) << "the newest battle answers its repeat as it did";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM climb_battles WHERE account = " + std::to_string(owen.id)), 1)
        << "another account";
}

}  // namespace
