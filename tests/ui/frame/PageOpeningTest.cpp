// What the frame asks of the clients as a page opens: the guild hub the realm and the guild (or the directory
// outside one), the request list the player's own requests; the store's pages ask nothing in test mode. The
// clients talk to a loopback responder that never answers, so each request shows once and starts nothing after
// it; test mode keeps the clients' own polls quiet.

#include "../../online/OnlineFixture.h"
#include "../../online/ScriptedServer.h"

#include "online/account/ChatClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/feedback/FeedbackClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/TalloryUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

class PageOpening : public testing_support::OnlineTest {
protected:
    static constexpr int kAccount = 12;

    void SetUp() override {
        OnlineTest::SetUp();
        for (int i = 0; i < 8; ++i) server.Script({.hold = true});
        UseServer(server.Origin());
        host->testMode = true;
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        host->Chat = chat;
        root->AddComponent<online::CommerceClient>(*settings);
        root->AddComponent<online::RealmClient>(*settings);
        feedback = &root->AddComponent<online::FeedbackClient>();
        interface = std::make_unique<ui::TalloryUI>();
        interface->app = host;
        host->UI = interface.get();
    }
    void TearDown() override {
        host->UI = nullptr;
        interface.reset();
        OnlineTest::TearDown();
    }
    // A signed-in player who may send requests, in the guild with that id (0: none).
    void SignIn(int guild) {
        host->account = kAccount;
        protocol::ChatProfile profile{.id = kAccount, .name = "Ashwren", .email = "ashwren@example.org"};
        profile.canRequest = true;
        if (guild > 0) profile.guild = protocol::GuildInfo{.id = guild, .owner = kAccount, .size = 1, .name = "Moon"};
        chat->Profile = profile;
        chat->token = "test-token";
        Frames(3);  // the clients take the account in
    }
    // The paths, with their queries, that reached the responder so far, sorted.
    Paths Asked() {
        Paths paths;
        for (const auto& request : server.Received()) {
            const auto start = request.head.find(' ') + 1;
            auto path = request.head.substr(start, request.head.find(' ', start) - start);
            if (path.starts_with(kApi)) path.erase(0, kApi.size());
            paths.push_back(path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // What was asked once `count` requests have arrived and a little longer for anything else.
    Paths AskedAfter(std::size_t count) {
        RunUntil([&] { return Asked().size() >= count; });
        Frames(20);
        return Asked();
    }

    static constexpr std::string_view kApi = "/quillmoor/api";
    testing_support::ScriptedServer server{{"/commerce", "/world", "/guild", "/feedback"}};
    online::ChatClient* chat = nullptr;
    online::FeedbackClient* feedback = nullptr;
    std::unique_ptr<ui::TalloryUI> interface;
};

struct Opening {
    const char* page;
    int guild;  // 0: the player is in none
    Paths asked;
};

void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.page << " (guild " << opening.guild << ")"; }

class EachPage : public PageOpening, public ::testing::WithParamInterface<Opening> {};

TEST_P(EachPage, RefreshesWhatItShowsOnce) {
    const auto& c = GetParam();
    SignIn(c.guild);
    ASSERT_EQ(Asked(), Paths{}) << "nothing is asked before the page opens";
    interface->Open(c.page);
    EXPECT_EQ(interface->Page(), c.page);
    EXPECT_EQ(AskedAfter(c.asked.size()), c.asked);
}

INSTANTIATE_TEST_SUITE_P(PageOpening, EachPage,
                         ::testing::Values(Opening{"Halloween", 0, {}},
                                           Opening{"Guild", 5, {"/guild/details", "/world"}},
                                           Opening{"Guild", 0, {"/guild/browse?q=&offset=0", "/world"}},
                                           Opening{"Guild directory", 0, {"/guild/browse?q=&offset=0"}},
                                           Opening{"Requests", 0, {"/feedback?scope=mine"}}),
                         [](const auto& info) {
                             std::string name = info.param.page;
                             std::erase(name, ' ');
                             return name + (info.param.guild ? "InAGuild" : "");
                         });

// A new draft forgets the last message; going back to the list keeps where the player left it.
TEST_F(PageOpening, ANewRequestStartsWithoutAMessageAndBackKeepsTheList) {
    SignIn(0);
    interface->Open("Requests");
    ASSERT_EQ(AskedAfter(1), Paths{"/feedback?scope=mine"});
    interface->nav.scroll = {0, 240};
    feedback->Status = "Request sent.";
    interface->Open("New request");
    EXPECT_EQ(feedback->Status, "");
    interface->nav.Back();
    EXPECT_EQ(interface->Page(), "Requests");
    EXPECT_EQ(interface->nav.scroll.y, 240);
}

// Test mode makes no server traffic, so the store neither refreshes for its pages nor sends an action, and keeps
// no receipt that would hold its buttons back.
TEST_F(PageOpening, InTestModeTheStoreSendsNothing) {
    SignIn(0);
    auto* commerce = root->GetComponent<online::CommerceClient>();
    ASSERT_NE(commerce, nullptr);
    for (const char* page : {"Store", "Airship", "VIP", "Halloween"}) interface->Open(page);
    commerce->Refresh();
    commerce->Act("exchange", {.item = "shield_8h"});
    Frames(30);
    EXPECT_EQ(Asked(), Paths{});
    EXPECT_FALSE(commerce->Busy);
    EXPECT_FALSE(commerce->ActionBusy());
    EXPECT_FALSE(settings->HasKey(commerce->Key()));
}

// Without a signed-in account the pages open and stay quiet.
TEST_F(PageOpening, WithoutAnAccountNothingIsAsked) {
    for (const char* page : {"Halloween", "Guild", "Requests"}) {
        interface->Open(page);
        EXPECT_EQ(interface->Page(), page);
    }
    Frames(20);
    EXPECT_EQ(Asked(), Paths{});
}

}  // namespace
