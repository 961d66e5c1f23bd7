/*
 * Tests how the game's root component starts up, keeps its saves and moves between accounts. A
 * first table checks how command-line switches turn into a mode, a folder and a runner. The other
 * tests share a fixture that gives each a new data folder and a fixed frame step; they set the
 * command line, build a runtime and attach the game, in that order, because the game reads the
 * switches and any save while it is being attached. Saves are checked through separate stores
 * opened on the same folder, so the results come from the disk and not from the running game's
 * memory.
 */
#include "app/QuillmoorGame.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "core/AdminService.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/climb/ClimbClient.h"
#include "online/clock/TrustedClock.h"
#include "online/cloud/CloudProgress.h"
#include "online/commerce/CommerceClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/pact/PactClient.h"
#include "online/safety/SafetyClient020.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"
#include "world/TalloryAudio020.h"
#include "world/WorldView.h"

#include "../DiskLimit.h"
#include "../engine/render/GlTestContext.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

using app::LaunchSwitches;

TEST(LaunchSwitches, PickTestModeFolderStateAndRunner) {
    struct Case {
        std::vector<std::string> args;
        bool testMode, fresh;
        std::string folder, runner;
    };
    // Rows with several switches fix which one wins: the test switch beats the input profile
    // whichever comes first, and a review switch beside the test switch moves the folder to
    // VisualReview. Of two review switches, the shop one becomes the runner. Matching is
    // case-sensitive, as the lower-case row shows.
    const Case cases[] = {
        {{"q"}, false, false, "", ""},
        {{"q", "-quillmoorTest"}, true, true, "Acceptance-release", ""},
        {{"q", "-quillmoorInputProfile"}, true, false, "InputValidation", ""},
        {{"q", "-quillmoorInputProfile", "-quillmoorTest"}, true, true, "Acceptance-release", ""},
        {{"q", "-quillmoorVisual"}, true, true, "VisualReview", ""},
        {{"q", "-quillmoorTest", "-quillmoorBossReview"}, true, true, "VisualReview", "-quillmoorBossReview"},
        {{"q", "-quillmoorMobileReview", "-quillmoorShop016"}, true, true, "VisualReview", "-quillmoorShop016"},
        {{"q", "-quillmoortest"}, false, false, "", ""},
        {{"-quillmoorTest"}, false, false, "", ""},  // the program's own name is not a switch
    };
    for (const auto& c : cases) {
        const auto s = LaunchSwitches::Read(c.args);
        EXPECT_EQ(s.testMode, c.testMode) << c.args.back();
        EXPECT_EQ(s.freshState, c.fresh) << c.args.back();
        EXPECT_EQ(s.saveFolder, c.folder) << c.args.back();
        EXPECT_EQ(s.reviewRunner, c.runner) << c.args.back();
    }
}

// Each test's runtime is a local of the test body, so the game is gone before TearDown deletes the
// folder it saves into.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-root-" + base::NewGuid());
        // Must be set before a game is attached, since the save paths asserted in these tests lie
        // under this folder.
        setenv("QUILLMOOR_DATA", folder.c_str(), 1);
        // Without this, a claim left by an earlier test would stop the old save from being adopted
        // in the account tests.
        engine::StoredSettings::Shared().DeleteKey("quillmoor.save.claimed");  // the settings outlive each test
        // Half a second a frame makes the waits countable: 10 frames are 5 s, however fast the
        // machine runs.
        engine::Time::SetFixedStep(0.5);
    }
    void TearDown() override {
        // The step and the command line are process-wide, so both are put back for whatever test
        // runs next.
        engine::Time::SetFixedStep(0);
        engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor"});
        base::files::DeleteTree(folder);
    }
    std::filesystem::path folder;
};

