// Draws the social pages through the real interface with the account and feedback clients in hand-set states, and
// checks what each page offers and what its buttons do.

#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageRouter.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/social/Screens.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include "../KeptLanguage.h"
#include "../PageHarness.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every art button of the last pass, by caption: where it was drawn and whether it could be pressed.
struct Buttons final : ui::GuideHooks {
    struct Drawn {
        engine::Rect at;
        bool enabled = false;
    };
    std::multimap<std::string, Drawn, std::less<>> drawn;
    void WrennaBegin018() override { drawn.clear(); }
    void WrennaObserve018(const engine::Rect& r, std::string_view key) override {
        drawn.emplace(std::string(key), Drawn{r, false});
    }
    void WrennaHighlight018(const engine::Rect&, std::string_view key) override {
        const auto range = drawn.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) it->second.enabled = engine::gui::Enabled();
    }
    const Drawn* Find(std::string_view key) const {
        const auto found = drawn.find(key);
        return found == drawn.end() ? nullptr : &found->second;
    }
};

// Asks each repaint pass, before the interface draws, to record where the glyphs of drawn texts stand.
struct InkRecorder : engine::Component {
    void OnGui() override { engine::gui::RecordTextInk(); }
};

class SocialPages : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        auto& root = MakeRoot("quillmoor-social-pages", std::move(state));
        root.AddComponent<InkRecorder>();
        chat = &root.AddComponent<online::ChatClient>();
        host->Chat = chat;
        feedback = &root.AddComponent<online::FeedbackClient>();
        AttachInterface();
        ui::AddSocialScreens(*ui);
        ui->guide = &buttons;
        ui->entries.inspectPlayer = [this](int player) { inspected.push_back(player); };
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
    }

    // The player leads (or only belongs to) a guild whose details have arrived.
    void JoinGuild(bool leader) {
        protocol::ChatProfile profile;
        profile.id = kAccount;
        profile.name = "Ashwren";
        profile.email = "ashwren@example.org";
        profile.canRequest = true;
        profile.guild = protocol::GuildInfo{.id = 5, .owner = leader ? kAccount : 9, .size = 2, .name = "Moonriders",
                                            .invite = "MOONRIDE42", .tag = "MOON"};
        chat->Profile = profile;
        chat->token = "test-token";
        chat->Members = {{.id = kAccount, .name = "Ashwren"}, {.id = 9, .rank = 1, .name = "Oren Vale"}};
        chat->detailsOwner = kAccount;
        chat->detailsGuild = 5;
    }
    void Show(const std::string& page) {
        ui->nav.Close();
        ui->Open(page);
        Frames(3);
    }
    // A press and release on the middle of a button of the last pass.
    void Press(const std::string& caption) {
        const auto* button = buttons.Find(caption);
        ASSERT_NE(button, nullptr) << caption;
        PageHarness::Press(button->at);
        Frame();
    }
    bool Enabled(std::string_view caption) const {
        const auto* button = buttons.Find(caption);
        return button && button->enabled;
    }
    ui::GuildSettingsScreen018& Settings() const {
        return *static_cast<ui::GuildSettingsScreen018*>(ui->router.At(ui::Slot::GuildSettings));
    }

    Buttons buttons;
    online::ChatClient* chat = nullptr;
    online::FeedbackClient* feedback = nullptr;
    std::vector<int> inspected;
};

TEST_F(SocialPages, AMembersViewTalloryAsksForThatMembersSettlement) {
    JoinGuild(false);
    Show("Guild members");
    Press("View Tallory");  // the first row: the player's own
    EXPECT_EQ(ui->Page(), "Player tallory");
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_EQ(inspected[0], kAccount);
}

// The size line of a guild of one speaks of one member, and of a larger guild of its members.
TEST_F(SocialPages, TheMemberCountSpeaksOfOneMemberAlone) {
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    for (const auto& [size, line] : {std::pair{1, "1 member"}, std::pair{2, "2 members"}}) {
        JoinGuild(true);
        chat->Profile->guild->size = size;
        drawn.clear();
        Show("Guild members");
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line;
    }
    engine::gui::SetTextReader({});
}

