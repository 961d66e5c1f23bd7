// The pact, event and climb clients against the in-process server: each action is journaled, answered once, and
// leaves the saved wallet exactly where the server put it (the settlement adopted first, receipts not debited a
// second time).

#include "OnlineFixture.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "online/account/ChatClient.h"
#include "online/climb/ClimbClient.h"
#include "online/clock/TrustedClock.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/pact/PactClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "server/GameServer.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

using core::GameState;
using online::ClimbClient;
using online::HalloweenClient019;
using online::PactClient;

// Server time for these tests, set in SetUp so that the seasonal event does not depend on the day
// they run.
constexpr double kOctober = 1'790'900'000;

// Stands in for the battle screen and counts what the climb client asks of it. It reports that no
// battle is active, so nothing here holds a client back, and it accepts only a reply that carries
// a climb result.
struct CountingBattle : online::BattleHooks {
    int begun = 0;
    int started = 0;
    bool Active() const override { return false; }
    int BattlePhase() const override { return 0; }
    bool BeginArena(std::shared_ptr<const core::ArenaReply> reply) override {
        ++begun;
        return reply && reply->climb;
    }
    void StartFight() override { ++started; }
    void Leave() override {}
    bool ClimbBattle() const override { return false; }
    bool RaidReplay() const override { return false; }
    std::string BattleOrigin() const override { return {}; }
};

// Puts the settlement sync, chat, clock and the three creature clients on one root, as they work
// together: an action changes the settlement on the server, and the sync brings the new wallet and
// creatures back into the host's game. SetUp returns only when the account is signed in and the
// first settlement has been adopted, so a test can edit the server's copy straight away.
class CreatureClientsTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        online::GameHost::Instance = host;
        host->Game = std::make_shared<core::GameService>(GameState{});
        host->Saves = std::make_shared<core::SaveStore>(folder / "save", "1.0");
        host->Battle = &battle;
        game = std::make_unique<server::GameServer>(folder / "server");
        // Set before the server listens, so no request is answered at another time.
        game->Clock().Set(kOctober);
        game->Listen({});
        UseServer(game->Origin());
        authority = &root->AddComponent<online::AuthorityClient020>();
        // There is no game content to load here, so the sync is told at once that it is ready.
        authority->contentReady = [] { return true; };
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        root->AddComponent<online::TrustedClock>();
        pacts = &root->AddComponent<PactClient>(*settings);
        event = &root->AddComponent<HalloweenClient019>(*settings);
        climb = &root->AddComponent<ClimbClient>(*settings);
        const auto pass = [](online::Answer answer) { answer(true); };
        // Each hook must call its answer before the client goes on; these agree immediately. The
        // test of the backup replaces one of them to refuse.
        pacts->beforeCommerce = event->beforeAction = climb->beforeCommerce = climb->beforeAction = pass;
        pacts->cloudReady = event->cloudReady = [] { return true; };
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        host->account = chat->Profile->id;
        // The sync needs the account set just above; without this wait a test could compare
        // against the local starting state.
        ASSERT_TRUE(RunUntil([&] { return authority->Ready && !authority->Busy; })) << authority->Status;
    }
    void TearDown() override {
        online::GameHost::Instance = nullptr;
        OnlineTest::TearDown();
        // The server goes last, after the base teardown, so that the clients do not lose it while
        // they are being taken down.
        game.reset();
    }
    // Changes the server's stored settlement, as time and other players would.
    void Edit(const std::function<void(GameState&)>& change) {
        auto& db = game->Storage().Db();
        SQLite::Statement read(db, "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, host->account);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<GameState>(read.getColumn(0).getString());
        // Ends the read before the same table is written through the same connection.
        read.reset();
        change(state);
        SQLite::Statement write(db, "UPDATE settlements SET state = ? WHERE account = ?");
        // Only the state column is replaced. The game learns of the change when a client next
        // fetches the settlement, which is why tests refresh or wait before reading S().
        write.bind(1, base::ToJson(state));
        write.bind(2, host->account);
        write.exec();
    }
    const GameState& S() const { return *host->Game->S; }
    // The tests open a client's page before waiting for its state.
    void Open(const std::string& page) { ui.page = page; }

    std::unique_ptr<server::GameServer> game;
    online::AuthorityClient020* authority = nullptr;
    online::ChatClient* chat = nullptr;
    PactClient* pacts = nullptr;
    HalloweenClient019* event = nullptr;
    ClimbClient* climb = nullptr;
    CountingBattle battle;
};