TEST_F(RootTest, TestModeStartsFreshPlaysNoticesAndAutosaves) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorVisual"});
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    ASSERT_EQ(online::GameHost::Instance, &game);
    EXPECT_TRUE(game.TestMode());
    ASSERT_TRUE(game.Game && game.Saves && game.Admin);
    EXPECT_EQ(game.Saves->Path().parent_path(), folder / "VisualReview");
    EXPECT_TRUE(game.LoggedIn());
    EXPECT_EQ(game.LocalServerOrigin(), "") << "test mode runs no server";
    EXPECT_FALSE(core::AdminService::Allowed()) << "administration needs a verified, online administrator";
    ASSERT_TRUE(game.Chime());

    game.Notice("Construction started: Apothecary");
    runtime.RunFrame(0.5);
    EXPECT_EQ(game.Toast, "Construction started: Apothecary");
    // With the frame before it this makes 25 frames, or 12.5 s, which is past both the notice's 5
    // s and the autosave's 10 s.
    for (int frame = 0; frame < 24; ++frame) runtime.RunFrame(0.5);  // 12 s of frames
    EXPECT_TRUE(game.Toast.empty()) << "a notice stays 5 s";
    // Raised under the capture scene, a notice waits for it to close and then stays its 5 s.
    const auto runFor = [&](double seconds) {
        // Waits by the engine's unscaled clock instead of counting frames, and stops at the first
        // frame that reaches the target.
        const double until = engine::Time::Unscaled() + seconds;
        while (engine::Time::Unscaled() < until) runtime.RunFrame(0.5);
    };
    ASSERT_TRUE(game.UI);
    game.UI->Open("Capture");
    game.Notice("Capture saved. Your creature reward is synchronizing.");
    // More than twice a notice's normal stay, so a countdown running under the open scene would
    // have cleared the toast by now.
    runFor(12);
    EXPECT_EQ(game.Toast, "Capture saved. Your creature reward is synchronizing.");
    game.UI->Close();
    // The two waits bracket the limit: at 4 s the notice must still stand, at 6 s it must be gone.
    runFor(4);
    EXPECT_FALSE(game.Toast.empty()) << "4 s after the scene closed";
    runFor(2);
    EXPECT_TRUE(game.Toast.empty());
    EXPECT_TRUE(std::filesystem::exists(game.Saves->Path())) << "autosave after 10 s";
    EXPECT_GT(game.Game->Now, 5) << "the game clock follows the frame time";
}

TEST_F(RootTest, ASaveFailurePausesPlayUntilARetrySucceeds) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorVisual"});
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    // Raises the error state directly, without a failing disk, so that this test covers just the
    // pause and the way out of it.
    game.ReportSaveFailure(std::runtime_error("disk full"));
    EXPECT_FALSE(game.LoggedIn());
    const double before = game.Game->Now;
    runtime.RunFrame(0.5);
    EXPECT_EQ(game.Game->Now, before) << "no clock advance while the save error stands";
    // No separate reset is needed: a save that succeeds clears the error, and that lets play go
    // on.
    game.Save();
    EXPECT_TRUE(game.SaveError.empty());
    EXPECT_TRUE(game.LoggedIn());
}


TEST_F(RootTest, AFullDiskShowsTheSaveProblemKeepsTheSaveOnDiskAndSavesOnceThereIsRoom) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorVisual"});
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    game.Save();
    ASSERT_TRUE(game.SaveError.empty());
    // A copy of the state, not of the pointer to it, because the level is changed in place below
    // and the old value is needed for comparison.
    const core::GameState saved = *game.Game->S;
    {
        // Lives to the end of this block, so the failing save happens under the limit and the
        // retry further down happens without it.
        const DiskLimit full;
        // Puts memory one level ahead of the disk, so the level loaded later tells which of the
        // two saves is there.
        game.Game->S->level = saved.level + 1;
        game.Save();
        EXPECT_EQ(game.SaveError, app::QuillmoorGame::kSaveFailure) << "the player is told";
        EXPECT_FALSE(game.LoggedIn()) << "and play waits for the save";
    }
    core::SaveStore onDisk(game.Saves->Path().parent_path(), "41");
    EXPECT_EQ(onDisk.Load().level, saved.level) << "the last save still loads";
    EXPECT_FALSE(onDisk.RecoveryRequired());

    game.Save();  // the retry, once there is room
    EXPECT_TRUE(game.SaveError.empty());
    EXPECT_TRUE(game.LoggedIn());
    core::SaveStore after(game.Saves->Path().parent_path(), "41");
    EXPECT_EQ(after.Load().level, saved.level + 1);
}