// A message's translate button speaks the interface's language and names the chat language in its own words.
TEST_F(SocialPages, TheTranslateButtonIsInThePlayersLanguage) {
    root->AddComponent<online::ChatTranslationClient>();
    JoinGuild(false);
    chat->Messages = {{.id = 3, .player = 9, .name = "Oren Vale", .body = "Good evening, keepers"}};
    const testing_support::KeptLanguage kept;
    for (const auto& [code, caption] : {std::pair{"en", "Translate · English"}, {"de", "Übersetzen · English"}}) {
        ui::Locale020::Set(code);
        Show("Chat");
        EXPECT_NE(buttons.Find(caption), nullptr) << code;
    }
}

// The translation button keeps one caption size whether it offers the translation or the original.
TEST_F(SocialPages, TheTranslateButtonKeepsItsSizeWhenItOffersTheOriginal) {
    auto& translation = root->AddComponent<online::ChatTranslationClient>();
    JoinGuild(false);
    chat->Messages = {{.id = 3, .player = 9, .name = "Oren Vale", .body = "Good evening, keepers"}};
    std::map<std::string, float, std::less<>> inkHeight;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) {
        if (!engine::gui::IsRepaint()) return;
        if (const auto& ink = toolkit->TextInk(); !ink.empty()) inkHeight[std::string(text)] = ink.back().height;
    });
    Show("Chat");
    translation.cache[translation.Key(chat->Channel, 3, "Good evening, keepers")] = "Guten Abend";
    Frames(2);
    engine::gui::SetTextReader({});
    // The two captions share their tallest letters ("T" and "S", "h" and "l"): at one size their ink is as tall.
    ASSERT_GT(inkHeight["Translate · English"], 0);
    ASSERT_GT(inkHeight["Show original"], 0);
    EXPECT_NEAR(inkHeight["Show original"], inkHeight["Translate · English"], 1.5f);
}

// Guild Info opens the hub of the player's guild; without one the same button finds a guild and says so.
TEST_F(SocialPages, TheChatsGuildButtonFindsAGuildForAPlayerInNone) {
    protocol::ChatProfile profile{.id = kAccount, .name = "Ashwren"};
    chat->Profile = profile;
    Show("Chat");
    EXPECT_NE(buttons.Find("Find a Guild"), nullptr);
    EXPECT_EQ(buttons.Find("Guild Info"), nullptr);
    JoinGuild(false);
    Frames(2);
    EXPECT_NE(buttons.Find("Guild Info"), nullptr);
}

// A guild founded on the page greets its founder as its leader; a guild the player already had sends them to it.
// Whatever the player typed into the page (name, search, code) belongs to the account and goes with it.
TEST_F(SocialPages, AFoundedGuildIsGreetedAndTheDraftsLeaveWithTheAccount) {
    std::vector<std::string> shown;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) {
        if (engine::gui::IsRepaint()) shown.emplace_back(text);
    });
    const auto seen = [&](std::string_view text) { return std::find(shown.begin(), shown.end(), text) != shown.end(); };
    protocol::ChatProfile profile{.id = kAccount, .name = "Ashwren"};
    chat->Profile = profile;
    auto& social = *static_cast<ui::SocialScreen018*>(ui->router.At(ui::Slot::Social));
    social.createGuild018 = true;
    social.guildName = "Lantern Wardens";
    Show("Guild directory");  // "Guild" itself turns into the guild's hub once the player is in one
    Press("Create Guild");
    chat->Profile->guild = protocol::GuildInfo{.id = 5, .owner = kAccount, .size = 1, .name = "Lantern Wardens"};
    shown.clear();
    Frames(2);
    EXPECT_TRUE(seen("Your guild Lantern Wardens is founded. You lead it now."));
    EXPECT_FALSE(seen("You already belong to a guild. Open your current guild to manage it."));
    EXPECT_TRUE(social.guildName.empty());

    chat->Profile->guild->owner = 9;  // a guild someone else leads, joined elsewhere
    shown.clear();
    Frames(2);
    EXPECT_TRUE(seen("You already belong to a guild. Open your current guild to manage it."));

    chat->Profile->guild.reset();
    social.guildName = "Second Lantern";
    social.guildSearchDraft = "moon";
    social.inviteCode = "MOONRI";
    auto& chatPage = *static_cast<ui::ChatScreen018*>(ui->router.At(ui::Slot::Chat));
    chatPage.draft = "see you at the gathering point";
    auto& settings = Settings();
    settings.bulletinDraft = "Meet at dusk";
    host->account = kAccount + 1;
    Frames(2);
    engine::gui::SetTextReader({});
    EXPECT_EQ(social.guildName, "");
    EXPECT_EQ(social.guildSearchDraft, "");
    EXPECT_EQ(social.inviteCode, "");
    EXPECT_EQ(chatPage.draft, "");
    EXPECT_EQ(settings.bulletinDraft, "");
}

