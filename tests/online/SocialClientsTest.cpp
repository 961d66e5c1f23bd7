// The community, translation, guild advancement and feedback clients against a real server on loopback.
#include "OnlineFixture.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Image.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "protocol/Community.h"
#include "server/GameServer.h"

namespace {

using protocol::CommunityReply;

// Runs a real GameServer inside the test process and points the clients at it over loopback. One
// player at a time is signed in through `chat`; anyone else acts through `As` with the token that
// SignUp returned. A test therefore signs up the passive players first and the one whose client it
// watches last.
class SocialClientsTest : public testing_support::OnlineTest {
protected:
    // The base class goes first because folder, root, settings, credentials and host come from it.
    // The server has to listen before its origin is handed to UseServer.
    void SetUp() override {
        OnlineTest::SetUp();
        // The clients keep their settings and request drafts in the program's data folder; each test starts with
        // none, since every fresh server hands out the same account ids.
        engine::StoredSettings::Shared().DeleteAll();
        base::files::DeleteTree(engine::Application::DataFolder() / "Requests");
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        host->Chat = chat;
    }
    // The server is kept until the base has torn down, so whatever the base shuts down can still
    // find it listening.
    void TearDown() override {
        OnlineTest::TearDown();
        game.reset();
    }
    // Signs a player up and returns their id and token; the client stays signed in as the last one.
    std::pair<int, std::string> SignUp(const std::string& name) {
        // This ends the earlier sign-in on the client's side. The tests go on calling `As` with
        // the earlier player's token, so nothing here may end that session on the server.
        if (chat->SignedIn()) {
            chat->Forget();
            host->ExitAccount();
        }
        chat->Signup(name, name + "@example.org", "moonlit-pass");
        // EXPECT instead of ASSERT, because a fatal gtest assertion returns without a value and
        // does not compile in a function that returns one.
        EXPECT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        return {chat->Profile->id, chat->token};
    }
    // A call as another player, straight to the server.
    server::HttpReply As(const std::string& token, const std::string& method, const std::string& path,
                         std::string body = {}, std::map<std::string, std::string> query = {}) {
        // Handle is called directly, without a socket, so the reply is there when the call returns
        // and no frames have to run for it. Callers give the path below the API base, and the
        // query goes in its own map, not after a "?" in the path.
        server::HttpRequest request{.method = method,
                                    .path = "/quillmoor/api" + path,
                                    .query = std::move(query),
                                    .headers = {{"authorization", "Bearer " + token}},
                                    .body = std::move(body)};
        return game->Handle(request);
    }
    std::unique_ptr<server::GameServer> game;
    // Not owned here: the component belongs to root.
    online::ChatClient* chat = nullptr;
};

// Follows one message from Owen's send through Mira's live poll into the opened conversation, then
// walks through sends that fail. The steps build on one another: the page, the peer and the
// pending message left by one part are the start of the next.
TEST_F(SocialClientsTest, LivePollUpdatesAndAPrivateConversation) {
    const auto [owen, owenToken] = SignUp("Owen");
    const auto [mira, miraToken] = SignUp("Mira");
    auto& community = root->AddComponent<online::CommunityClient>();
    // Waits for a finished first poll, not just for the binding: the revisions checked below are
    // filled from its reply.
    ASSERT_TRUE(RunUntil([&] { return community.bound == mira && !community.liveBusy && community.lastLive > 0; }))
        << community.Status;
    EXPECT_TRUE(community.LiveHealthy());
    EXPECT_FALSE(community.notificationsRevision.empty());
    // The realm, raid and world boss parts came with their revisions, which the next poll sends back.
    EXPECT_FALSE(community.realmRevision.empty() || community.raidsRevision.empty() || community.bossRevision.empty());
    // The whole path is compared, so a renamed, reordered or dropped parameter fails here.
    EXPECT_EQ(community.LivePath(), "/live?delta=1&realmRevision=" + community.realmRevision +
                                        "&raidsRevision=" + community.raidsRevision + "&worldBossRevision=" +
                                        community.bossRevision + "&notificationsRevision=" +
                                        community.notificationsRevision);

    // Owen writes; the live poll brings the unread count and the update that leads to him.
    ASSERT_EQ(As(owenToken, "POST", "/private/send",
                 base::ToJson(protocol::CommunityPost{.player = mira, .body = "Lanterns tonight?", .nonce = "n1"}))
                  .status,
              200);
    // Zero makes the next live poll due at once, so the test does not sit out the polling
    // interval.
    community.nextLive = 0;
    ASSERT_TRUE(RunUntil([&] { return community.Unread == 1 && community.NewNotifications() == 1; }));
    EXPECT_EQ(community.Notifications[0].route, "Private:" + std::to_string(owen));

    // Following the route changes the page and the peer before the call returns, which is why both
    // are checked without a wait. The messages, the peer's name and the read mark come with server
    // replies and need frames to run.
    community.ReadNotification(community.Notifications[0]);
    EXPECT_EQ(ui.page, "Private chat");
    EXPECT_EQ(community.Peer, owen);
    ASSERT_TRUE(RunUntil([&] { return community.Messages.size() == 1 && community.PeerName == "Owen"; }));
    EXPECT_EQ(community.Status, "Private · only you and Owen");
    ASSERT_TRUE(RunUntil([&] { return community.NewNotifications() == 0; })) << "read-one marks the entry";

    bool sent = false;
    // The spaces around the text are there to be trimmed: the thread must end with "Yes, at the
    // well." and no blanks. Waiting for the callback and for the second message covers both the
    // send and the thread's own update.
    community.SendPrivate("  Yes, at the well.  ", [&](bool ok) { sent = ok; });
    ASSERT_TRUE(RunUntil([&] { return sent && community.Messages.size() == 2; })) << community.Status;
    EXPECT_EQ(community.Messages.back().body, "Yes, at the well.");
    // The unread count follows from a live reply, so another poll is forced before it is expected
    // back at 0. Waiting for liveBusy to fall leaves no live request under way for the next steps.
    community.nextLive = 0;
    ASSERT_TRUE(RunUntil([&] { return community.Unread == 0 && !community.liveBusy; }));

    // A send the server refuses keeps its reason in the status line through the thread's next polls, until the
    // player sends again or leaves the conversation.
    const auto pollThread = [&] {
        // Waits for the poll to start and then for it to end. Waiting only for the end would
        // succeed at once, before the poll had begun, and the status checks after it would prove
        // nothing. A failed ASSERT in here leaves the lambda, not the test.
        community.nextThread = 0;
        ASSERT_TRUE(RunUntil([&] { return community.threadBusy; }));
        ASSERT_TRUE(RunUntil([&] { return !community.threadBusy; }));
    };
    // One character over the limit of 1000, the smallest length that is refused.
    community.SendPrivate(std::string(1001, 'a'), {});
    ASSERT_TRUE(RunUntil([&] { return !community.Busy; }));
    const std::string tooLong = "Private messages can be at most 1000 characters long.";
    EXPECT_EQ(community.Status, tooLong);
    pollThread();
    pollThread();
    EXPECT_EQ(community.Status, tooLong);
    // The refused text is still pending, so a different one is turned away on the spot; the status
    // is checked with no frame in between. The poll that follows must leave this line alone as
    // well.
    community.SendPrivate("Shorter", {});
    EXPECT_EQ(community.Status, online::CommunityClient::kRetryFirst);
    pollThread();
    EXPECT_EQ(community.Status, online::CommunityClient::kRetryFirst);
    // The two frames on the Inbox let the client see that the player has left. Opening both pages
    // within one frame would not show it the visit.
    ui.Open("Inbox");
    Frames(2);
    ui.Open("Private chat");
    pollThread();
    EXPECT_EQ(community.Status, "Private · only you and Owen") << "the conversation's own line once the player left";
    // Reopening the conversation lets go of the pending text, so that "Hello?" below goes out as a
    // new message instead of being held back with kRetryFirst.
    community.OpenPrivate(owen, "Owen");

    // Owen blocks Mira: the send fails and stays pending; another text is refused until the conversation reopens.
    ASSERT_EQ(
        As(owenToken, "POST", "/safety/block", R"({"player":)" + std::to_string(mira) + R"(,"blocked":true})").status,
        200);
    bool failed = true;
    community.SendPrivate("Hello?", [&](bool ok) { failed = !ok; });
    ASSERT_TRUE(RunUntil([&] { return !community.Busy; }));
    EXPECT_TRUE(failed);
    ASSERT_TRUE(community.pendingMessage);
    community.SendPrivate("Something else", [&](bool ok) { failed = !ok; });
    EXPECT_EQ(community.Status, online::CommunityClient::kRetryFirst);

    // Routes that lead nowhere do nothing; clearing leaves nothing behind.
    for (const char* route : {"Private:abc", "Building:99", "Shop", "Private:0"}) community.OpenRoute(route);
    // The routes fail in different ways: "abc" is no number, 99 and 0 are numbers that lead
    // nowhere, and "Shop" carries no number at all. The page must still be the one opened before
    // the loop.
    EXPECT_EQ(ui.page, "Private chat");
    community.ClearNotifications();
    ASSERT_TRUE(RunUntil([&] { return !community.Busy; }));
    EXPECT_TRUE(community.Notifications.empty());
    EXPECT_EQ(community.Status, "Updates cleared.");
}

// Signing out and in as someone else: nothing of the first account's conversations, updates or guild stays in
// the clients, neither at once nor after the next player's first polls.
TEST_F(SocialClientsTest, SigningOutAndInLeavesNothingOfTheLastAccount) {
    // Owen signs up first, so the client ends up as Mira, whose data must later vanish. His token
    // sends the message that fills her conversations and updates.
    const auto [owen, owenToken] = SignUp("Owen");
    const auto [mira, miraToken] = SignUp("Mira");
    auto& community = root->AddComponent<online::CommunityClient>();
    auto& advancement = root->AddComponent<online::GuildAdvancementClient>();
    chat->Guild("create", "Moonwardens");
    ASSERT_TRUE(RunUntil([&] { return chat->InGuild() && !chat->Busy; })) << chat->Status;
    ASSERT_EQ(As(owenToken, "POST", "/private/send",
                 base::ToJson(protocol::CommunityPost{.player = mira, .body = "Lanterns tonight?", .nonce = "n1"}))
                  .status,
              200);
    // The advancement state is expected only with its page open, and RefreshGuild brings the
    // member list.
    ui.Open("Guild research");
    chat->RefreshGuild();
    // The waits from here to the sign-out make sure that the state, the members, the
    // conversations, the updates and the thread are really filled. Without them the checks for
    // emptiness could pass on clients that never held anything.
    ASSERT_TRUE(RunUntil([&] { return advancement.State && !chat->Members.empty(); })) << advancement.Status;
    community.Inbox();
    community.nextLive = 0;
    ASSERT_TRUE(RunUntil([&] { return !community.Conversations.empty() && !community.Notifications.empty(); }));
    community.OpenPrivate(owen, "Owen");
    ASSERT_TRUE(RunUntil([&] { return community.Messages.size() == 1; })) << community.Status;

    // Logout, unlike the Forget in SignUp, is a request with a reply, so the test waits until the
    // chat client is idle again. The two frames after it let the other clients notice that the
    // account is gone.
    chat->Logout();
    ASSERT_TRUE(RunUntil([&] { return !chat->SignedIn() && !chat->Busy; }));
    Frames(2);
    // Runs twice, right after the sign-out and again after Kai's first polls. It uses EXPECT
    // throughout, so one run reports each leftover instead of stopping at the first.
    const auto nothingOfMira = [&] {
        EXPECT_EQ(community.Peer, 0);
        EXPECT_EQ(community.PeerName, "");
        EXPECT_TRUE(community.Messages.empty());
        EXPECT_TRUE(community.Conversations.empty());
        EXPECT_TRUE(community.Notifications.empty());
        EXPECT_EQ(community.Unread, 0);
        EXPECT_FALSE(community.pendingMessage);
        EXPECT_FALSE(advancement.State);
        EXPECT_TRUE(chat->Members.empty());
        EXPECT_EQ(chat->Bulletin, "");
        EXPECT_EQ(chat->GuildNotice, "");
    };
    nothingOfMira();
    EXPECT_EQ(community.registered, "") << "the device was unbound before the session ended";

    // The client is signed out by now, so SignUp skips Forget and ExitAccount, and nothing but the
    // Logout above has cleared Mira's data.
    const auto [kai, kaiToken] = SignUp("Kai");
    ASSERT_TRUE(RunUntil([&] { return community.bound == kai && community.lastLive > 0 && !community.liveBusy; }));
    // Ten more frames give a late reply or a delayed update the chance to bring something back
    // before the second check.
    Frames(10);
    nothingOfMira();
}

// Feeds replies straight into AcceptLive, with no account and no request, to tell three cases
// apart. A delta without a notifications part keeps the list, a full reply without one empties it,
// and a delta with a present but empty part empties it too.
TEST_F(SocialClientsTest, ALiveReplyKeepsOrEmptiesTheUpdatesByItsKind) {
    auto& community = root->AddComponent<online::CommunityClient>();
    community.Notifications = {{.id = 4, .title = "kept"}};
    community.AcceptLive({.ok = true, .delta = true, .notificationsRevision = "a"});
    EXPECT_EQ(community.Notifications.size(), 1u);
    // The same absent part now means that there is nothing, because the reply is not a delta. The
    // revision "a" from the reply before has to go as well; were it kept, the next poll would ask
    // for changes since a list the client no longer has.
    community.AcceptLive({.ok = true, .delta = false});
    EXPECT_TRUE(community.Notifications.empty());
    EXPECT_TRUE(community.notificationsRevision.empty()) << "an absent revision asks for the whole part";
    community.Notifications = {{.id = 4}};
    // The explicit empty vector is what makes this part present. Leaving the field out would
    // repeat the first case, where the entry stays.
    community.AcceptLive({.ok = true, .delta = true, .notifications = std::vector<protocol::TalloryNotification>{}});
    EXPECT_TRUE(community.Notifications.empty());
}

// Takes one message through three reading languages: English, where the text stays as it is,
// German, which is refused, and Spanish, which succeeds. The label tells which step a message is
// at, and Display must fall back to the original whenever there is no translation to show.
TEST_F(SocialClientsTest, ATranslationArrivesOrItsRefusalIsANoticeAndTheOriginalStays) {
    const auto [owen, owenToken] = SignUp("Owen");
    auto& translation = root->AddComponent<online::ChatTranslationClient>();
    As(owenToken, "POST", "/messages", R"({"channel":"world","body":"Good evening","nonce":"m1"})");
    const auto feed =
        base::FromJson<protocol::ChatReply>(As(owenToken, "GET", "/messages", {}, {{"channel", "world"}}).body);
    // The id is the server's, and the client is asked about a message by channel, id and text
    // together, so it is read from the feed instead of being assumed.
    ASSERT_EQ(feed.messages.size(), 1u);
    const int id = feed.messages[0].id;
    EXPECT_EQ(translation.Label("world", id, "Good evening"), "Translate · English");
    translation.Toggle("world", id, "Good evening");
    EXPECT_EQ(translation.Label("world", id, "Good evening"), "Translating…");
    ASSERT_TRUE(RunUntil([&] { return !translation.Busy(); }));
    EXPECT_TRUE(host->notices.empty());
    EXPECT_EQ(translation.Display("world", id, "Good evening"), "Good evening") << "English read in English";

    // German has no translation: the refusal names it and the original stays.
    SignUp("Mira");
    // Changing the language is a round trip through the chat client. The wait also covers
    // translation.Language(), since a Toggle made before the translation client has followed would
    // still ask for the old language.
    const auto choose = [&](const std::string& language) {
        bool saved = false;
        chat->SetLanguage(language, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(RunUntil([&] { return saved && !chat->Busy && translation.Language() == language; }));
    };
    choose("de");
    translation.Toggle("world", id, "Good evening");
    ASSERT_TRUE(RunUntil([&] { return !translation.Busy(); }));
    // The list was empty after the English round, so exactly one notice means that the refusal was
    // reported once.
    ASSERT_EQ(host->notices.size(), 1u);
    EXPECT_NE(host->notices[0].find("Deutsch"), std::string::npos) << host->notices[0];
    EXPECT_EQ(translation.Display("world", id, "Good evening"), "Good evening");
    // The label is back at its offer to translate, so a refusal does not leave the message stuck
    // at "Translating…".
    EXPECT_EQ(translation.Label("world", id, "Good evening"), "Translate · Deutsch");

    choose("es");
    // The same message was refused in German a moment ago. That must not stand in the way of
    // another language.
    translation.Toggle("world", id, "Good evening");
    ASSERT_TRUE(RunUntil([&] { return !translation.Busy(); }));
    EXPECT_EQ(translation.Display("world", id, "Good evening"), "Tarde buena");
    EXPECT_EQ(translation.Label("world", id, "Good evening"), "Show original");
    // Going back to the original needs no request: text and label are checked right after the
    // call, without running a frame.
    translation.Toggle("world", id, "Good evening");
    EXPECT_EQ(translation.Display("world", id, "Good evening"), "Good evening");
    EXPECT_EQ(translation.Label("world", id, "Good evening"), "Translate · Español");
}

TEST_F(SocialClientsTest, GuildOrdersAreStoredUntilAnsweredAndRefusalsDropThem) {
    // Owen founds the guild and so leads it, while Mira joins as a plain member. The refusal of
    // her priority choice further down depends on these roles.
    const auto [owen, owenToken] = SignUp("Owen");
    const auto created = As(owenToken, "POST", "/guild/create", R"({"name":"Moonwardens"})");
    const auto code = base::FromJson<protocol::ChatReply>(created.body).profile->guild->invite;
    SignUp("Mira");
    bool joined = false;
    // JoinPublicGuild takes no argument and joins the guild that the preview loaded, so the
    // preview has to be finished first.
    chat->PreviewGuild(code);
    ASSERT_TRUE(RunUntil([&] { return chat->PublicGuild.has_value() && !chat->DirectoryBusy; }));
    chat->JoinPublicGuild();
    ASSERT_TRUE(RunUntil([&] { return (joined = chat->InGuild()); })) << chat->DirectoryStatus;

    auto& advancement = root->AddComponent<online::GuildAdvancementClient>();
    // Counts the calls to the supplies hook, which tells an order that skips the sync from one
    // that waits for it. Returning false reports a failed sync.
    int prepared = 0;
    advancement.PrepareSupplies = [&]() -> base::Task<bool> {
        ++prepared;
        co_return false;
    };
    ui.Open("Guild research");
    ASSERT_TRUE(RunUntil([&] { return advancement.State.has_value(); })) << advancement.Status;
    EXPECT_TRUE(advancement.State->joined);
    EXPECT_FALSE(advancement.State->leader);

    // A member's priority choice is refused for good: the stored order is gone.
    advancement.Act("/guild/research/select", "rally");
    ASSERT_TRUE(RunUntil([&] { return !advancement.ActionBusy(); }));
    EXPECT_FALSE(engine::StoredSettings::Shared().HasKey(advancement.Key()));
    EXPECT_EQ(advancement.Status, "Only the guild leader chooses the research priority.");
    EXPECT_EQ(prepared, 0) << "a priority choice needs no supplies sync";

    // A donation whose supplies sync fails is neither stored nor sent.
    advancement.Act("/guild/research/donate", "rally");
    ASSERT_TRUE(RunUntil([&] { return !advancement.ActionBusy(); }));
    // The count moves from 0 to 1 here: the priority choice did not call the hook, the donation
    // called it once and stopped at its answer.
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(advancement.Status, online::GuildAdvancementClient::kSuppliesFailed);
    EXPECT_FALSE(engine::StoredSettings::Shared().HasKey(advancement.Key()));

    // A stored order is re-sent first, on any page; a new one waits for it.
    engine::StoredSettings::Shared().SetString(
        advancement.Key(), base::ToJson(protocol::GuildAdvancementOrder{"/guild/shop/buy", "healing", "stored-1"}));
    // The order written to the settings by hand plays one left over from an earlier run. Act finds
    // it under the same key and turns "training" away with a notice instead of overwriting it.
    advancement.Act("/guild/shop/buy", "training");
    EXPECT_EQ(host->notices.back(), online::GuildAdvancementClient::kFinishing);
    advancement.PrepareSupplies = []() -> base::Task<bool> { co_return true; };
    // Leaving the research page shows that the stored order does not depend on it. The hook
    // succeeds from here on, so a failed sync cannot be what holds the order back.
    ui.Open("Marches");
    ASSERT_TRUE(RunUntil([&] { return !engine::StoredSettings::Shared().HasKey(advancement.Key()); }));
    // This line is the server's answer to the stored purchase, so the key went away because the
    // order was sent and refused, not because it was thrown out unsent.
    EXPECT_EQ(advancement.Status, "You need more guild credits.");
}

TEST_F(SocialClientsTest, ADraftShowsAScreenshotTooLargeToAttach) {
    auto& feedback = root->AddComponent<online::FeedbackClient>();
    // Noise hardly compresses, so the PNG stays close to its raw size: 640 × 640 pixels with three
    // random bytes each make 1,228,800 bytes. A plain picture of the same size would shrink to a
    // small file.
    engine::Image noise(640, 640);
    std::uint32_t state = 12345;
    for (auto& pixel : noise.Pixels()) {
        // Unsigned arithmetic wraps around by definition, and the fixed seed gives the same
        // picture on each run. The colours come from the upper 24 bits, because the lowest bits of
        // such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        pixel = {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                 static_cast<std::uint8_t>(state >> 8), 255};
    }
    const auto shot = folder / "tallory.png";
    base::files::WriteDurably(shot, engine::EncodePng(noise));
    // Guards the premise of the test: a file under the limit would show nothing about pictures
    // that are too large.
    ASSERT_GT(std::filesystem::file_size(shot), online::FeedbackClient::kMaxPhotoBytes);
    const auto picture = feedback.LocalPhoto({.path = shot.string(), .nonce = "test"});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 640);
    // A file that cannot be found gives no picture, so the caller has to test the result before
    // using it.
    EXPECT_FALSE(feedback.LocalPhoto({.path = (folder / "missing.png").string(), .nonce = "gone"}));
}

// A profile without a signed-in account, as a review tour seeds one, asks the server for no list.
TEST_F(SocialClientsTest, TheRequestListWaitsForASignedInAccount) {
    auto& feedback = root->AddComponent<online::FeedbackClient>();
    // Sets the profile by hand, with the right to make requests but no session behind it. Allowed
    // looks at the profile and says yes, so Refresh has to check the sign-in separately.
    chat->Profile = protocol::ChatProfile{.id = 1, .canRequest = true};
    Frame();
    ASSERT_TRUE(feedback.Allowed());
    feedback.Refresh(false, false);
    EXPECT_FALSE(feedback.Busy());
    EXPECT_EQ(feedback.Status, "");

    SignUp("Ada");
    Frame();
    // The same call with a real account is busy at once, which shows that the quiet result above
    // came from the missing sign-in and not from a Refresh that never starts.
    feedback.Refresh(false, false);
    EXPECT_TRUE(feedback.Busy());
    ASSERT_TRUE(RunUntil([&] { return !feedback.Busy(); }));
    EXPECT_EQ(feedback.Status, "0 requests");
}

TEST_F(SocialClientsTest, AFeatureRequestWithAPhotoReachesTheReviewer) {
    const auto [ada, adaToken] = SignUp("Ada");
    // The role is written straight into the server's database. Ada's token was issued before that,
    // and the reviewer calls below still work with it, so the role is not fixed at sign-up.
    game->Storage().Db().exec("UPDATE accounts SET role = 'admin' WHERE id = " + std::to_string(ada));
    SignUp("Mira");
    auto& feedback = root->AddComponent<online::FeedbackClient>();
    Frame();
    ASSERT_EQ(feedback.owner, chat->Profile->id);
    ASSERT_TRUE(feedback.Allowed());

    const auto photo = folder / "lantern.png";
    // The explicit length of 24 is needed because the literal contains zero bytes; without it the
    // string would end at the first of them. The 40 zeros after it bring the file to 64 bytes.
    base::files::WriteDurably(
        photo, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24) + std::string(40, '\0'));
    const auto big = folder / "big.png";
    base::files::WriteDurably(big, std::string(600'000, 'x'));
    // The first argument names the owner who asked for the picker. An answer for another owner is
    // dropped, so photos picked before an account change do not land in the next player's draft.
    feedback.OnFeedbackPhotos(engine::PhoneBridge::PickReply("someone-else", "", {photo.string()}));
    EXPECT_TRUE(feedback.Draft.photos.empty()) << "another owner's answer";
    feedback.OnFeedbackPhotos(
        engine::PhoneBridge::PickReply(std::to_string(feedback.owner), "", {photo.string(), big.string()}));
    // Two paths were offered and one was taken: a file that does not qualify is left out without
    // costing the other its place.
    ASSERT_EQ(feedback.Draft.photos.size(), 1u);
    EXPECT_EQ(feedback.Status, "1 screenshot attached");

    // Turned away before anything is sent, as the status is there without a wait. The attached
    // photo stays in the draft, and the later Submit carries it along.
    feedback.Submit();
    EXPECT_EQ(feedback.Status, "Add a title and a description first.");
    feedback.Draft.kind = "Feature";
    feedback.Draft.title = "Lantern roads";
    feedback.Draft.description = "Lanterns along every road at night.";
    feedback.Submit();
    ASSERT_TRUE(RunUntil([&] { return !feedback.Busy(); }));
    // The number comes from the server, so only the start of the line is compared; rfind with
    // position 0 serves as a starts-with.
    EXPECT_EQ(feedback.Status.rfind("Request #", 0), 0u) << feedback.Status;
    EXPECT_TRUE(feedback.Draft.photos.empty());
    // A successful submit clears the draft and also deletes the picked file from disk. Until then
    // the file has to stay, since the upload reads it.
    EXPECT_FALSE(std::filesystem::exists(photo));

    feedback.Refresh(true, false);  // not a reviewer: only their own
    ASSERT_TRUE(RunUntil([&] { return !feedback.Busy(); }));
    ASSERT_EQ(feedback.Requests.size(), 1u);
    EXPECT_EQ(feedback.Status, "1 request");
    EXPECT_FALSE(feedback.All);

    const auto all =
        base::FromJson<protocol::FeedbackReply>(As(adaToken, "GET", "/feedback", {}, {{"scope", "all"}}).body);
    // Seen with the reviewer's token, the one request carries one image id, so the photo arrived
    // together with the text.
    ASSERT_EQ(all.requests.size(), 1u);
    ASSERT_EQ(all.requests[0].imageIds.size(), 1u);
    EXPECT_EQ(
        As(adaToken, "POST", "/feedback/" + std::to_string(all.requests[0].id) + "/status", R"({"status":"Resolved"})")
            .status,
        200);
    feedback.Refresh(false, false);
    ASSERT_TRUE(RunUntil([&] { return !feedback.Busy(); }));
    EXPECT_EQ(feedback.Requests[0].status, "Resolved");
}

}  // namespace

namespace {

// An account change replaces the rules engine whole; the community client must let go of the old one, which is
// gone, and listen to the new one.
TEST_F(SocialClientsTest, ARulesEngineReplacedOnAnAccountChangeIsNeverTouchedAgain) {
    root->AddComponent<online::CommunityClient>();
    SignUp("Ashwren");
    // The condition turns true on its fourth call, so this simply lets a few frames pass, in which
    // the client can attach itself to the first engine. The same loop after the swap gives it time
    // to move over.
    int frames = 0;
    RunUntil([&] { return ++frames > 3; });
    // A weak pointer watches the old engine without keeping it alive. A shared one would hold it
    // in memory and hide any later use by the client.
    const std::weak_ptr<core::GameService> first = host->Game;
    host->Game = std::make_shared<core::GameService>(core::GameState{});
    // The host held the last reference, so the assignment has destroyed the engine. If this fails,
    // something else still owns it and the frames below would prove nothing.
    EXPECT_TRUE(first.expired());
    frames = 0;
    RunUntil([&] { return ++frames > 3; });  // under the sanitizers a touch of the old engine fails here
    // Reports a change through the new engine, so that a listener attached to it is really called.
    host->Game->Changed();
}

// A route's number is read whole, so that "Building:3x" or "Building:" never stands for a building.
TEST(CommunityRoutes, ANumberIsReadOnlyWhenTheWholeRestIsOne) {
    using online::CommunityClient;
    // The prefix is cut off and the rest has to be a number as a whole: "Building:3" leaves "3"
    // and gives 3.
    EXPECT_EQ(CommunityClient::RouteNumber("Building:3", "Building:"), 3);
    EXPECT_EQ(CommunityClient::RouteNumber("Private:42", "Private:"), 42);
    EXPECT_EQ(CommunityClient::RouteNumber("Building:-1", "Building:"), -1);  // the caller checks the range
    // In order: an empty rest, a trailing letter, a leading space, a plus sign, a word, and two
    // routes without the expected prefix. Each must give no value at all, since a 0 could be
    // mistaken for a real number.
    for (const char* route : {"Building:", "Building:3x", "Building: 3", "Building:+3", "Building:abc", "Tallory",
                              "Private:3"})
        EXPECT_FALSE(CommunityClient::RouteNumber(route, "Building:")) << route;
}

}  // namespace
