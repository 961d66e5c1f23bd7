/*
 * Tests the chat client, which holds the account session, the chat feed, the guild and the realm,
 * on three levels. The first fixture talks to a real game server in the process, for whole flows
 * such as sign-up, relaunch and guild life. The second queues replies by hand for cases such as
 * empty bodies, refusals and realm moves, and counts what was sent. The last test calls Merge
 * directly, without a server. Requests are answered while frames run, so the tests start an
 * action, run frames until its busy flag falls, and then look at the client and at what the fake
 * host recorded.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "server/GameServer.h"
#include "server/chat/Chat.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

namespace {

using online::ChatClient;
using protocol::ChatMessage;
using protocol::ChatReply;
using testing_support::ScriptedReply;

// A file that cannot be opened gives an empty string. A check that some text is absent would then
// pass by itself, so pair it with one that other text is present, as the sign-up test does.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ChatClientTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        Attach();
    }
    void TearDown() override {
        // The base fixture is torn down before the server is released, so clients never outlive
        // the server they were pointed at.
        OnlineTest::TearDown();
        game.reset();
    }
    void Attach() {
        // Refreshes the borrowed pointers. Settings, credentials and folder come from the fixture,
        // which is how state carries over a relaunch.
        chat = &root->AddComponent<ChatClient>(*settings, *credentials, folder);
        clock = &root->AddComponent<online::TrustedClock>();
    }
    // A new process on the same settings and credential store.
    void Relaunch() {
        // Assigning the new runtime destroys the old one, and with it the entity and components
        // that root, host, chat and clock point to. Each of the four is set again before use: root
        // and host here, the other two in Attach. The new host begins with empty records, so later
        // checks on it see only what happened after the relaunch.
        runtime = std::make_unique<engine::Runtime>();
        root = &runtime->CreateEntity("QuillmoorTallory");
        host = &root->AddComponent<testing_support::FakeHost>();
        host->UI = &ui;
        Attach();
    }
    void SignUp(const std::string& name, const std::string& email) {
        chat->Signup(name, email, "moonlit-pass");
        // AccountReady alone is not enough to go on: the request must also have finished, or the
        // next action would meet a busy client.
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
    }

    std::unique_ptr<server::GameServer> game;
    ChatClient* chat = nullptr;
    online::TrustedClock* clock = nullptr;
};

TEST_F(ChatClientTest, SignUpEntersANewAccountAndALaunchRestoresIt) {
    SignUp("Mira", "mira@example.org");
    const int id = chat->Profile->id;
    // The flag beside the id tells a new account from a known one: true after this sign-up, false
    // after the relaunch below.
    EXPECT_EQ(host->entered, (std::vector<std::pair<int, bool>>{{id, true}}));
    EXPECT_TRUE(chat->Online);
    EXPECT_EQ(chat->Status, "Connected • World");
    EXPECT_TRUE(clock->clock.Ready) << "the sign-in reply's server time anchors the trusted clock";
    EXPECT_EQ(credentials->Load(ChatClient::kTokenKey), chat->token);
    const std::string stored = ReadFile(settings->File());
    EXPECT_EQ(stored.find(chat->token), std::string::npos) << "the token is never in the settings file";
    EXPECT_NE(stored.find("mira@example.org"), std::string::npos) << "the profile is";

    Relaunch();
    EXPECT_FALSE(chat->AccountReady()) << "the stored profile is not taken before the server answers";
    ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
    EXPECT_EQ(host->entered, (std::vector<std::pair<int, bool>>{{id, false}}));

    bool renamed = false;
    // The name is trimmed before it is kept: two spaces on either side are gone from the profile.
    chat->Rename("  Mirabel  ", [&](bool ok) { renamed = ok; });
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_TRUE(renamed);
    EXPECT_EQ(chat->Profile->name, "Mirabel");
}

TEST_F(ChatClientTest, APlainStoredTokenMovesToTheCredentialStoreAndA401OnTheProfileSignsOut) {
    // Sets up a plain token in the settings file that the server never issued, together with a
    // profile. Attaching the client must move the token at once, since the next checks run before
    // any frame; the server's refusal then ends the session.
    settings->SetString(ChatClient::kTokenKey, "withered-token");
    settings->SetString(ChatClient::kProfileKey, R"({"id":4,"email":"old@example.org"})");
    Relaunch();
    EXPECT_FALSE(settings->HasKey(ChatClient::kTokenKey));
    EXPECT_EQ(chat->token, "withered-token");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy && !chat->SignedIn(); })) << chat->Status;
    EXPECT_EQ(chat->Status, "Please sign in again.");
    EXPECT_EQ(host->exits, 1);
    // The session ends with a save on the host as well as the exit, and afterwards neither token
    // nor profile is left on the device.
    EXPECT_GE(host->saves, 1);
    EXPECT_FALSE(credentials->Load(ChatClient::kTokenKey));
    EXPECT_FALSE(settings->HasKey(ChatClient::kProfileKey));
}

TEST_F(ChatClientTest, AFailedSignInKeepsTheSessionAndForgettingKeepsRemember) {
    SignUp("Mira", "mira@example.org");
    const std::string token = chat->token;
    // The old session is still valid here, so a refused password must be told apart from a refused
    // token. Only Online falls; the token stays and the host is not told to leave the account.
    chat->Login("mira@example.org", "wrong-password");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_EQ(chat->token, token) << "a 401 on the sign-in paths signs nothing out";
    EXPECT_EQ(host->exits, 0);
    EXPECT_FALSE(chat->Online);
    EXPECT_NE(chat->Status, ChatClient::kCannotConnect) << "the server's own text";

    // Remember is set before Forget and has to survive it, because the sign-in that follows reads
    // it to decide what to store. The address is given with spaces around it and still matches the
    // account.
    chat->Remember = false;
    chat->Forget();
    chat->Login(" mira@example.org ", "moonlit-pass");
    ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
    EXPECT_FALSE(credentials->Load(ChatClient::kTokenKey)) << "without Remember nothing is kept for the next launch";
    EXPECT_FALSE(settings->HasKey(ChatClient::kProfileKey));
    // The fallback is 1, so a result of 0 proves that the choice itself was written to the
    // settings.
    EXPECT_EQ(settings->GetInt(ChatClient::kRememberKey, 1), 0);
}

TEST_F(ChatClientTest, ARepliesAfterSignOutChangeNothing) {
    SignUp("Mira", "mira@example.org");
    chat->RefreshGuild();
    ASSERT_TRUE(chat->LoadingGuild);
    chat->Forget();  // signed out while the details are on their way
    // LoadingGuild must still fall when the reply is discarded, otherwise the client would look as
    // if it were loading for good.
    ASSERT_TRUE(RunUntil([&] { return !chat->LoadingGuild; }));
    EXPECT_EQ(chat->detailsOwner, 0);
    EXPECT_EQ(chat->Status, ChatClient::kSignInText) << "a stale reply leaves the status alone";
}

TEST_F(ChatClientTest, ChatSendsAndPollsTheFeed) {
    SignUp("Mira", "mira@example.org");
    // Both flags start at the opposite of what is expected, so the checks pass only if the
    // callback really ran. It runs inside Send, before any frame.
    bool answered = false, sent = true;
    chat->Send("   ", [&](bool ok) {
        answered = true;
        sent = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(chat->Busy) << "blank text sends nothing";

    chat->Send("  hello moon  ", [&](bool ok) { sent = ok; });
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_TRUE(sent);
    // The message is already on the server; the feed brings it in once the chat page is the open
    // one.
    ui.page = "Chat";
    ASSERT_TRUE(RunUntil([&] { return !chat->Messages.empty(); }));
    EXPECT_EQ(chat->Messages.back().body, "hello moon");
    EXPECT_GE(chat->chatEpoch, 0);

    // The choice is ignored rather than stored, so the channel stays one the player can read.
    chat->Select("guild");
    EXPECT_EQ(chat->Channel, "world") << "no guild, no guild channel";
}

TEST_F(ChatClientTest, ALineRefusedForItsPaceKeepsItsReasonOverThePollsUntilALineGoes) {
    SignUp("Mira", "mira@example.org");
    ui.page = "Chat";
    // Sends one line, waits for the answer and reports whether the server took it, so the lines
    // below go out strictly one after another.
    const auto send = [&](const std::string& text) {
        bool sent = false;
        chat->Send(text, [&](bool ok) { sent = ok; });
        EXPECT_TRUE(RunUntil([&] { return !chat->Busy; }));
        return sent;
    };
    // Uses up the whole allowance of the window. Each of these lines must be accepted, or the
    // refusal after the loop would prove nothing about the limit.
    for (int i = 0; i < server::Chat::kBurst.uses; ++i) ASSERT_TRUE(send("line " + std::to_string(i))) << i;
    EXPECT_FALSE(send("one too many"));
    EXPECT_EQ(chat->Status, server::kTooManyMessages);
    // Waits for polling to begin and then to end, twice, so two whole polls have had the chance to
    // overwrite the reason. Waiting only for the end could succeed before a poll had started.
    for (int poll = 0; poll < 2; ++poll) {
        ASSERT_TRUE(RunUntil([&] { return chat->polling; }));
        ASSERT_TRUE(RunUntil([&] { return !chat->polling; }));
    }
    EXPECT_EQ(chat->Status, server::kTooManyMessages) << "the polls after the refusal";

    // Moves the server's clock past the window instead of waiting for it in real time.
    game->Clock().Skip(server::Chat::kBurst.seconds);
    EXPECT_TRUE(send("once the window has passed"));
    // The accepted line releases the old reason, and one more complete poll shows that it does not
    // come back.
    ASSERT_TRUE(RunUntil([&] { return chat->polling; }));
    ASSERT_TRUE(RunUntil([&] { return !chat->polling; }));
    EXPECT_NE(chat->Status, server::kTooManyMessages);
}

TEST_F(ChatClientTest, GuildCreateBrowseShareAndLeave) {
    SignUp("Mira", "mira@example.org");
    chat->Guild("create", "Lantern Keepers");
    // Creating the guild is followed by a separate load of its details, so both flags must be down
    // before members and details are checked.
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy && !chat->LoadingGuild; })) << chat->Status;
    ASSERT_TRUE(chat->InGuild()) << chat->Status;
    EXPECT_EQ(chat->Channel, "guild");
    EXPECT_TRUE(chat->GuildDetailsReady());
    ASSERT_EQ(chat->Members.size(), 1u);

    chat->BrowseGuilds(" Lantern ", false);
    ASSERT_TRUE(RunUntil([&] { return !chat->DirectoryBusy; }));
    // The search text is stored trimmed, and the directory has its own busy flag and status apart
    // from the account's.
    EXPECT_EQ(chat->GuildSearch, "Lantern");
    ASSERT_FALSE(chat->Guilds.empty()) << chat->DirectoryStatus;
    EXPECT_EQ(chat->Guilds.front().name, "Lantern Keepers");

    chat->ShareGuildInvite();
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    // One of the day's five shares is used, which leaves four. The nonce is cleared because this
    // share is complete and the next one needs its own.
    EXPECT_EQ(chat->SharesRemaining, 4);
    EXPECT_TRUE(chat->shareNonce.empty());
    EXPECT_EQ(host->notices.back(), "Invitation shared to world chat. 4 of 5 shares left today.");

    chat->Guild("leave", "");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    // Leaving clears everything that hung on the guild together: details, member list and the
    // guild channel.
    EXPECT_FALSE(chat->InGuild());
    EXPECT_FALSE(chat->GuildDetailsReady());
    EXPECT_EQ(chat->Channel, "world");
    EXPECT_TRUE(chat->Members.empty());
}

TEST_F(ChatClientTest, TheNextAccountStartsOnTheWorldChannel) {
    SignUp("Mira", "mira@example.org");
    chat->Guild("create", "Lantern Keepers");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy && !chat->LoadingGuild; })) << chat->Status;
    ASSERT_EQ(chat->Channel, "guild");

    // Signs out while the guild channel is still selected, which is the state that must not pass
    // to the next account.
    chat->Forget();
    SignUp("Wren", "wren@example.org");
    EXPECT_FALSE(chat->InGuild());
    EXPECT_EQ(chat->Channel, "world") << "a player without a guild is never left on the guild channel";
}

// Odd replies from a scripted server, with the client already signed in.
class ScriptedChatTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        // The token is stored before the client is attached, so the client starts with a session
        // to restore. The profile reply is queued before the first frame runs, so the restoring
        // request finds it. Clearing the host's entries and noting the request count at the end
        // lets each test see only its own traffic and its own account changes.
        OnlineTest::SetUp();
        UseServer(server.Origin());
        online::Requests().contentCheck = [this] { ++contentChecks; };
        credentials->Store(ChatClient::kTokenKey, "moon-token");
        chat = &root->AddComponent<ChatClient>(*settings, *credentials, folder);
        chat->OnFocus(false);  // no realm beat unless a test asks for it
        server.Script({200, Profile(1)});
        EXPECT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << "the launch restore";
        chat->nextPoll = 1e9f;  // no chat polls unless a test asks for them
        host->entered.clear();
        restored = server.Received().size();
    }
    // Requests since the restore. For the same reason, tests that look into the received list
    // start at index restored.
    std::size_t Sent() { return server.Received().size() - restored; }
    // A successful reply for account 5 in the given realm. Only the realm varies, so a test can
    // queue a move by naming another number.
    std::string Profile(int realm) const {
        return R"({"ok":true,"serverNow":1700000000,"profile":{"id":5,"realm":)" + std::to_string(realm) +
               R"(,"realmDormancyEnabled":true,"email":"mira@example.org"}})";
    }

    testing_support::ScriptedServer server;
    ChatClient* chat = nullptr;
    int contentChecks = 0;
    std::size_t restored = 0;
};

TEST_F(ScriptedChatTest, APasswordChangeThatWasNotCarriedOutKeepsTheSignIn) {
    // The reply is a 200 that also carries an empty token and a profile with id 0. Taking either
    // would destroy the session, so ok must be read before the rest.
    server.Script({200, R"({"ok":false,"error":"That password is not right.","token":"","profile":{"id":0}})"});
    std::optional<bool> changed;
    chat->ChangePassword("old", "new-pass", [&](bool ok) { changed = ok; });
    ASSERT_TRUE(RunUntil([&] { return changed.has_value(); }));
    EXPECT_FALSE(*changed);
    EXPECT_EQ(chat->token, "moon-token");
    EXPECT_EQ(chat->Profile->id, 5);
    EXPECT_EQ(chat->Status, "That password is not right.");
}

TEST_F(ScriptedChatTest, RepliesWithoutBodiesContentChecksAndHeaders) {
    // The exchange succeeds, so the client counts as online, but without a reply body the rename
    // itself is reported as failed.
    server.Script({200, ""});
    std::optional<bool> renamed;
    chat->Rename("Mira", [&](bool ok) { renamed = ok; });
    ASSERT_TRUE(RunUntil([&] { return renamed.has_value(); }));
    EXPECT_FALSE(*renamed);
    EXPECT_TRUE(chat->Online) << "an empty 2xx body is a successful exchange without a reply";
    EXPECT_EQ(chat->Status, "Connected • World");

    // A 426 asks for the content check once and shows the server's text, and the session stays as
    // it was.
    server.Script({426, R"({"error":"New realm content is ready."})"});
    renamed.reset();
    chat->Rename("Mira", [&](bool ok) { renamed = ok; });
    ASSERT_TRUE(RunUntil([&] { return renamed.has_value(); }));
    EXPECT_EQ(contentChecks, 1);
    EXPECT_EQ(chat->Status, "New realm content is ready.");
    EXPECT_TRUE(chat->SignedIn());

    chat->Forget();
    // A 401 on a sign-in made while signed out shows the server's reason, and the host is not told
    // to leave an account.
    server.Script({401, R"({"error":"Those details do not match."})"});
    chat->Login("mira@example.org", "x");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    const auto received = server.Received();
    // Two renames and one sign-in make three. The first rename, at index restored, still carries
    // the token; the sign-in is the last request.
    ASSERT_EQ(Sent(), 3u);
    EXPECT_NE(received[restored].head.find("Authorization: Bearer moon-token"), std::string::npos);
    EXPECT_NE(received[restored].head.find("X-Quillmoor-Build: 41"), std::string::npos);
    EXPECT_EQ(received.back().head.find("Authorization"), std::string::npos) << "signed out: no Authorization";
    EXPECT_EQ(chat->Status, "Those details do not match.");
    EXPECT_EQ(host->exits, 0);
}

TEST_F(ScriptedChatTest, ARealmMoveLeavesAndReentersTheAccountOnce) {
    // The client is bound to realm 1, and this reply names realm 1 again, so the beat must not
    // cause an exit.
    server.Script({200, Profile(1)});
    chat->OnFocus(true);
    ASSERT_TRUE(RunUntil([&] { return Sent() == 1 && !chat->realmActivityBusy021; }));
    EXPECT_EQ(host->exits, 0) << "the same realm only refreshes the profile";
    EXPECT_EQ(chat->boundRealm021, 1);

    server.Script({200, Profile(2)});
    // A time of zero makes the next beat due at once instead of after its usual wait.
    chat->nextRealmActivity021 = 0;
    ASSERT_TRUE(RunUntil([&] { return host->exits == 1; }));
    // The move takes more than one step: the account is left first, leaving 0 on the host, and
    // entered again a few frames later. Code that runs in between sees no account.
    EXPECT_EQ(host->account, 0);
    Frames(3);
    EXPECT_EQ(host->account, 5);
    EXPECT_EQ(chat->boundRealm021, 2);
    ASSERT_EQ(host->notices.size(), 1u);
    EXPECT_EQ(host->notices[0],
              "Your previous realm was full. Your Tallory has moved; your progress and purchases are safe.");
}

// A server whose other replies still name the old realm, as one answering from before the move would.
TEST_F(ScriptedChatTest, AfterARealmMoveTheNextBeatIsFiveMinutesAwayAndTheMoveIsTakenOnce) {
    // Bound to realm 1 and answered with realm 2, so this first beat is the move. Its notice marks
    // the end of the sequence.
    server.Script({200, Profile(2)});
    chat->OnFocus(true);
    ASSERT_TRUE(RunUntil([&] { return !host->notices.empty() && !chat->realmActivityBusy021; }));
    // Enough stale replies for the requests that may follow the re-entry. A client that believed
    // them would move back to realm 1 and then move again.
    for (int i = 0; i < 8; ++i) server.Script({200, Profile(1)});
    chat->RefreshGuild();
    // Runs frames for a fixed stretch of real time, because the test wants to see that nothing
    // further happens and there is no event to wait for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < end) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto received = server.Received();
    const auto beats = std::count_if(received.begin() + static_cast<std::ptrdiff_t>(restored), received.end(),
                                     [](const auto& r) { return r.head.starts_with("POST /quillmoor/api/realm/activity"); });
    EXPECT_EQ(beats, 1) << "the move's own call, and the next five minutes later";
    EXPECT_EQ(host->exits, 1);
    EXPECT_EQ(host->notices.size(), 1u);
    EXPECT_EQ(chat->boundRealm021, 2);
    // Five minutes are 300 seconds; 290 leaves ten for the time that has passed since the beat set
    // the next one.
    EXPECT_GE(chat->nextRealmActivity021, static_cast<float>(engine::Time::Unscaled()) + 290);
}

TEST_F(ScriptedChatTest, SigningOutWhileAMoveWaitsForItsFrameStaysSignedOut) {
    server.Script({200, Profile(3)});
    chat->OnFocus(true);
    // Stops exactly between the exit and the re-entry, the only stretch in which Forget can
    // overtake the waiting move. The frames after it would carry out the entry if it were still
    // pending.
    ASSERT_TRUE(RunUntil([&] { return host->exits == 1; }));
    chat->Forget();
    Frames(3);
    EXPECT_TRUE(host->entered.empty());
    EXPECT_FALSE(chat->SignedIn());
}

TEST_F(ScriptedChatTest, GoogleIsUnavailableOnTheDesktopALinkSaysSoAndALateAnswerStillFreesTheClient) {
    chat->GoogleLogin(false);
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_EQ(chat->Status, ChatClient::kGoogleUnavailable);
    EXPECT_TRUE(host->notices.empty()) << "the sign-in page shows the status itself";
    // When linking from inside the game the same text also goes out as a notice, since the sign-in
    // page is not there to show the status.
    chat->GoogleLogin(true);
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_EQ(host->notices, std::vector<std::string>{std::string(ChatClient::kGoogleUnavailable)});

    chat->Busy = true;  // a sign-in that began for another account
    // The signed-in account is 5, so a token that arrives for account 9 must not be sent. Busy has
    // to be released all the same, or the client would accept no further action.
    chat->googleAccount = 9;
    chat->OnGoogleToken("google-id-token");
    EXPECT_FALSE(chat->Busy);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(ScriptedChatTest, GuildActionsActOnlyOnCarriedOutRepliesAndARetriedShareKeepsItsNonce) {
    // Writes the guild straight into the profile, so no request for it disturbs the count.
    chat->Profile->guild = protocol::GuildInfo{.id = 3, .owner = 5, .name = "Lantern Keepers"};
    // A 503 leaves open whether the server counted the share. Keeping the nonce makes the second
    // attempt recognisable as the same share.
    server.Script({503, ""});
    chat->ShareGuildInvite();
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_EQ(chat->GuildNotice, ChatClient::kCannotConnect);
    const std::string nonce = chat->shareNonce;
    ASSERT_FALSE(nonce.empty());
    server.Script({200, R"({"ok":true,"sharesRemaining":2,"shareResets":1700000000})"});
    chat->ShareGuildInvite();
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_EQ(chat->SharesRemaining, 2);
    // Only the carried-out reply ends the nonce; a later share would start with a new one.
    EXPECT_TRUE(chat->shareNonce.empty());
    const auto received = server.Received();
    ASSERT_EQ(Sent(), 2u);
    for (std::size_t i = restored; i < received.size(); ++i)
        EXPECT_NE(received[i].body.find(nonce), std::string::npos) << "the retry sends the same nonce";

    // The refusal includes a profile without a guild and with another address. Neither may be
    // taken over, just as with the password change.
    server.Script({200, R"({"ok":false,"error":"The leader cannot leave.","profile":{"id":5,"email":"x@y.z"}})"});
    chat->Guild("leave", "");
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_TRUE(chat->InGuild()) << "a 2xx with ok false changes nothing";
    EXPECT_EQ(chat->Profile->email, "mira@example.org");
}

TEST_F(ScriptedChatTest, AShareAnsweredAfterSignOutWritesNothing) {
    chat->Profile->guild = protocol::GuildInfo{.id = 3, .owner = 5, .name = "Lantern Keepers"};
    server.Script({503, ""});
    chat->ShareGuildInvite();
    // Signs out before a frame has run, so the 503 can only be handled afterwards. Busy must still
    // fall, but no notice or nonce may appear for an account that has gone.
    chat->Forget();
    ASSERT_TRUE(RunUntil([&] { return !chat->Busy; }));
    EXPECT_TRUE(chat->GuildNotice.empty()) << chat->GuildNotice;
    EXPECT_TRUE(chat->shareNonce.empty());
}

TEST(ChatMerge, MergeRulesOfFullDeltaAndOlderReplies) {
    engine::Runtime runtime;
    // A fresh id in the folder name keeps parallel or repeated runs apart.
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-merge-" + base::NewGuid());
    engine::StoredSettings settings(folder / "settings.json");
    engine::CredentialStore credentials(folder / "credentials", engine::CredentialStore::Backend::File);
    ChatClient chat(settings, credentials, folder);
    const auto message = [](int id, std::string body) {
        // The time follows from the id, so message 1 is dated 101 and message 3 is dated 103. The
        // cut-off further down relies on this.
        return ChatMessage{.id = id, .name = "Mira", .body = std::move(body), .created = 100.0 + id};
    };
    // A full reply, given out of order on purpose. The scope and epoch set here are the base the
    // later merges are compared with.
    ChatReply full{.chatEpoch = 1, .messageScope = "a", .messages = {message(3, "c"), message(1, "a")}};
    chat.Merge(full, false);
    ASSERT_EQ(chat.Messages.size(), 2u);
    EXPECT_EQ(chat.Messages.front().id, 1) << "sorted by id";
    EXPECT_FALSE(chat.HasOlder);

    const int revision = chat.Revision;
    chat.Merge(ChatReply{.delta = true, .chatEpoch = 1}, false);
    EXPECT_EQ(chat.Revision, revision) << "an empty delta changes nothing";
    EXPECT_EQ(chat.messageScope, "a") << "an empty scope keeps the current one";

    // The same id with another guild name and nothing else changed: the stored message stays. Once
    // inviteExpired differs too, the whole message is replaced and the name comes along with it.
    auto renamedGuild = message(3, "c");
    renamedGuild.guildName = "Other";
    chat.Merge(ChatReply{.delta = true, .chatEpoch = 1, .messages = {renamedGuild}}, false);
    EXPECT_EQ(chat.Messages.back().guildName, "") << "a different guildName alone is not taken";
    renamedGuild.inviteExpired = true;
    chat.Merge(ChatReply{.delta = true, .chatEpoch = 1, .messages = {renamedGuild}}, false);
    EXPECT_TRUE(chat.Messages.back().inviteExpired);
    EXPECT_EQ(chat.Messages.back().guildName, "Other");

    // The cut-off of 102 lies between the two dates: message 1 at 101 is removed and message 3 at
    // 103 stays, although the delta itself brings no messages.
    chat.Merge(ChatReply{.messageCutoff = 102, .delta = true, .chatEpoch = 1}, false);
    ASSERT_EQ(chat.Messages.size(), 1u) << "messages before the cut-off go";

    // Negative ids keep the page clear of the message already held. The dates run from 99 down to
    // 0, before the earlier cut-off, and are still taken because this reply names none: 1 + 100 =
    // 101.
    ChatReply older{.chatEpoch = 1};
    for (int id = 1; id <= 100; ++id) older.messages.push_back(message(-id, "old"));
    chat.Merge(older, true);
    EXPECT_TRUE(chat.HasOlder) << "an older page of 100 may have more behind it";
    EXPECT_EQ(chat.Messages.size(), 101u);

    // All 101 messages go, the older page included, since they belong to the scope that was left.
    chat.Merge(ChatReply{.chatEpoch = 1, .messageScope = "b", .messages = {message(7, "new scope")}}, false);
    ASSERT_EQ(chat.Messages.size(), 1u) << "a new scope resets the list";
    // The counterpart of the empty delta above: without the delta flag, an empty list means there
    // are no messages.
    chat.Merge(ChatReply{.chatEpoch = 1}, false);
    EXPECT_TRUE(chat.Messages.empty()) << "a full reply without messages empties the list";
    base::files::DeleteTree(folder);
}

}  // namespace
