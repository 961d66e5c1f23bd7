/*
 * Exercises the client that lets a server own the game state: it journals an action, posts it,
 * then adopts the returned state or moves a refused action aside. One fixture hands made-up states
 * straight to Accept, so the adoption rules are tested without starting a game server. The derived
 * one runs a GameServer, signs up a player and waits for the first state to be adopted. Both share
 * one host holding the game, save store, account and notices, and the tests read results there and
 * from files beside the save. Server-backed tests act or write a journal first, then pump until
 * the client is idle.
 */
#include "OnlineFixture.h"
#include "SceneHost.h"
#include "ScriptedServer.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/settlement/AuthorityClient020.h"
#include "server/GameServer.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using online::AuthorityClient020;

constexpr double kServerNow = 1800000000;

class AuthorityTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        online::GameHost::Instance = host;
        host->Game = std::make_shared<core::GameService>(core::GameState{});
        host->Saves = std::make_shared<core::SaveStore>(folder / "save", "1.0");
        authority = &root->AddComponent<AuthorityClient020>();
        // Opens the content gate, since these tests load no content that could satisfy it.
        authority->contentReady = [] { return true; };
    }
    // The global pointer is cleared before the base teardown, so nothing running there can reach
    // the host through it.
    void TearDown() override {
        online::GameHost::Instance = nullptr;
        OnlineTest::TearDown();
    }
    // Matches by prefix because the tests do not know how a checkpoint or rejected file name ends.
    // A short suffix therefore also matches longer names: ".tallory-action" finds the live journal
    // and a ".tallory-action.rejected-" file alike.
    bool SiblingStartsWith(const std::string& suffix) const {
        const std::string prefix = host->Saves->Path().filename().string() + suffix;
        for (const auto& entry : std::filesystem::directory_iterator(host->Saves->Path().parent_path()))
            if (entry.path().filename().string().starts_with(prefix)) return true;
        return false;
    }
    // Builds a reply that Accept should take, so a test can spoil one field and know what caused
    // the refusal. The player id is read from the host at call time, so host->account must be set
    // first. The state is a copy, upgraded here before it is sent.
    protocol::TalloryState020 ServerState(int revision, core::GameState state = {}) {
        core::SaveMigration::Upgrade(state);
        return {.ok = true, .authority = true, .player = host->account, .revision = revision, .now = kServerNow,
                .state = state};
    }
    AuthorityClient020* authority = nullptr;
};

class AuthorityServerTest : public AuthorityTest {
protected:
    void SetUp() override {
        AuthorityTest::SetUp();
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        root->AddComponent<online::TrustedClock>();
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        // The profile is dereferenced on the next line, so sign-up has to be finished here. The
        // second wait then lets the first adoption end, which is why each test body starts at
        // revision 1.
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        host->account = chat->Profile->id;
        ASSERT_TRUE(RunUntil([&] { return authority->Ready && !authority->Busy; })) << authority->Status;
    }
    // The server goes last, so it still exists while the client side is being taken down.
    void TearDown() override {
        AuthorityTest::TearDown();
        game.reset();
    }
    // Puts an action on disk without going through the game, as if it were left over from an
    // earlier attempt. The tests follow it with Refresh or BeforeAction to get it sent.
    void Journal(const std::string& text) { base::files::WriteDurably(authority->Pending(), text); }
    // Being idle is not enough, because a failed post also ends idle but keeps its journal. A
    // refused action does count as settled, since its journal is moved aside.
    bool Settled() {
        return RunUntil([&] { return !authority->Busy && !base::files::Exists(authority->Pending()); });
    }
    std::unique_ptr<server::GameServer> game;
    online::ChatClient* chat = nullptr;
};

