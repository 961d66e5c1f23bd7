/*
 * Checks that settings survive in their file, and what happens when that file is damaged or cannot
 * be written. Each test works in a folder of its own, made in SetUp and removed in TearDown.
 * Persistence is shown by opening a second StoredSettings on the same path, and problems are
 * observed as log lines through a subscription.
 */
#include "base/Files.h"
#include "base/Log.h"
#include "engine/core/StoredSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's, so tests running at the same time with one seed
        // do not delete each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("settings-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "settings.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder, file;
};

TEST_F(StoredSettingsTest, ValuesSurviveAReopenAndAKeyHoldsOneType) {
    {
        StoredSettings settings(file);
        settings.SetInt("quillmoor.volume", 7);
        settings.SetFloat("quillmoor.music", 0.125f);
        settings.SetString("quillmoor.language", "Українська");
        settings.SetString("quillmoor.flip", "text");
        // Writing an int under a key that held a string drops the string: after the reopen GetInt
        // gives 3, while GetString falls back to "none".
        settings.SetInt("quillmoor.flip", 3);
        settings.SetInt("gone", 1);
        settings.DeleteKey("gone");
    }
    const StoredSettings settings(file);
    EXPECT_EQ(settings.GetInt("quillmoor.volume"), 7);
    EXPECT_EQ(settings.GetFloat("quillmoor.music"), 0.125f);
    EXPECT_EQ(settings.GetString("quillmoor.language"), "Українська");
    EXPECT_EQ(settings.GetInt("quillmoor.flip"), 3);
    EXPECT_EQ(settings.GetString("quillmoor.flip", "none"), "none");
    EXPECT_FALSE(settings.HasKey("gone"));
    EXPECT_EQ(settings.GetInt("missing", -1), -1);
}

TEST_F(StoredSettingsTest, ADamagedFileIsAWarningKeptAsideAndTheSettingsStartEmpty) {
    // One case for each way to fail: text cut off in the middle, a value of the wrong type, bytes
    // that are not UTF-8, and valid JSON whose top level is not an object.
    const std::vector<std::string> damaged{"{\"ints\": {\"a\": 1", "{\"ints\": {\"a\": \"x\"}}", "\xff\xfe",
                                           "[1,2,3]"};
    for (const auto& content : damaged) {
        // Starts each case from an empty folder, or the files kept aside by earlier cases would
        // add to the count of one expected below.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        base::files::WriteDurably(file, content);
        std::vector<base::LogLine> lines;
        base::Log::SetTerminal(false);
        const int handle = base::Log::Subscribe([&](const base::LogLine& line) { lines.push_back(line); });
        StoredSettings settings(file);
        // The file is read in the constructor, so by now its warning has arrived. Ending the
        // subscription here keeps the later SetInt out of the count.
        base::Log::Unsubscribe(handle);
        base::Log::SetTerminal(true);
        ASSERT_EQ(lines.size(), 1u) << content;
        EXPECT_EQ(lines[0].kind, base::LogKind::Warning);
        EXPECT_FALSE(settings.HasKey("a"));
        const auto kept = base::files::List(folder, "settings.json.damaged-");
        ASSERT_EQ(kept.size(), 1u) << content;
        EXPECT_EQ(base::files::Read(kept[0]), content) << "the damaged file is kept as it was";
        settings.SetInt("b", 2);
        // A second instance reads the file while the first is still alive, so the value must have
        // been written by SetInt itself and not by a destructor.
        EXPECT_EQ(StoredSettings(file).GetInt("b"), 2);
    }
}

TEST_F(StoredSettingsTest, AFailedWriteIsAWarningAndKeepsTheValuesInMemory) {
    // A plain file stands where the parent folder would have to be, so the write fails whatever
    // rights the user running the test has.
    base::files::WriteDurably(folder / "blocker", "a file where the folder should be");
    std::vector<base::LogLine> lines;
    base::Log::SetTerminal(false);
    const int handle = base::Log::Subscribe([&](const base::LogLine& line) { lines.push_back(line); });
    StoredSettings settings(folder / "blocker" / "settings.json");
    settings.SetInt("quillmoor.volume", 3);
    base::Log::Unsubscribe(handle);
    base::Log::SetTerminal(true);
    EXPECT_FALSE(settings.LastWriteSucceeded());
    EXPECT_EQ(settings.GetInt("quillmoor.volume"), 3);
    // Checked first because the loop below would pass on an empty list without testing anything.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.kind, base::LogKind::Warning);
}

}  // namespace
}  // namespace engine