// The updates list opens without the status line of the last private conversation.
TEST_F(SocialPages, TheUpdatesListForgetsTheLastConversationsLine) {
    auto& community = root->AddComponent<online::CommunityClient>();
    JoinGuild(false);
    Frames(1);
    community.Status = "Private · only you and Oren Vale";
    Show("Notifications");
    EXPECT_EQ(community.Status, "");
}

// A capture of the game view for a request returns to the request and says what it did there.
TEST_F(SocialPages, ACapturedScreenshotIsAnnouncedOnTheRequest) {
    JoinGuild(false);
    Frames(1);
    Show("New request");
    feedback->Capture();
    Frames(8);
    EXPECT_EQ(ui->nav.Page, "New request");
    EXPECT_EQ(feedback->Status, "Game screenshot attached.");
    EXPECT_EQ(feedback->Draft.photos.size(), 1u);
}

// The guild hub's feature tiles speak the player's language, the teleport tile and the raven hunt's among them.
TEST_F(SocialPages, TheGuildHubsTilesAreInThePlayersLanguage) {
    JoinGuild(false);
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("de");
    Show("Guild");
    for (const char* tile : {"Gildenkämpfe", "Gildenhilfe", "Sammelpunkt", "Gildenchat", "Zur Gilde teleportieren"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), tile), drawn.end()) << tile;
    for (const char* english : {"Guild Battles", "Gathering Point", "Teleport to Guild"})
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), english), drawn.end()) << english;
    engine::gui::SetTextReader({});
}

// The guild settings' labels and choices and the hub's language line speak the player's language.
TEST_F(SocialPages, TheGuildSettingsAndTheHubsLanguageAreInThePlayersLanguage) {
    JoinGuild(true);
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("de");
    const auto shown = [&](const std::string& text) { return std::find(drawn.begin(), drawn.end(), text) != drawn.end(); };
    engine::Screen::SetSize(540, 1600);  // tall enough for the whole form
    ui->nav.Close();
    ui::OpenGuildSettings(*ui);
    chat->detailsOwner = kAccount;
    chat->detailsGuild = 5;
    Frames(3);
    for (const char* key : {"Guild Name", "Guild Tag", "Guild Bulletin", "Join Requests", "Join with invite",
                            "Minimum Manor", "Language", "All languages"}) {
        EXPECT_TRUE(shown(ui::Locale020::T(key))) << key;
        EXPECT_FALSE(shown(key)) << key;
    }
    EXPECT_TRUE(shown(ui::Locale020::F("Level {0}", 1)));
    drawn.clear();
    Show("Guild");
    EXPECT_TRUE(shown(ui::Locale020::T("All languages")));
    EXPECT_FALSE(shown("All languages"));
    engine::gui::SetTextReader({});
}

// The directory's cards and the guild settings name a guild's language in the player's language, "English" as
// much as the others, and an empty search box hints in it too.
TEST_F(SocialPages, AGuildsLanguageAndAnEmptyBoxsHintAreInThePlayersLanguage) {
    JoinGuild(true);
    chat->Profile->guild->language = "English";
    protocol::PublicGuild listed;
    static_cast<protocol::GuildInfo&>(listed) = *chat->Profile->guild;
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("de");
    const auto shown = [&](std::string_view text) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& d) { return d.find(text) != d.npos; });
    };
    Show("Guild directory");
    chat->Guilds = {listed};  // after the search that opening the page starts
    Frames(2);
    EXPECT_TRUE(shown(" · Englisch"));
    EXPECT_TRUE(shown(ui::Locale020::T("Tap to type…")));
    EXPECT_FALSE(shown("English"));
    EXPECT_FALSE(shown("Tap to type"));
    drawn.clear();
    engine::Screen::SetSize(540, 1600);  // tall enough for the whole form
    ui->nav.Close();
    ui::OpenGuildSettings(*ui);
    chat->detailsOwner = kAccount;
    chat->detailsGuild = 5;
    Frames(3);
    EXPECT_TRUE(shown("Englisch"));
    EXPECT_FALSE(shown("English"));
    engine::gui::SetTextReader({});
}