TEST_F(AuthorityServerTest, AnActionIsJournaledPostedAndAdoptedOnceAndARefusalIsMovedAside) {
    EXPECT_EQ(authority->revision, 1);
    EXPECT_TRUE(host->Game->S->serverOwned020);
    EXPECT_TRUE(host->Game->ServerOwned020()) << "the hook is installed once everything is ready";
    EXPECT_TRUE(SiblingStartsWith(".checkpoint-")) << "the local save is kept before the first adoption";
    EXPECT_EQ(authority->Status, AuthorityClient020::kSaved);

    // True means only that the action was taken for sending, not that the server agreed. The
    // repeated recruit further down also returns true and is refused afterwards.
    ASSERT_TRUE(host->Game->Recruit(0, 0));
    EXPECT_TRUE(base::files::Exists(authority->Pending())) << "journaled before it is sent";
    EXPECT_FALSE(host->Game->Recruit(1, 2)) << "one action at a time";
    EXPECT_EQ(host->notices.back(), "Saving your previous action…");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(authority->revision, 2);
    EXPECT_TRUE(host->Game->S->residents[0].recruited);
    EXPECT_EQ(host->notices.back(), "Tallory saved.");

    // The reply to this action is lost: the same text goes out again and changes nothing more.
    const std::string squad = R"({"kind":"role","nonce":"0123456789abcdef0123456789abcdef","index":0,"value":-2})";
    Journal(squad);
    authority->Refresh();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(authority->revision, 3);
    EXPECT_EQ(host->Game->S->residents[0].role, -2);
    // The resend must clear the journal as well, or Settled would time out. The revision was 1
    // after setup, 2 after the recruit and 3 after the role, and it stays at 3.
    Journal(squad);
    authority->Refresh();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(authority->revision, 3) << "a repeated nonce is applied once";

    ASSERT_TRUE(host->Game->Recruit(0, 0));  // already recruited: the server refuses with 409
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(SiblingStartsWith(".tallory-action.rejected-"));
    EXPECT_EQ(host->notices.back(), "Already a resident of your tallory.") << "the server's refusal is shown";
}

// A squad review that has sent its fight and waits: the server's record takes its place, and a refusal closes it.
TEST_F(AuthorityServerTest, TheServersFightReplacesTheWaitingSquadReviewAndARefusalClosesIt) {
    struct WaitingReview : testing_support::FakeBattle {
        std::vector<std::shared_ptr<const core::ArenaReply>> replays;
        int started = 0, left = 0;
        bool AwaitingServerFight() const override { return active; }
        bool BeginArena(std::shared_ptr<const core::ArenaReply> reply) override {
            replays.push_back(std::move(reply));
            return true;
        }
        void StartFight() override { ++started; }
        void Leave() override {
            ++left;
            active = false;
        }
    } review;
    review.active = true;
    // The review lives on this test's stack, so the fixture's own battle is remembered and put
    // back at the end.
    auto* const scene = host->Battle;
    host->Battle = &review;
    const auto fight = [&](const std::string& target) {
        return host->Game->Authority020({.kind = "battle", .target = target});
    };

    ASSERT_TRUE(fight("0-enemy-0"));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(review.replays.size(), 1u);
    EXPECT_EQ(review.replays[0]->opponent, AuthorityClient020::kBattleTitle);
    EXPECT_EQ(review.started, 1);
    EXPECT_EQ(review.left, 0);

    // StartFight leaves active set, so the review still reports that it is waiting when this
    // second fight is sent. The refusal adds no replay and calls Leave.
    ASSERT_TRUE(fight("0-enemy-7"));  // no such shade at home: refused
    ASSERT_TRUE(Settled());
    EXPECT_EQ(review.replays.size(), 1u);
    EXPECT_EQ(review.left, 1);
    EXPECT_EQ(host->notices.back(), "This foe is not here to fight.");
    host->Battle = scene;
}