TEST_F(CreatureClientsTest, ASummonDebitsTheCharmsOnceAndACaptureBringsTheCreatureThroughTheSettlement) {
    // A summon needs the building in slot 9 and charms, which are wallet slot 6.
    Edit([](GameState& s) {
        s.buildings[9].level = 1;
        s.wallet[6] = 30;
    });
    Open("Summoner");
    ASSERT_TRUE(RunUntil([&] { return pacts->Ready(); })) << pacts->Status;
    EXPECT_EQ(pacts->Rate(3).back(), '%');
    std::vector<int> drawn;
    pacts->Summon(10, [&](std::vector<int> ids) { drawn = std::move(ids); });
    // Checked before any frame runs, so Summon must mark the client as occupied within the call.
    EXPECT_FALSE(pacts->Ready()) << "one action at a time";
    ASSERT_TRUE(RunUntil([&] { return !drawn.empty(); })) << pacts->Status;
    EXPECT_EQ(drawn.size(), 10u);
    // 30 - 10 = 20. Debiting the receipt locally on top of the adopted settlement would show 10.
    EXPECT_EQ(S().wallet[6], 20) << "adopted from the server and not debited again";
    EXPECT_FALSE(settings->HasKey(pacts->Key()));
    // Each draw gives 5 shards, and one creature can be drawn more than once among the ten, so 5
    // is a lower bound.
    EXPECT_GE(pacts->Shards(drawn.front()), 5);

    // Enough shards of a common creature make a capture; the creature comes with the settlement.
    const int common = core::MonsterCatalog::Pool(0).front();
    // Clears the creature's saved entry, so that owning it afterwards can only come from the
    // capture.
    Edit([common](GameState& s) { (*s.monsters)[static_cast<std::size_t>(common)] = {}; });
    {
        // The summon may already have given shards of this creature, so the amount is set to
        // exactly 5 whether or not the row exists.
        SQLite::Statement credit(game->Storage().Db(),
                                 "INSERT INTO pact_shards (account, creature, amount) VALUES (?, ?, 5) "
                                 "ON CONFLICT (account, creature) DO UPDATE SET amount = 5");
        credit.bind(1, host->account);
        credit.bind(2, common);
        credit.exec();
    }
    // Makes a read due now; the client does not know of shards written straight into the database.
    pacts->next = 0;
    ASSERT_TRUE(RunUntil([&] { return pacts->Ready() && pacts->Shards(common) == 5; }));
    bool caught = false;
    pacts->Capture(common, [&] { caught = true; });
    ASSERT_TRUE(RunUntil([&] { return caught; })) << pacts->Status;
    EXPECT_TRUE((*S().monsters)[static_cast<std::size_t>(common)].owned);
    // A capture is paid in shards, 5 down to 0, and leaves the charms alone.
    EXPECT_EQ(S().wallet[6], 20);
    EXPECT_EQ(pacts->Shards(common), 0);
}

TEST_F(CreatureClientsTest, AJournaledSummonIsResentWithItsNonceAndARefusalDropsIt) {
    Edit([](GameState& s) {
        s.buildings[9].level = 1;
        s.wallet[6] = 5;
    });
    // A journal as a game that closed before the reply would leave it. The client finds it by its
    // key and sends it without any call to Summon.
    const protocol::PactAction stored{.nonce = "0123456789abcdef0123456789abcdef", .path = "/pacts/summon", .count = 1};
    settings->SetString(pacts->Key(), base::ToJson(stored));
    Open("Summoner");
    ASSERT_TRUE(RunUntil([&] { return !settings->HasKey(pacts->Key()) && !pacts->Busy; })) << pacts->Status;
    EXPECT_EQ(S().wallet[6], 4);
    // Puts the answered action back, as if the reply had been lost. The server knows the nonce, so
    // it answers and clears the journal, but the charms stay at 4.
    settings->SetString(pacts->Key(), base::ToJson(stored));
    pacts->next = 0;
    ASSERT_TRUE(RunUntil([&] { return !settings->HasKey(pacts->Key()) && !pacts->Busy; }));
    EXPECT_EQ(S().wallet[6], 4) << "the same nonce is applied once";

    // Asks for 20 with 4 charms left. A refusal is a final answer, so the journal goes and its
    // reason is shown.
    settings->SetString(pacts->Key(), base::ToJson(protocol::PactAction{
                                          .nonce = "ffff", .path = "/pacts/summon", .count = 20}));
    pacts->next = 0;
    ASSERT_TRUE(RunUntil([&] { return !settings->HasKey(pacts->Key()) && !pacts->Busy; }));
    EXPECT_EQ(pacts->Status, "You need 20 pact charms for this summon.");
    EXPECT_EQ(S().wallet[6], 4);

    // An unreadable journal may stand for an action the server has already taken, so it is neither
    // sent nor deleted, and new actions stay blocked while it is there.
    settings->SetString(pacts->Key(), "{broken");
    pacts->next = 0;
    Frames(5);
    EXPECT_EQ(pacts->Status, PactClient::kNeedsRecovery);
    EXPECT_EQ(settings->GetString(pacts->Key()), "{broken") << "preserved";
    EXPECT_FALSE(pacts->Ready());
}

