// Two keepers on one realm, each with their own game: they talk in the world, their guild and in private, found
// and fill a guild by every way in, rank, aid and supply it, hunt together, and one asks for a feature that the
// administrator answers. Every switch of player restarts that player's clients from their own data folder.

#include "ScenarioFixture.h"
#include "base/Files.h"
#include "core/Catalog.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Image.h"
#include "protocol/Account.h"

#include <algorithm>

namespace {

using testing_support::Player;
using testing_support::ScenarioTest;
using testing_support::Session;

// Most helpers follow one pattern: wait until the client is idle, act, then wait until it is idle
// again. Several check only that the action ended, so the tests read the resulting state
// afterwards.
class ScenarioSocialTest : public ScenarioTest {
protected:
    // Has the chat client show `channel` and waits until its feed holds `body`.
    void SeeInChat(Session& game, const std::string& channel, const std::string& body) {
        auto& chat = game.Chat();
        game.ui.Open("Chat");
        chat.Select(channel);
        // Makes both the poll and the refresh of recent messages due at once, so the wait does not
        // depend on when the client last asked.
        chat.nextPoll = 0;
        chat.nextRecentRefresh = 0;
        ASSERT_TRUE(RunUntil([&] {
            // Compares the whole body, so the text must come through the server unchanged; a part
            // of it or a trimmed form does not count.
            return std::any_of(chat.Messages.begin(), chat.Messages.end(),
                               [&](const protocol::ChatMessage& m) { return m.body == body; });
        })) << current->name << " never saw \"" << body << "\" in " << channel << " chat; " << chat.Status;
    }
    void Say(Session& game, const std::string& channel, const std::string& body) {
        auto& chat = game.Chat();
        game.ui.Open("Chat");
        chat.Select(channel);
        // Empty means no answer yet, false a refusal and true a sent message. The wait needs the
        // first told apart from the second, which a plain bool could not do.
        std::optional<bool> sent;
        // An earlier request of the chat client must finish first, so the message is not sent
        // while the client is still busy.
        ASSERT_TRUE(RunUntil([&] { return !chat.Busy; }));
        chat.Send(body, [&](bool ok) { sent = ok; });
        ASSERT_TRUE(RunUntil([&] { return sent.has_value(); })) << chat.Status;
        ASSERT_TRUE(*sent) << current->name << " could not say \"" << body << "\": " << chat.Status;
    }
    // Runs one account-client guild action and waits for it to finish.
    void GuildAction(Session& game, const std::function<void(online::ChatClient&)>& act) {
        auto& chat = game.Chat();
        ASSERT_TRUE(RunUntil([&] { return !chat.Busy && !chat.DirectoryBusy; }));
        act(chat);
        // Lets the client take up the action before its flags are read; otherwise an action that
        // starts on the next frame would look finished already.
        Frame();
        // The last wait also covers LoadingGuild, since an action can be followed by a reload of
        // the guild and callers read members and settings straight away.
        ASSERT_TRUE(RunUntil([&] { return !chat.Busy && !chat.DirectoryBusy && !chat.LoadingGuild; }));
    }
    // Opens a guild's card by its code; the preview keeps no busy flag, so wait for its answer.
    void Preview(Session& game, const std::string& code) {
        auto& chat = game.Chat();
        chat.PreviewGuild(code);
        // Ends on the card or on any status other than the opening text, so a refused code does
        // not run into the timeout. The literal must equal the client's own wording, because any
        // other text counts as an answer.
        ASSERT_TRUE(RunUntil([&] { return chat.PublicGuild || chat.DirectoryStatus != "Opening guild invitation…"; }));
        ASSERT_TRUE(chat.PublicGuild) << chat.DirectoryStatus;
        // Guards against a card left from an earlier preview being taken for this one.
        EXPECT_EQ(chat.PublicGuild->invite, code);
    }
    void Leave(Session& game) {
        // Leaving needs no name, so the value is empty. The check after it matters because
        // GuildAction returns normally even when the action was refused.
        GuildAction(game, [](online::ChatClient& chat) { chat.Guild("leave", ""); });
        ASSERT_FALSE(game.Chat().InGuild()) << game.Chat().GuildNotice;
    }
    // Waits for the guild's research and shop state on a guild page.
    const protocol::GuildAdvancementReply& Advancement(Session& game) {
        auto& advancement = game.Get<online::GuildAdvancementClient>();
        game.ui.Open("Guild research");
        // Asks explicitly for new data, as State may still hold the answer from before the last
        // action. The result refers into the client, so callers copy numbers they want to compare
        // later.
        advancement.Refresh();
        Frame();
        EXPECT_TRUE(RunUntil([&] { return advancement.State && !advancement.Busy && !advancement.ActionBusy(); }))
            << advancement.Status;
        return *advancement.State;
    }
    void Advance(Session& game, const std::string& path, const std::string& item) {
        auto& advancement = game.Get<online::GuildAdvancementClient>();
        game.ui.Open("Guild research");
        // Acts only once a first state has arrived and no other action is running.
        ASSERT_TRUE(RunUntil([&] { return advancement.State.has_value() && !advancement.ActionBusy(); }));
        advancement.Act(path, item);
        Frame();
        // Shows that the action ended, not that it succeeded; the callers find that out through
        // Advancement.
        ASSERT_TRUE(RunUntil([&] { return !advancement.ActionBusy(); })) << advancement.Status;
    }
    const protocol::RealmReply& Realm(Session& game) {
        auto& realm = game.Get<online::RealmClient>();
        // Each call refreshes before it waits, which is why the tests call Realm again after an
        // action instead of reading the reference they already have.
        RefreshAfterChange(realm);
        EXPECT_TRUE(RunUntil([&] { return realm.State.has_value() && !realm.Busy; })) << realm.Status;
        return *realm.State;
    }
    void RealmAction(Session& game, const std::string& path, protocol::RealmRequest request) {
        auto& realm = game.Get<online::RealmClient>();
        ASSERT_TRUE(RunUntil([&] { return !realm.Busy && !realm.Pending(); }));
        // The request is taken by value so that the nonce can be set here. Callers leave it out,
        // and two actions with equal fields still differ from each other.
        request.nonce = base::NewGuid();
        realm.Act(path, request);
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !realm.Busy && !realm.Pending(); })) << realm.ActionStatus;
    }
};

