/*
 * Drives the request layer's Get and Post coroutines against a game server started in the same
 * process, and checks the journal's status table, the status line and query escaping without a
 * network. A fixture test starts a routine on a component, pumps frames until it has finished and
 * reads the reply from the component. The request environment is global and looks up token and
 * account in the fixture, so a test signs in, or changes account in mid-flight, by assigning those
 * two members.
 */
#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/Journal.h"
#include "online/Request.h"
#include "protocol/Account.h"
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using protocol::ChatReply;
using protocol::ChatRequest;

// TokenOnly ties staleness to the token, so a change of account id during the sign-up does not
// mark its reply stale.
constexpr online::RequestRules kAccountRules{.timeout = 12,
                                             .authorization = online::Authorization::WhenSignedIn,
                                             .staleness = online::Staleness::TokenOnly,
                                             .needsOk = false};
constexpr online::RequestRules kFeatureRules{.timeout = 20};

struct Caller : engine::Component {
    std::optional<online::ApiReply<ChatReply>> last;
    // The strings are taken by value because the coroutine can outlive the call that started it,
    // and a reference to an argument could dangle when it resumes.
    base::Routine Register(std::string name, std::string email) {
        last = co_await online::Post<ChatReply>(
            "/auth/register", ChatRequest{.name = name, .email = email, .password = "moonlit-pass"}, kAccountRules);
    }
    base::Routine Profile(online::RequestRules rules) { last = co_await online::Get<ChatReply>("/profile", rules); }
};

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-request-" + base::NewGuid());
        game = std::make_unique<server::GameServer>(folder);
        game->Listen({});
        auto& env = online::Requests();
        // The origin is copied here once, so the server must be listening before this line, while
        // token and account below are looked up afresh through this whenever they are asked for.
        env.endpoint = [origin = game->Origin()] { return origin + "/quillmoor/api"; };
        env.token = [this] { return token; };
        env.accountId = [this] { return account; };
        env.contentRevision = [] { return 3; };
        env.settlementReply = [this](std::string_view text) { offered.emplace_back(text); };
        env.contentCheck = [this] { ++contentChecks; };
        engine::Time::SetFixedStep(1.0 / 60);
        caller = &runtime.CreateEntity("root").AddComponent<Caller>();
    }
    // The environment is cleared before the fixture dies because its lambdas hold this, and the
    // server is closed before the folder it was given is deleted.
    void TearDown() override {
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        game.reset();
        base::files::DeleteTree(folder);
    }
    // Poll lets the HTTP layer move on and RunFrame lets the waiting routine resume, so the loop
    // needs both. A routine count of zero means the reply is in last; after 20 seconds of real
    // time the loop gives up and the assertion reports it.
    void RunUntilAnswered() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (caller->RoutineCount() > 0 && std::chrono::steady_clock::now() < end) {
            engine::Http::Poll();
            runtime.RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(caller->RoutineCount(), 0u);
    }

    std::filesystem::path folder;
    std::unique_ptr<server::GameServer> game;
    engine::Runtime runtime;
    Caller* caller = nullptr;
    std::string token;
    int account = 0;
    std::vector<std::string> offered;
    int contentChecks = 0;
};

TEST_F(RequestTest, SignsUpThenReadsTheProfileWithTheToken) {
    caller->StartRoutine(caller->Register("Mira", "mira@example.org"));
    RunUntilAnswered();
    ASSERT_TRUE(caller->last->Succeeded(kAccountRules)) << caller->last->text;
    token = caller->last->record->token;
    account = caller->last->record->profile->id;
    EXPECT_EQ(offered.size(), 1u) << "every reply text is offered to the settlement sync";

    caller->StartRoutine(caller->Profile(kFeatureRules));
    RunUntilAnswered();
    ASSERT_TRUE(caller->last->Succeeded(kFeatureRules));
    EXPECT_EQ(caller->last->record->profile->name, "Mira");
}

TEST_F(RequestTest, FailuresCarryTheServersTextAndNoResponseIsStatusZero) {
    caller->StartRoutine(caller->Profile(kFeatureRules));
    RunUntilAnswered();
    EXPECT_EQ(caller->last->status, 401);
    EXPECT_FALSE(caller->last->Succeeded(kFeatureRules));
    EXPECT_EQ(caller->last->FailureText("fallback"), "Please sign in again.");

    // The test counts on nothing listening at this address: the connection itself fails, status is
    // 0 and, with no server text to show, FailureText returns the caller's fallback.
    online::Requests().endpoint = [] { return std::string("http://127.0.0.1:9/quillmoor/api"); };
    caller->StartRoutine(caller->Profile(kFeatureRules));
    RunUntilAnswered();
    EXPECT_EQ(caller->last->status, 0);
    EXPECT_EQ(caller->last->FailureText("Cannot connect."), "Cannot connect.");
}