TEST_F(CreatureClientsTest, ReceiptsAreAppliedInIdOrderOrNotAtAll) {
    GameState state;
    state.wallet[6] = 10;
    state.pactReceiptThrough = 4;
    using protocol::PactReceipt;
    EXPECT_TRUE(PactClient::ApplyReceipts(state, {}));
    // Receipts come unsorted. Number 4 is already covered by the mark and is skipped; 5 and 7 cost
    // 2 + 3, so 10 charms become 5 and the mark moves to 7. The gap at 6 is no obstacle.
    EXPECT_TRUE(PactClient::ApplyReceipts(state, {{.id = 7, .cost = 3}, {.id = 4, .cost = 9}, {.id = 5, .cost = 2}}));
    EXPECT_EQ(state.pactReceiptThrough, 7);
    EXPECT_EQ(state.wallet[6], 5);
    // With 5 charms left, 21 is too much and a negative cost would add charms. In the last list
    // each receipt fits alone but 3 + 3 = 6 does not, so the first must not remain applied when
    // the second fails.
    for (const auto& bad : {std::vector<PactReceipt>{{.id = 8, .cost = 21}}, {{.id = 8, .cost = -1}},
                            {{.id = 8, .cost = 3}, {.id = 9, .cost = 3}}}) {
        EXPECT_FALSE(PactClient::ApplyReceipts(state, bad));
        EXPECT_EQ(state.wallet[6], 5);
        EXPECT_EQ(state.pactReceiptThrough, 7);
    }
    // Tiers outside the known range, above or below, need 0 shards instead of reading past a
    // table.
    EXPECT_EQ(PactClient::Required(3), 50);
    EXPECT_EQ(PactClient::Required(4), 0);
    EXPECT_EQ(PactClient::Required(-1), 0);

    GameState talents;
    // Brings the blank state to its full shape first, since the creature list is optional and
    // entry 170 is read below.
    core::SaveMigration::Upgrade(talents);
    talents.wallet[4] = 50000;
    talents.wallet[6] = 30;
    talents.masteryReceiptThrough = 1;
    protocol::CreatureEventReply019 reply;
    // Listed out of order on purpose. Together they cost 45000 of the 50000 in slot 4 and 21 of
    // the 30 charms, leaving 5000 in slot 4, and the mark moves from 1 to 3.
    reply.receipts = {{.id = 3, .resource_cost = 25000, .charms = 11}, {.id = 2, .resource_cost = 20000, .charms = 10}};
    reply.levels = {{.creature = 170, .health = 2}};
    EXPECT_TRUE(HalloweenClient019::ApplyMastery(talents, reply));
    EXPECT_EQ(talents.masteryReceiptThrough, 3);
    EXPECT_EQ(talents.wallet[4], 5000);
    EXPECT_EQ((*talents.monsters)[170].healthMastery, 2);
    for (auto bad : {protocol::MasteryReceipt019{.id = 9, .resource_cost = 19999, .charms = 10},
                     {.id = 9, .resource_cost = 65001, .charms = 10},
                     {.id = 9, .resource_cost = 20000, .charms = 20}}) {
        reply.receipts = {bad};
        EXPECT_FALSE(HalloweenClient019::ApplyMastery(talents, reply));
    }
    // With no receipts left in the reply, a refusal from here on is due to the levels alone.
    reply.receipts.clear();
    reply.levels = {{.creature = 170, .ability = 11}};
    EXPECT_FALSE(HalloweenClient019::ApplyMastery(talents, reply));
    // The creature number indexes the saved list, so a negative one must be refused before it is
    // used.
    reply.levels = {{.creature = -1}};
    EXPECT_FALSE(HalloweenClient019::ApplyMastery(talents, reply));
    // None of the refused replies moved the mark.
    EXPECT_EQ(talents.masteryReceiptThrough, 3);
}