// One long story in which every block starts from the guild, credits and wallets that the blocks
// before it left, and often from the game they left open. Moving a block changes the numbers the
// later ones expect.
TEST_F(ScenarioSocialTest, TwoKeepersTalkFoundAGuildAidItHuntAndAskForAFeature) {
    Player& owen = NewPlayer("Owen");
    Player& mira = NewPlayer("Mira");
    Play(owen);
    Play(mira);
    ASSERT_NE(owen.id, mira.id);

    {
        SCOPED_TRACE("world chat, both ways");
        // Mira speaks first because hers is the game left open by the two Play calls above.
        Say(*session, "world", "Evening, Owen. Lanterns at the well?");
        Play(owen);
        SeeInChat(*session, "world", "Evening, Owen. Lanterns at the well?");
        Say(*session, "world", "At moonrise.");
        Play(mira);
        SeeInChat(*session, "world", "At moonrise.");
    }

    // Lives outside the block because the code is used again for the shared invitation and for the
    // application.
    std::string invite;
    {
        SCOPED_TRACE("Owen founds a guild; Mira finds it by searching and joins");
        Play(owen);
        // The spaces around the name are deliberate: the next checks expect the guild to be called
        // Moonwardens without them.
        GuildAction(*session, [](online::ChatClient& chat) { chat.Guild("create", "  Moonwardens  "); });
        auto& chat = session->Chat();
        ASSERT_TRUE(chat.InGuild()) << chat.GuildNotice << " / " << chat.Status;
        EXPECT_EQ(chat.Profile->guild->name, "Moonwardens");
        EXPECT_EQ(chat.Profile->guild->owner, owen.id);
        invite = chat.Profile->guild->invite;
        ASSERT_EQ(invite.size(), 10u);

        Play(mira);
        // A lower-case beginning of the name must be enough, so the search has to ignore case and
        // accept part of a name.
        GuildAction(*session, [](online::ChatClient& chat) { chat.BrowseGuilds("moonw", false); });
        auto& mine = session->Chat();
        ASSERT_EQ(mine.Guilds.size(), 1u) << mine.DirectoryStatus;
        EXPECT_EQ(mine.Guilds[0].name, "Moonwardens");
        EXPECT_EQ(mine.Guilds[0].leader, "Owen");
        // Joins by the code found in the directory, not by the one kept above, so the search
        // result itself is shown to be usable.
        Preview(*session, mine.Guilds[0].invite);
        GuildAction(*session, [](online::ChatClient& c) { c.JoinPublicGuild(); });
        ASSERT_TRUE(mine.InGuild()) << mine.DirectoryStatus;
        EXPECT_EQ(mine.DirectoryStatus, "Welcome to your new guild!");
        EXPECT_EQ(mine.Profile->guild->size, 2);
    }
    {
        SCOPED_TRACE("Mira leaves; Owen shares an invitation in world chat and Mira joins through it");
        // The open game is still Mira's, so she leaves before Owen takes over.
        Leave(*session);
        Play(owen);
        GuildAction(*session, [](online::ChatClient& chat) { chat.ShareGuildInvite(); });
        // This is the first share of the day, so one of five is used and four are left.
        EXPECT_EQ(session->Chat().GuildNotice, "Invitation shared to world chat. 4 of 5 shares left today.");
        Play(mira);
        auto& chat = session->Chat();
        session->ui.Open("Chat");
        chat.nextPoll = 0;
        // Points into the client's message list, which can be rebuilt by a poll. The search
        // therefore sets it anew on each pass, and the code is copied out below before more frames
        // run.
        const protocol::ChatMessage* invitation = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            // Ordinary messages carry no guild code, so the first message with one is the
            // invitation.
            const auto found = std::find_if(chat.Messages.begin(), chat.Messages.end(),
                                            [](const protocol::ChatMessage& m) { return !m.guildInvite.empty(); });
            invitation = found == chat.Messages.end() ? nullptr : &*found;
            return invitation != nullptr;
        })) << "no invitation in Mira's world chat";
        EXPECT_EQ(invitation->guildInvite, invite);
        EXPECT_EQ(invitation->guildName, "Moonwardens");
        EXPECT_FALSE(invitation->inviteExpired);
        const std::string code = invitation->guildInvite;
        Preview(*session, code);
        GuildAction(*session, [](online::ChatClient& c) { c.JoinPublicGuild(); });
        ASSERT_TRUE(chat.InGuild()) << chat.DirectoryStatus;
    }
    {
        SCOPED_TRACE("Mira leaves; Owen asks for applications and accepts hers");
        Leave(*session);
        Play(owen);
        // Stays empty if the callback never runs, and value_or(false) then counts the missing
        // answer as a failed save.
        std::optional<bool> saved;
        GuildAction(*session, [&](online::ChatClient& chat) {
            // Passes the current name back in, so this save changes the other settings and leaves
            // the name as it is.
            const auto& guild = *chat.Profile->guild;
            chat.SaveGuildSettings({.name = guild.name, .body = "Lanterns at moonrise.", .tag = "MOON",
                                    .language = "All languages", .badge = 2, .minimum = 1, .approval = true},
                                   [&](bool ok) { saved = ok; });
        });
        ASSERT_TRUE(saved.value_or(false)) << session->Chat().GuildNotice << " / " << session->Chat().Status;
        EXPECT_TRUE(session->Chat().Profile->guild->approval);

        Play(mira);
        auto& chat = session->Chat();
        Preview(*session, invite);
        // The same call that joined her before now only applies, because the guild asks for
        // approval: she stays outside and the card shows the application as pending.
        GuildAction(*session, [](online::ChatClient& c) { c.JoinPublicGuild(); });
        EXPECT_FALSE(chat.InGuild());
        EXPECT_EQ(chat.DirectoryStatus, "Application sent. The guild leader will review it.");
        ASSERT_TRUE(chat.PublicGuild);
        EXPECT_TRUE(chat.PublicGuild->pending);

        Play(owen);
        auto& leader = session->Chat();
        session->ui.Open("Guild");
        // Loads the join requests and members. Without it the leader's list would still be the one
        // from when his game started.
        GuildAction(*session, [](online::ChatClient& c) { c.RefreshGuild(); });
        ASSERT_EQ(leader.JoinRequests.size(), 1u) << leader.GuildNotice;
        EXPECT_EQ(leader.JoinRequests[0].id, mira.id);
        GuildAction(*session, [&](online::ChatClient& c) { c.DecideGuildRequest(mira.id, true); });
        // Fetched again after the decision, so that the empty request list and the second member
        // come from the server's answer.
        GuildAction(*session, [](online::ChatClient& c) { c.RefreshGuild(); });
        EXPECT_TRUE(leader.JoinRequests.empty());
        EXPECT_EQ(leader.Members.size(), 2u);
        EXPECT_EQ(leader.Profile->guild->tag, "MOON");
    }
    {
        SCOPED_TRACE("Owen makes Mira an officer; she sees it after her game restarts");
        // Owen's game is still open here. Rank 3 is the one whose role reads Officer, as the two
        // checks below confirm.
        GuildAction(*session, [&](online::ChatClient& c) { c.SetGuildRank(mira.id, 3); });
        GuildAction(*session, [](online::ChatClient& c) { c.RefreshGuild(); });
        const auto& members = session->Chat().Members;
        const auto her = std::find_if(members.begin(), members.end(), [&](auto& m) { return m.id == mira.id; });
        ASSERT_NE(her, members.end());
        EXPECT_EQ(her->rank, 3);
        EXPECT_EQ(her->guildRole, "Officer");

        Play(mira);
        auto& chat = session->Chat();
        ASSERT_TRUE(chat.InGuild()) << "the membership survives the restart";
        // The name shown is put together from the keeper's name and the guild tag saved earlier,
        // Mira and MOON.
        EXPECT_EQ(chat.Profile->DisplayName(), "Mira - {MOON}");
        session->ui.Open("Guild");
        GuildAction(*session, [](online::ChatClient& c) { c.RefreshGuild(); });
        EXPECT_EQ(chat.Bulletin, "Lanterns at moonrise.");
        const auto self = std::find_if(chat.Members.begin(), chat.Members.end(),
                                       [&](auto& m) { return m.id == mira.id; });
        ASSERT_NE(self, chat.Members.end());
        EXPECT_EQ(self->guildRole, "Officer");
    }
    {
        SCOPED_TRACE("guild chat, both ways");
        Say(*session, "guild", "Officer Mira reporting.");
        Play(owen);
        SeeInChat(*session, "guild", "Officer Mira reporting.");
        Say(*session, "guild", "Welcome aboard.");
        Play(mira);
        SeeInChat(*session, "guild", "Welcome aboard.");
    }
    {
        SCOPED_TRACE("private messages, both ways, read and unread");
        auto& community = session->Get<online::CommunityClient>();
        community.OpenPrivate(owen.id, "Owen");
        session->ui.Open("Private chat");
        std::optional<bool> sent;
        // The spaces around the text are deliberate: Owen must receive it without them.
        community.SendPrivate("  Shall we hunt ravens?  ", [&](bool ok) { sent = ok; });
        ASSERT_TRUE(RunUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(*sent) << community.Status;

        Play(owen);
        auto& inbox = session->Get<online::CommunityClient>();
        // Owen opens no page first, so the count and the notification can only come from the
        // client's own live poll.
        ASSERT_TRUE(RunUntil([&] { return inbox.Unread == 1 && inbox.NewNotifications() >= 1; }))
            << "Owen's live poll shows no unread message: " << inbox.Status;
        const auto update = std::find_if(inbox.Notifications.begin(), inbox.Notifications.end(),
                                         [](auto& n) { return n.route.starts_with("Private:"); });
        ASSERT_NE(update, inbox.Notifications.end());
        // The route carries the sender's id, which is how the notification leads to the right
        // conversation.
        EXPECT_EQ(update->route, "Private:" + std::to_string(mira.id));
        // Reading the notification must by itself open the private chat with its sender; the test
        // opens no page here.
        inbox.ReadNotification(*update);
        EXPECT_EQ(session->ui.page, "Private chat");
        ASSERT_TRUE(RunUntil([&] { return inbox.Messages.size() == 1 && inbox.PeerName == "Mira"; }));
        EXPECT_EQ(inbox.Messages[0].body, "Shall we hunt ravens?");
        // Still holds true from Mira's message, which would end the next wait before Owen's reply
        // was answered.
        sent.reset();
        inbox.SendPrivate("Yes. Bring the whole lodge.", [&](bool ok) { sent = ok; });
        ASSERT_TRUE(RunUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(*sent) << inbox.Status;
        // Makes the live poll due now. The wait also asks that no poll is running, so the cleared
        // count is not read halfway through one.
        inbox.nextLive = 0;
        ASSERT_TRUE(RunUntil([&] { return inbox.Unread == 0 && !inbox.liveBusy; })) << "reading clears the count";

        Play(mira);
        auto& hers = session->Get<online::CommunityClient>();
        ASSERT_TRUE(RunUntil([&] { return hers.Unread == 1; })) << hers.Status;
        hers.Inbox();
        session->ui.Open("Inbox");
        ASSERT_TRUE(RunUntil([&] { return !hers.Conversations.empty(); }));
        EXPECT_EQ(hers.Conversations[0].name, "Owen");
        hers.OpenPrivate(owen.id, "Owen");
        session->ui.Open("Private chat");
        ASSERT_TRUE(RunUntil([&] { return hers.Messages.size() == 2; }));
        EXPECT_EQ(hers.Messages[0].body, "Shall we hunt ravens?") << "oldest first";
        EXPECT_EQ(hers.Messages[1].body, "Yes. Bring the whole lodge.");
    }
    // No game may be open while the saved settlements are edited.
    session.reset();
    for (Player* keeper : {&owen, &mira})
        Edit(*keeper, [](core::GameState& s) {
            // Enough in every slot to pay for the construction and the donation that follow.
            for (int slot = 0; slot < 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 100'000;
            testing_support::ReadyLodge(s);
        });

    std::string job;
    {
        SCOPED_TRACE("Owen builds; Mira aids the construction; Owen's job ends sooner");
        Play(owen);
        // Tries the buildings from 1 upwards and stops at the first for which BuildBlock gives no
        // reason against it. If 1 and 2 are blocked and 3 is free, it takes 3; if all are blocked
        // it ends at Count and the next line fails.
        int building = 1;
        while (building < core::Building::Count && !session->Game().BuildBlock(building).empty()) ++building;
        ASSERT_LT(building, core::Building::Count) << "nothing to build";
        ASSERT_TRUE(session->Game().Build(building)) << session->root->notices.back();
        auto& sync = session->Get<online::AuthorityClient020>();
        // Build changes the local game first, and the action waits in a file until the sync has
        // dealt with it. Only when that file is gone can the realm be expected to know the job.
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy && !base::files::Exists(sync.Pending()); })) << sync.Status;
        // Checked after the sync, so it shows that the construction is still there once the
        // server's answer has been adopted.
        ASSERT_GT(session->S().buildings[static_cast<std::size_t>(building)].target, 0)
            << session->root->notices.back();
        const auto& realm = Realm(*session);
        ASSERT_EQ(realm.jobs.size(), 1u) << "the construction is shared with the guild";
        // Copied, since Mira needs the id after Owen's game has closed.
        job = realm.jobs[0].id;
        EXPECT_EQ(realm.jobs[0].building, building);
        EXPECT_EQ(realm.jobs[0].saved, 0);

        Play(mira);
        const auto& seen = Realm(*session);
        ASSERT_TRUE(seen.guild);
        ASSERT_EQ(seen.guild->aid.size(), 1u);
        EXPECT_EQ(seen.guild->aid[0].id, job);
        EXPECT_EQ(session->Get<online::RealmClient>().HelpAvailable(), 1);
        // Taken as a number because seen refers to the client's state, which the action and the
        // next refresh replace.
        const int credits = seen.credits;
        RealmAction(*session, "/world/help", {.job = job});
        const auto& after = Realm(*session);
        EXPECT_EQ(after.credits, credits + 5) << "a help pays 5 guild credits";
        // The one job she could help with has been used up, so the count falls from 1 to 0.
        EXPECT_EQ(session->Get<online::RealmClient>().HelpAvailable(), 0) << "once per helper";

        Play(owen);
        const auto& mine = Realm(*session);
        ASSERT_EQ(mine.jobs.size(), 1u);
        EXPECT_GT(mine.jobs[0].saved, 0);
        ASSERT_EQ(mine.jobs[0].aidEvents.size(), 1u);
        EXPECT_EQ(mine.jobs[0].aidEvents[0].name, "Mira");
        const auto& built = session->S().buildings[static_cast<std::size_t>(mine.jobs[0].building)];
        // The realm's job keeps its first finish and counts the saved time apart, while the
        // building's own finish already has it taken off. A finish of 1000 with 60 saved must show
        // as 940 here, give or take 1.
        EXPECT_NEAR(built.finish, mine.jobs[0].finish - mine.jobs[0].saved, 1)
            << "the aid shortens the job here too";
    }
    {
        SCOPED_TRACE("Owen chooses the research priority; Mira donates, claims the daily gift and buys");
        // Owen's game is still open from the aid block, and choosing the priority falls to him as
        // the founder.
        Advance(*session, "/guild/research/select", "rally");
        EXPECT_EQ(Advancement(*session).selected, "rally") << session->Get<online::GuildAdvancementClient>().Status;

        Play(mira);
        // A copy of the whole wallet, as it is compared with the state after a donation, a
        // purchase and a restart.
        const auto before = session->S().wallet;
        // The later sums all count from here: the donation brings 60, the daily gift 50 more to
        // make 110, and the purchase takes 100, which leaves 10.
        const int credits = Advancement(*session).credits;
        Advance(*session, "/guild/research/donate", "rally");
        const auto& donated = Advancement(*session);
        EXPECT_EQ(donated.credits, credits + 60);
        // One donation has been made, so 19 left means 20 were open to her.
        EXPECT_EQ(donated.donationsRemaining, 19);
        // The donation costs 1000 from each of the first two slots. A cost taken both locally and
        // by the server would show here as 2000.
        EXPECT_EQ(session->S().wallet[0], before[0] - 1000) << "paid once, by the server";
        EXPECT_EQ(session->S().wallet[1], before[1] - 1000);

        RealmAction(*session, "/world/daily", {});
        const auto& realm = Realm(*session);
        EXPECT_TRUE(realm.dailyClaimed);
        EXPECT_EQ(realm.credits, credits + 110);
        EXPECT_EQ(Advancement(*session).credits, realm.credits) << "both records tell the same credits";
        EXPECT_EQ(Advancement(*session).donationsRemaining, realm.donationsRemaining)
            << "and the same donations left";

        // Paid with guild credits but delivered to wallet slot 0. Starting from 100,000, the
        // donation leaves 99,000 and the purchase makes it 104,000, which is the 4000 gain checked
        // after the restart.
        Advance(*session, "/guild/shop/buy", "crowns_5000");
        const auto& bought = Advancement(*session);
        EXPECT_EQ(bought.credits, credits + 10);
        const auto chest = std::find_if(bought.shop.begin(), bought.shop.end(), [](auto& i) { return i.id == "crowns_5000"; });
        ASSERT_NE(chest, bought.shop.end());
        // Compared with the item's own limit, so the check holds for any limit as long as this is
        // her first purchase.
        EXPECT_EQ(chest->remaining, chest->limit - 1);
        EXPECT_EQ(session->S().wallet[0], before[0] - 1000 + 5000);

        // Mira is already playing; calling Play again restarts her game, so the values below are
        // loaded anew.
        Play(mira);
        EXPECT_EQ(session->S().wallet[0], before[0] + 4000) << "the wallet survives a restart";
        EXPECT_EQ(Advancement(*session).credits, credits + 10);
    }
    int rally = 0;
    {
        SCOPED_TRACE("Owen calls a raven hunt; Mira joins; it departs, wins, pays both and gifts the guild");
        Play(owen);
        auto& realm = session->Get<online::RealmClient>();
        Realm(*session);
        // A 0 as the second value calls a new hunt; Mira passes the rally's id in the same place
        // to join it.
        realm.Hunt(1, 0);
        // A hunt passes through preparing, pending and busy, and all three must be over before its
        // result is read.
        ASSERT_TRUE(RunUntil([&] { return !realm.HuntPending() && !realm.Busy && !realm.HuntPreparing; }))
            << realm.ActionStatus;
        const auto& called = Realm(*session);
        ASSERT_TRUE(called.guild);
        ASSERT_EQ(called.guild->rallies.size(), 1u) << realm.ActionStatus;
        rally = called.guild->rallies[0].id;
        EXPECT_EQ(called.guild->rallies[0].leader, owen.id);

        Play(mira);
        auto& hers = session->Get<online::RealmClient>();
        // Read before she joins, so the 15 credits for the win and the 30 from the gift can be
        // measured from it.
        const int credits = Realm(*session).credits;
        hers.Hunt(1, rally);
        ASSERT_TRUE(RunUntil([&] { return !hers.HuntPending() && !hers.Busy && !hers.HuntPreparing; }))
            << hers.ActionStatus;
        ASSERT_EQ(Realm(*session).guild->rallies.size(), 1u);
        EXPECT_EQ(Realm(*session).guild->rallies[0].participants, 2) << hers.ActionStatus;
        EXPECT_TRUE(Realm(*session).guild->rallies[0].joined);

        // Moves the clock far enough for the hunt to depart and be decided, since the next reply
        // is expected to show it resolved.
        Later(95);
        const auto& done = Realm(*session);
        ASSERT_EQ(done.guild->rallies.size(), 1u);
        EXPECT_TRUE(done.guild->rallies[0].resolved);
        EXPECT_TRUE(done.guild->rallies[0].win);
        EXPECT_EQ(done.credits, credits + 15);
        ASSERT_FALSE(done.guild->gifts.empty()) << "a won hunt gifts the guild";

        // This trace adds to the one above instead of replacing it, as both are in the same scope,
        // so a failure from here on prints both.
        SCOPED_TRACE("Mira opens the gift");
        // Copied, because opening the gift refreshes the state that done refers to and removes
        // this very entry.
        const auto gift = done.guild->gifts[0];
        EXPECT_EQ(gift.credits, 30);
        RealmAction(*session, "/world/gift", {.gift = gift.id});
        const auto& opened = Realm(*session);
        EXPECT_EQ(opened.credits, credits + 15 + 30);
        // Looks for this id only, so other gifts may still be waiting.
        EXPECT_TRUE(std::none_of(opened.guild->gifts.begin(), opened.guild->gifts.end(),
                                 [&](auto& g) { return g.id == gift.id; }));
    }
    {
        SCOPED_TRACE("Mira asks for a feature with a photo; the administrator answers it");
        auto& feedback = session->Get<online::FeedbackClient>();
        session->ui.Open("Requests");
        ASSERT_TRUE(RunUntil([&] { return feedback.Allowed(); }));
        const auto photo = current->data / "lantern.png";
        // Writes a real 16 by 16 PNG, so the photo can pass through reading, upload and download
        // like one a player picked.
        base::files::WriteDurably(photo, engine::EncodePng(engine::Image(16, 16)));
        // Stands in for the phone's photo picker by handing the client the reply it would get,
        // made out to Mira's id and naming the file just written.
        feedback.OnFeedbackPhotos(
            engine::PhoneBridge::PickReply(std::to_string(mira.id), "", {photo.string()}));
        ASSERT_EQ(feedback.Draft.photos.size(), 1u) << feedback.Status;
        feedback.Draft.kind = "Feature";
        feedback.Draft.title = "Lantern roads";
        feedback.Draft.description = "Lanterns along every road at night.";
        feedback.Submit();
        ASSERT_TRUE(RunUntil([&] { return !feedback.Busy(); }));
        // rfind with position 0 looks only at the start, so a result of 0 means the status begins
        // with this text. The number after it is left open.
        ASSERT_EQ(feedback.Status.rfind("Request #", 0), 0u) << feedback.Status;

        // Done before Owen's game starts, so his client finds the role when it first asks.
        MakeAdmin(owen);
        Play(owen);
        auto& review = session->Get<online::FeedbackClient>();
        session->ui.Open("Requests");
        ASSERT_TRUE(RunUntil([&] { return review.Reviewer(); })) << "the administrator reviews requests";
        // Refreshes with true as the reviewer, who must see other players' requests; Mira passes
        // false further down to get her own.
        review.Refresh(true, false);
        ASSERT_TRUE(RunUntil([&] { return !review.Busy(); }));
        ASSERT_EQ(review.Requests.size(), 1u) << review.Status;
        // A copy, so the request can still be used if the list is loaded again while the photo is
        // fetched.
        const auto request = review.Requests[0];
        EXPECT_EQ(request.title, "Lantern roads");
        EXPECT_EQ(request.name, "Mira");
        ASSERT_EQ(request.imageIds.size(), 1u);
        review.SelectRequest(request);
        (void)review.RemotePhoto(request.imageIds[0]);
        // The request for the photo is made above and its return value dropped. The id leaves
        // loading once the fetch has ended either way, and failed then tells which way it went.
        ASSERT_TRUE(RunUntil([&] { return !review.loading.count(request.imageIds[0]); }));
        EXPECT_FALSE(review.failed.count(request.imageIds[0])) << "the reviewer sees the photo";
        // Takes no request id and works on the one selected above, so the selection has to come
        // first.
        review.SetStatus("Resolved");
        ASSERT_TRUE(RunUntil([&] { return !review.Busy(); }));

        Play(mira);
        auto& mine = session->Get<online::FeedbackClient>();
        session->ui.Open("Requests");
        mine.Refresh(false, false);
        // Waits for a filled list and not just an idle client, because the next line reads its
        // first entry.
        ASSERT_TRUE(RunUntil([&] { return !mine.Busy() && !mine.Requests.empty(); })) << mine.Status;
        EXPECT_EQ(mine.Requests[0].status, "Resolved");
    }
}

