/*
 * Exercises the administrator commands against a real game and a save store in a temporary folder.
 * A command is a name, an index and a text value passed to Run; the tests read its effect from the
 * game state, the messages sent and the admin log. Permission comes from a static check that SetUp
 * points at the fixture's allowed flag and TearDown clears again.
 */
#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveStore.h"

#include "base/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace core {
namespace {

class Admin : public ::testing::Test {
protected:
    void SetUp() override {
        ContentCatalog::Bootstrap(true);
        // The process id keeps test processes running at the same time out of each other's folder.
        // Clearing it first removes what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("quillmoor-admin-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        save = std::make_shared<SaveStore>(folder, "test");
        game = std::make_shared<GameService>(save->Load());
        game->Message.Add([this](const std::string& text) { messages.push_back(text); });
        admin = std::make_unique<AdminService>(game, save);
        // The flag is read on each check, so a test can change it halfway through.
        AdminService::AllowedCheck = [this] { return allowed; };
    }
    void TearDown() override {
        // The check is static and captures this fixture, so leaving it set would let a later call
        // reach a destroyed object.
        AdminService::AllowedCheck = nullptr;
        std::filesystem::remove_all(folder);
    }
    // Goes through game each time, so it also gives the right state after a test has replaced the
    // service.
    GameState& s() { return *game->S; }

    std::filesystem::path folder;
    std::shared_ptr<SaveStore> save;
    std::shared_ptr<GameService> game;
    std::unique_ptr<AdminService> admin;
    std::vector<std::string> messages;
    bool allowed = true;
};

TEST_F(Admin, OnlyAnAdministratorRunsCommands) {
    allowed = false;
    EXPECT_FALSE(admin->Run("bundle", 0, ""));
    EXPECT_EQ(messages.back(), "Sign in with an administrator account to use these tools.");
    EXPECT_TRUE(admin->Log().empty());
    allowed = true;
    game->Authority020 = [](const TalloryAction020&) { return true; };
    // With an authority hook in place a grant is refused, although the hook itself would accept,
    // while the free switch below still works.
    EXPECT_FALSE(admin->Run("grant", 0, "5"));
    EXPECT_TRUE(admin->Log().empty());
    EXPECT_TRUE(admin->Run("free", 0, ""));
    EXPECT_TRUE(game->FreeShop);
    ASSERT_EQ(admin->Log().size(), 1u);
    // A log line holds the command with its index and value, the power before and after, and the
    // outcome at the end. The start of the line is left unchecked.
    EXPECT_NE(admin->Log()[0].find("  free [0, ]  power="), std::string::npos);
    EXPECT_NE(admin->Log()[0].find(" -> power="), std::string::npos);
    EXPECT_EQ(admin->Log()[0].substr(admin->Log()[0].size() - 4), "  OK");
}

TEST_F(Admin, ArgumentsOutOfBoundsAreRejected) {
    // Covers zero, a negative, one more than an int can hold, plain text, a number just over a
    // million and an empty value.
    for (const auto& value : {"0", "-5", "2147483648", "hello", "1000001", ""})
        EXPECT_FALSE(admin->Run("grant", 0, value)) << value;
    EXPECT_FALSE(admin->Run("grant", 8, "5"));
    EXPECT_EQ(messages.back(), "Invalid developer input.");
    const int crowns = s().wallet[0];
    EXPECT_TRUE(admin->Run("grant", 0, "250"));
    EXPECT_EQ(s().wallet[0], crowns + 250);
    EXPECT_EQ(messages.back(), "Developer action: grant");
    EXPECT_FALSE(admin->Run("level", 1, "21"));
    EXPECT_TRUE(admin->Run("level", 1, "12"));
    // Setting a level also recruits the resident.
    EXPECT_TRUE(s().residents[1].recruited);
    EXPECT_EQ(s().residents[1].level, 12);
    EXPECT_FALSE(admin->Run("advance", 0, "28801"));
    const double now = game->Now;
    EXPECT_TRUE(admin->Run("advance", 0, "300"));
    EXPECT_EQ(game->Now, now + 300);
    EXPECT_FALSE(admin->Run("teleport", 3, ""));
    // Command names are case-sensitive.
    EXPECT_FALSE(admin->Run("Bundle", 0, ""));
    EXPECT_TRUE(admin->Run("god", 0, ""));
    EXPECT_TRUE(admin->Run("god", 0, ""));
    // The command is a toggle, so running it twice ends where it began.
    EXPECT_FALSE(game->Invulnerable);
}

TEST_F(Admin, LogKeepsTwoHundredLines) {
    for (int i = 0; i < 201; ++i) admin->Run("health", i, "");
    ASSERT_EQ(admin->Log().size(), 200u);
    // Indices 0 to 200 make 201 lines, so the oldest, index 0, has been dropped.
    EXPECT_NE(admin->Log().front().find("health [1, ]"), std::string::npos);
    EXPECT_TRUE(admin->Run("clear", 0, ""));
    // Clearing is itself logged after the log is emptied, which leaves one line.
    ASSERT_EQ(admin->Log().size(), 1u);
    EXPECT_NE(admin->Log().front().find("clear"), std::string::npos);
    EXPECT_TRUE(admin->Run("export", 0, ""));
    const auto text = base::files::Read(save->Path().parent_path() / "admin-actions.txt");
    EXPECT_NE(text.find("clear [0, ]"), std::string::npos);
}

TEST_F(Admin, ResetKeepsACheckpointAndRestoreBringsItBack) {
    EXPECT_FALSE(admin->Run("restore", 0, ""));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "No checkpoint available."), messages.end());
    // A recognisable amount: reset must replace it with 150 and restore must bring it back.
    s().wallet[0] = 4321;
    // Switched on so that the test can see reset turn it off again.
    EXPECT_TRUE(admin->Run("instant", 0, ""));
    EXPECT_TRUE(admin->Run("reset", 0, ""));
    EXPECT_EQ(s().version, 7);
    EXPECT_EQ(s().buildings.size(), 21u);
    EXPECT_TRUE(s().intentionalReset);
    EXPECT_EQ(s().wallet[0], 150);
    EXPECT_FALSE(game->InstantBuild);
    EXPECT_TRUE(admin->Run("restore", 0, ""));
    EXPECT_EQ(s().wallet[0], 4321);
    EXPECT_TRUE(SaveStore::Valid(s()));
}