TEST_F(RootTest, AnAccountGetsItsOwnFolderAndAdoptsTheOldSaveOnce) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorInputProfile"});
    {
        // Written straight into the data folder, outside Accounts, which is where a save from
        // before accounts lies. It has to be on disk before the first account is entered.
        core::SaveStore legacy(folder, "41");
        core::GameState state;
        state.level = 7;
        legacy.Save(state, 0);
    }
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    game.EnterAccount(5, false);
    EXPECT_EQ(game.AccountId(), 5);
    EXPECT_EQ(game.Saves->Path().parent_path(), folder / "Accounts" / "5");
    EXPECT_EQ(game.Game->S->level, 7) << "the first account adopts the save made before accounts";
    game.EnterAccount(6, false);
    // Level 7 is a marker that a new state does not have, so seeing it means that the old save was
    // adopted.
    EXPECT_NE(game.Game->S->level, 7) << "only once per device";
    EXPECT_TRUE(game.Find<online::CloudProgress>()->Ready) << "test mode checks no backup for the next account";
    game.ExitAccount();
    EXPECT_EQ(game.AccountId(), 0);
}

TEST_F(RootTest, AJustCreatedAccountAdoptsNoOldSaveAndTheSameAccountIsNotEnteredTwice) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorInputProfile"});
    {
        core::SaveStore legacy(folder, "41");
        core::GameState state;
        state.level = 7;
        legacy.Save(state, 0);
    }
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    game.EnterAccount(5, true);
    EXPECT_NE(game.Game->S->level, 7) << "a new account starts its own tallory";
    // Kept to compare the object itself: a reload that built an equal game would still fail the
    // check below.
    const auto engine = game.Game;
    game.EnterAccount(5, false);
    EXPECT_EQ(game.Game, engine) << "entering the signed-in account again reloads nothing";
    // Account 6 is entered straight from account 5, with no exit between. It finds the old save
    // because the newly created account did not use up the claim.
    game.EnterAccount(6, false);
    EXPECT_EQ(game.Game->S->level, 7) << "the old save still waits for the first account that signs in";

    const double now = game.Game->Now;
    // Changed in memory alone, and no frame runs before the check, so a 12 on disk can come only
    // from the loss of focus.
    game.Game->S->xp = 12;
    game.OnFocus(false);
    EXPECT_EQ(game.Game->Now, now) << "test mode follows frame time only";
    core::SaveStore onDisk(game.Saves->Path().parent_path(), "41");
    EXPECT_EQ(onDisk.Load().xp, 12) << "losing focus saves";
}

// A damaged save that its backup replaces is told to the player once, as the account is entered; the backup is
// the save from then on, and entering again says nothing.
TEST_F(RootTest, ASaveRecoveredFromItsBackupIsToldOnce) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorInputProfile"});
    // Must match the folder that EnterAccount picks for account 5, or the damaged save would not
    // be found.
    const auto accountFolder = folder / "Accounts" / "5";
    {
        core::SaveStore store(accountFolder, "41");
        core::GameState state;
        state.level = 4;
        store.Save(state, 0);
        store.Save(state, 1);  // the first save becomes the backup
        // Cut-off JSON replaces the main file alone; the backup made by the second save stays
        // whole, still at level 4.
        base::files::WriteDurably(store.Path(), "{\"level\": ");
    }
    engine::Runtime runtime;
    auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
    game.EnterAccount(5, false);
    EXPECT_EQ(game.Game->S->level, 4);
    EXPECT_EQ(game.Toast, "Your tallory was recovered from a saved backup.");
    game.ExitAccount();
    game.EnterAccount(5, false);
    EXPECT_EQ(game.Game->S->level, 4);
    // No frame has run since the first entry, so the old message was cleared by leaving or
    // entering the account, not by time running out.
    EXPECT_EQ(game.Toast, "");
}

