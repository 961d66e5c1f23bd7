// The save folder under real faults: a saving process killed at random moments, and a disk on which files can no
// longer grow. Whatever happened, the folder loads without recovery, to the last state whose save returned or
// the one after it, and the next save goes through.

#include "base/Files.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"

#include "../DiskLimit.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <random>
#include <string>

namespace core {
namespace {

namespace fs = std::filesystem;

class SaveFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quillmoor-save-faults-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static GameState AtLevel(int level) {
        GameState s;
        SaveMigration::Upgrade(s);
        s.level = level;
        // Enough garden to make a save take several writes of the disk.
        for (int i = 0; i < 300; ++i)
            s.garden.push_back(std::make_shared<GardenItem>(
                GardenItem{.kind = i % 24, .x = static_cast<float>(i % 50 - 25), .z = static_cast<float>(i / 50)}));
        return s;
    }

    base::Path folder_;
};

// A child that saves level after level from `first` on, and reports each level once its save has returned.
pid_t SaveForever(const base::Path& folder, int first, int report) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    SaveStore store(folder, "1.0");
    for (int level = first;; ++level) {
        GameState s;
        SaveMigration::Upgrade(s);
        s.level = level;
        store.Save(s, 1'790'000'000.0 + level);
        const std::string line = std::to_string(level) + "\n";
        if (::write(report, line.data(), line.size()) < 0) ::_exit(1);
    }
}

// The highest level read from the child before `until`, or as soon as one above `wanted` came.
int Listen(int from, std::chrono::steady_clock::time_point until, int last, int wanted = INT_MAX) {
    std::string text;
    const auto highest = [&] {
        int level = last;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            level = std::max(level, std::stoi(text.substr(at, end - at)));
        return level;
    };
    while (std::chrono::steady_clock::now() < until && highest() <= wanted) {
        pollfd ready{.fd = from, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 1) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return highest();
}

TEST_F(SaveFaultsTest, ASaveKilledAtRandomMomentsLoadsTheLastReturnedStateOrTheNext) {
    std::mt19937 random(std::random_device{}());
    int acknowledged = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = SaveForever(folder_, acknowledged + 1, pipe[1]);
        ::close(pipe[1]);
        // The kill falls at a random moment after the round's first save returned, however slow the machine is.
        acknowledged = Listen(pipe[0], std::chrono::steady_clock::now() + std::chrono::seconds(30), acknowledged,
                              acknowledged);
        const auto moment = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random));
        acknowledged = Listen(pipe[0], std::chrono::steady_clock::now() + moment, acknowledged);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        acknowledged = Listen(pipe[0], std::chrono::steady_clock::now() + std::chrono::seconds(5), acknowledged);
        ::close(pipe[0]);

        SaveStore store(folder_, "1.0");
        const GameState loaded = store.Load();
        ASSERT_FALSE(store.RecoveryRequired()) << store.Notice();
        ASSERT_TRUE(SaveStore::Valid(loaded));
        EXPECT_GE(loaded.level, acknowledged) << "a save that returned was lost";
        EXPECT_LE(loaded.level, acknowledged + 1);
        acknowledged = loaded.level;
    }
    EXPECT_GE(acknowledged, 12) << "every round saw a save return";
}


TEST_F(SaveFaultsTest, AFullDiskFailsTheSaveLoudlyKeepsTheOldStateAndSavesOnceThereIsRoom) {
    GameState s = AtLevel(3);
    SaveStore store(folder_, "1.0");
    store.Save(s, 1'790'000'000);
    const GameState old = s;
    s.level = 4;
    {
        const DiskLimit full(1024);
        EXPECT_THROW(store.Save(s, 1'790'000'010), base::IoError);
        EXPECT_THROW(store.Backup(s, 1'790'000'020), base::IoError);
    }
    {
        SaveStore reopened(folder_, "1.0");
        EXPECT_EQ(reopened.Load(), old);
        EXPECT_FALSE(reopened.RecoveryRequired()) << "a failed save is no damage";
    }
    store.Save(s, 1'790'000'030);
    SaveStore reopened(folder_, "1.0");
    EXPECT_EQ(reopened.Load(), s);
}

}  // namespace
}  // namespace core
