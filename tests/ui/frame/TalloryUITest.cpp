// The interface component's own steps without drawing: the back key, what the interface covers for the world, and
// the item popup that belongs to one page.

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "online/account/ChatClient.h"
#include "ui/frame/AccountPages.h"
#include "ui/frame/TalloryUI.h"

#include "../../online/SceneHost.h"

#include <gtest/gtest.h>

namespace {

class InterfaceSteps : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InputFeed::Reset();
        engine::Screen::SetSize(540, 960);
        auto& root = runtime.CreateEntity("root");
        host = &root.AddComponent<testing_support::SceneHost>();
        host->testMode = true;
        host->account = 3;
        ui = &root.AddComponent<ui::TalloryUI>();
    }
    void TearDown() override { engine::InputFeed::Reset(); }

    // One input step with the back key pressed in it.
    void Back() {
        engine::InputFeed::BeginFrame();
        engine::InputFeed::KeyDown(engine::Key::Escape);
        ui->Update();
        engine::InputFeed::KeyUp(engine::Key::Escape);
    }
    // A point of the interface (units from the top-left) as the world asks about it (pixels from the bottom-left).
    bool Covers(float x, float y) const {
        const float k = ui->ScreenLayout().scale;
        return ui->Blocks(x * k, static_cast<float>(engine::Screen::Height()) - y * k);
    }

    engine::Runtime runtime;
    testing_support::SceneHost* host = nullptr;
    ui::TalloryUI* ui = nullptr;
};

// One back press does one thing: typing on a keyboard swallows it, a pending confirmation, the VIP prompt or the
// language picker takes it, then the page steps back.
TEST_F(InterfaceSteps, OneBackPressDoesExactlyOneThing) {
    ui->Open("Store");
    ui->Open("Bag");
    ui->nav.confirm = "reset";
    ui->lastKeyboardAt = engine::Time::Unscaled();
    Back();
    EXPECT_EQ(ui->Page(), "Bag");
    EXPECT_EQ(ui->nav.confirm, "reset") << "within 0.6 s of typing the press is the keyboard's";
    ui->lastKeyboardAt = engine::Time::Unscaled() - ui::TalloryUI::kKeyboardBackGuard;
    Back();
    EXPECT_EQ(ui->Page(), "Bag");
    EXPECT_TRUE(ui->nav.confirm.empty());
    ui->vipSpending018 = true;
    Back();
    EXPECT_FALSE(ui->vipSpending018);
    EXPECT_EQ(ui->Page(), "Bag");
    ui->languagePicker020 = true;
    Back();
    EXPECT_FALSE(ui->languagePicker020);
    EXPECT_EQ(ui->Page(), "Bag");
    Back();
    EXPECT_EQ(ui->Page(), "Store");
    Back();
    EXPECT_EQ(ui->Page(), "");
}

// While decorations are edited only the top band and the bottom panel keep the world's pointer, page or not;
// otherwise an open page covers everything and the home leaves the world free where no HUD stands.
TEST_F(InterfaceSteps, TheWorldGetsThePointerWhereNothingCoversIt) {
    const float H = ui->ScreenLayout().H;
    host->world.editing = true;
    ui->Open("Bag");
    struct Case {
        bool catalogue;
        float y;
        bool covered;
    };
    for (const Case& c : {Case{true, 50, true}, Case{true, 200, false}, Case{true, H - 482 - 5, true},
                          Case{false, H - 482 - 5, false}, Case{false, H - 232 - 11, false},
                          Case{false, H - 232 - 9, true}}) {
        ui->gardenCatalog0181 = c.catalogue;
        EXPECT_EQ(Covers(200, c.y), c.covered) << c.catalogue << " " << c.y;
    }
    host->world.editing = false;
    EXPECT_TRUE(Covers(200, 200));
    ui->nav.Close();
    EXPECT_FALSE(Covers(200, 200));
    host->battle.active = true;
    EXPECT_TRUE(Covers(200, 200));
}

TEST_F(InterfaceSteps, AnItemPopupVanishesOnceItsPageIsLeft) {
    ui->Open("Store");
    ui->itemDetail020 = "Moon Stones: the rarest currency.";
    ui->itemDetailPage020 = "Store";
    ui->itemHover020 = ui->itemHeld020 = "moon";
    ui->Open("Bag");
    ui->ItemDetailsOverlay020();
    EXPECT_TRUE(ui->itemDetail020.empty());
    EXPECT_TRUE(ui->itemHover020.empty());
    EXPECT_TRUE(ui->itemHeld020.empty());
}