// A shop price line that cannot be pressed (too dear, or locked behind the Manor) is drawn dimmed; one the player
// can pay is drawn bright, in every window shape.
TEST_F(SocialPages, TheGuildShopDimsThePricesThatCannotBePaid) {
    auto& advancement = root->AddComponent<online::GuildAdvancementClient>();
    Frames(1);  // the client binds itself to the account, with no state yet
    protocol::GuildAdvancementReply state;
    state.ok = true;
    state.joined = true;
    state.credits = 50;
    const auto item = [](std::string id, int price, bool unlocked) {
        return protocol::GuildShopItem{.id = std::move(id), .name = "Training Tome", .price = price, .remaining = 2,
                                       .limit = 2, .manor = 3, .resource = -1, .unlocked = unlocked};
    };
    state.shop = {item("paid", 30, true), item("dear", 120, true), item("locked", 40, false)};
    advancement.State = state;
    JoinGuild(false);
    std::map<std::string, engine::Rect, std::less<>> lines;  // in pixels, from the top
    engine::gui::SetTextReader([&](const engine::Rect& pixels, std::string_view text) {
        if (text == "30 credits" || text == "120 credits" || text == "Manor 3") lines[std::string(text)] = pixels;
    });
    // How many pixels of the line's middle are white: full-strength glyphs show white, dimmed ones grey. The middle
    // leaves out the button's glint at its left end.
    const auto white = [](const engine::Image& image, const engine::Rect& r) {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x + r.width / 4); x < static_cast<int>(r.XMax() - r.width / 4); ++x) {
                const auto p = image.Get(x, image.Height() - 1 - y);
                count += std::min({p.r, p.g, p.b}) > 185;
            }
        return count;
    };
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Show("Guild shop");
        lines.clear();
        Frames(1);
        ASSERT_EQ(lines.size(), 3u);
        const engine::Image shot = graphics->Capture();
        const int paid = white(shot, lines["30 credits"]);
        EXPECT_GT(paid, 10);
        for (const char* dimmed : {"120 credits", "Manor 3"}) EXPECT_LT(white(shot, lines[dimmed]), paid / 4) << dimmed;
    }
    engine::gui::SetTextReader({});
}

// A field of the guild settings fills its frame evenly: its text well keeps the same margin on both sides, with no
// strip left over at the right for a scroll bar that its text does not need. Only a bulletin too long for its box
// keeps the bar's room.
TEST_F(SocialPages, AGuildSettingsFieldFillsItsFrameEvenly) {
    std::map<std::string, engine::Rect, std::less<>> drawn;
    engine::gui::SetTextReader(
        [&](const engine::Rect& pixels, std::string_view text) { drawn[std::string(text)] = pixels; });
    JoinGuild(true);
    std::string longBulletin;
    for (const char* line : {"Raid at dusk.", "Bring shades.", "Lanterns lit.", "Gates shut.", "Squads ready.",
                             "Moon up.", "Hold the bridge.", "Home by dawn."})
        longBulletin += std::string(line) + "\n";
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}})
        for (const std::string& bulletin : {std::string("Raid at dusk. Bring shades."), longBulletin}) {
            const bool scrolls = bulletin.size() > 100;
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (scrolls ? ", a long bulletin" : ""));
            chat->Bulletin = bulletin;
            engine::Screen::SetSize(w, h);
            ui->nav.Close();
            ui::OpenGuildSettings(*ui);
            chat->detailsOwner = kAccount;
            chat->detailsGuild = 5;
            Frames(2);
            drawn.clear();
            Frames(1);
            ASSERT_TRUE(drawn.contains("Guild Name") && drawn.contains("Moonriders") && drawn.contains(bulletin));
            const engine::Rect& frame = drawn["Guild Name"];  // the label above spans the frame's width
            const engine::Rect& line = drawn["Moonriders"];
            EXPECT_NEAR(line.x - frame.x, frame.XMax() - line.XMax(), 1.5f);
            const engine::Rect& well = drawn[bulletin];
            EXPECT_NEAR(well.x, line.x, 1.5f);
            if (scrolls) EXPECT_LT(well.XMax(), line.XMax() - 8) << "the scroll bar's room";
            else EXPECT_NEAR(well.XMax(), line.XMax(), 1.5f);
            if (w == 540) {
                ui->nav.scroll = {0, 120};
                Frames(2);
                engine::testing::SavePicture(graphics->Capture(),
                                             std::string("guild-settings-bulletin-") + (scrolls ? "long" : "short"));
                ui->nav.scroll = {0, 0};
            }
        }
    engine::gui::SetTextReader({});
}

