/*
 * Runs the sentinel, campaign, raid and store clients against a game server in the same process
 * and checks how a change made through one reaches the others. Two copies of the settlement are in
 * play: the server's, which BuildLanternHut edits in the database, and the local one in
 * host->Game, which the tests read and change directly. Tests put off a client's own poll by
 * moving its timer far ahead, so that a reply seen afterwards must have been asked for by another
 * client. One test swaps in a scripted server to break an order halfway. Waiting is done by
 * running frames until a condition holds.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "core/GameService.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/raid/RaidClient.h"
#include "online/sentinel/SentinelClient.h"
#include "server/GameServer.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

using online::CampaignClient;
using online::SentinelClient;
using protocol::CampaignReply;
using protocol::CampaignReward;
using protocol::SentinelOrder;

// Starts each test with Mira signed in, a fresh local game state and the sentinel client's first
// reply already taken in.
class TroopsClientTest : public testing_support::OnlineTest {
protected:
    // The host instance and its game state are set before any client is added, so the clients find
    // both from their first frame. The account id is copied to the host right after the sign-up,
    // because the key under which a sentinel order is journaled ends with it.
    void SetUp() override {
        OnlineTest::SetUp();
        online::GameHost::Instance = host;
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        sentinels = &root->AddComponent<SentinelClient>(*settings);
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        host->account = chat->Profile->id;
        ASSERT_TRUE(RunUntil([&] { return sentinels->State && !sentinels->Busy; })) << sentinels->Status;
    }
    // The runtime goes before the server, so no client is left running against a server that is
    // gone. The instance pointer is global and is cleared first, before the host behind it is torn
    // down.
    void TearDown() override {
        online::GameHost::Instance = nullptr;
        runtime.reset();
        game.reset();
        OnlineTest::TearDown();
    }
    // Gives the server's settlement a Lantern Hut at level 2 and resources to spend.
    void BuildLanternHut() {
        server::HttpRequest first{.method = "GET", .path = "/quillmoor/api/tallory"};
        first.headers["authorization"] = "Bearer " + chat->token;
        ASSERT_EQ(game->Handle(first).status, 200);  // the settlement is stored on its first read
        auto& db = game->Storage().Db();
        SQLite::Statement read(db, "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, host->account);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<core::GameState>(read.getColumn(0).getString());
        // Ends the open read before the same table is written further down.
        read.reset();
        // Makes sure that the Lantern Hut's index exists, however many buildings the stored state
        // lists.
        state.buildings.resize(core::Building::Count);
        state.buildings[core::Building::LanternHut].level = 2;
        state.buildings[core::Building::LanternHut].positioned = true;
        state.wallet[0] = state.wallet[1] = state.wallet[2] = state.wallet[3] = 5000;
        state.quest = 9;  // the tutorial chapters are claimed: objectives count
        SQLite::Statement write(db, "UPDATE settlements SET state = ? WHERE account = ?");
        write.bind(1, base::ToJson(state));
        write.bind(2, host->account);
        write.exec();
    }
    // The objectives client polls on the world's page too, so it joins only the tests that are about it.
    void AddCampaign() {
        campaign = &root->AddComponent<CampaignClient>();
        ASSERT_TRUE(RunUntil([&] { return campaign->State && !campaign->Busy; })) << campaign->Status;
    }
    // An order and a read of the state are tracked by separate flags, and both have to be down.
    // The result is false if the wait runs out, so callers assert on it.
    bool Settled() {
        return RunUntil([&] { return !sentinels->Busy && !sentinels->ActionBusy(); });
    }
    std::unique_ptr<server::GameServer> game;
    online::ChatClient* chat = nullptr;
    SentinelClient* sentinels = nullptr;
    // Stays null until a test calls AddCampaign.
    CampaignClient* campaign = nullptr;
};

TEST_F(TroopsClientTest, AnOrderIsJournaledSentOnceAndARefusalDropsItWithItsReason) {
    ASSERT_EQ(sentinels->State->huts->size(), 4u);
    EXPECT_TRUE(sentinels->serverClock.Ready);
    EXPECT_EQ(sentinels->PendingKey(), "quillmoor.sentinel.pending." + std::to_string(host->account));

    // The server has no Lantern Hut at level 2 yet, so this order for three sentinels in hut 0 is
    // sent and refused there.
    sentinels->Train(0, 3);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(sentinels->LastOrderError, "Upgrade the Lantern Hut to level 2 to train Sentinels.");
    EXPECT_EQ(host->notices.back(), sentinels->LastOrderError);
    EXPECT_FALSE(settings->HasKey(sentinels->PendingKey())) << "a 409 discards the order";

    BuildLanternHut();
    // The hut was raised in the database behind the client's back. The order goes through all the
    // same, since the server decides on its own state.
    sentinels->Train(0, 3);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(host->notices.back(), "Sentinel training order saved.");
    EXPECT_FALSE(settings->HasKey(sentinels->PendingKey()));
    const auto& hut = sentinels->State->huts->at(0);
    ASSERT_TRUE(hut.training);
    EXPECT_EQ(hut.training->quantity, 3);
    EXPECT_NE(sentinels->Countdown(hut.training), "");
    EXPECT_LE(SentinelClient::PollDelay(*sentinels->State, sentinels->Now()), 6);

    // The finish passes on the server: the client keeps polling until the job is gone.
    game->Clock().Advance(3600);
    // Moves the client's idea of server time by the same 3600 as the server's clock. Otherwise the
    // countdown would go on until a reply corrected it.
    sentinels->serverClock.anchor += 3600;
    // The job is over by the clock but still listed, so the client shows that it is waiting. Only
    // a server reply removes the job and raises the total to 3.
    EXPECT_TRUE(sentinels->JobsDue020());
    EXPECT_EQ(sentinels->Countdown(sentinels->State->huts->at(0).training), "Confirming completion…");
    ASSERT_TRUE(RunUntil([&] { return !sentinels->State->huts->at(0).training; }));
    EXPECT_EQ(sentinels->State->huts->at(0).total, 3);
}

TEST_F(TroopsClientTest, AnAcceptedOrderHasTheMarchesReadTheirSuppliesAgain) {
    auto& raids = root->AddComponent<online::RaidClient>(*settings);
    BuildLanternHut();
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;
    // With its own timer out of reach, a new raid reply below can only have been prompted by the
    // accepted order.
    raids.nextSync = 1e9f;  // no sync of its own from here on
    sentinels->Train(0, 3);
    ASSERT_TRUE(RunUntil([&] { return !host->notices.empty() && host->notices.back() == "Sentinel training order saved."; }))
        << sentinels->Status;
    const float before = raids.received;
    EXPECT_TRUE(RunUntil([&] { return raids.received > before && !raids.Busy; }))
        << "the trained sentinels change what the marches may take along";
}

TEST_F(TroopsClientTest, AnInterruptedOrderStaysJournaledAndIsResentWithItsNonce) {
    BuildLanternHut();
    // Scoped to "/sentinels", so polls by other clients are refused there and cannot use up the
    // one scripted failure.
    testing_support::ScriptedServer broken{{"/sentinels"}};
    broken.Script({.status = 500, .body = R"({"ok":false,"error":""})"});
    UseServer(broken.Origin());
    sentinels->Train(0, 2);
    ASSERT_TRUE(RunUntil([&] { return broken.Received().size() == 1 && !sentinels->Busy; }));
    ASSERT_TRUE(Settled());
    // A 500 leaves open whether the order was carried out, so it stays journaled, whereas the 409
    // in the first test settled the matter and dropped it.
    EXPECT_EQ(sentinels->Status, SentinelClient::kInterrupted);
    ASSERT_TRUE(settings->HasKey(sentinels->PendingKey()));
    const auto journaled = base::FromJson<SentinelOrder>(settings->GetString(sentinels->PendingKey()));
    EXPECT_EQ(journaled.path, "/sentinels/train");
    EXPECT_EQ(journaled.nonce.size(), 32u);

    sentinels->Train(1, 5);
    EXPECT_EQ(host->notices.back(), SentinelClient::kPrevious) << "one order at a time";
    // Nothing is called to resend the order: once the real server is back, the client sends it by
    // itself and clears the key after the answer.
    UseServer(game->Origin());
    ASSERT_TRUE(RunUntil([&] { return !settings->HasKey(sentinels->PendingKey()) && !sentinels->Busy; }));
    EXPECT_EQ(sentinels->State->huts->at(0).training->quantity, 2) << "the stored order, not the second one";
    EXPECT_FALSE(sentinels->State->huts->at(1).training);
    // The nonce is part of the body, so equal bodies mean that the order was journaled exactly as
    // it was sent and can be recognised as the same one when repeated.
    EXPECT_EQ(broken.Received().front().body, base::ToJson(journaled)) << "the same body went out";
}

TEST_F(TroopsClientTest, ObjectiveEventsDrainInBatchesOfTwentyFive) {
    AddCampaign();
    // Each event gets its own id. Of the 30, the first refresh delivers 25 and leaves 5, and the
    // second delivers the rest as a short batch.
    for (int i = 0; i < 30; ++i) host->Game->S->objectiveEvents.push_back({base::NewGuid(), "collect", 10});
    campaign->RefreshRewardsSoon();
    ASSERT_TRUE(RunUntil([&] { return host->Game->S->objectiveEvents.size() == 5 && !campaign->Busy; }));
    campaign->RefreshRewardsSoon();
    ASSERT_TRUE(RunUntil([&] { return host->Game->S->objectiveEvents.empty() && !campaign->Busy; }));
    EXPECT_TRUE(campaign->State->daily);
}

TEST_F(TroopsClientTest, AClaimedObjectiveHasTheStoreReadItsInventoryAgain) {
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    BuildLanternHut();
    AddCampaign();
    ASSERT_TRUE(RunUntil([&] { return commerce.State && !commerce.Busy && !commerce.ActionBusy(); })) << commerce.Status;
    // As with the marks below, this makes sure that a changed inventory can only come from a read
    // that the claim asked for.
    commerce.next = 1e9f;  // no poll of its own from here on
    commerce.State->moon = -1;  // a mark that only a new answer clears; the settlement agrees, so none is asked for
    host->Game->S->wallet[5] = -1;
    campaign->Claim("daily", 0);
    ASSERT_TRUE(RunUntil([&] { return !campaign->ActionBusy() && !campaign->Busy; }));
    EXPECT_EQ(campaign->Status, "This objective is not ready to claim.");
    EXPECT_EQ(commerce.State->moon, -1) << "a refused claim grants nothing";

    // One event of 500 is enough to complete the first daily objective. It has to be delivered
    // before the claim, because the server judges the claim by what it has counted.
    host->Game->S->objectiveEvents.push_back({base::NewGuid(), "collect", 500});
    campaign->RefreshRewardsSoon();
    ASSERT_TRUE(RunUntil([&] { return host->Game->S->objectiveEvents.empty() && !campaign->Busy; }));
    campaign->Claim("daily", 0);
    ASSERT_TRUE(RunUntil([&] { return !campaign->ActionBusy() && !campaign->Busy; }));
    ASSERT_TRUE(campaign->State->daily->quests.at(0).claimed) << campaign->Status;
    EXPECT_TRUE(RunUntil([&] { return commerce.State->moon >= 0 && !commerce.Busy; }))
        << "rewards may be store items, which the store's inventory holds";
}

TEST_F(TroopsClientTest, RewardsApplyOnceInIdOrderAndWaitForRoomInStorage) {
    AddCampaign();
    auto& state = *host->Game->S;
    // Rewards up to id 5 count as already applied, so the 999 of reward 5 must not reach the
    // wallet.
    state.campaignRewardThrough = 5;
    state.monsters = std::vector<core::MonsterState>(200);
    (*state.monsters)[3].owned = true;
    const int crowns = state.wallet[0];
    CampaignReply reply;
    reply.ok = true;
    reply.rewards = {{7, 0, 10, -1, 0}, {5, 0, 999, -1, 0}, {6, -1, 0, 3, 0}, {8, -1, 0, 4, 0},
                     {9, -1, 0, 176, 3}, {10, 9, 50, -1, 0}, {11, -1, 0, -1, 0}};
    // The list is out of order on purpose and is worked through by id, with -1 meaning no resource
    // or no creature. 5 is skipped, 6 adds a copy of creature 3, 7 pays 10, 8 and 9 unlock
    // creatures 4 and 176, 10 names a resource outside the wallet, and 11 grants nothing. The mark
    // still moves on to 11.
    campaign->Accept(reply);
    EXPECT_EQ(state.wallet[0], crowns + 10);
    EXPECT_EQ((*state.monsters)[3].copies, 1) << "an owned creature gains at least one copy";
    EXPECT_TRUE((*state.monsters)[4].owned);
    EXPECT_EQ((*state.monsters)[4].copies, 0);
    EXPECT_TRUE((*state.monsters)[176].owned);
    EXPECT_EQ((*state.monsters)[176].copies, 0);
    EXPECT_EQ(state.campaignRewardThrough, 11) << "a resource outside the wallet is skipped without stopping";
    EXPECT_TRUE(state.lands.empty()) << "absent lands empty the list";
    campaign->Accept(reply);
    EXPECT_EQ(state.wallet[0], crowns + 10) << "the same reply again changes nothing";

    // Leaves room for 50 while reward 12 pays 100. It is not paid in part, and 13 has to wait
    // behind it although it might fit: the mark is a single number, so passing 12 would lose that
    // reward for good.
    state.wallet[0] = host->Game->Balance.maxWallet - 50;
    reply.rewards = {{12, 0, 100, -1, 0}, {13, 4, 1, -1, 0}};
    campaign->Accept(reply);
    EXPECT_EQ(state.campaignRewardThrough, 11);
    EXPECT_EQ(campaign->Status, CampaignClient::kNoRoom);
}

TEST_F(TroopsClientTest, ALandPurchaseIsAdoptedIntoTheLands) {
    AddCampaign();
    auto& raids = root->AddComponent<online::RaidClient>(*settings);
    // Needed here for the resources it puts into the server's settlement, which pay for the land.
    BuildLanternHut();
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;
    raids.nextSync = 1e9f;  // no sync of its own from here on
    campaign->BuyLand(2);
    ASSERT_TRUE(RunUntil([&] { return !campaign->ActionBusy() && !campaign->Busy; }));
    ASSERT_EQ(host->Game->S->lands.size(), 1u) << campaign->Status;
    EXPECT_EQ(host->Game->S->lands[0].element, 2);
    const float bought = raids.received;
    EXPECT_TRUE(RunUntil([&] { return raids.received > bought && !raids.Busy; }))
        << "the price came out of the supplies that the marches read";
    // Buying the same land again is refused by the server, and the reason appears both in the
    // status line and as a notice.
    campaign->BuyLand(2);
    ASSERT_TRUE(RunUntil([&] { return !campaign->ActionBusy() && !campaign->Busy; }));
    EXPECT_EQ(campaign->Status, "This land is already yours.");
    EXPECT_EQ(host->notices.back(), campaign->Status);
}

}  // namespace