// Typed passwords are forgotten whenever the session changes. A changed password renews the same account's token:
// the page's notice of the change stays; signing out or another account takes it too.
TEST_F(InterfaceSteps, ARenewedTokenKeepsThePasswordNoticeAndAnotherSessionDropsIt) {
    auto& chat = runtime.CreateEntity("chat").AddComponent<online::ChatClient>();
    host->Chat = &chat;
    ui::PasswordPage& page = *ui->password;
    const auto typed = [&] { return page.currentPassword + page.newPassword + page.repeatPassword; };
    chat.token = "first";
    ui->Update();
    struct Case {
        const char* what;
        int account;
        const char* token;
        bool noticeKept;
    };
    const Case cases[] = {
        {"renewed by a password change", 3, "second", true},
        {"signed out", 3, "", false},
        {"signed in again", 3, "third", false},
        {"another account", 4, "fourth", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.currentPassword = page.newPassword = page.repeatPassword = "eightch8";
        page.passwordNotice = "Password changed. You are still signed in.";
        host->account = c.account;
        chat.token = c.token;
        ui->Update();
        EXPECT_EQ(typed(), "");
        EXPECT_EQ(page.passwordNotice.empty(), !c.noticeKept);
    }
    // An unchanged session leaves what is typed alone.
    page.newPassword = "typing";
    ui->Update();
    EXPECT_EQ(page.newPassword, "typing");
}

// A session that ends takes the player back through "Sign In" with the e-mail they used; the keeper name typed to
// create the account is gone, and a session that merely renews leaves the form alone.
TEST_F(InterfaceSteps, AnEndedSessionReopensTheFormOnSignInWithTheEmail) {
    auto& chat = runtime.CreateEntity("chat").AddComponent<online::ChatClient>();
    host->Chat = &chat;
    ui::AccountForm& form = ui->account.form;
    form.CreatingAccount = true;
    form.signupName = "Moonwarden";
    form.loginEmail = "moon@example.com";
    chat.token = "first";
    ui->Update();
    chat.token = "renewed";
    ui->Update();
    EXPECT_TRUE(form.CreatingAccount);
    chat.token.clear();  // the server refused the token
    ui->Update();
    EXPECT_FALSE(form.CreatingAccount);
    EXPECT_EQ(form.signupName, "");
    EXPECT_EQ(form.loginEmail, "moon@example.com");
}

// A battle's result goes back to the page it came from: an encounter page even over the map, where its next step
// waits (shards, the capture, the next site), any other page of the map to the map itself.
TEST_F(InterfaceSteps, ABattleResultReturnsToTheEncounterPageItWasWatchedFrom) {
    struct Case {
        std::string origin;
        bool browsing, climb, raidReplay;
        std::string page;
    };
    const Case cases[] = {
        {"Legends", true, false, false, "Legends"},
        {"World boss", true, false, false, "World boss"},
        {"Frontier", true, false, false, "Frontier"},
        {"Legends", false, false, false, "Legends"},
        {"Marches", true, false, true, "World"},
        {"World", true, false, false, "World"},
        {"Player tallory", true, false, false, "World"},
        {"Marches", false, false, true, "Marches"},
        {"", false, false, true, "Marches"},
        {"", false, false, false, ""},
        {"Legends", true, true, false, "Climb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin + (c.browsing ? " over the map" : " at home"));
        ui->nav.ResetNavigation();
        if (c.browsing) ui->Open("World");
        host->battle.origin = c.origin;
        host->battle.climb = c.climb;
        host->battle.raidReplay = c.raidReplay;
        EXPECT_EQ(ui->BattleReturnPage018(), c.page);
    }
}

// Back to a page refreshes what the page shows as opening it did, so a list shows what was just sent from the page
// above it; what opening resets (a draft, a chosen slot) stays as the player left it.
TEST_F(InterfaceSteps, BackToAPageRefreshesItAndKeepsItsState) {
    int refreshes = 0, resets = 0;
    ui->WhenShown("Requests", [&] { ++refreshes; });
    ui->WhenOpened("Requests", [&] { ++resets; });
    ui->Open("Requests");
    ui->Open("New request");
    EXPECT_EQ(refreshes, 1);
    ui->nav.Back();
    EXPECT_EQ(ui->Page(), "Requests");
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(resets, 1);
    ui->nav.Back();  // leaving the first page refreshes nothing
    EXPECT_EQ(refreshes, 2);
}

}  // namespace