// A guild lives in the server's store: after the server and both games restart on their own data, the founder and
// the member find their profiles, the guild with its settings, members and bulletin, both chats and their
// settlements as they left them.
TEST_F(ScenarioSocialTest, AFoundedGuildIsFoundAgainAfterTheServerRestarts) {
    Player& owen = NewPlayer("Owen");
    Player& mira = NewPlayer("Mira");
    Play(owen);
    Play(mira);
    // Both keepers have played once and so have settlements and ids; the game is closed before
    // Owen's is edited.
    session.reset();
    Edit(owen, [](core::GameState& s) {
        for (int slot = 0; slot < 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 100'000;
    });

    std::string invite;
    {
        SCOPED_TRACE("Owen builds, founds a guild, sets it up and speaks in both channels");
        Play(owen);
        // Finds the first building that nothing blocks, counting from 1; reaching Count means
        // there is none.
        int building = 1;
        while (building < core::Building::Count && !session->Game().BuildBlock(building).empty()) ++building;
        ASSERT_LT(building, core::Building::Count) << "nothing to build";
        ASSERT_TRUE(session->Game().Build(building)) << session->root->notices.back();
        auto& sync = session->Get<online::AuthorityClient020>();
        // The construction must have left the pending file and reached the server before the
        // restart, or the later comparison would not test what the server stored.
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy && !base::files::Exists(sync.Pending()); })) << sync.Status;

        GuildAction(*session, [](online::ChatClient& chat) { chat.Guild("create", "Moonwardens"); });
        auto& chat = session->Chat();
        ASSERT_TRUE(chat.InGuild()) << chat.GuildNotice << " / " << chat.Status;
        invite = chat.Profile->guild->invite;
        std::optional<bool> saved;
        GuildAction(*session, [&](online::ChatClient& c) {
            // Approval is off here, so Mira's join further down takes effect at once and needs no
            // decision by Owen.
            c.SaveGuildSettings({.name = "Moonwardens", .body = "Lanterns at moonrise.", .tag = "MOON",
                                 .language = "All languages", .badge = 3, .minimum = 1, .approval = false},
                                [&](bool ok) { saved = ok; });
        });
        ASSERT_TRUE(saved.value_or(false)) << chat.GuildNotice;
        Say(*session, "guild", "The first lantern is lit.");
        Say(*session, "world", "Moonwardens welcome every keeper.");

        Play(mira);
        Preview(*session, invite);
        GuildAction(*session, [](online::ChatClient& c) { c.JoinPublicGuild(); });
        ASSERT_TRUE(session->Chat().InGuild()) << session->Chat().DirectoryStatus;
        Say(*session, "guild", "Mira, at the gate.");
    }

    // What each keeper sees before the restart.
    struct Seen {
        // Every member is a value and not a reference, so a snapshot outlives the game, and the
        // server, it was taken from.
        protocol::GuildInfo guild;
        std::string displayName;
        std::vector<protocol::GuildMember> members;
        std::string bulletin;
        std::vector<int> wallet;
        std::vector<core::BuildingState> buildings;
    };
    // Starts the keeper's game anew and reloads the guild before copying, so a snapshot holds what
    // was loaded and not what an earlier step left in memory. It runs the same way before and
    // after the restart, which makes the two comparable.
    const auto look = [&](Player& keeper) {
        Play(keeper);
        auto& chat = session->Chat();
        session->ui.Open("Guild");
        GuildAction(*session, [](online::ChatClient& c) { c.RefreshGuild(); });
        EXPECT_TRUE(chat.InGuild()) << keeper.name;
        // A keeper without a guild gets an empty GuildInfo, which then shows up as a difference in
        // the comparison.
        return Seen{chat.Profile->guild.value_or(protocol::GuildInfo{}), chat.Profile->DisplayName(), chat.Members,
                    chat.Bulletin, session->S().wallet, session->S().buildings};
    };
    // Both snapshots are taken after the last change to the guild, so the founder's already counts
    // Mira as a member.
    const Seen owenBefore = look(owen), miraBefore = look(mira);
    ASSERT_EQ(owenBefore.members.size(), 2u);
    EXPECT_EQ(owenBefore.guild.tag, "MOON");
    EXPECT_EQ(owenBefore.bulletin, "Lanterns at moonrise.");

    RestartServer();

    // The pairs hold pointers to the players and to the snapshots above, so nothing is copied and
    // both must stay alive through the loop.
    for (auto [keeper, before] : {std::pair{&owen, &owenBefore}, std::pair{&mira, &miraBefore}}) {
        SCOPED_TRACE(keeper->name + " after the restart");
        const Seen after = look(*keeper);
        EXPECT_EQ(after.guild, before->guild) << "the guild in the profile";
        EXPECT_EQ(after.displayName, before->displayName);
        EXPECT_EQ(after.members, before->members);
        EXPECT_EQ(after.bulletin, before->bulletin);
        // An exact comparison: anything earned, paid or refunded across the restart would fail it.
        EXPECT_EQ(after.wallet, before->wallet) << "the settlement's wallet";
        EXPECT_EQ(after.buildings, before->buildings) << "the settlement's buildings and construction";
        SeeInChat(*session, "guild", "The first lantern is lit.");
        SeeInChat(*session, "guild", "Mira, at the gate.");
        SeeInChat(*session, "world", "Moonwardens welcome every keeper.");
    }
    EXPECT_EQ(owenBefore.guild.owner, owen.id);
    EXPECT_EQ(owenBefore.displayName, "Owen - {MOON}");
    // Skips entry 0, as the search for a building did. A target above the current level marks a
    // construction that has not finished, which shows that the comparison above covered a running
    // job.
    const auto building = std::find_if(owenBefore.buildings.begin() + 1, owenBefore.buildings.end(),
                                       [](const core::BuildingState& b) { return b.target > b.level; });
    EXPECT_NE(building, owenBefore.buildings.end()) << "Owen's construction is under way";

    // Placed outside any block, so it labels every failure from here to the end of the test.
    SCOPED_TRACE("a newcomer finds the guild in the directory");
    // Tam is new and has no data of his own from before the restart, so whatever he finds comes
    // from the server.
    Player& tam = NewPlayer("Tam");
    Play(tam);
    GuildAction(*session, [](online::ChatClient& chat) { chat.BrowseGuilds("MOON", false); });
    const auto& guilds = session->Chat().Guilds;
    ASSERT_EQ(guilds.size(), 1u) << session->Chat().DirectoryStatus;
    EXPECT_EQ(guilds[0].name, "Moonwardens");
    EXPECT_EQ(guilds[0].leader, "Owen");
    EXPECT_EQ(guilds[0].size, 2);
    // The code handed out before the restart must still be the guild's code, or invitations
    // already shared would stop working.
    EXPECT_EQ(guilds[0].invite, invite);
}

}  // namespace
