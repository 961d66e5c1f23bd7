/*
 * Runs the raid, realm, world boss, frontier and legend clients against servers on loopback and
 * checks what they send, journal, apply to the game state and tell the player. The set-up signs up
 * an account on a real game server. Many tests load a client's first state from it and then switch
 * to a scripted server that hands out prepared replies in order. Actions lie in the settings under
 * PendingKey: a lost reply has to leave them there with their nonce, and a final refusal has to
 * delete them. Requests take several frames, so the tests wait on the busy flags before they look.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "core/GameService.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "server/GameServer.h"

#include <array>
#include <limits>

namespace {

using online::FrontierClient;
using online::LegendClient;
using online::RaidClient;
using online::RealmClient;
using online::WorldBossClient;
using protocol::RealmJob;

// The request line's path below the API base ("/raids/sync"), without the query.
std::string PathOf(const testing_support::ReceivedRequest& request) {
    // "GET /quillmoor/api/boss/rewards?after=4 HTTP/1.1" gives "/boss/rewards". The base is cut by
    // its length without a comparison, so the request has to lie below it; a shorter path would
    // make substr throw.
    const auto start = request.head.find(' ') + 1;
    auto path = request.head.substr(start, request.head.find(' ', start) - start);
    path = path.substr(std::string("/quillmoor/api").size());
    // Without a query, find returns npos and the whole path is kept.
    return path.substr(0, path.find('?'));
}

// Confirms supply entry `seq` with the server's balance. The reply's time is fixed at 1800000000,
// so a test that needs the client's present has to ask its Now() rather than the system clock.
std::string SyncReply(int self, int seq, std::array<int, 4> balance) {
    return R"({"ok":true,"self":)" + std::to_string(self) + R"(,"seq":)" + std::to_string(seq) +
           R"(,"now":1800000000,"balance":[)" + std::to_string(balance[0]) + "," + std::to_string(balance[1]) + "," +
           std::to_string(balance[2]) + "," + std::to_string(balance[3]) + "]}";
}

class RealmClientsTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Global, so it is set before any client exists and cleared again in TearDown; otherwise
        // it would point at a destroyed host.
        online::GameHost::Instance = host;
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        host->Chat = chat;
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        // The host must carry the id that the server gave out, since the tests compare it with
        // `self` in the replies.
        host->account = chat->Profile->id;
    }
    // The clients end before the server they talk to, and the server ends before the base deletes
    // the folder with its data. The base's own runtime.reset() then finds nothing left to do.
    void TearDown() override {
        online::GameHost::Instance = nullptr;
        runtime.reset();
        game.reset();
        OnlineTest::TearDown();
    }
    core::GameState& S() { return *host->Game->S; }
    RaidClient& AddRaids() { return root->AddComponent<RaidClient>(*settings); }

    std::unique_ptr<server::GameServer> game;
    online::ChatClient* chat = nullptr;
};

TEST_F(RealmClientsTest, TheFirstSupplySyncStartsTheJournalAndAStartOnOneselfIsRefused) {
    auto& raids = AddRaids();
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;
    ASSERT_TRUE(S().raids);
    EXPECT_EQ(S().raids->stream.size(), 32u);
    EXPECT_GE(S().raids->seq, 1);
    EXPECT_FALSE(S().raids->pending);
    const auto supplies = host->Game->RaidSupplies();
    // Once the entry is confirmed, the baseline equals the current supplies, so nothing is left to
    // report.
    EXPECT_EQ(*S().raids->baseline, std::vector<int>(supplies.begin(), supplies.end()));
    EXPECT_EQ(raids.Status, "Supplies and defense saved · Guildmates protected");
    ASSERT_TRUE(raids.State);
    EXPECT_EQ(raids.State->self, host->account);
    EXPECT_TRUE(raids.CaughtUp());

    raids.March(host->account, false);
    // The start is either stored already or the action is still on its way to storing it, so
    // either one will do.
    EXPECT_TRUE(settings->HasKey(raids.PendingKey()) || raids.ActionBusy());
    ASSERT_TRUE(RunUntil([&] { return !raids.ActionBusy() && !raids.Busy; }));
    EXPECT_FALSE(settings->HasKey(raids.PendingKey())) << "a refusal drops the journaled start";
    // The server's wording is left open: the status must only say something, and not the words of
    // success.
    EXPECT_NE(raids.Status, "Your five-creature squad is marching.");
    EXPECT_FALSE(raids.Status.empty());

    // The gate of the other clients: caught up, so it answers yes.
    std::optional<bool> ready;
    // Only gives the routine below a component to run on.
    struct Probe : engine::Component {};
    auto& probe = root->AddComponent<Probe>();
    // The inputs come in as parameters, which are copied into the coroutine. Captures would live
    // in the temporary lambda and be gone after the first suspension.
    probe.StartRoutine([](online::GameHost* app, std::optional<bool>* out) -> base::Routine {
        *out = co_await online::PrepareSupplies(app);
    }(host, &ready));
    ASSERT_TRUE(RunUntil([&] { return ready.has_value(); }));
    EXPECT_TRUE(*ready);
}

TEST_F(RealmClientsTest, AConfirmationKeepsWhatChangedInFlightAndPutsShortfallsIntoDebt) {
    testing_support::ScriptedServer scripted{{"/raids"}};
    // Against the 50 and 100 that the client sends, the server takes 80 from the first supply and
    // 10 from the second.
    scripted.Script({.body = SyncReply(host->account, 1, {-30, 90, 30, 60})});
    UseServer(scripted.Origin());
    S().wallet[0] = 50;
    S().wallet[1] = 100;
    auto& raids = AddRaids();
    // The entry is built with the second supply at 100; the 30 gathered on the next line come too
    // late for it.
    raids.Refresh();
    S().wallet[1] = 130;  // gathered while the entry is on its way
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;

    // The server's change is applied to the wallet of now: 130 + (90 - 100) = 120. Copying the
    // server's 90 would lose the 30 gathered in flight.
    EXPECT_EQ(S().wallet[1], 120);
    // 50 - 80 = -30. The wallet stops at 0, the missing 30 become debt, and RaidSupplies reports
    // the two together as -30.
    EXPECT_EQ(S().wallet[0], 0);
    EXPECT_EQ(S().raidDebt[0], 30);
    EXPECT_EQ(host->Game->RaidSupplies()[0], -30);
    // The baseline is the server's balance, not the wallet. The second supply stands at 120
    // against 90, so the 30 gathered in flight still show as a difference.
    EXPECT_EQ(*S().raids->baseline, (std::vector<int>{-30, 90, 30, 60}));
    EXPECT_EQ(S().raids->seq, 1);

    const auto sent = base::FromJson<core::RaidSync>(scripted.Received().at(0).body);
    EXPECT_EQ(PathOf(scripted.Received()[0]), "/raids/sync");
    EXPECT_TRUE(sent.initial);
    EXPECT_EQ(sent.seq, 1);
    EXPECT_EQ(sent.nonce.size(), 32u);
    // A first entry has no baseline to differ from, so its delta is zero and the balance carries
    // the whole stock.
    EXPECT_EQ(*sent.delta, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(*sent.balance, (std::vector<int>{50, 100, 30, 60}));
}

// A raid past its arrival waits for the server to settle it: the client asks at once rather than at its next sync,
// so that the countdown does not stand at "ARRIVED" and the report (with its replay) comes in time.
TEST_F(RealmClientsTest, ARaidPastItsArrivalIsAskedForAtOnce) {
    testing_support::ScriptedServer scripted{{"/raids"}};
    // One reply for the first sync and spare ones for those that follow, each with the next
    // sequence number.
    for (int seq = 1; seq <= 3; ++seq) scripted.Script({.body = SyncReply(host->account, seq, {0, 0, 0, 0})});
    UseServer(scripted.Origin());
    auto& raids = AddRaids();
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;
    const auto asked = scripted.Received().size();
    // Runs up to `frames` frames and stops early once a request beyond the first syncs arrives.
    // `asked` is never moved, so after one further request each later call would return true at
    // once.
    const auto askedWithin = [&](int frames) {
        for (int i = 0; i < frames && scripted.Received().size() == asked; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return scripted.Received().size() > asked;
    };
    // 30 frames are half a second of frame time.
    EXPECT_FALSE(askedWithin(30)) << "nothing more goes within the sync spacing";
    const double now = raids.Now();
    protocol::RaidMarch frontier{.frontier = true, .id = 3, .created = now - 60, .arrival = now - 1};
    // Written straight into the client's state, as if a reply had listed it. Its arrival is a
    // second past, so only the frontier flag can keep the client quiet.
    raids.State->marches = {frontier};
    EXPECT_FALSE(askedWithin(30)) << "a frontier march is the frontier client's";
    // An ordinary raid of this account, half a second past its arrival: this one alone must set
    // off the request.
    raids.State->marches.push_back({.id = 4, .attacker = host->account, .created = now - 30, .arrival = now - 0.5});
    ASSERT_TRUE(askedWithin(30));
    EXPECT_EQ(PathOf(scripted.Received().back()), "/raids/sync");
}

TEST_F(RealmClientsTest, AStoredStartGoesBeforeANewOneAndAnUnreadableOneIsDeleted) {
    auto& raids = AddRaids();
    ASSERT_TRUE(RunUntil([&] { return raids.Online && !raids.Busy; })) << raids.Status;
    testing_support::ScriptedServer scripted{{"/raids"}};
    UseServer(scripted.Origin());
    const auto balance = host->Game->RaidSupplies();
    // A raid action takes two requests, the supply sync and then the action itself, so the replies
    // are scripted in pairs. The sync has to confirm the number after the last confirmed one.
    scripted.Script({.body = SyncReply(host->account, S().raids->seq + 1, balance)});
    scripted.Script({.status = 409, .body = R"({"ok":false,"error":"That keeper is protected."})"});
    settings->SetString(raids.PendingKey(),
                        base::ToJson(protocol::RaidStart{.nonce = std::string(32, 'a'), .opponent = 77}));

    // The tap asks for a rally on 55, while the stored start is a plain raid on 77. The checks
    // below tell by these values which of the two was sent.
    raids.March(55, true);
    ASSERT_TRUE(RunUntil([&] { return !raids.ActionBusy() && !raids.Busy && scripted.Received().size() == 2; }));
    // The sync is at index 0, the start behind it.
    const auto start = scripted.Received()[1];
    EXPECT_EQ(PathOf(start), "/raids/start");
    const auto body = base::FromJson<protocol::RaidStart>(start.body);
    EXPECT_EQ(body.opponent, 77);
    EXPECT_FALSE(body.rally);
    EXPECT_EQ(raids.Status, "That keeper is protected.");
    EXPECT_FALSE(settings->HasKey(raids.PendingKey()));

    // A stored start that cannot be read is deleted, never sent as a raid on player 0.
    settings->SetString(raids.PendingKey(), "{not json");
    // The sequence number is read again, because the sync above has moved it on.
    scripted.Script({.body = SyncReply(host->account, S().raids->seq + 1, balance)});
    scripted.Script({.body = R"({"ok":true,"self":)" + std::to_string(host->account) + R"(,"now":1800000001})"});
    raids.JoinRally(12);
    ASSERT_TRUE(RunUntil([&] { return !raids.ActionBusy() && !raids.Busy && scripted.Received().size() == 4; }));
    EXPECT_EQ(PathOf(scripted.Received()[3]), "/raids/join-rally");
    const auto join = base::FromJson<protocol::RaidJoinRally>(scripted.Received()[3].body);
    // JoinRally gets only the rally's id; the squad comes from the formation in use.
    EXPECT_EQ(join.slot, host->Game->ActivityFormation());
    EXPECT_EQ(join.rally, 12);
    EXPECT_EQ(join.nonce.size(), 32u) << "a fresh nonce, not the unreadable start's";
    EXPECT_EQ(raids.Status, "Your squad joined the guild raid.");
}

// The second argument of the notice is the number of saved seconds already told, so each notice
// covers only what came after it.
TEST(RealmAidTest, TheAidNoticeNamesUpToThreeHelpersOnce) {
    const auto event = [](const char* name, double seconds, double total) {
        return protocol::RealmAidEvent{.name = name, .seconds = seconds, .total = total};
    };
    // Two events by one helper give one name and the sum: 120 - 0 = 120 seconds.
    RealmJob job{.saved = 120, .aidEvents = {event("Owen", 60, 60), event("Owen", 60, 120)}};
    EXPECT_EQ(RealmClient::GuildAidNotice018(&job, 0),
              "Owen helped — " + core::GameService::DurationText(120) + " saved.");
    // An event without a name counts as "Guildmate", and the fourth helper, Cy, is left out.
    job.aidEvents = {event("Ada", 30, 30), event("", 30, 60), event("Bo", 30, 90), event("Cy", 30, 120)};
    EXPECT_TRUE(RealmClient::GuildAidNotice018(&job, 0).starts_with("Ada, Guildmate, Bo helped — "));
    job.aidEvents.clear();
    // Without events the time still comes from the job: 120 - 100 = 20 seconds.
    EXPECT_EQ(RealmClient::GuildAidNotice018(&job, 100),
              "Your guild helped — " + core::GameService::DurationText(20) + " saved.");
    EXPECT_EQ(RealmClient::GuildAidNotice018(&job, 120), "") << "no new help, no notice";
    EXPECT_EQ(RealmClient::GuildAidNotice018(nullptr, 0), "");

    core::BuildingState building{.finish = 1000, .duration = 100, .helpSeconds = 20};
    bool helped = false;
    // The help is capped at the duration, min(500, 100) = 100, while the finish comes from the
    // job: 1000 - 500 = 500.
    EXPECT_TRUE(RealmClient::ApplyBuildingJob(building, RealmJob{.finish = 1000, .saved = 500}, helped));
    EXPECT_TRUE(helped);
    EXPECT_EQ(building.helpSeconds, 100) << "never above the duration";
    EXPECT_EQ(building.finish, 500);
    // The && makes the call run before `helped` is read. Only both together are ruled out, since
    // 10 seconds are less than the help already counted.
    EXPECT_FALSE(RealmClient::ApplyBuildingJob(building, RealmJob{.finish = 1000, .saved = 10}, helped) && helped);
    EXPECT_EQ(building.helpSeconds, 100) << "never down";
}

TEST_F(RealmClientsTest, TheRealmHonoursTheServersWaitAndDropsOlderLiveUpdates) {
    auto& realm = root->AddComponent<RealmClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return realm.State && !realm.Busy; })) << realm.Status;
    EXPECT_EQ(realm.State->self, host->account);
    EXPECT_EQ(realm.Status, RealmClient::kLive);
    // A copy, so its time can be set back without touching the client's own state.
    auto older = *realm.State;
    older.now -= 10;
    const int revision = realm.Revision;
    realm.AcceptLive(older);
    EXPECT_EQ(realm.Revision, revision);
    realm.AcceptLive(*realm.State);
    EXPECT_EQ(realm.Revision, revision + 1) << "the same time is taken";

    testing_support::ScriptedServer scripted{{"/world"}};
    UseServer(scripted.Origin());
    struct Case {
        long status;
        std::string body;
        int wait;
    };
    // The wait is kept between one second and one day: 0 becomes 1 and 200000 becomes 86400. A
    // reply that names no wait counts as 60.
    for (const Case& c :
         {Case{429, R"({"retryAfter":0})", 1}, Case{429, R"({"retryAfter":200000})", 86400}, Case{429, "", 60}}) {
        SCOPED_TRACE(c.body);
        // Clears the wait left by the case before, which would turn this action away unsent.
        realm.actionRetryAt = 0;
        realm.nextSync = std::numeric_limits<float>::max();  // no poll of the realm takes the scripted reply
        scripted.Script({.status = c.status, .body = c.body});
        realm.Act("/world/daily", std::nullopt);
        ASSERT_TRUE(RunUntil([&] { return !realm.Busy; }));
        // Whole seconds, counted from the reply on the frame clock.
        EXPECT_EQ(realm.RetryIn(), c.wait);
        EXPECT_TRUE(settings->HasKey(realm.PendingKey())) << "a 429 keeps the action";
        // Turned away while the wait runs: it brings only a notice and leaves the stored action
        // alone.
        realm.Act("/world/gift", protocol::RealmRequest{.gift = 3});
        EXPECT_EQ(host->notices.back(),
                  "Please wait " + std::to_string(realm.RetryIn()) + "s before another realm action.");
        // The 429 kept the action; left in place, it would stand before the next case's new one.
        settings->DeleteKey(realm.PendingKey());
    }
    EXPECT_TRUE(realm.Status.ends_with(" Retry in 60s.")) << realm.Status;
}

TEST_F(RealmClientsTest, AnUnreadableRealmActionIsDroppedByTheRefreshSoActionsGoOn) {
    auto& realm = root->AddComponent<RealmClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return realm.State && !realm.Busy; })) << realm.Status;
    // The first text is not JSON. The second can be parsed but names no path to send to.
    for (const std::string text : {"{not json", R"({"path":"","request":{"nonce":"ab"}})"}) {
        SCOPED_TRACE(text);
        settings->SetString(realm.PendingKey(), text);
        // Any stored text counts as an unfinished action, so the new one is turned away. The
        // refresh that follows reads the text, finds nothing it can send and deletes it.
        realm.Act("/world/daily", std::nullopt);
        EXPECT_EQ(host->notices.back(), RealmClient::kPreviousAction);
        ASSERT_TRUE(RunUntil([&] { return !realm.Busy; }));
        EXPECT_FALSE(settings->HasKey(realm.PendingKey()));
    }
    realm.Act("/world/daily", std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return !realm.Busy && !settings->HasKey(realm.PendingKey()); }));
    // The requests still go to the game server here, so this refusal is its own answer to an
    // account without a guild.
    EXPECT_EQ(realm.ActionStatus, "Join a guild to claim the daily gift.") << "the new action reached the server";
}

TEST_F(RealmClientsTest, TheBossEntryShowsFiveMinutesAheadAndOnlyNewRewardsApply) {
    auto& boss = root->AddComponent<WorldBossClient>(*settings);
    Frame();
    // 301 seconds before the spawn the entry is still hidden; at exactly 300 it shows.
    protocol::WorldBossReply reply{.ok = true, .now = 1'800'000'000, .nextSpawn = 1'800'000'301};
    boss.Accept(reply);
    EXPECT_FALSE(boss.MenuVisible());
    reply.nextSpawn = 1'800'000'300;
    boss.Accept(reply);
    EXPECT_TRUE(boss.MenuVisible());
    reply.boss = protocol::RealmBoss{.id = 9, .maximum = 1000, .hp = 0};
    boss.Accept(reply);
    EXPECT_EQ(boss.LiveBoss(), nullptr) << "no hit points left";

    testing_support::ScriptedServer scripted{{"/boss"}};
    UseServer(scripted.Origin());
    scripted.Script({.body = R"({"ok":true,"rewards":[{"id":3,"essence":5000,"charms":50},)"
                             R"({"id":4,"essence":5000,"charms":50},{"id":5,"essence":5000,"charms":50}]})"});
    // Reward 4 is the last one applied. The reply lists 3, 4 and 5, so only 5 may count: 5000 more
    // essence, not 15000.
    S().bossRewardThrough = 4;
    const int essence = S().wallet[4];
    // The time moves on, as with a new update, and a rewardThrough above the stored 4 makes the
    // client fetch the rewards.
    reply.now += 1;
    reply.rewardThrough = 5;
    boss.Accept(reply);
    // The condition is asked before any frame runs, so Accept itself has to set the flag for this
    // wait to hold.
    ASSERT_TRUE(RunUntil([&] { return !boss.rewardsBusy; }));
    EXPECT_TRUE(scripted.Received().at(0).head.find("/boss/rewards?after=4 ") != std::string::npos);
    EXPECT_EQ(S().bossRewardThrough, 5);
    EXPECT_EQ(S().wallet[4], essence + 5000);
    // 1'799'999'996, older than the 1'800'000'001 accepted last.
    reply.now -= 5;
    reply.nextSpawn = 0;
    boss.Accept(reply);
    EXPECT_TRUE(boss.MenuVisible()) << "an older update is ignored";
}

// A march on the boss whose reply is lost stays journaled; the next tap sends that march again, with its nonce,
// in place of the new one, and a refusal drops it and tells the server's reason.
TEST_F(RealmClientsTest, ABossMarchIsKeptThroughALostReplyAndDroppedWhenRefused) {
    auto& boss = root->AddComponent<WorldBossClient>(*settings);
    Frame();
    // The march takes its boss id from this state. The hit points have to be above 0, or LiveBoss
    // would return null.
    boss.Accept(protocol::WorldBossReply{
        .ok = true, .now = 1'800'000'000, .boss = protocol::RealmBoss{.id = 9, .maximum = 1000, .hp = 1000}});
    ASSERT_NE(boss.LiveBoss(), nullptr);

    testing_support::ScriptedServer scripted{{"/boss"}};
    UseServer(scripted.Origin());
    scripted.Script({.status = 502, .body = ""});
    scripted.Script({.status = 409, .body = R"({"ok":false,"error":"The boss has fled."})"});
    boss.StartMarch(false);
    // Both parts are needed: the count shows that the request arrived, the flag that its reply has
    // been dealt with.
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 1 && !boss.Busy; }));
    EXPECT_EQ(host->notices.back(), WorldBossClient::kInterrupted);
    EXPECT_TRUE(settings->HasKey(boss.PendingKey()));
    const auto sent = base::FromJson<protocol::BossAction>(scripted.Received()[0].body);
    EXPECT_EQ(sent.boss, 9);
    EXPECT_EQ(sent.nonce.size(), 32u);

    boss.Join(12);
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 2 && !boss.Busy; }));
    EXPECT_EQ(PathOf(scripted.Received()[1]), "/boss/start") << "the stored march goes, not the new join";
    // Compares the whole action, so the boss as well as the nonce must be the stored one.
    EXPECT_EQ(base::FromJson<protocol::BossAction>(scripted.Received()[1].body), sent);
    EXPECT_EQ(host->notices.back(), "The boss has fled.");
    EXPECT_FALSE(settings->HasKey(boss.PendingKey()));
}

// A realm action whose reply is lost stays journaled and the next refresh sends it again with its nonce; a
// refusal drops it, tells the reason and brings the next refresh within a second.
TEST_F(RealmClientsTest, ARealmActionIsResentThroughALostReplyAndDroppedWhenRefused) {
    auto& realm = root->AddComponent<RealmClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return realm.State && !realm.Busy; })) << realm.Status;

    testing_support::ScriptedServer scripted{{"/world"}};
    UseServer(scripted.Origin());
    // The error text can be read and is shown, but the status decides: a 502 does not tell whether
    // the action took effect, so it is kept.
    scripted.Script({.status = 502, .body = R"({"error":"Bad gateway"})"});
    scripted.Script({.status = 409, .body = R"({"ok":false,"error":"The gift is gone."})"});
    realm.nextSync = std::numeric_limits<float>::max();  // only the refresh below resends
    realm.Act("/world/gift", protocol::RealmRequest{.gift = 3});
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 1 && !realm.Busy; }));
    EXPECT_EQ(realm.ActionStatus, "Bad gateway");
    EXPECT_TRUE(settings->HasKey(realm.PendingKey())) << "a lost reply keeps the action";

    realm.Refresh();
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 2 && !realm.Busy; }));
    EXPECT_EQ(PathOf(scripted.Received()[1]), "/world/gift");
    const auto first = base::FromJson<protocol::RealmRequest>(scripted.Received()[0].body);
    const auto again = base::FromJson<protocol::RealmRequest>(scripted.Received()[1].body);
    EXPECT_EQ(again.gift, 3);
    // The same nonce marks both requests as one action rather than two gifts.
    EXPECT_EQ(again.nonce, first.nonce);
    EXPECT_EQ(realm.ActionStatus, "The gift is gone.");
    EXPECT_FALSE(settings->HasKey(realm.PendingKey()));
    // One second, with a hundredth to spare for rounding.
    EXPECT_LE(realm.nextSync, engine::Time::Unscaled() + 1.01);
}

// A replay that cannot be played says so: the boss tells the server's reason (its own text without one) and
// stays quiet on a cancelled battle; an expedition report always says it is unavailable.
TEST_F(RealmClientsTest, AReplayThatCannotBePlayedTellsThePlayer) {
    auto& boss = root->AddComponent<WorldBossClient>(*settings);
    auto& frontier = root->AddComponent<FrontierClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return frontier.State && !frontier.Busy; })) << frontier.Status;

    // One server answers for both clients, so the replies are taken in the order of the requests,
    // whichever client asks.
    testing_support::ScriptedServer scripted{{"/boss", "/frontier"}};
    UseServer(scripted.Origin());
    using testing_support::ScriptedReply;
    struct Case {
        bool onBoss;
        ScriptedReply reply;
        std::string told;  // empty: nothing new is told
    };
    const std::string unavailable = "This report is unavailable. Refresh and try again.";
    const std::string gone = R"({"ok":false,"error":"That battle is gone."})";
    for (const auto& c : {
             Case{true, {.status = 404, .body = gone}, "That battle is gone."},
             Case{true, {.status = 500, .body = ""}, std::string(WorldBossClient::kReportUnavailable)},
             Case{true, {.body = R"({"ok":true,"cancelled":true})"}, ""},
             Case{false, {.status = 404, .body = gone}, unavailable},
             Case{false, {.body = R"({"ok":true,"cancelled":true})"}, unavailable},
         }) {
        SCOPED_TRACE(c.reply.body);
        scripted.Script(c.reply);
        // Requests and notices add up over the cases, so each case compares with the counts at its
        // start.
        const auto asked = scripted.Received().size();
        const auto told = host->notices.size();
        // Holds off the frontier's own poll, which could otherwise take the scripted reply.
        frontier.next = std::numeric_limits<float>::max();
        if (c.onBoss)
            boss.Replay(7);
        else
            frontier.Replay(7);
        // Wait for the request first: without the count, the flags alone could end the wait before
        // anything was sent.
        ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() > asked && !boss.Busy && !frontier.Busy; }));
        EXPECT_EQ(PathOf(scripted.Received().back()), c.onBoss ? "/boss/report" : "/frontier/report");
        if (c.told.empty()) {
            EXPECT_EQ(host->notices.size(), told);
        } else {
            ASSERT_GT(host->notices.size(), told);
            EXPECT_EQ(host->notices.back(), c.told);
        }
    }
}

TEST_F(RealmClientsTest, AFrontierActionIsResentWithItsNonceUntilTheServerRefusesIt) {
    auto& frontier = root->AddComponent<FrontierClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return frontier.State && !frontier.Busy; })) << frontier.Status;
    ASSERT_FALSE(frontier.State->sites.empty()) << "a new realm has frontier sites";
    for (const auto& site : frontier.State->sites) {
        EXPECT_GT(site.id, 0);
        // A squad never brings home more than the site still holds.
        if (FrontierClient::Harvest(site)) EXPECT_LE(FrontierClient::Carry(site), site.stock);
    }
    // Copied, because later replies can replace the state and its list of sites.
    const int site = frontier.State->sites.front().id;

    testing_support::ScriptedServer scripted{{"/frontier"}};
    UseServer(scripted.Origin());
    // One Act uses up all three replies. A 200 with ok false and a 426 both keep the action, which
    // is then sent again; the 409 ends it.
    scripted.Script({.body = R"({"ok":false,"error":"The site is busy."})"});
    scripted.Script({.status = 426, .body = R"({"ok":false})"});
    scripted.Script({.status = 409, .body = R"({"ok":false,"error":"The site is gone."})"});
    frontier.Act(std::string(FrontierClient::kStart), site, 0, -1);
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 3 && !frontier.Busy && !frontier.ActionBusy(); }));
    const auto first = base::FromJson<protocol::FrontierAction>(scripted.Received()[0].body);
    EXPECT_EQ(first.site, site);
    EXPECT_TRUE(first.lodgeTeam.empty());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(PathOf(scripted.Received()[i]), "/frontier/start");
        EXPECT_EQ(base::FromJson<protocol::FrontierAction>(scripted.Received()[i].body).nonce, first.nonce);
    }
    EXPECT_EQ(frontier.Status, "The site is gone.");
    EXPECT_FALSE(settings->HasKey(frontier.PendingKey()));
    EXPECT_NE(frontier.State, std::nullopt) << "the last good state stays";

    // An unreadable entry is deleted and the poll refreshes instead.
    settings->SetString(frontier.PendingKey(), "[1,2");
    scripted.Script({.body = R"({"ok":true,"sites":[{"id":4,"kind":9},{"id":5,"kind":1,"tier":2,"stock":900}]})"});
    // Makes the poll due at once instead of after its interval.
    frontier.next = 0;
    ASSERT_TRUE(RunUntil([&] { return scripted.Received().size() == 4 && !frontier.Busy; }));
    EXPECT_EQ(PathOf(scripted.Received()[3]), "/frontier");
    EXPECT_FALSE(settings->HasKey(frontier.PendingKey()));
    ASSERT_EQ(frontier.State->sites.size(), 1u) << "a site of an unknown kind is dropped";
    // The site holds 900, so it is the squad's load that sets the limit here, not the stock.
    EXPECT_EQ(FrontierClient::Carry(frontier.State->sites[0]), 600);
}

TEST_F(RealmClientsTest, ALegendClaimSkipsTheSupplySyncAndOpensTheLegendsPage) {
    auto& legends = root->AddComponent<LegendClient>(*settings);
    ASSERT_TRUE(RunUntil([&] { return legends.State && !legends.Busy; })) << legends.Status;
    ASSERT_NE(legends.Featured(), nullptr);
    EXPECT_NE(legends.Progress(legends.Featured()->creature), nullptr) << "the collection holds the featured one";

    // It answers for "/raids" as well, so a supply sync sent before the claim would show up as the
    // first request.
    testing_support::ScriptedServer scripted{{"/legends", "/raids"}};
    UseServer(scripted.Origin());
    auto& raids = AddRaids();
    scripted.Script({.body = R"({"ok":true,"sites":[{"creature":99999},{"creature":171,"meter":100}]})"});
    // No frame has run since the raid client was added, so its own sync cannot come before the
    // claim. It may still follow, which is why the request count is only checked from below.
    legends.Act(std::string(LegendClient::kCatch), 171, 0, false);
    ASSERT_TRUE(RunUntil([&] { return !legends.ActionBusy() && !legends.Busy; }));
    ASSERT_GE(scripted.Received().size(), 1u);
    EXPECT_EQ(PathOf(scripted.Received()[0]), "/legends/catch") << "no supplies sync before a claim";
    EXPECT_EQ(ui.page, "Legends");
    EXPECT_EQ(host->notices.back(), LegendClient::kClaimed);
    ASSERT_EQ(legends.State->sites.size(), 1u) << "an unknown creature is dropped";
    // With 99999 dropped, the featured legend comes from the one site that is left.
    EXPECT_EQ(legends.Featured()->creature, 171);
    (void)raids;
}

}  // namespace
