/*
 * Exercises the pieces that the online clients share: the request journal, the server-based clock,
 * the wiring between clients, the action gate, the polling policy and the API address. The journal
 * tests send requests over loopback to a scripted server and compare what stays stored afterwards,
 * while the clock tests sign up on a real game server in a temporary folder. The gate is driven
 * frame by frame, with flags standing in for the poll and the account. The rest call their class
 * directly and need no server.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "engine/core/Resources.h"
#include "engine/core/Waits.h"
#include "online/ClientWiring.h"
#include "online/Journal.h"
#include "online/boss/WorldBossClient.h"
#include "online/cloud/CloudProgress.h"
#include "online/content/RemoteContent.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/platform/BrowserPlatform.h"
#include "online/polling/PlayerActionGate.h"
#include "online/polling/ScreenPolling020.h"
#include "server/GameServer.h"

#include <cmath>
#include <cstdlib>

namespace {

using online::JournalOutcome;
using testing_support::ScriptedReply;

// ---- The journal over loopback: every kind of feature journal against the status table ----

struct Order {
    std::string nonce;
    int amount = 0;
    JSON_FIELDS(nonce, amount);
};

struct OrderReply {
    bool ok = false;
    std::string error;
    JSON_FIELDS(ok, error);
};

// A feature client reduced to its journal: the stored record goes out in place of a new one.
struct JournalingClient : engine::Component {
    JournalingClient(online::JournalRules journalRules, engine::StoredSettings& settings)
        : journal(journalRules, settings) {}
    online::Journal journal;
    online::RequestRules rules{.timeout = 20};
    int account = 5;
    // Empty while a request is on its way; the tests wait until it is filled.
    std::optional<JournalOutcome> outcome;

    // A stored order replaces the argument, so its old nonce is what reaches the server. A new
    // order is stored before the request leaves, so a lost reply still leaves a record to send
    // again. The order is taken by value because a reference could dangle once the coroutine is
    // suspended.
    base::Routine Send(Order order) {
        // Cleared so that a wait for this request cannot end on the outcome of the one before.
        outcome.reset();
        if (auto stored = journal.Record<Order>(account))
            order = *stored;
        else
            journal.Store(account, base::ToJson(order));
        const auto reply = co_await online::Post<OrderReply>("/order", order, rules);
        // Needs a record that could be read: a body such as "<html>" is no refusal, whatever its
        // status.
        const bool refused = reply.record && !reply.record->ok;
        outcome = journal.Settle(account, reply.status, reply.Succeeded(rules), reply.stale, refused);
    }
};

class JournalOverLoopback : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        UseServer(server.Origin());
        // The same id as the client's `account`. A test makes a reply stale by changing the host's
        // id while the request is out.
        host->account = 5;
    }
    JournalingClient& Client(online::JournalRules rules) {
        auto& client = root->AddComponent<JournalingClient>(rules, *settings);
        client.rules.timeout = 0.5;  // the held replies end by time-out
        return client;
    }
    // Clears the journal first, since an order kept by the case before would otherwise go out in
    // place of this one. When no outcome comes, the expectation has already failed and Keep only
    // fills the return value.
    JournalOutcome Run(JournalingClient& client, ScriptedReply reply) {
        client.journal.Clear(client.account);
        server.Script(std::move(reply));
        client.StartRoutine(client.Send({.nonce = base::NewGuid(), .amount = 3}));
        EXPECT_TRUE(RunUntil([&] { return client.outcome.has_value(); }));
        return client.outcome.value_or(JournalOutcome::Keep);
    }
    testing_support::ScriptedServer server;
};

TEST_F(JournalOverLoopback, EachKindOfJournalKeepsOrDropsByTheStatusTable) {
    using enum JournalOutcome;
    const std::string refusal = R"({"ok":false,"error":"No."})";
    struct Case {
        ScriptedReply reply;
        JournalOutcome march, battle, store;  // {408, 429}, {408, 426, 429}, the store order
    };
    // In all three columns a 200 with ok false, the 5xx replies and a time-out keep the record.
    // 401 and 426 split the columns by their status lists. The 409 with an HTML body is kept by
    // the store journal alone, since its list drops only refusals that can be read.
    const Case cases[] = {
        {{200, R"({"ok":true})"}, Drop, Drop, Drop},
        {{200, refusal}, Keep, Keep, Keep},
        {{401, refusal}, Drop, Drop, Keep},
        {{408, refusal}, Keep, Keep, Keep},
        {{409, refusal}, Drop, Drop, Drop},
        {{409, "<html>"}, Drop, Drop, Keep},
        {{404, refusal}, Drop, Drop, Drop},
        {{426, refusal}, Drop, Keep, Keep},
        {{429, refusal}, Keep, Keep, Keep},
        {{500, refusal}, Keep, Keep, Keep},
        {{503, ""}, Keep, Keep, Keep},
        {{.hold = true}, Keep, Keep, Keep},
    };
    // The prefixes differ because all three journals write to the same settings for the same
    // account 5.
    auto& march = Client({.prefix = "quillmoor.raid.march."});
    auto& battle = Client({.prefix = "quillmoor.climb.pending.", .keptRefusals = {408, 426, 429}});
    auto& store = Client({.prefix = "quillmoor.commerce.pending.", .onlyDroppedRefusals = {400, 403, 404, 409}});
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.reply.status) + " " + c.reply.body + (c.reply.hold ? " held" : "");
        EXPECT_EQ(Run(march, c.reply), c.march) << label;
        EXPECT_EQ(Run(battle, c.reply), c.battle) << label;
        EXPECT_EQ(Run(store, c.reply), c.store) << label;
        // The outcome is only a verdict; the stored text shows whether the record itself went or
        // stayed with it.
        EXPECT_EQ(march.journal.Text(5).has_value(), c.march == Keep) << label;
    }
}

TEST_F(JournalOverLoopback, AKeptRecordGoesOutUnchangedAndAnAccountChangeInFlightKeepsIt) {
    auto& client = Client({.prefix = "quillmoor.realm.pending."});
    // Client() sets half a second for held replies. The replies here have to arrive, so the limit
    // goes back up.
    client.rules.timeout = 20;
    server.Script({429, R"({"ok":false,"error":"Slow down."})"});
    client.StartRoutine(client.Send({.nonce = "first", .amount = 1}));
    ASSERT_TRUE(RunUntil([&] { return client.outcome.has_value(); }));

    server.Script({200, R"({"ok":true})"});
    client.StartRoutine(client.Send({.nonce = "second", .amount = 2}));
    // Changed only after the routine has started, so the request belongs to account 5 and even its
    // 200 may not drop the record.
    host->account = 6;  // the player switched accounts while it was on its way
    ASSERT_TRUE(RunUntil([&] { return client.outcome.has_value(); }));
    EXPECT_EQ(*client.outcome, JournalOutcome::Keep) << "a stale reply keeps the record";

    host->account = 5;
    server.Script({200, R"({"ok":true})"});
    client.StartRoutine(client.Send({.nonce = "third", .amount = 3}));
    ASSERT_TRUE(RunUntil([&] { return client.outcome.has_value(); }));
    EXPECT_EQ(*client.outcome, JournalOutcome::Drop);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 3u);
    for (const auto& request : received)
        EXPECT_EQ(request.body, R"({"nonce":"first","amount":1})") << "the stored action, every time";
    EXPECT_FALSE(client.journal.Text(5));
}

// ---- The trusted clock ----

class TrustedClockTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        clock = &root->AddComponent<online::TrustedClock>();
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; }));
    }
    // The base goes first: it destroys the runtime, and the clients with it, before the server
    // they talk to.
    void TearDown() override {
        OnlineTest::TearDown();
        game.reset();
    }
    std::unique_ptr<server::GameServer> game;
    // Both clients belong to the root entity, so these pointers are dead once the runtime is
    // reset.
    online::ChatClient* chat = nullptr;
    online::TrustedClock* clock = nullptr;
};

TEST_F(TrustedClockTest, SyncsAfterResetAndResumeAndDropsAReplyOfAnOlderEpoch) {
    ASSERT_TRUE(clock->Ready());
    // A sync sets the next one about 300 seconds ahead on the stopwatch; the tolerance covers the
    // time spent since.
    EXPECT_NEAR(clock->next - clock->Stopwatch(), 300, 1);
    EXPECT_GT(clock->Now(), 1600000000);

    const int saves = host->saves;
    clock->Suspend();
    EXPECT_FALSE(clock->Ready());
    EXPECT_EQ(host->saves, saves + 1) << "advanced and saved at the pause";
    Frames(3);
    EXPECT_FALSE(clock->Busy) << "no sync while suspended";
    clock->Resume();
    Frame();
    EXPECT_TRUE(clock->Busy);
    ASSERT_TRUE(RunUntil([&] { return clock->Ready(); }));
    EXPECT_EQ(clock->Status, online::TrustedClock::kVerified);

    clock->Reset();
    Frame();
    ASSERT_TRUE(clock->Busy);
    // The reply still under way now belongs to the older epoch. It ends Busy but must not make the
    // clock ready, or a time fetched before the reset would count after it.
    clock->Reset();  // the account changed while GET "/time" was on its way
    ASSERT_TRUE(RunUntil([&] { return !clock->Busy; }));
    EXPECT_FALSE(clock->Ready());
    ASSERT_TRUE(RunUntil([&] { return clock->Ready(); })) << "the next frame syncs again";

    const double now = clock->Now();
    // Neither value may throw here or move the clock. Had 1000 been taken, Now() would fall back
    // by more than a billion seconds.
    clock->Accept(1000);
    clock->Accept(std::nan(""));
    EXPECT_NEAR(clock->Now(), now, 5) << "no real server time, no anchor";
}

TEST(MonotonicClock, ReadsForwardOnlyAndRefusesTimesThatAreNotServerTimes) {
    online::MonotonicClock clock;
    // Ties server second 1700000000 to local reading 50. Reading at 60 gives ten seconds more;
    // reading at 40 would give 1699999990 and is held at the anchor.
    clock.Accept(1700000000, 50);
    EXPECT_DOUBLE_EQ(clock.Read(60), 1700000010);
    EXPECT_DOUBLE_EQ(clock.Read(40), 1700000000) << "never before the anchor";
    EXPECT_THROW(clock.Accept(1599999999, 1), std::invalid_argument);
    EXPECT_THROW(clock.Accept(INFINITY, 1), std::invalid_argument);
    // The two refused times leave the earlier anchor in place.
    EXPECT_TRUE(clock.Ready);
    clock.Invalidate();
    EXPECT_FALSE(clock.Ready);
}

// ---- Client wiring ----

class WiringTest : public testing_support::OnlineTest {};

TEST_F(WiringTest, AQueuedContentRefreshWaitsForTheRaidBackupRealmAndWorldBossRequests) {
    auto& raids = root->AddComponent<online::RaidClient>(*settings);
    auto& cloud = root->AddComponent<online::CloudProgress>(*settings);
    auto& realm = root->AddComponent<online::RealmClient>(*settings);
    auto& boss = root->AddComponent<online::WorldBossClient>(*settings);
    auto& content = root->AddComponent<online::RemoteContent>();
    online::WireClients(*root);
    EXPECT_TRUE(content.Quiet());
    // One flag at a time, so a client missing from the wiring fails on its own turn instead of
    // hiding behind another busy one.
    for (bool* busy : {&raids.Busy, &cloud.Busy, &realm.Busy, &boss.Busy}) {
        *busy = true;
        EXPECT_FALSE(content.Quiet());
        *busy = false;
    }
    EXPECT_TRUE(content.Quiet());
}

// ---- Action gate and polling policy ----

struct GateOwner : engine::Component {
    online::PlayerActionGate gate;
    bool polling = false;
    bool current = true;
    int ran = 0;
    // Counts at its end, so `ran` tells how many actions finished, not how many were started.
    base::Task<> Action(int frames) {
        co_await engine::Frames(frames);
        ++ran;
    }
    void Run(int frames) {
        // The lambdas read the fields anew at each call, which lets a test end the poll or change
        // the account while the action waits. The task is made even when the gate is held; the
        // gate then has to drop it without running it.
        StartRoutine(gate.Run([this] { return polling; }, [this] { return current; }, Action(frames)));
    }
};

class GateTest : public testing_support::OnlineTest {};

TEST_F(GateTest, TheActionGateRunsOneActionAtATimeAfterThePoll) {
    auto& owner = root->AddComponent<GateOwner>();
    owner.polling = true;
    owner.Run(1);
    EXPECT_TRUE(owner.gate.Active);
    owner.Run(1);  // a second action while the gate is held never runs
    Frames(3);
    EXPECT_EQ(owner.ran, 0) << "held back while the poll runs";
    owner.polling = false;
    Frames(4);
    EXPECT_EQ(owner.ran, 1);
    EXPECT_FALSE(owner.gate.Active);

    owner.polling = true;
    owner.Run(1);
    // The poll is still running, so the action has not begun. It must end without running, and the
    // gate must open without waiting for the poll.
    owner.current = false;  // the account changed while it waited
    Frames(2);
    EXPECT_EQ(owner.ran, 1);
    EXPECT_FALSE(owner.gate.Active);

    owner.current = true;
    owner.polling = false;
    owner.Run(5);
    // Frees the gate but does not stop the five-frame action. That one ends within the eight
    // frames below and brings `ran` to 2, while the twenty-frame action still holds the gate.
    owner.gate.Reset();
    EXPECT_FALSE(owner.gate.Active) << "a reset frees the gate at once";
    owner.Run(20);
    Frames(8);
    EXPECT_EQ(owner.ran, 2);
    EXPECT_TRUE(owner.gate.Active) << "the old action's end leaves the new one's gate alone";
    owner.StopAllRoutines();
    Frame();
    EXPECT_FALSE(owner.gate.Active) << "a stopped action frees the gate";
}

TEST(ScreenPolling020, TheShippedPolicyHasEveryGroupAndPollsByPage) {
    for (const char* group : {"tallory", "safety", "campaign", "climb", "commerce", "frontier", "event", "legends",
                              "pacts", "sentinels"})
        EXPECT_NO_THROW(online::ScreenPolling020::Visible(group, "")) << group;
    EXPECT_THROW(online::ScreenPolling020::Visible("moonbeams", ""), std::invalid_argument);
    EXPECT_TRUE(online::ScreenPolling020::Visible("climb", "Climb"));
    EXPECT_FALSE(online::ScreenPolling020::Visible("climb", "Store"));
    // The marches page lists the reports of expeditions and legendary encounters, so it keeps them fresh.
    for (const char* group : {"frontier", "legends"})
        EXPECT_TRUE(online::ScreenPolling020::Visible(group, "Marches")) << group;
    // The privacy controls and one player's safety page both show the safety records.
    for (const char* page : {"Privacy & Safety", "Player safety"})
        EXPECT_TRUE(online::ScreenPolling020::Visible("safety", page)) << page;
    EXPECT_GT(online::ScreenPolling020::LiveInterval("Store"), online::ScreenPolling020::LiveInterval("Chat"));

    // After the page, Due takes the account, whether data is there, whether something waits to be
    // delivered, the time and `next`. It takes `next` by reference and can set it to 0.
    online::ScreenPolling020 polling;
    float next = 50;
    EXPECT_TRUE(polling.Due("climb", "Store", 5, true, false, 10, next)) << "a new account is due at once";
    EXPECT_EQ(next, 0);
    next = 30;
    // Time 40 is already past 30, so it is the page that holds the poll back.
    EXPECT_FALSE(polling.Due("climb", "Store", 5, true, false, 40, next)) << "off its pages, ready, nothing pending";
    EXPECT_TRUE(polling.Due("climb", "Store", 5, true, true, 40, next)) << "something to deliver";
    EXPECT_TRUE(polling.Due("climb", "Store", 5, false, false, 40, next)) << "no data yet";
    EXPECT_FALSE(polling.Due("climb", "Store", 5, false, false, 20, next)) << "not before next";
    next = 100;
    EXPECT_TRUE(polling.Due("climb", "Climb", 5, true, false, 41, next)) << "arriving on a page polls at once";
    // Set again, since the call on arrival may have changed it.
    next = 100;
    EXPECT_FALSE(polling.Due("climb", "Climb", 5, true, false, 42, next)) << "staying there keeps the interval";
    EXPECT_TRUE(polling.Due("climb", "Climb", 5, true, false, 100, next));
    next = 0;
    // The same state with `next` at 30 was not due; 0 asks for a poll even off the group's pages.
    EXPECT_TRUE(polling.Due("climb", "Store", 5, true, false, 101, next)) << "a refresh";
}

TEST(BrowserPlatform, TheApiBaseFollowsTheServerSettingElseTheLocalServer) {
    const char* saved = std::getenv("QUILLMOOR_SERVER");
    // Copied at once, because changing the environment can invalidate the pointer that getenv
    // returned.
    const std::string previous = saved ? saved : "";
    ::unsetenv("QUILLMOOR_SERVER");
    // The origin ends in a slash that has to be cut, or the address would hold two before
    // "quillmoor".
    online::BrowserPlatform::SetLocalOrigin("http://127.0.0.1:4100/");
    EXPECT_EQ(online::BrowserPlatform::Endpoint(), "http://127.0.0.1:4100/quillmoor/api");
    ::setenv("QUILLMOOR_SERVER", "https://realm.example.org/", 1);
    EXPECT_EQ(online::BrowserPlatform::Endpoint(), "https://realm.example.org/quillmoor/api");
    online::BrowserPlatform::SetLocalOrigin("");
    // The environment belongs to the whole process, so later tests must find it as it was. The
    // pointer is only compared with null here: that tells an unset variable from an empty one,
    // which `previous` cannot.
    if (saved)
        ::setenv("QUILLMOOR_SERVER", previous.c_str(), 1);
    else
        ::unsetenv("QUILLMOOR_SERVER");
    EXPECT_FALSE(online::BrowserPlatform::Active());
}

}  // namespace