// An unsaved edit of an earlier visit does not come back: each visit starts from the guild as saved.
TEST_F(SocialPages, GuildSettingsStartFromTheSavedGuildOnEveryVisit) {
    JoinGuild(true);
    ui::OpenGuildSettings(*ui);
    chat->detailsOwner = kAccount;  // the details the page asked for have arrived
    chat->detailsGuild = 5;
    Frames(3);
    EXPECT_EQ(Settings().guildEditName, "Moonriders");
    Settings().guildEditName = "Half-typed name";
    Settings().guildTag = "HALF";
    ui->nav.Back();
    Frames(1);
    ui::OpenGuildSettings(*ui);
    chat->detailsOwner = kAccount;
    chat->detailsGuild = 5;
    Frames(3);
    EXPECT_EQ(Settings().guildEditName, "Moonriders");
    EXPECT_EQ(Settings().guildTag, "MOON");
}

TEST_F(SocialPages, CopyingTheInviteCodeTellsThePlayerOnce) {
    JoinGuild(false);
    ui::CopyGuildInvite018(*ui);
    EXPECT_EQ(std::count(host->notices.begin(), host->notices.end(), "Invite copied."), 1);
    chat->Profile->guild->invite.clear();
    ui::CopyGuildInvite018(*ui);
    EXPECT_EQ(std::count(host->notices.begin(), host->notices.end(), "Invite copied."), 1);
}

TEST_F(SocialPages, ARequestIsSentOnlyWithATitleOfThreeAndADescriptionOfFive) {
    JoinGuild(false);
    Frames(1);  // the feedback client takes the account
    feedback->Status = "Request #3 submitted with 0 screenshots.";
    Show("New request");
    EXPECT_TRUE(feedback->Status.empty());  // an old message does not linger on a new draft
    for (const auto& [title, description, ready] :
         {std::tuple{"ab ", "Five!", false}, {"abc", " four ", false}, {" abc ", "Five!", true}}) {
        feedback->Draft.title = title;
        feedback->Draft.description = description;
        Frames(2);
        EXPECT_EQ(Enabled("Submit Request"), ready) << title << " / " << description;
    }
}

// Three photos make two rows; removing the second leaves the first and the third in their order.
TEST_F(SocialPages, RemovingAScreenshotKeepsTheOthersInOrder) {
    JoinGuild(false);
    Frames(1);
    feedback->Draft.photos = {{.path = "/nowhere/1.jpg", .nonce = "a"},
                              {.path = "/nowhere/2.jpg", .nonce = "b"},
                              {.path = "/nowhere/3.jpg", .nonce = "c"}};
    Show("New request");
    ASSERT_NE(buttons.Find("Remove #3"), nullptr);
    EXPECT_LT(buttons.Find("Remove #1")->at.y + 1, buttons.Find("Remove #3")->at.y);  // the third begins a row
    EXPECT_FLOAT_EQ(buttons.Find("Remove #1")->at.y, buttons.Find("Remove #2")->at.y);
    Press("Remove #2");
    ASSERT_EQ(feedback->Draft.photos.size(), 2u);
    EXPECT_EQ(feedback->Draft.photos[0].nonce, "a");
    EXPECT_EQ(feedback->Draft.photos[1].nonce, "c");
}