TEST_F(RequestTest, AReplyAfterTheAccountChangedIsStaleButStillOfferedToTheSettlement) {
    caller->StartRoutine(caller->Register("Mira", "mira@example.org"));
    account = 7;  // the request has left with the account it started under
    RunUntilAnswered();
    EXPECT_FALSE(caller->last->stale) << "the account client only looks at the token";

    token = caller->last->record->token;
    account = caller->last->record->profile->id;
    // Drops the sign-up's text, so that the count of one at the end comes from the stale profile
    // reply alone.
    offered.clear();
    caller->StartRoutine(caller->Profile(kFeatureRules));
    // The request left with the new account's id, and the id is 0 when its reply arrives. Under
    // these rules that is enough to withhold the record, although the token has not changed.
    account = 0;
    RunUntilAnswered();
    EXPECT_TRUE(caller->last->stale);
    EXPECT_FALSE(caller->last->record);
    EXPECT_FALSE(caller->last->Succeeded(kFeatureRules));
    EXPECT_EQ(offered.size(), 1u);
}

struct Action {
    std::string nonce;
    int value = 0;
    JSON_FIELDS(nonce, value);
};

TEST(Journal, KeepsOrDropsARecordByTheFeaturesStatusTable) {
    struct Case {
        long status;
        bool succeeded, stale;
        online::JournalOutcome outcome;
    };
    constexpr online::JournalRules kRaid{.prefix = "quillmoor.raid.march."};
    // kRaid names no kept refusals and drops 426, while this list keeps it, so the same status can
    // end differently for two features.
    constexpr online::JournalRules kClimb{.prefix = "quillmoor.climb.pending.", .keptRefusals = {408, 426, 429}};
    using enum online::JournalOutcome;
    // A record goes once the server has accepted or refused it, as with 409, and stays while the
    // outcome is open: no response (0), a 500, a 200 that did not succeed, or 408 and 429. A stale
    // 409 keeps it too.
    const Case raid[] = {{200, true, false, Drop},  {200, false, false, Keep}, {409, false, false, Drop},
                         {400, false, false, Drop}, {408, false, false, Keep}, {429, false, false, Keep},
                         {426, false, false, Drop}, {500, false, false, Keep}, {0, false, false, Keep},
                         {409, false, true, Keep}};
    for (const auto& c : raid)
        EXPECT_EQ(online::Journal::Judge(kRaid, c.status, c.succeeded, c.stale), c.outcome) << c.status;
    EXPECT_EQ(online::Journal::Judge(kClimb, 426, false, false), Keep);

    const auto file = std::filesystem::temp_directory_path() / ("quillmoor-journal-" + base::NewGuid() + ".json");
    engine::StoredSettings settings(file);
    online::Journal journal(kRaid, settings);
    journal.Store(5, base::ToJson(Action{"abc", 3}));
    EXPECT_EQ(journal.Key(5), "quillmoor.raid.march.5");
    EXPECT_EQ(journal.Record<Action>(5)->value, 3);
    // A second settings object reads the file afresh, so this proves what is on disk and not what
    // the first object holds in memory.
    EXPECT_EQ(engine::StoredSettings(file).GetString("quillmoor.raid.march.5"), R"({"nonce":"abc","value":3})")
        << "stored on disk before the request leaves";
    journal.Store(5, "{broken");
    EXPECT_FALSE(journal.Record<Action>(5));
    EXPECT_FALSE(journal.Text(5)) << "an unreadable record is deleted";
    journal.Store(5, base::ToJson(Action{"", 1}));
    EXPECT_FALSE(journal.Record<Action>(5));
    std::filesystem::remove(file);
}

// A client's call hands on the record of a reply that succeeded and otherwise leaves the reason in its status
// line, except for a stale reply: that one belongs to an account that has gone and must not overwrite the line.
TEST(Request, AFailedReplyLeavesItsReasonInTheStatusAndAStaleOneLeavesItAlone) {
    using Reply = online::ApiReply<ChatReply>;
    const auto reply = [](long status, std::optional<ChatReply> record, bool stale = false) {
        return Reply{.status = status, .record = std::move(record), .stale = stale, .exchanged = status == 200};
    };
    struct Case {
        Reply reply;
        bool record;
        std::string status;
    };
    // The status starts as "before", so finding that text again means the line was left alone.
    // ChatReply{} at 200 ends in the fallback because ok is unset, and the last row withholds its
    // record despite ok because it is stale.
    for (auto& c : std::vector<Case>{
             {reply(200, ChatReply{.ok = true}), true, "before"},
             {reply(409, ChatReply{.error = "That name is taken."}), false, "That name is taken."},
             {reply(200, ChatReply{}), false, "fallback"},
             {reply(0, std::nullopt), false, "fallback"},
             {reply(200, ChatReply{.ok = true}, true), false, "before"},
         }) {
        SCOPED_TRACE(c.reply.status);
        std::string status = "before";
        EXPECT_EQ(c.reply.RecordOr(kFeatureRules, status, "fallback").has_value(), c.record);
        EXPECT_EQ(status, c.status);
    }
}

// In UTF-8 é is the two bytes C3 A9, and each is escaped by itself; a space becomes %20, not a
// plus sign.
TEST(Request, QueryTextIsEscaped) { EXPECT_EQ(online::EscapeQuery("Moon & Star/?é"), "Moon%20%26%20Star%2F%3F%C3%A9"); }

}  // namespace
