/*
 * Translates text by running an external engine as a child process, once for each language pair on
 * a route of one or two. The constructor locates the program and its data once, and later requests
 * rely on that finding. A request takes one of a limited number of slots, then each step writes
 * its text into one pipe while reading the answer from another, under its own deadline. A failed
 * step ends the request, and only the final text is tidied and checked as UTF-8. Destructors
 * return the slot, close the pipes and kill an unreaped child on every way out.
 */
#include "server/chat/Translator.h"

#include "base/Log.h"
#include "base/Utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// The engine's pairs that translate directly; every other way between two of the languages goes through Spanish.
struct Pair {
    // The name serves both as the engine's argument and as the stem of its ".mode" file.
    std::string_view from, to, name;
};
constexpr std::array kPairs = {
    Pair{"en", "es", "eng-spa"}, Pair{"es", "en", "spa-eng"}, Pair{"es", "fr", "es-fr"}, Pair{"fr", "es", "fr-es"},
    Pair{"es", "pt", "es-pt"},   Pair{"pt", "es", "pt-es"},   Pair{"es", "it", "spa-ita"}, Pair{"it", "es", "ita-spa"},
};
// Each language here other than Spanish needs a pair to and from "es" above, because Route
// dereferences both lookups unchecked.
constexpr std::array<std::string_view, 5> kLanguages = {"en", "es", "fr", "pt", "it"};
constexpr std::string_view kProgramName = "apertium";

// Direction counts: "en" to "es" gives "eng-spa", while "en" to "fr" gives nothing.
std::optional<std::string_view> DirectPair(std::string_view from, std::string_view to) {
    for (const auto& pair : kPairs)
        if (pair.from == from && pair.to == to) return pair.name;
    return std::nullopt;
}

std::filesystem::path FindOnSearchPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto folder = rest.substr(0, colon);
        // Moves on before the skip below, or an empty entry would loop for ever. "/a::/b" yields
        // "/a", an empty entry and "/b".
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty()) continue;
        const auto candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The data folder of an engine installed under a prefix: <prefix>/bin/<program> reads <prefix>/share/apertium.
std::filesystem::path DataFolder(const std::filesystem::path& program) {
    // Two parents up from /usr/bin/apertium is /usr, which gives /usr/share/apertium.
    return program.parent_path().parent_path() / "share" / kProgramName;
}

// Resetting the variable to -1 makes a second call harmless; closing the old number again could
// hit a descriptor opened since.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A child process in a process group of its own. Unless it was reaped, the whole group is killed on destruction,
// so that a pipeline that the engine started ends with it.
struct Child {
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;

