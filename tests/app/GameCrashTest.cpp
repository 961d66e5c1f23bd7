// The game (and the local server inside it) killed at random moments while the guide is followed: every launch
// after a kill loads its save without recovery, keeps every lesson the server had acknowledged, and in the end the
// lessons are all done.

#include "GuideSteps.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "online/settlement/AuthorityClient020.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using playtest::Player;

constexpr const char* kEmail = "ember@example.org";

// A launch in a child process that reports, one line at a time, the lesson the server has acknowledged; the
// parent may kill it at any moment.
class Launch {
public:
    explicit Launch(const std::function<void(int report)>& play) {
        int pipe[2];
        if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(pipe[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no launch outlives the test
            std::string failure;
            try {
                play(pipe[1]);
            } catch (const std::exception& e) {
                failure = std::string("FAIL ") + e.what() + "\n";
            }
            if (!failure.empty() && ::write(pipe[1], failure.data(), failure.size()) < 0) _exit(2);
            _exit(failure.empty() ? 0 : 1);
        }
        ::close(pipe[1]);
        out_ = pipe[0];
    }
    ~Launch() {
        Kill();
        ::close(out_);
    }

    // Reads what the child said for `seconds`, or until it ended; false once it ended.
    bool Listen(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{.fd = out_, .events = POLLIN, .revents = 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) return false;
            said_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status_, 0);
        child_ = 0;
    }
    int Wait() {
        if (child_ > 0) ::waitpid(child_, &status_, 0);
        child_ = 0;
        return status_;
    }
    // The last lesson the child reported as acknowledged (-1: none), and its failure text.
    int Acknowledged() const {
        int lesson = -1;
        for (std::size_t at = said_.find("ACK "); at != std::string::npos; at = said_.find("ACK ", at + 1))
            lesson = std::atoi(said_.c_str() + at + 4);
        return lesson;
    }
    std::string Failure() const {
        const auto at = said_.find("FAIL ");
        return at == std::string::npos ? std::string() : said_.substr(at + 5);
    }

private:
    pid_t child_ = 0;
    int out_ = -1;
    int status_ = 0;
    std::string said_;
};

// The lesson the server has: reported while no action waits in the journal and none is in flight.
void ReportAcknowledged(Player& p, int report) {
    const auto* sync = p.Game().Find<online::AuthorityClient020>();
    if (!sync || sync->Busy || !sync->Ready) return;
    if (std::filesystem::exists(p.Game().Saves->Sibling(online::AuthorityClient020::kPendingSuffix))) return;
    const std::string line = "ACK " + std::to_string(p.Game().Game->TutorialStep018()) + "\n";
    if (::write(report, line.data(), line.size()) < 0) p.Fail("the report reaching the test");
}

// Signs up on the first launch, back in on every other; the save must load without recovery, then the lesson
// must be at least `acknowledged`.
void Resume(Player& p, bool first, int acknowledged) {
    if (first) {
        playtest::FoundRivalGuild(p);
        p.SignUp("Ember", kEmail, playtest::kPassword);
        return;
    }
    p.Until([&] { return p.Game().LoggedIn() || p.Sees("Enter Tallory") || p.Sees("Retry Saved Sign-in"); },
            "the game opening after a kill", 60);
    if (!p.Game().LoggedIn()) p.SignIn(kEmail, playtest::kPassword);
    if (p.Game().Saves->RecoveryRequired()) p.Fail("the save loading without recovery after a kill");
    if (p.Game().Game->TutorialStep018() < acknowledged)
        p.Fail("lesson " + std::to_string(acknowledged) + " that the server acknowledged surviving the kill (back at " +
               std::to_string(p.Game().Game->TutorialStep018()) + ")");
}

}  // namespace

TEST(GameCrash, KilledAtRandomMomentsTheGameKeepsWhatTheServerAcknowledged) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-kill-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");
    std::mt19937 random(std::random_device{}());

    int acknowledged = -1;
    for (int launch = 0;; ++launch) {
        ASSERT_LT(launch, 6) << "the lessons did not finish";
        const bool last = launch == 3;
        Launch game([&](int report) {
            Player p;
            Resume(p, launch == 0, acknowledged);
            playtest::FollowGuide(p, [&] { ReportAcknowledged(p, report); });
        });
        if (!last) {
            const double moment = std::uniform_real_distribution<double>(launch == 0 ? 15 : 8, 25)(random);
            if (game.Listen(moment)) {
                game.Kill();
                acknowledged = std::max(acknowledged, game.Acknowledged());
                ASSERT_EQ(game.Failure(), "") << "launch " << launch;
                continue;
            }
        } else {
            while (game.Listen(1)) {
            }
        }
        const int status = game.Wait();
        ASSERT_EQ(game.Failure(), "") << "launch " << launch;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch " << launch << " ended badly";
        break;
    }

    for (const auto& account : std::filesystem::directory_iterator(folder / "Accounts")) {
        core::SaveStore saves(account.path(), "41");
        EXPECT_TRUE(core::SaveStore::Valid(saves.Load())) << account.path();
        EXPECT_FALSE(saves.RecoveryRequired()) << account.path();
    }
    base::files::DeleteTree(folder);
}
