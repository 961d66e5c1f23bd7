/*
 * Runs the safety client beside a chat client on one root, against a real game server, through the
 * privacy gate, account deletion and blocking. The chat client's sign-in decides whose records the
 * safety client holds, so the tests change account through chat and watch the gate and the records
 * follow. Calls return before their answer is in, so a test waits for Busy to clear before it
 * reads the result.
 */
#include "OnlineFixture.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/safety/SafetyClient020.h"
#include "server/GameServer.h"

namespace {

class SafetyClientTest : public testing_support::OnlineTest {
protected:
    // The base SetUp comes first because folder, root, settings and credentials are used from the
    // next lines on.
    void SetUp() override {
        OnlineTest::SetUp();
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        safety = &root->AddComponent<online::SafetyClient020>();
    }
    // The server outlives the base teardown, so it is still there while that runs.
    void TearDown() override {
        OnlineTest::TearDown();
        game.reset();
    }
    void SignUp(const std::string& name, const std::string& email) {
        chat->Signup(name, email, "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
    }
    std::unique_ptr<server::GameServer> game;
    online::ChatClient* chat = nullptr;
    online::SafetyClient020* safety = nullptr;
};

TEST_F(SafetyClientTest, TheGateHoldsUntilAcceptanceAndDeletionSignsOut) {
    EXPECT_FALSE(safety->Required()) << "nobody signed in: no gate";
    SignUp("Mira", "mira@example.org");
    EXPECT_TRUE(safety->Required()) << "a fresh account waits for its records";
    ASSERT_TRUE(RunUntil([&] { return safety->Ready && !safety->polling; }));
    EXPECT_TRUE(safety->Required()) << "the policy is not accepted yet";

    safety->Preferences("en", false, true, true);
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_EQ(safety->Status, "Privacy preferences saved.");
    EXPECT_FALSE(safety->Required());

    safety->DeleteAccount();
    EXPECT_FALSE(safety->Busy) << "no challenge, nothing sent";
    safety->VerifyDelete("wrong-pass", "");
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_TRUE(safety->Challenge.empty());
    EXPECT_FALSE(safety->Status.empty());
    // The right password yields the challenge that DeleteAccount needs; the wrong one above left
    // it empty and put a reason in Status.
    safety->VerifyDelete("moonlit-pass", "");
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    ASSERT_FALSE(safety->Challenge.empty()) << safety->Status;
    safety->DeleteAccount();
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_FALSE(chat->SignedIn());
    EXPECT_EQ(host->exits, 1);
}

TEST_F(SafetyClientTest, BlockingRefreshesChatAndAReplyForAnotherAccountIsDropped) {
    SignUp("Tarn", "tarn@example.org");
    const int other = chat->Profile->id;
    // Chat forgets the session but the account stays on the server, so its id can still be blocked
    // by the next player.
    chat->Forget();
    host->ExitAccount();
    SignUp("Mira", "mira@example.org");
    ASSERT_TRUE(RunUntil([&] { return safety->Ready && !safety->polling; }));

    // This message is planted in the client alone, so an empty list after the block shows that
    // chat was cleared.
    chat->Messages.push_back({.id = 1, .body = "hello"});
    safety->Block(other, true);
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_TRUE(safety->Blocked(other)) << safety->Status;
    EXPECT_TRUE(chat->Messages.empty());
    safety->Block(other, false);
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_EQ(safety->Status, "Player unblocked.");
    EXPECT_FALSE(safety->Blocked(other));

    safety->Block(other, true);
    chat->Forget();  // signed out while the block is on its way
    ASSERT_TRUE(RunUntil([&] { return !safety->Busy; }));
    EXPECT_FALSE(safety->State) << "the records of the previous session are gone, and its reply with them";
    EXPECT_FALSE(safety->Required());
}

}  // namespace
