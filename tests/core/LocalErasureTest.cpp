/*
 * Exercises LocalErasure020 against an in-memory settings store and a scratch folder on disk. The
 * tests seed the queue of account ids either through Schedule or by writing the stored string
 * directly, call Retry or DeleteAccountFolder, then look at what is left in the map and in the
 * folder. Near-miss names sit beside the real targets, so erasing too much fails just as erasing
 * too little does.
 */
#include "base/Files.h"
#include "base/Log.h"
#include "core/LocalErasure020.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace core {
namespace {

namespace fs = std::filesystem;

// Keeps the values in a public map, so a test can plant raw strings and compare the whole content
// afterwards.
class MapSettings : public StoredSettings {
public:
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        const auto it = values.find(std::string(key));
        // A key stored with an empty value returns that empty string; the fallback is for absent
        // keys.
        return it == values.end() ? std::string(fallback) : it->second;
    }
    int GetInt(std::string_view key, int fallback) const override {
        const auto it = values.find(std::string(key));
        // std::stoi throws on text that does not begin with a number, so a key read this way must
        // hold one.
        return it == values.end() ? fallback : std::stoi(it->second);
    }
    void SetString(std::string_view key, std::string_view value) override { values[std::string(key)] = value; }
    void DeleteKey(std::string_view key) override { values.erase(std::string(key)); }
    void Flush() override { ++flushes; }

    std::map<std::string, std::string> values;
    int flushes = 0;
};

class LocalErasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folder; the removal below clears remains left under a reused id.
        root_ = fs::temp_directory_path() / ("quillmoor-erasure-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Touch(const fs::path& relative) const {
        fs::create_directories((root_ / relative).parent_path());
        base::files::WriteDurably(root_ / relative, "x");
    }
    bool Has(const fs::path& relative) const { return fs::exists(root_ / relative); }

    fs::path root_;
    MapSettings settings_;
};

TEST_F(LocalErasureTest, ScheduleQueuesEachAccountOnce) {
    LocalErasure020::Schedule(settings_, 12);
    LocalErasure020::Schedule(settings_, 12);
    LocalErasure020::Schedule(settings_, 0);
    LocalErasure020::Schedule(settings_, -4);
    LocalErasure020::Schedule(settings_, 7);
    // First-come order is kept, and neither the second 12 nor the ids 0 and -4 leave an entry.
    EXPECT_EQ(settings_.values[std::string(LocalErasure020::Queue)], "12,7");
    // Three flushes for five calls equals the number of calls with a positive id, the repeated 12
    // included.
    EXPECT_EQ(settings_.flushes, 3);
}

TEST_F(LocalErasureTest, RetryErasesEveryTraceOfTheQueuedAccounts) {
    // Only 12 and 7 are usable ids; the empty, non-numeric and negative entries must neither stop
    // the run nor stay queued.
    settings_.values[std::string(LocalErasure020::Queue)] = "12,,abc,-3,7";
    settings_.values["quillmoor.save.claimed"] = "7";
    for (const auto key :
         {"quillmoor.raid.march.12", "quillmoor.realm.pending.7", "quillmoor.fill.12.99", "quillmoor.fill.7.0.stock",
          "quillmoor.climb.auto020.12.start", "quillmoor.climb.auto020.12.stop", "quillmoor.arena.pending.7"})
        settings_.values[key] = "1";
    settings_.values["quillmoor.raid.march.13"] = "keep";
    Touch("Accounts/12/player-v1.json");
    Touch("Accounts/12/player-v1.json.previous");
    // Shares the leading text "12" with a queued account, so matching folders by prefix would
    // wrongly delete it.
    Touch("Accounts/120/player-v1.json");
    Touch("Requests/7/draft.json");
    Touch("player-v1.json");
    Touch("player-v1.json.previous");
    Touch("player-v1.json.checkpoint-20260101-000000-000");
    Touch("player-v1.jsonx");
    Touch("Other/player-v1.json");

    LocalErasure020::Retry(settings_, root_);

    // operator[] inserts an empty entry for an absent key, so the map compared at the end holds
    // the queue key whether Retry blanked or erased it.
    EXPECT_EQ(settings_.values[std::string(LocalErasure020::Queue)], "");
    EXPECT_FALSE(Has("Accounts/12"));
    EXPECT_TRUE(Has("Accounts/120/player-v1.json"));
    EXPECT_FALSE(Has("Requests/7"));
    EXPECT_FALSE(Has("player-v1.json"));
    EXPECT_FALSE(Has("player-v1.json.previous"));
    EXPECT_FALSE(Has("player-v1.json.checkpoint-20260101-000000-000"));
    EXPECT_TRUE(Has("player-v1.jsonx"));
    EXPECT_TRUE(Has("Other/player-v1.json"));
    const std::map<std::string, std::string> left{{"quillmoor.raid.march.13", "keep"},
                                                  {"quillmoor.save.claimed", "7"},
                                                  {std::string(LocalErasure020::Queue), ""}};
    EXPECT_EQ(settings_.values, left);
}

TEST_F(LocalErasureTest, AFailingSettingsStoreKeepsTheAccountQueued) {
    struct Failing : MapSettings {
        void DeleteKey(std::string_view) override { throw std::runtime_error("settings are locked"); }
    } settings;
    settings.values[std::string(LocalErasure020::Queue)] = "5,6";
    int warnings = 0;
    const int handle = base::Log::Subscribe([&](const base::LogLine& line) {
        warnings += line.kind == base::LogKind::Warning &&
                    line.text == "Deleted-account local cleanup will retry on the next launch.";
    });
    base::Log::SetTerminal(false);
    // EXPECT_NO_THROW records a failure and carries on, so the terminal setting is restored and
    // the lambda, which refers to a local counter, is unsubscribed even if Retry throws.
    EXPECT_NO_THROW(LocalErasure020::Retry(settings, root_));
    base::Log::SetTerminal(true);
    base::Log::Unsubscribe(handle);
    EXPECT_EQ(settings.values[std::string(LocalErasure020::Queue)], "5,6");
    // One warning per queued account: the failure for 5 must not keep 6 from being tried.
    EXPECT_EQ(warnings, 2);
}

TEST_F(LocalErasureTest, DeleteAccountFolderChecksItsArguments) {
    EXPECT_THROW(LocalErasure020::DeleteAccountFolder(root_, 0), std::invalid_argument);
    // The folder does not exist yet, so this covers a missing target as well as a trailing
    // separator.
    EXPECT_NO_THROW(LocalErasure020::DeleteAccountFolder(root_ / "Accounts" / "", 3));
    Touch("Accounts/3/a/b.json");
    LocalErasure020::DeleteAccountFolder(root_ / "Accounts//", 3);
    EXPECT_FALSE(Has("Accounts/3"));
    EXPECT_TRUE(Has("Accounts"));
}

}  // namespace
}  // namespace core