// The request pages word their counts and their review buttons in the player's language; each request's kind and
// review status show as the server sent them.
TEST_F(SocialPages, RequestCountsKindsAndStatusesReadInThePlayersLanguage) {
    JoinGuild(false);
    chat->Profile->canReviewRequests = true;
    Frames(1);
    std::vector<std::string> drawn;
    engine::gui::SetTextReader([&](const engine::Rect&, std::string_view text) { drawn.emplace_back(text); });
    const testing_support::KeptLanguage kept;
    ui::Locale020::Set("de");
    const auto shown = [&](const std::string& text) {
        return std::find(drawn.begin(), drawn.end(), text) != drawn.end();
    };
    Show("Requests");
    feedback->Requests = {{.id = 2, .kind = "Issue", .version = "1.0.41", .status = "Open", .imageIds = {4}},
                          {.id = 3, .kind = "Feature", .version = "1.0.41", .status = "Reviewing", .imageIds = {5, 6}},
                          {.id = 4, .kind = "Bug", .version = "1.0.41", .status = "Wontfix"}};
    for (const auto& [status, german] : {std::pair{"1 request", "1 Anfrage"}, std::pair{"3 requests", "3 Anfragen"}}) {
        feedback->Status = status;
        drawn.clear();
        Frames(2);
        EXPECT_TRUE(shown(german)) << status;
    }
    for (const char* line : {"#2 · Issue · Open", "#3 · Feature · Reviewing", "#4 · Bug · Wontfix",
                             "1 Screenshot · v1.0.41", "2 Screenshots · v1.0.41", "0 Screenshots · v1.0.41"})
        EXPECT_TRUE(shown(line)) << line;

    feedback->SelectRequest(feedback->Requests[1]);
    Show("Request details");
    feedback->Status = "Request marked Reviewing";
    Frames(2);
    for (const char* text :
         {"#3 · Feature · Reviewing", "Offen", "In Prüfung", "Gelöst", "Anfrage markiert: In Prüfung"})
        EXPECT_TRUE(shown(text)) << text;
    EXPECT_FALSE(shown("Öffnen")) << "the status, not the verb";
    engine::gui::SetTextReader({});
}

TEST_F(SocialPages, EveryoneMayListTheirOwnRequestsAndOnlyReviewersAllOfThem) {
    JoinGuild(false);
    Frames(1);
    Show("Requests");
    EXPECT_NE(buttons.Find("My Requests"), nullptr);
    EXPECT_EQ(buttons.Find("All Player Requests"), nullptr);
    chat->Profile->canReviewRequests = true;
    Frames(2);
    EXPECT_NE(buttons.Find("All Player Requests"), nullptr);
}

}  // namespace

namespace {

// Leaving the guild takes two taps: the first arms the control, whose captions keep the size of those around
// them, and "Stay in Guild" disarms it without a request.
TEST_F(SocialPages, LeavingTheGuildTakesTwoTapsAndStayDisarms) {
    JoinGuild(false);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Show("Guild members");
        ui->nav.scroll = {0, 2000};
        Frames(3);
        Press("Leave Guild");
        EXPECT_TRUE(Enabled("Confirm Leave Guild"));
        EXPECT_TRUE(Enabled("Stay in Guild"));
        engine::testing::SavePicture(graphics->Capture(), "guild-leave-armed-" + std::to_string(w) + "x" +
                                                              std::to_string(h));
        Press("Stay in Guild");
        EXPECT_TRUE(Enabled("Leave Guild"));
        EXPECT_EQ(buttons.Find("Stay in Guild"), nullptr);
        EXPECT_FALSE(chat->Busy) << "no request";
        ASSERT_TRUE(chat->Profile && chat->Profile->guild);
    }
}

}  // namespace