    ~Child() {
        // A pid of 0 would make the kill below signal the server's own group. After a reap the
        // number may belong to another process.
        if (pid <= 0 || reaped) return;
        // The negative pid addresses the group, which bears the child's pid because Step spawns it
        // with process group 0. The wait then collects the zombie.
        kill(-pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Waits for the child until the deadline; false when it is still running then.
    bool Wait(Clock::time_point deadline) {
        while (true) {
            // Checks without blocking, about every 2 ms, and before the clock, so a child that has
            // already ended counts even at the deadline.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) return reaped = true;
            if (done < 0 && errno != EINTR) return false;
            if (Clock::now() >= deadline) return false;
            usleep(2000);
        }
    }
};

// Writes to a pipe whose reader may have gone without the process dying of SIGPIPE: the signal is blocked for
// this thread during the write and a pending one is taken back.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t written = write(fd, data, size);
    const int error = errno;
    // The pending signal must be taken before the old mask returns, or it would be delivered then.
    // The zero timeout keeps this from waiting.
    if (written < 0 && error == EPIPE) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // The calls since the write may have changed errno, which the caller examines.
    errno = error;
    return written;
}

// The engine's answer as the player sees it: valid UTF-8 without the blanks that the engine adds around it, and
// without the runs of spaces that it leaves where words moved, unless the writer used such runs themself.
std::optional<std::string> Cleaned(std::string output, std::string_view source) {
    if (!base::utf8::IsValid(output)) return std::nullopt;
    std::string text(base::utf8::Trim(output));
    // For a source without double spaces, "a  b" from the engine becomes "a b". Line breaks are
    // untouched.
    if (source.find("  ") == std::string_view::npos) {
        std::string single;
        single.reserve(text.size());
        for (const char c : text)
            if (c != ' ' || single.empty() || single.back() != ' ') single += c;
        text = std::move(single);
    }
    // An empty answer counts as a failure, so no reader gets a blank message.
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

Translator::Translator(Options options) : options_(std::move(options)) {
    if (options_.program.empty()) options_.program = FindOnSearchPath(kProgramName);
    std::string missing;
    if (options_.program.empty() || access(options_.program.c_str(), X_OK) != 0) {
        missing = "the program is not installed";
    } else {
        // All pairs must be present: a single missing mode file turns translation off for every
        // language.
        const auto modes = DataFolder(options_.program) / "modes";
        for (const auto& pair : kPairs)
            if (!std::filesystem::exists(modes / (std::string(pair.name) + ".mode")))
                missing += (missing.empty() ? "the language pair " : ", ") + std::string(pair.name);
        if (!missing.empty()) missing += " is not installed";
    }
    available_ = missing.empty();
    if (!available_)
        base::LogWarning("Chat translation is off: {} ({} and its pairs eng-spa, es-fr, es-pt and spa-ita).", missing,
                         kProgramName);
}

// Tells only whether the language is supported, not whether the engine is installed.
bool Translator::Translatable(std::string_view code) {
    return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}

std::vector<std::string> Translator::Route(std::string_view from, std::string_view to) {
    if (from == to || !Translatable(from) || !Translatable(to)) return {};
    if (const auto direct = DirectPair(from, to)) return {std::string(*direct)};
    // From "en" to "fr" this gives "eng-spa", then "es-fr". Neither end can be Spanish here, as
    // such a pair would have been found directly.
    return {std::string(*DirectPair(from, "es")), std::string(*DirectPair("es", to))};
}

Translator::Result Translator::Translate(const std::string& text, std::string_view from, std::string_view to) const {
    if (from == to) return {Outcome::Translated, text};
    if (!Translatable(from) || !Translatable(to)) return {Outcome::Unsupported, {}};
    if (!available_) return {Outcome::Unavailable, {}};
    {
        const std::lock_guard lock(mutex_);
        // A full house is refused at once rather than queued. The lock covers only the counting,
        // not the engine's run.
        if (running_ >= options_.maxRunning) return {Outcome::Busy, {}};
        ++running_;
        peak_.store(std::max(peak_.load(), running_));
    }
    // Gives the slot back on every return. It is created after the lock's block has ended, since
    // its destructor takes the same mutex.
    struct Slot {
        const Translator& translator;
        ~Slot() {
            const std::lock_guard lock(translator.mutex_);
            --translator.running_;
        }
    } slot{*this};

    Result result{Outcome::Translated, text};
    for (const auto& pair : Route(from, to)) {
        // Each step's output is the next one's input. The time limit applies per step, so a route
        // through Spanish may take twice as long.
        result = Step(result.text, pair);
        if (result.outcome != Outcome::Translated) break;
    }
    if (result.outcome == Outcome::Translated) {
        auto cleaned = Cleaned(std::move(result.text), text);
        if (!cleaned) return {Outcome::Failed, {}};
        result.text = std::move(*cleaned);
    }
    return result;
}

Translator::Result Translator::Step(const std::string& text, const std::string& pair) const {
    const Result failed{Outcome::Failed, {}};
    if (text.find('\0') != std::string::npos) return failed;
    const auto deadline = Clock::now() + options_.timeLimit;

    int input[2] = {-1, -1}, output[2] = {-1, -1};
    // O_CLOEXEC keeps children spawned by other threads from inheriting these ends; a stray copy
    // of a write end would hold back the end of file.
    if (pipe2(input, O_CLOEXEC) != 0) return failed;
    if (pipe2(output, O_CLOEXEC) != 0) {
        CloseFd(input[0]);
        CloseFd(input[1]);
        return failed;
    }
    // Declared before the child, so on a failure the child is killed first and the pipes close
    // afterwards.
    struct Fds {
        int* fds[4];
        ~Fds() {
            for (int* fd : fds) CloseFd(*fd);
        }
    } fds{{&input[0], &input[1], &output[0], &output[1]}};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Must come after the dup2 actions, which still need the pipe ends that this closes.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // The child would otherwise inherit the calling thread's blocked signals and any that the
    // server ignores.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Fixed arguments and a fixed environment: plain text in and out ("-f txt", so that nothing in a message is
    // read as markup), and no marks on words the engine does not know ("-u").
    const std::string program = options_.program.string();
    const std::string bin = "APERTIUM_PATH=" + options_.program.parent_path().string();
    const std::string data = "APERTIUM_DATADIR=" + DataFolder(options_.program).string();
    const std::string path = "PATH=" + options_.program.parent_path().string() + ":/usr/bin:/bin";
    std::array<std::string, 5> arguments = {program, "-u", "-f", "txt", pair};
    std::array<std::string, 5> environment = {path, bin, data, "LC_ALL=C.UTF-8", "HOME=/"};
    // One slot more than there are strings: the last stays null, which ends the list. The strings
    // must not change once their pointers are taken.
    std::array<char*, 6> argv{};
    std::array<char*, 6> envp{};
    for (std::size_t i = 0; i < arguments.size(); ++i) argv[i] = arguments[i].data();
    for (std::size_t i = 0; i < environment.size(); ++i) envp[i] = environment[i].data();

    Child child;
    const int spawned = posix_spawn(&child.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        // After a failed spawn the pid is unspecified, and the destructor must not signal it.
        child.pid = -1;
        return failed;
    }
    // The parent's copies must go: with output[1] open here the read would never see the end, and
    // with input[0] open a vanished reader would go unnoticed.
    CloseFd(input[0]);
    CloseFd(output[1]);
    // A blocking write of a long text could wait for the engine while the engine waits for its
    // output to be read.
    fcntl(input[1], F_SETFL, O_NONBLOCK);
    fcntl(output[0], F_SETFL, O_NONBLOCK);

    std::size_t written = 0;
    std::string answer;
    // The loop closes this end only after a write, so empty text closes it here.
    if (text.empty()) CloseFd(input[1]);
    while (output[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return failed;
        pollfd waits[2] = {{output[0], POLLIN, 0}, {input[1], POLLOUT, 0}};
        // The cap of 1000 ms keeps the value within int; the deadline is checked on each round.
        const int ready = poll(waits, input[1] >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return failed;
        }
        // Errors and hang-ups also lead to the write, which then reports EPIPE and ends the step.
        if (input[1] >= 0 && (waits[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = WriteWithoutSigpipe(input[1], text.data() + written, text.size() - written);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return failed;
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing the pipe is what tells the engine that the text is complete.
            if (written == text.size()) CloseFd(input[1]);
        }
        if (waits[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char buffer[8192];
            const ssize_t n = read(output[0], buffer, sizeof buffer);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return failed;
            if (n == 0) CloseFd(output[0]);
            if (n > 0) {
                // Tested before appending, so the answer never grows beyond maxOutput.
                if (answer.size() + static_cast<std::size_t>(n) > options_.maxOutput) return failed;
                answer.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    if (input[1] >= 0) return failed;  // the engine stopped reading before it had the whole text
    if (!child.Wait(deadline)) return failed;
    // A signal or a nonzero exit code discards the answer, even if output had arrived.
    if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) return failed;
    return {Outcome::Translated, std::move(answer)};
}

}  // namespace server