TEST_F(Admin, SkipFinishesTheChaptersAndStopsAtARefusal) {
    EXPECT_TRUE(admin->Run("skip", 0, ""));
    EXPECT_EQ(s().quest, 9);
    EXPECT_EQ(s().buildings[0].level, 2);
    EXPECT_EQ(s().residents[0].role, 1);
    EXPECT_EQ(s().residents[2].role, -2);
    EXPECT_TRUE(SaveStore::Valid(s()));

    // A chapter reward that does not fit ends the skip instead of retrying it for ever.
    game = std::make_shared<GameService>(GameState{});
    // The previous service was built on the old game, so it has to be replaced along with it.
    admin = std::make_unique<AdminService>(game, save);
    game->S->wallet[0] = 10000000;
    // The skip still reports success, although the full wallet stops it at the first chapter.
    EXPECT_TRUE(admin->Run("skip", 0, ""));
    EXPECT_EQ(game->S->quest, 0);
}

TEST_F(Admin, InstantBuildFinishesAtOnce) {
    std::vector<std::string> seen;
    // The listener refers to a local, so the game must send no message after the test body ends.
    game->Message.Add([&](const std::string& text) { seen.push_back(text); });
    EXPECT_TRUE(admin->Run("instant", 0, ""));
    s().wallet[0] = s().wallet[1] = s().wallet[2] = s().wallet[3] = 1000;
    // Drops the message of the instant command, leaving those sent by Build.
    seen.clear();
    ASSERT_TRUE(game->Build(Building::Apothecary));
    ASSERT_EQ(seen.size(), 2u);
    // Completion is announced before the start, because the work finishes inside Build, before it
    // reports that construction began.
    EXPECT_EQ(seen[0], "Apothecary complete • Level 1");
    EXPECT_EQ(seen[1], "Construction started: Apothecary");
    EXPECT_EQ(s().buildings[Building::Apothecary].target, 0);
}

}  // namespace
}  // namespace core