namespace {

class GuideOverPages : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        state.tutorialStep018 = 1;
        auto& root = MakeRoot("quillmoor-guide-pages", std::move(state));
        chat = &root.AddComponent<online::ChatClient>();
        host->Chat = chat;
        AttachInterface();
        ui::AddSocialScreens(*ui);
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        Frames(1);
        protocol::ChatProfile profile;
        profile.id = kAccount;
        profile.name = "Ashwren";
        profile.guild = protocol::GuildInfo{.id = 5, .owner = 9, .size = 2, .name = "Moonriders", .invite = "MOONRIDE42", .tag = "MOON"};
        chat->Profile = profile;
        chat->token = "test-token";
        chat->Members = {{.id = kAccount, .name = "Ashwren"}, {.id = 9, .rank = 1, .name = "Oren Vale"}};
        chat->detailsOwner = kAccount;
        chat->detailsGuild = 5;
    }
    online::ChatClient* chat = nullptr;
};

// While a lesson runs, the guide docks below every page in its full form, with the lesson's words and its action,
// and the page lays out above it: the foot of a page the lesson is not about stays in reach and answers a tap. On
// the guild pages of the guild lesson she speaks of what they show.
TEST_F(GuideOverPages, EveryPageKeepsItsControlsAboveTheLessonsDockedPanel) {
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui->guide);
    ASSERT_NE(guide, nullptr);
    std::vector<std::pair<engine::Rect, std::string>> texts;
    engine::gui::SetTextReader([&](const engine::Rect& r, std::string_view text) { texts.emplace_back(r, text); });
    const auto drawn = [&](std::string_view text) -> std::optional<engine::Rect> {
        for (const auto& [r, t] : texts)
            if (t == text) return r;
        return std::nullopt;
    };
    const std::string woodPile = ui::Locale020::T(
        "First, gather fallen timber. Tap the wood pile. These starter deposits disappear when collected; later, your "
        "buildings produce supplies.");
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        engine::Screen::SetSize(w, h);
        host->Game->S->tutorialStep018 = 1;
        ui->nav.Close();
        ui->Open("Guild members");
        Frames(3);
        ui->nav.scroll = {0, 3000};
        Frames(2);
        texts.clear();
        Frames(1);
        const auto panel = guide->DockedPanel018();
        ASSERT_TRUE(panel) << shape;
        const auto& m = ui->layout;
        if (w > h) EXPECT_FLOAT_EQ(panel->height, guide->WrennaHeight018(std::min(m.W - 20, 610.0f))) << shape;
        EXPECT_GE(panel->height, w > h ? 198 : 132) << shape;
        EXPECT_FLOAT_EQ(panel->y + panel->height, m.H - 12) << "docked 12 above the foot, " << shape;
        EXPECT_TRUE(drawn(woodPile)) << "the lesson's words, " << shape;
        EXPECT_TRUE(drawn("Show Me")) << shape;
        const auto leave = drawn("Leave Guild");
        ASSERT_TRUE(leave) << shape;
        EXPECT_LE(leave->YMax(), m.safeY + panel->y * m.scale) << "\"Leave Guild\" above the panel, " << shape;
        engine::testing::SavePicture(graphics->Capture(), "guide-docked-guild-members-" + shape);
        const float x = (leave->x + leave->width / 2 - m.safeX) / m.scale;
        const float y = (leave->y + leave->height / 2 - m.safeY) / m.scale;
        EXPECT_GT(y, 0) << shape;
        EXPECT_FALSE(guide->WrennaBlocks018(x, y)) << "a tap on \"Leave Guild\" reaches the page, " << shape;
    }
    chat->Profile->guild.reset();  // the guild lesson, still to be done
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        engine::Screen::SetSize(w, h);
        host->Game->S->tutorialStep018 = 9;
        ui->nav.Close();
        ui->Open("Guild directory");
        Frames(3);
        texts.clear();
        Frames(1);
        const auto lesson = guide->DockedPanel018();
        ASSERT_TRUE(lesson) << shape;
        EXPECT_GE(lesson->height, w > h ? 198 : 132) << shape;
        EXPECT_TRUE(drawn(ui::Locale020::T(guide->WrennaText018()))) << "the guild lesson's words, " << shape;
        engine::testing::SavePicture(graphics->Capture(), "guide-guild-lesson-directory-" + shape);
    }
    engine::gui::SetTextReader({});
}

}  // namespace
