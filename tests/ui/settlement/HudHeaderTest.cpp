// The home HUD's header keeps its texts and the settlement's power between frames: every change to what they are
// worked out from shows in the very next frame, through the real interface.

#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Screen.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/settlement/Screens.h"

#include "../KeptLanguage.h"
#include "../PageHarness.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The fixture draws the whole home interface and collects each text it draws through the text
// reader. A test changes the state behind the interface, draws exactly one frame with OneFrame and
// looks for the expected string, so a text kept too long shows up as a missing one.
class HudHeaderTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        // The starting values are known texts for the tests: "Lv 37", and 500000 in every wallet
        // entry.
        state.level = 37;
        for (auto& amount : state.wallet) amount = 500000;
        MakeRoot("quillmoor-hud-header", std::move(state));
        AttachInterface();
        ui::AddSettlementScreens(*ui);
        engine::gui::SetTextReader([this](const engine::Rect&, std::string_view text) { shown.emplace_back(text); });
        StartDrawing();
        engine::Screen::SetSize(540, 960);
        // These frames let the header fill its kept texts before a test changes anything.
        Frames(3);
    }
    void TearDown() override {
        // The reader captures this fixture, so it is removed before the harness is torn down.
        engine::gui::SetTextReader({});
        PageHarness::TearDown();
    }
    // The texts of one frame.
    std::vector<std::string> OneFrame() {
        // Clearing first leaves only the texts of the coming frame; the caller gets a copy, which
        // later frames don't alter.
        shown.clear();
        Frames(1);
        return shown;
    }
    static bool Shows(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    core::GameService& game() { return *host->Game; }
    // Worked out from the game and the current language at the moment of the call, so call it
    // after a change to get the new text.
    std::string PowerText() { return ui::Locale020::F("{0} POWER", ui::Compact(game().TotalPower())); }

    std::vector<std::string> shown;
};

TEST_F(HudHeaderTest, EachChangeShowsInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(core::GameService&)> change;
        std::function<std::string()> expected;
    };
    // The cases run in order on one game and build on each other: creature 1 joins at level 20,
    // and the next case raises it to 21.
    const std::vector<Case> cases = {
        {"an amount of the wallet", [](auto& g) { g.S->wallet[0] = 12345; }, [] { return ui::Compact(12345); }},
        {"the same amount again, after another", [](auto& g) { g.S->wallet[0] = 500000; },
         [] { return ui::Compact(500000); }},
        {"the keeper's level going up", [](auto& g) { ++g.S->level; }, [] { return std::string("Lv 38"); }},
        {"a creature joining the collection",
         [](auto& g) {
             auto& monster = g.S->monsters->at(1);
             monster.owned = true;
             monster.level = 20;
         },
         [this] { return PowerText(); }},
        {"a creature's level going up", [](auto& g) { ++g.S->monsters->at(1).level; }, [this] { return PowerText(); }},
        {"a creature's mastery", [](auto& g) { g.S->monsters->at(1).healthMastery += 5; },
         [this] { return PowerText(); }},
        {"a building's level going up", [](auto& g) { ++g.S->buildings.at(0).level; }, [this] { return PowerText(); }},
    };
    for (const Case& c : cases) {
        const std::string before = PowerText();
        const auto& beforeTexts = OneFrame();
        // The old power has to be on screen first, so that the change meets a header that already
        // holds a text.
        ASSERT_TRUE(Shows(beforeTexts, before)) << c.what;
        c.change(game());
        // Asked for only after the change, because the power cases compute their text from the
        // changed state.
        const std::string expected = c.expected();
        EXPECT_TRUE(Shows(OneFrame(), expected)) << c.what << ": \"" << expected << "\" not shown";
    }
    // Other wallet entries also hold 500000, so finding that text doesn't prove the first amount
    // went back; the absence of 12345 does.
    EXPECT_FALSE(Shows(OneFrame(), ui::Compact(12345))) << "the wallet's old amount stays away";
}

TEST_F(HudHeaderTest, ASwitchOfLanguageRewritesTheKeptTexts) {
    const testing_support::KeptLanguage kept;
    ASSERT_TRUE(Shows(OneFrame(), "Lv 37"));
    ui::Locale020::Set("ru");
    const std::string level = ui::Locale020::F("Lv {0}", 37);
    // If both languages gave the same text, the checks below would contradict each other.
    ASSERT_NE(level, "Lv 37") << "the language has a word of its own for the level";
    // All three checks read the same frame, the first one after the switch.
    const auto texts = OneFrame();
    EXPECT_TRUE(Shows(texts, level));
    EXPECT_TRUE(Shows(texts, PowerText()));
    EXPECT_FALSE(Shows(texts, "Lv 37"));
}

}  // namespace