// The saved visual quality rules the renderer from the first frame: 4x anti-aliasing when high, none when low,
// whatever the renderer was set to before.
TEST_F(RootTest, TheSavedVisualQualityTakesEffectFromTheFirstFrame) {
    ASSERT_TRUE(engine::testing::EnsureGlContext());
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorInputProfile"});
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "saved high" : "saved low");
        {
            // The input profile uses this folder and does not start fresh, so the state written
            // here is the one the game loads when attached.
            core::SaveStore store(folder / "InputValidation", "41");
            core::GameState state;
            state.highQuality = high;
            store.Save(state, 0);
        }
        engine::Graphics graphics([](std::string_view) { return std::nullopt; });
        // Starts the renderer at the opposite setting, so the check cannot pass just because it
        // already had the right value.
        graphics.SetAntiAliasing(!high);
        engine::Runtime runtime;
        runtime.SetRenderer(&graphics);
        auto& game = runtime.CreateEntity("root").AddComponent<app::QuillmoorGame>();
        ASSERT_EQ(game.Game->S->highQuality, high);
        runtime.RunFrame(0.5);
        EXPECT_EQ(graphics.AntiAliasing(), high) << "the first frame asks for the saved quality";
        // The setting and the frame's real sampling are checked apart: where sampling is not
        // cheap, high quality leaves the setting on but the frame without multisampling.
        EXPECT_EQ(graphics.Frame().AntiAliasing(), high && graphics.SamplesCheaply())
            << "and is multisampled at high quality where the renderer samples cheaply";
        // A state put in place of the one in play brings its own setting.
        core::GameState other;
        other.highQuality = !high;
        // Swaps the whole state object, so a game that read the quality once at start, or held on
        // to the old state, would fail here.
        game.Game->S = std::make_shared<core::GameState>(other);
        runtime.RunFrame(0.5);
        runtime.RunFrame(0.5);
        EXPECT_EQ(graphics.AntiAliasing(), !high);
        EXPECT_EQ(graphics.Frame().AntiAliasing(), !high && graphics.SamplesCheaply());
        // The runtime must let go of the renderer before this pass of the loop ends and the
        // graphics object is destroyed.
        runtime.SetRenderer(nullptr);
    }
}

TEST_F(RootTest, ComponentsAreAttachedInTheirFixedOrder) {
    engine::Application::SetCommandLine(std::vector<std::string>{"quillmoor", "-quillmoorVisual"});
    engine::Runtime runtime;
    auto& entity = runtime.CreateEntity("root");
    entity.AddComponent<app::QuillmoorGame>();
    // The pointer argument serves just to deduce the type to look for; it is null and is not
    // dereferenced. The result is the component's index on the entity, or -1 if it is absent.
    const auto position = [&]<class T>(T*) {
        const auto& all = entity.Components();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (dynamic_cast<T*>(all[i].get())) return static_cast<int>(i);
        return -1;
    };
    // Each one may rely on those attached before it, so the order is part of the contract.
    const int order[] = {
        position(static_cast<world::WorldView*>(nullptr)),
        position(static_cast<ui::TalloryUI*>(nullptr)),
        position(static_cast<world::BattleController*>(nullptr)),
        position(static_cast<online::TrustedClock*>(nullptr)),
        position(static_cast<online::ChatClient*>(nullptr)),
        position(static_cast<online::WorldBossClient*>(nullptr)),
        position(static_cast<online::CloudProgress*>(nullptr)),
        position(static_cast<online::PactClient*>(nullptr)),
        position(static_cast<online::CommerceClient*>(nullptr)),
        position(static_cast<online::ClimbClient*>(nullptr)),
        position(static_cast<online::GuildAdvancementClient*>(nullptr)),
        position(static_cast<online::SafetyClient020*>(nullptr)),
        position(static_cast<online::AuthorityClient020*>(nullptr)),
        position(static_cast<world::TalloryAudio020*>(nullptr)),
    };
    // Above zero rules out a missing component (-1) and also the first place, which belongs to the
    // game itself, attached before the components it adds.
    for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_GT(order[i], 0) << i;
    // Checks relative order, not exact places: positions 1, 2, 4 would pass, so another component
    // may stand between two of these.
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
}

}  // namespace