TEST_F(AuthorityServerTest, AFailedServerKeepsTheJournalForAnUnchangedResend) {
    // Neither a 500 nor a 429 settles the action, unlike the 409 of a refusal, so both must leave
    // the journal where it is.
    testing_support::ScriptedServer broken{{"/tallory"}};
    broken.Script({.status = 500, .body = R"({"error":""})"});
    broken.Script({.status = 429, .body = "busy"});
    UseServer(broken.Origin());
    ASSERT_TRUE(host->Game->Recruit(0, 0));
    const std::string journaled = base::files::Read(authority->Pending());
    ASSERT_TRUE(RunUntil([&] { return !authority->Busy; }));
    EXPECT_TRUE(base::files::Exists(authority->Pending()));
    EXPECT_EQ(authority->Status, AuthorityClient020::kInterrupted);
    EXPECT_GT(authority->next, 0);
    authority->Refresh();
    // Waiting for the second request as well keeps this from passing on an idle moment before the
    // resend has gone out.
    ASSERT_TRUE(RunUntil([&] { return broken.Received().size() == 2 && !authority->Busy; }));
    EXPECT_TRUE(base::files::Exists(authority->Pending()));
    for (const auto& request : broken.Received()) EXPECT_EQ(request.body, journaled) << "the same text and nonce";
    EXPECT_TRUE(SiblingStartsWith(".tallory-action")) << "nothing moved aside";
    // The prefix check above would accept a rejected file too, so this line is what rules one out.
    EXPECT_FALSE(SiblingStartsWith(".tallory-action.rejected-"));

    // The game server never received the two failed posts, so it applies the recruit for the first
    // time and moves from revision 1 to 2.
    UseServer(game->Origin());
    authority->Refresh();
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(host->Game->S->residents[0].recruited);
    EXPECT_EQ(authority->revision, 2);
    EXPECT_EQ(host->notices.back(), "Tallory saved.") << "a save after an interruption is told";
}

