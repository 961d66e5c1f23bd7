/*
 * Looks for a display and for programs, and starts programs from an argument list without a shell
 * in between. OpenLink checks a link, finds its opener through FindProgram and leaves a detached
 * thread to wait for it, while Run blocks its caller until the program ends and returns its output
 * and exit code. Both build their arguments with ArgumentVector and retry waits that a signal
 * interrupts.
 */
#include "engine/platform/Desktop.h"

#include "base/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace engine {
namespace {

// Run keeps at most these 1,048,576 bytes of output.
constexpr std::size_t kMaxOutput = 1u << 20;

// The pointers lead into storage, which must stay alive and unchanged until the spawn returns. A
// program with two arguments gives four entries, the last the null that marks the end.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments,
                                  std::vector<std::string>& storage) {
    storage.clear();
    storage.push_back(program);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (auto& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

bool SafeLinkCharacters(std::string_view url) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and be
    // refused.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

bool Desktop::HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::optional<std::string> Desktop::FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        // The last folder leaves an empty rest, which ends the loop: "/a::/b" tries /a, skips the
        // empty entry and tries /b.
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        if (folder.empty()) continue;
        const auto candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
            return candidate.string();
    }
    return std::nullopt;
}

// True means only that the opener started; a later failure sets failedLater, if given, from
// another thread.
bool Desktop::OpenLink(std::string_view url, std::shared_ptr<std::atomic<bool>> failedLater) {
    const bool scheme = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
    if (!scheme || !SafeLinkCharacters(url) || url.size() > 8192) {
        base::LogWarning("Link refused: only http, https and mailto links open");
        return false;
    }
    const auto opener = FindProgram("xdg-open");
    if (!opener) {
        base::LogWarning("No program to open links is installed (xdg-open)");
        return false;
    }
    std::vector<std::string> storage;
    auto argv = ArgumentVector(*opener, {std::string(url)}, storage);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, opener->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        base::LogWarning("The link opener could not be started");
        return false;
    }
    // Waiting collects the child, which would otherwise stay a zombie; the captured pointer keeps
    // the flag alive after the caller lets go.
    std::thread([pid, failed = std::move(failedLater)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) base::LogWarning("Nothing could open the link (xdg-open reported a failure)");
        if (!opened && failed) failed->store(true);
    }).detach();
    return true;
}

// The program must be given as a path, since posix_spawn does not search PATH. A nonzero exit code
// is still a result; nullopt means the pipe or the start failed.
std::optional<ProgramResult> Desktop::Run(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // Both ends close on exec, so the child keeps only the copy made on its standard output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> storage;
    auto argv = ArgumentVector(program, arguments, storage);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (failed) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    ProgramResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Reading goes on past the limit, as a program blocked on a full pipe would never exit.
        if (result.output.size() < kMaxOutput)
            result.output.append(buffer, std::min(static_cast<std::size_t>(got), kMaxOutput - result.output.size()));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace engine
