/*
 * Tries the platform services against the real file system, environment and threads. The tests
 * that touch the disk work in a temporary folder of their own and remove it at the end.
 * Environment variables and the log's terminal setting belong to the whole process, so a test that
 * changes them puts them back before the next one runs.
 */
#include "base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Worker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Gives a path that does not exist yet: leftovers are deleted and nothing is created. The service
// under test therefore has to make the folder itself, and the permissions checked later are its
// own work.
std::filesystem::path TestFolder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string(name) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

TEST(CredentialStore, TheFileStoreIsOwnerOnlyAndNeverLogsTheSecret) {
    const auto folder = TestFolder("credentials");
    std::vector<base::LogLine> lines;
    base::Log::SetTerminal(false);
    const int handle = base::Log::Subscribe([&](const base::LogLine& line) { lines.push_back(line); });
    {
        // The block ends this store's life before the files are examined, so the second store
        // further down must read the secret from disk and cannot owe it to the first one's memory.
        CredentialStore store(folder, CredentialStore::Backend::File);
        EXPECT_FALSE(store.Load("quillmoor.token"));
        ASSERT_TRUE(store.Store("quillmoor.token", "s3cret-token"));
        EXPECT_EQ(store.Load("quillmoor.token"), "s3cret-token");
        ASSERT_TRUE(store.Store("quillmoor.token", "second"));
        EXPECT_EQ(store.Load("quillmoor.token"), "second");
        EXPECT_EQ(store.InUse(), CredentialStore::Backend::File);
    }
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask leaves the nine permission bits: 0700 for the folder and 0600 for its file mean
    // that group and others have no access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(entry.path().filename().string().find("token"), std::string::npos) << "the key is not a file name";
    }
    // The key was stored twice, so a single file shows that the second value replaced the first.
    EXPECT_EQ(files, 1);
    CredentialStore again(folder, CredentialStore::Backend::File);
    EXPECT_EQ(again.Load("quillmoor.token"), "second");
    again.Erase("quillmoor.token");
    EXPECT_FALSE(again.Load("quillmoor.token"));
    // The handler refers to the local list and must go before the list does. The lines are
    // searched after the erase, so they cover the whole life of the secret.
    base::Log::Unsubscribe(handle);
    base::Log::SetTerminal(true);
    for (const auto& line : lines) EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
    std::filesystem::remove_all(folder);
}

TEST(CredentialStore, WithoutASessionBusTheAutomaticStoreFallsBackToTheFile) {
    const auto folder = TestFolder("credentials-auto");
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the pointer from getenv may no longer be valid once the variable is unset.
    // Later the pointer itself just tells whether there was anything to restore.
    const std::string saved = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    base::Log::SetTerminal(false);
    // The variable must be gone before this store is used, so that no session bus can be found and
    // the file is what remains.
    CredentialStore store(folder);
    EXPECT_TRUE(store.Store("k", "v"));
    EXPECT_EQ(store.InUse(), CredentialStore::Backend::File);
    EXPECT_EQ(store.Load("k"), "v");
    base::Log::SetTerminal(true);
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}

TEST(Application, TheDataFolderIsOverridableAndTheAppFolderSitsTwoLevelsInside) {
    const auto folder = TestFolder("data");
    const std::string programData = std::getenv("QUILLMOOR_DATA") ? std::getenv("QUILLMOOR_DATA") : "";
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    EXPECT_EQ(Application::DataFolder(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Going up twice from the app folder must lead back to the data folder. weakly_canonical
    // resolves the ".." steps and also accepts a last part that does not exist.
    const auto screenshots = std::filesystem::weakly_canonical(Application::AppDataFolder() / ".." / ".." / "Screenshots");
    EXPECT_EQ(screenshots, std::filesystem::weakly_canonical(folder / "Screenshots"));
    // Cleared first, so that XDG_DATA_HOME decides by itself. That folder is shared between
    // programs, hence the "quillmoor" level below it, which the override does without.
    unsetenv("QUILLMOOR_DATA");
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    EXPECT_EQ(Application::DataFolder(), folder / "quillmoor");
    unsetenv("XDG_DATA_HOME");
    if (!programData.empty()) setenv("QUILLMOOR_DATA", programData.c_str(), 1);
    std::filesystem::remove_all(folder);
}

TEST(FolderLock, OneClaimAtATimeUntilItIsReleased) {
    const auto folder = TestFolder("claimed");
    {
        auto first = FolderLock::Acquire(folder);
        ASSERT_TRUE(first);
        EXPECT_FALSE(FolderLock::Acquire(folder)) << "a second game on the same folder is refused";
        // The claim passes to the new object while the old one is still in scope. The refusal on
        // the next line shows that the move did not release it; the end of the block does.
        const auto moved = std::move(*first);
        EXPECT_FALSE(FolderLock::Acquire(folder));
    }
    EXPECT_TRUE(FolderLock::Acquire(folder));
    std::filesystem::remove_all(folder);
}

TEST(Worker, RunsOffTheMainThreadAndHandsBackTheResultOrTheException) {
    const auto main = std::this_thread::get_id();
    auto task = Worker::Run([main] { return std::this_thread::get_id() != main; });
    // The exception is thrown on the worker's thread, where the test could not catch it. It is
    // kept in the task and thrown again when the result is asked for.
    auto failing = Worker::Run([]() -> int { throw std::runtime_error("damaged package"); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for both tasks but gives up after 10 s, so a worker that hangs fails the assertion
    // below and does not stall the run.
    while ((!task.Done() || !failing.Done()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(task.Done());
    EXPECT_TRUE(task.Result());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

}  // namespace
}  // namespace engine
