// The main of every test program: GoogleTest's, run on a data folder of the program's own. The settings, drafts
// and pictures that clients keep in the shared data folder then never reach the player's folder nor that of another
// test program running beside this one, and the folder goes when the program ends, after the last static has
// written its settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path& DataFolder() {
    static std::filesystem::path folder;
    return folder;
}

pid_t& Owner() {
    static pid_t owner = 0;
    return owner;
}

// Runs after the statics that were first used in the tests have been destroyed; a forked child leaves it alone.
void RemoveDataFolder() {
    if (::getpid() != Owner() || DataFolder().empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(DataFolder(), ignored);
}

bool MakeDataFolder() {
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    if (error) return false;
    std::string pattern = (temp / "quillmoor-test-data-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    DataFolder() = pattern;
    Owner() = ::getpid();
    std::atexit(RemoveDataFolder);
    return ::setenv("QUILLMOOR_DATA", pattern.c_str(), 1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    if (!MakeDataFolder()) {
        std::fputs("No data folder for the tests could be made in the temporary folder\n", stderr);
        return 2;
    }
    return RUN_ALL_TESTS();
}