TEST_F(AuthorityServerTest, BeforeActionSendsAJournaledActionFirstAndRefusesDuringAReviewOrASaveError) {
    // Empty means the callback has not run yet, which a plain bool could not tell apart from an
    // answer of false.
    std::optional<bool> answer;
    Journal(R"({"kind":"recruit","nonce":"fedcba9876543210fedcba9876543210","index":0})");
    authority->BeforeAction([&](bool ready) { answer = ready; });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer) << authority->Status;
    EXPECT_FALSE(base::files::Exists(authority->Pending()));
    EXPECT_TRUE(host->Game->S->residents[0].recruited);

    host->SaveError = "disk full";
    answer.reset();
    authority->BeforeAction([&](bool ready) { answer = ready; });
    ASSERT_TRUE(answer.has_value()) << "answered at once";
    EXPECT_FALSE(*answer);
    // Cleared so that the next refusal can come only from the review flag.
    host->SaveError.clear();

    authority->MigrationReview = true;
    answer.reset();
    authority->BeforeAction([&](bool ready) { answer = ready; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(AuthorityTest, AdoptionKeepsDeviceFieldsAndNeverLetsTheRevisionFall) {
    host->account = 7;
    // The reply below is built from a fresh state that never sees these two values, so finding
    // them afterwards shows that adoption carries them over from the device.
    host->Game->S->sound = false;
    host->Game->S->x = 4;
    ASSERT_TRUE(authority->Accept(ServerState(5))) << "a new device's unplayed save is not ahead";
    EXPECT_FALSE(authority->MigrationReview);
    EXPECT_FALSE(host->Game->S->sound);
    EXPECT_EQ(host->Game->S->x, 4);
    EXPECT_EQ(host->Game->S->cloudRevision, 5);
    EXPECT_EQ(host->Game->Now, kServerNow);

    EXPECT_FALSE(authority->Accept(ServerState(4))) << "older";
    EXPECT_TRUE(authority->Accept(ServerState(5))) << "the same revision again";
    // The spoiled replies all carry revision 6, above the held 5, so age cannot be why they are
    // refused.
    auto foreign = ServerState(6);
    foreign.player = 8;
    EXPECT_FALSE(authority->Accept(foreign));
    auto unowned = ServerState(6);
    unowned.authority = false;
    EXPECT_FALSE(authority->Accept(unowned));
    // Adoption copies the reply's time into the game's clock, so a time that is not finite has to
    // be turned away.
    auto timeless = ServerState(6);
    timeless.now = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(authority->Accept(timeless));
    auto broken = ServerState(6);
    broken.state->version = 99;
    broken.state->hp = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(authority->Accept(broken));
    EXPECT_EQ(authority->Status, AuthorityClient020::kNeedsRecovery);
    EXPECT_EQ(authority->revision, 5);
}

TEST_F(AuthorityTest, AStateAdoptedWhileTheGardenIsEditedRebindsTheEditorInsteadOfRebuilding) {
    host->account = 7;
    testing_support::FakeWorld world;
    world.camera = true;
    host->World = &world;
    ASSERT_TRUE(authority->Accept(ServerState(5)));
    EXPECT_EQ(world.rebuilds, 1) << "the first state is drawn";
    world.editing = true;
    ASSERT_TRUE(authority->Accept(ServerState(6)));
    // Revision 6 looks the same as 5 and gives a rebind with false. Revision 7 adds one garden
    // item and gives a rebind with true, while the rebuild count stays at 1.
    core::GameState decorated;
    core::SaveMigration::Upgrade(decorated);
    decorated.garden.push_back(std::make_shared<core::GardenItem>(core::GardenItem{.kind = 7, .x = 3, .z = 2}));
    ASSERT_TRUE(authority->Accept(ServerState(7, decorated)));
    EXPECT_EQ(world.rebuilds, 1);
    EXPECT_EQ(world.rebinds, (std::vector<bool>{false, true})) << "redrawn only when the home looks different";
    host->World = nullptr;
}

TEST_F(AuthorityTest, APlayedDeviceAheadOfTheServerWaitsForTheReview) {
    host->account = 7;
    host->Game->S->level = 6;
    host->Game->S->xp = 40;
    EXPECT_FALSE(authority->Accept(ServerState(2)));
    EXPECT_TRUE(authority->MigrationReview);
    EXPECT_EQ(authority->Status, AuthorityClient020::ReviewMessage());
    EXPECT_EQ(host->Game->S->level, 6) << "the local state stays";
    // Settles the review in the server's favour: the level drops from the local 6 to the server's
    // 1, and the local save is kept as a checkpoint.
    authority->ContinueServer();
    EXPECT_FALSE(authority->MigrationReview);
    EXPECT_FALSE(authority->Migration);
    EXPECT_EQ(host->Game->S->level, 1);
    EXPECT_TRUE(SiblingStartsWith(".checkpoint-"));

    core::GameState local;
    core::SaveMigration::Upgrade(local);
    core::GameState server = local;
    EXPECT_FALSE(AuthorityClient020::LocalAhead(&local, &server));
    local.wallet[0] += 500;  // an unplayed save that produced while closed
    server.wallet[0] = 0;    // a server settlement that spent it
    EXPECT_FALSE(AuthorityClient020::LocalAhead(&local, &server)) << "never played: not ahead";
    // The wallets are unchanged from the check above, so these 5 xp alone turn the same pair from
    // not ahead to ahead.
    local.xp = 5;
    EXPECT_TRUE(AuthorityClient020::LocalAhead(&local, &server));
    // Ownership outweighs progress: with the same xp and wallet, a state marked as server-owned no
    // longer counts as ahead.
    local.serverOwned020 = true;
    EXPECT_FALSE(AuthorityClient020::LocalAhead(&local, &server));
}

TEST_F(AuthorityTest, AnyReplyTextIsSurvivedAndACarriedStateIsAdopted) {
    host->account = 7;
    // The texts range from no JSON at all, through a bare string, invalid UTF-8 and an empty
    // object, to a reply lacking its state. The last one needs its length of 17 spelled out,
    // because it holds a zero byte at which a plain literal would be cut to 15.
    for (const std::string& text : {std::string("tallory"), std::string("\"tallory\""),
                                   std::string("{\"tallory\":\"\xff\xfe\"}"), std::string("{\"tallory\":{}}"),
                                   std::string("{\"tallory\":{\"ok\":true,\"authority\":true,\"player\":7}}"),
                                   std::string("\x89PNG\r\n\"tallory\"\0\xff", 17)})
        AuthorityClient020::AcceptResponse(text);
    EXPECT_FALSE(authority->Ready);

    protocol::TalloryEnvelope020 envelope;
    envelope.tallory = ServerState(3);
    // The call is static and its result shows only on the fixture's client, which becomes ready
    // here for the first time.
    AuthorityClient020::AcceptResponse(base::ToJson(envelope));
    EXPECT_TRUE(authority->Ready);
    EXPECT_EQ(authority->revision, 3);
}

}  // namespace
