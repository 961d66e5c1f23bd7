// The disk full in the middle of the guide (no file may grow past a few bytes, for the game and its local server
// alike): play pauses on the save problem instead of going on unsaved, the save on disk still loads, and once there
// is room again a retry saves and the lessons go on to the end; the next launch loads that save.

#include "GuideSteps.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using playtest::Match;
using playtest::Player;

constexpr const char* kEmail = "ash@example.org";

// Files can no longer grow past `bytes` (a write past it fails as on a full disk); 0 lifts the limit.
void LimitFiles(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes > 0 ? bytes : limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST(FullDisk, PlayPausesOnAFullDiskAndGoesOnWithTheSaveIntactOnceThereIsRoom) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-full-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");

    const std::string first = playtest::InOwnProcess([] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of ending the process
        Player p;
        playtest::FoundRivalGuild(p);
        p.SignUp("Ash", kEmail, playtest::kPassword);
        playtest::FollowGuide(p, {}, 3);
        const auto save = p.Game().Saves->Path();
        const int lesson = p.Game().Game->TutorialStep018();

        LimitFiles(64);
        p.Until([&] {
            playtest::GuideMove(p);
            p.Frames(5);
            return p.Sees("Retry Save");
        }, "the save problem showing on a full disk", 90);
        if (p.Game().LoggedIn()) p.Fail("play pausing while the save fails");
        LimitFiles(0);
        if (core::SaveStore check(save.parent_path(), "41"); check.Load().tutorialStep018 < lesson)
            p.Fail("the save on disk keeping lesson " + std::to_string(lesson) + " through the full disk");

        p.TapText("Retry Save", "the retry of the save");
        p.Until([&] { return p.Game().LoggedIn(); }, "play going on after the retry", 60);
        playtest::FollowGuide(p);
    });
    ASSERT_EQ(first, "");

    const std::string second = playtest::InOwnProcess([] {
        Player p;
        p.Until([&] { return p.Game().LoggedIn() || p.Sees("Enter Tallory"); }, "the next launch opening", 60);
        if (!p.Game().LoggedIn()) p.SignIn(kEmail, playtest::kPassword);
        if (p.Game().Saves->RecoveryRequired()) p.Fail("the save loading without recovery");
        if (p.Game().Game->TutorialActive018()) p.Fail("the lessons finished before the restart staying finished");
    });
    EXPECT_EQ(second, "");
    base::files::DeleteTree(folder);
}
