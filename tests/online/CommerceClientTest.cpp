/*
 * Drives the store client against a real in-process game server, and against a scripted one where
 * failures are needed. The fixture signs a player up and only then adds the store client, so its
 * first reply belongs to that account. Replies land in the client's State and from there in the
 * host's wallet and rules engine, which the tests read back. An action is first written to the
 * settings as a receipt, then sent by later frames, so the tests alternate between calling the
 * client and running frames until it is idle. The last test needs no server and checks two pure
 * rules.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "online/account/ChatClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "server/GameServer.h"

namespace {

using online::CommerceClient;
using protocol::CommerceAction;
using protocol::CommercePending;

class CommerceClientTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The instance is global, so TearDown clears it again before the base fixture and the
        // server go away.
        online::GameHost::Instance = host;
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        host->Saves = std::make_shared<core::SaveStore>(folder / "save", "1.0");
        server = std::make_unique<server::GameServer>(folder / "server");
        server->Listen({});
        UseServer(server->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        // Waits for the signup to finish, as the next line reads the profile's id.
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        host->account = chat->Profile->id;
        commerce = &root->AddComponent<CommerceClient>(*settings);
    }
    void TearDown() override {
        online::GameHost::Instance = nullptr;
        OnlineTest::TearDown();
        server.reset();
    }
    // A first reply has arrived and no request is running; State stays empty until then, and tests
    // that dereference it wait here first.
    bool Loaded() { return RunUntil([&] { return commerce->State && !commerce->Busy; }); }
    // Checks both flags because an action can be pending between frames while no request is
    // running.
    bool Settled() { return RunUntil([&] { return !commerce->Busy && !commerce->ActionBusy(); }); }
    int Moon() const { return host->Game->S->wallet[5]; }
    // Decodes the receipt the client keeps in the settings; the result is empty when there is
    // nothing readable under the key.
    std::optional<CommercePending> Receipt() const {
        return base::TryFromJson<CommercePending>(settings->GetString(commerce->Key()));
    }

    std::unique_ptr<server::GameServer> server;
    online::ChatClient* chat = nullptr;
    CommerceClient* commerce = nullptr;
};

TEST_F(CommerceClientTest, TheFirstReplyTakesOverMoonStonesEntitlementsAndTheServerClock) {
    host->Game->S->wallet[5] = 999;  // a device's own count does not survive the server's
    auto& event = root->AddComponent<online::HalloweenClient019>(*settings);
    Frame();  // the event client binds to the account
    // Pushes the event's next read far away, so the 0 expected below can only come from the
    // store's reply.
    event.next = 1e9;
    ASSERT_TRUE(Loaded()) << commerce->Status;
    EXPECT_EQ(event.next, 0) << "the seasonal event reads Wrenna's stars afresh after a store reply";
    EXPECT_EQ(commerce->Status, "");
    EXPECT_TRUE(host->Game->CommerceManaged);
    EXPECT_EQ(Moon(), 30);
    EXPECT_EQ(host->Game->EntitledBuilders, 2);
    EXPECT_EQ(host->Game->EntitledTeams, 3);
    EXPECT_TRUE(commerce->serverClock.Ready);
    EXPECT_NEAR(commerce->Now(), base::UnixNow(), 5);
    EXPECT_GT(host->saves, 0);
    bool checkpoint = false;
    // Checkpoints lie beside the save under names of their own, so the folder is searched for the
    // marker in the name.
    for (const auto& entry : std::filesystem::directory_iterator(host->Saves->Path().parent_path()))
        checkpoint |= entry.path().filename().string().find(".checkpoint-") != std::string::npos;
    EXPECT_TRUE(checkpoint) << "the local save is kept before the server's balance replaces it";
}

// The server can pay Moon Stones through the settlement (a lesson's reward): a settlement adopted with another
// balance than the store's answer makes the store ask again, so the HUD's count, which is the store's, follows.
TEST_F(CommerceClientTest, ASettlementWithAnotherMoonStoneBalanceMakesTheStoreAskAgain) {
    ASSERT_TRUE(Loaded()) << commerce->Status;
    ASSERT_EQ(commerce->State->moon, 30);
    commerce->next = 1e9;  // no poll is due on its own
    // Stands in for an adopted settlement: the wallet now says 50 while the store's last answer is
    // 30, and this difference alone must trigger the request.
    host->Game->S->wallet[5] = 50;
    ASSERT_TRUE(RunUntil([&] { return !commerce->Busy && Moon() == commerce->State->moon; }))
        << "the store kept its old answer: " << commerce->State->moon << " against " << Moon();
    EXPECT_EQ(Moon(), 30) << "this server paid nothing, so its answer stands";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(commerce->Busy) << "one answer settles it; the store does not keep asking";
}

TEST_F(CommerceClientTest, AnExchangeIsJournaledBeforeItLeavesAndARefusalDropsItsReceipt) {
    ASSERT_TRUE(Loaded());
    commerce->Act("exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});
    // No frame has run since Act, so the receipt must have been written within the call itself.
    const auto stored = Receipt();
    ASSERT_TRUE(stored) << "stored before anything is sent";
    EXPECT_EQ(stored->path, "/commerce/exchange");
    EXPECT_EQ(stored->data.nonce.size(), 32u);
    EXPECT_TRUE(commerce->ActionBusy());
    // The first exchange is still pending, so this call must do nothing: 30 - 10 leaves 20, where
    // two exchanges would leave 10.
    commerce->Act("exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});  // a double tap
    ASSERT_TRUE(Settled());
    EXPECT_EQ(commerce->State->moon, 20) << "one exchange for two taps";
    EXPECT_EQ(Moon(), 20);
    EXPECT_EQ(host->notices.back(), "Your supplies have been updated.");

    // The quote is the price the player saw. The server charges 10, so a quote of 3 is refused and
    // the balance stays at 20.
    commerce->Act("exchange", {.item = "resource_0_1000", .count = 1, .quote = 3});
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(Receipt()) << "a 409 drops the receipt";
    EXPECT_EQ(commerce->Status, "The price has changed. Look at the market again.");
    EXPECT_EQ(host->notices.back(), commerce->Status);
    EXPECT_EQ(commerce->State->moon, 20) << "the last accepted reply stays";
}

TEST_F(CommerceClientTest, AnUnansweredReceiptIsKeptAndResentWithItsFirstNonce) {
    testing_support::ScriptedServer broken{{"/commerce"}};
    broken.Script({.status = 500, .body = R"({"ok":false,"error":""})"});
    UseServer(broken.Origin());
    commerce->Act("exchange", {.item = "resource_0_1000", .count = 1, .quote = 10});
    const auto stored = Receipt();
    ASSERT_TRUE(stored);
    // Waits for the request itself to end; the receipt is expected to outlive it.
    ASSERT_TRUE(RunUntil([&] { return !commerce->Busy && !commerce->actions.Active; }));
    EXPECT_EQ(commerce->Status, CommerceClient::kNoConnection);
    EXPECT_EQ(host->notices.back(), commerce->Status);
    ASSERT_TRUE(Receipt()) << "a 500 keeps the receipt";
    // The nonce sent is the stored one, which lets the server recognise a later resend as the same
    // exchange.
    EXPECT_NE(broken.Received().at(0).body.find(stored->data.nonce), std::string::npos);

    // An unanswered receipt blocks further actions, since storing a second one under the same key
    // would lose the first nonce.
    commerce->Act("use", {.item = "resource_0_1000", .count = 1});
    EXPECT_EQ(host->notices.back(), CommerceClient::kCheckingReceipt);
    EXPECT_EQ(Receipt()->data.nonce, stored->data.nonce) << "the new action is neither stored nor sent";

    UseServer(server->Origin());
    // Makes a poll due at once. Act is not called again, so the drop from 30 to 20 shows that the
    // kept receipt was resent.
    commerce->next = 0;
    ASSERT_TRUE(Settled());
    EXPECT_EQ(commerce->State->moon, 20);
    EXPECT_EQ(commerce->State->inventory.at(0).item, "resource_0_1000");
}

TEST_F(CommerceClientTest, AFailedRefreshWithoutAReceiptPromisesNoRetry) {
    testing_support::ScriptedServer broken{{"/commerce"}};
    broken.Script({.status = 500, .body = R"({"ok":false,"error":""})"});
    UseServer(broken.Origin());
    // A plain read stores no receipt, so the status must be the message for the case where nothing
    // waits to be resent.
    commerce->Refresh();
    ASSERT_TRUE(RunUntil([&] { return !commerce->Busy; }));
    EXPECT_FALSE(Receipt());
    EXPECT_EQ(commerce->Status, CommerceClient::kNoConnectionNoReceipt);
}

TEST_F(CommerceClientTest, VipBenefitsReachTheRulesEngineWithTheResearchBonuses) {
    // Granted before the first reply is awaited, so that reply already carries the admin flag the
    // test purchase depends on.
    ASSERT_TRUE(server->AccountBook().GrantAdmin("mira@example.org"));
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(commerce->State->adminTest);
    // The test product adds 200 to the starting 30; the 100 points bought next cost 100 and leave
    // 130.
    commerce->Act("test", {.product = "moon_100"});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Moon(), 230);
    commerce->Act("vip-points", {.count = 100});
    ASSERT_TRUE(Settled()) << commerce->Status;
    EXPECT_EQ(commerce->State->vip->level, 1);
    EXPECT_EQ(Moon(), 130);
    EXPECT_FLOAT_EQ(host->Game->Research.buildTime, 2);
    EXPECT_FLOAT_EQ(host->Game->Research.production, 2);
    const float plain = core::GameService::LevelBuildSeconds(1);
    // The bonus is a percentage that divides the time: 2 gives a divisor of 1 + 2 / 100 = 1.02.
    EXPECT_FLOAT_EQ(host->Game->BuildSeconds(1), plain / 1.02f) << "shown times use the same bonus as the server";
}

TEST(CommerceClientRules, ResearchPollsSoonerAndCargoIsReadyByFlagOrTime) {
    protocol::CommerceReply reply;
    EXPECT_EQ(CommerceClient::ResearchPollDelay(reply, 100), 30);
    // The job ends 12 seconds after the given time of 100, sooner than the usual 30, so the delay
    // is 12. Once the end has passed, the delay is held at 1 and never turns zero or negative.
    reply.research.emplace().job = protocol::ResearchJob{.id = 1, .node = "construction", .finish = 112};
    EXPECT_EQ(CommerceClient::ResearchPollDelay(reply, 100), 12);
    EXPECT_EQ(CommerceClient::ResearchPollDelay(reply, 200), 1);
    // A job without a node counts as no job, although its finish time is still set.
    reply.research->job->node.clear();
    EXPECT_EQ(CommerceClient::ResearchPollDelay(reply, 100), 30);

    protocol::AirshipReply airship;
    EXPECT_FALSE(CommerceClient::HasReadyAirshipCargo(airship, 1e9));
    airship.voyage = protocol::AirshipVoyage{.id = 3, .finish = 500};
    EXPECT_FALSE(CommerceClient::HasReadyAirshipCargo(airship, 499));
    EXPECT_TRUE(CommerceClient::HasReadyAirshipCargo(airship, 500)) << "a single older voyage counts";
    // The flag is enough by itself, even at time 0, long before the finish at 500.
    airship.voyage->ready = true;
    EXPECT_TRUE(CommerceClient::HasReadyAirshipCargo(airship, 0));
    // A list that is present takes precedence over the single voyage, which is still set and
    // flagged ready here.
    airship.voyages = std::vector<protocol::AirshipVoyage>{};
    EXPECT_FALSE(CommerceClient::HasReadyAirshipCargo(airship, 1e9)) << "an empty list holds no voyage";
}

}  // namespace