TEST_F(CreatureClientsTest, EventClaimsAndATalentLeaveTheWalletWhereTheServerPutIt) {
    const int legendary = core::MonsterCatalog::Starts[3];
    Edit([&](GameState& s) {
        s.buildings[9].level = 1;
        (*s.monsters)[static_cast<std::size_t>(legendary)].owned = true;
        for (int slot = 0; slot <= 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 60000;
        // One charm goes to the summon and ten to the talent, which leaves the 20 checked at the
        // end.
        s.wallet[6] = 31;
    });
    Open("Summoner");
    ASSERT_TRUE(RunUntil([&] { return pacts->Ready(); }));
    bool summoned = false;
    // This single summon happens before the event is read, and the claim that follows finds one
    // shard to collect.
    pacts->Summon(1, [&](std::vector<int>) { summoned = true; });
    ASSERT_TRUE(RunUntil([&] { return summoned; }));

    Open("Halloween");
    ASSERT_TRUE(RunUntil([&] { return event->Event.has_value() && !event->Busy; })) << event->Status;
    EXPECT_TRUE(event->Available());
    ASSERT_EQ(event->Event->tasks.size(), 50u);
    // Claiming everything concerns no creature, talent or level, hence the -1, the empty name and
    // the 0.
    event->Act(std::string(HalloweenClient019::kClaimAllPath), -1, "", 0);
    ASSERT_TRUE(RunUntil([&] { return !event->ActionBusy(); }));
    EXPECT_EQ(event->Event->claimed, 1) << event->Status;
    EXPECT_EQ(host->notices.back(), "Wrenna Shard claimed.");

    event->Act(std::string(HalloweenClient019::kUpgradePath), legendary, "ability", 1);
    ASSERT_TRUE(RunUntil([&] { return !event->ActionBusy(); }));
    EXPECT_EQ(host->notices.back(), "Talent upgraded.") << event->Status;
    EXPECT_EQ((*S().monsters)[static_cast<std::size_t>(legendary)].abilityMastery, 1);
    // The first level takes 20000 from slot 4 and from slot 0, and 10 charms: 60000 becomes 40000
    // and 30 becomes 20. A second, local debit would show 20000 and 10.
    EXPECT_EQ(S().wallet[4], 40000) << "essence paid once";
    EXPECT_EQ(S().wallet[0], 40000);
    EXPECT_EQ(S().wallet[6], 20);
    // Asks for level 5 while the talent stands at 1. The server refuses the jump, so nothing is
    // paid and nothing stays journaled to be sent again.
    event->Act(std::string(HalloweenClient019::kUpgradePath), legendary, "ability", 5);
    ASSERT_TRUE(RunUntil([&] { return !event->ActionBusy(); }));
    EXPECT_FALSE(settings->HasKey(event->Key())) << "a refusal drops the journal";
    EXPECT_EQ(S().wallet[6], 20);
}

TEST_F(CreatureClientsTest, InTestModeATalentCatchesUpItsReceiptsAndWaitsForTheBackupBeforeItIsSent) {
    const int legendary = core::MonsterCatalog::Starts[3];
    Edit([&](GameState& s) {
        (*s.monsters)[static_cast<std::size_t>(legendary)].owned = true;
        for (int slot = 0; slot <= 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 60000;
        s.wallet[6] = 30;
    });
    // Brings the edited settlement into the game before test mode is switched on, so both sides
    // start from the same 30 charms.
    authority->Refresh();
    ASSERT_TRUE(RunUntil([&] { return S().wallet[6] == 30 && !authority->Busy; }));
    host->testMode = true;
    // Plays a backup that did not succeed. The client must ask before it writes its journal, or
    // the refused talent would be sent later.
    event->beforeCommerce = [](online::Answer answer) { answer(false); };
    event->Act(std::string(HalloweenClient019::kUpgradePath), legendary, "health", 1);
    ASSERT_TRUE(RunUntil([&] { return !event->ActionBusy(); }));
    EXPECT_EQ(event->Status, HalloweenClient019::kBackupFirst);
    EXPECT_EQ(host->notices.back(), HalloweenClient019::kBackupFirst);
    EXPECT_FALSE(settings->HasKey(event->Key())) << "nothing journaled, nothing sent";
    EXPECT_EQ((*S().monsters)[static_cast<std::size_t>(legendary)].healthMastery, 0);

    // The same action goes through once the backup agrees, so the earlier refusal left nothing
    // behind that blocks it.
    event->beforeCommerce = [](online::Answer answer) { answer(true); };
    event->Act(std::string(HalloweenClient019::kUpgradePath), legendary, "health", 1);
    ASSERT_TRUE(RunUntil([&] { return !event->ActionBusy(); }));
    EXPECT_EQ(host->notices.back(), "Talent upgraded.") << event->Status;
    EXPECT_EQ((*S().monsters)[static_cast<std::size_t>(legendary)].healthMastery, 1);
    EXPECT_EQ(S().wallet[6], 20) << "the receipt's charms, debited once";
}

TEST_F(CreatureClientsTest, AClimbBattleIsReplayedAndTheAutoClimbGoesOnWhileAway) {
    Edit([](GameState& s) {
        // Five strong creatures, so that the climb's battles are won and the floors below can be
        // predicted.
        for (int id = 0; id < 5; ++id) {
            (*s.monsters)[static_cast<std::size_t>(id)].owned = true;
            (*s.monsters)[static_cast<std::size_t>(id)].level = 400;
        }
        // The team is stored twice, directly and in the selected formation, and both must name the
        // same creatures.
        s.team = std::vector<int>{0, 1, 2, 3, 4};
        (*s.formations)[static_cast<std::size_t>(s.selectedFormation)].team = *s.team;
    });
    Open("Climb");
    ASSERT_TRUE(RunUntil([&] { return climb->State.has_value() && !climb->Busy; })) << climb->Status;
    EXPECT_FALSE(climb->HasRewards());
    authority->Refresh();
    // The first creature's number is checked along with the size, to be sure that the edited team
    // has arrived. The climb client must be idle too, before it is given an action.
    ASSERT_TRUE(RunUntil([&] { return S().team && S().team->size() == 5 && (*S().team)[0] == 0 && !climb->Busy; }));
    // Taken just before the battle, so the checks below measure only what this one floor paid.
    const int crowns = S().wallet[0], kills = S().kills;
    climb->Battle(false);
    // The reply reaches the battle screen through the hooks, and begun counts that handover; a
    // repeated one would fail this check.
    ASSERT_TRUE(RunUntil([&] { return !climb->Busy && battle.begun == 1; })) << climb->Status;
    EXPECT_EQ(battle.started, 1);
    EXPECT_EQ(S().climbFloor, 2);
    EXPECT_EQ(S().wallet[0], crowns + 65) << "the server's rewards, once";
    EXPECT_EQ(S().kills, kills + 1) << "the kill is not counted twice";
    EXPECT_FALSE(settings->HasKey(climb->PendingKey()));

    // The same call with true starts the automatic climb in place of a single battle.
    climb->Battle(true);
    ASSERT_TRUE(RunUntil([&] { return climb->Auto && !climb->Busy; })) << climb->Status;
    EXPECT_EQ(host->notices.back(), ClimbClient::kAutoStarted);
    // While the automatic climb runs, a battle by hand is turned down on the spot, so the status
    // can be read without running a frame.
    climb->Battle(false);
    EXPECT_EQ(climb->Status, ClimbClient::kStopAutoFirst);
    // Nine more floors at 20 seconds each, plus one second to be past the last: with the floor won
    // by hand, 10 are cleared and the next is 11.
    game->Clock().Advance(9 * 20 + 1);
    climb->Refresh();
    ASSERT_TRUE(RunUntil([&] { return climb->State->cleared == 10 && !climb->Busy; }));
    EXPECT_TRUE(climb->HasRewards());
    EXPECT_EQ(S().climbFloor, 11) << "the settlement came with the reply";
    climb->StopAuto();
    ASSERT_TRUE(RunUntil([&] { return !climb->Auto && !climb->Busy; }));
    // Added only now, so its first read already includes everything before the claim and storeMoon
    // is a fair starting point.
    auto& commerce = root->AddComponent<online::CommerceClient>(*settings);
    // Stopping asks for a fresh climb state at once; a claim made while that read runs would be refused, as the
    // hall of fame's button is, so both clients must be idle first.
    ASSERT_TRUE(RunUntil([&] { return commerce.State.has_value() && !commerce.Busy && !climb->Busy; }))
        << commerce.Status;
    const int moon = S().wallet[5], storeMoon = commerce.State->moon;
    climb->Claim(10);
    ASSERT_TRUE(RunUntil([&] { return !climb->HasRewards() && !climb->Busy; })) << climb->Status;
    EXPECT_EQ(host->notices.back(), ClimbClient::kClaimed);
    EXPECT_GT(S().wallet[5], moon);
    // The store is not told to refresh. The claim changes the settlement's balance, and that
    // difference makes the store ask again.
    EXPECT_TRUE(RunUntil([&] { return commerce.State->moon > storeMoon; })) << "the store reads the reward afresh";
}

}  // namespace
