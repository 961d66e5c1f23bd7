// quillmoor-bench: the game's figures, one "name value unit" line each. With names as arguments, only those groups
// run ("startup", "memory", "server", "battle", "realm", "live", "home", and "pages", which runs only when named).
// The launch, the memory and the sign-in figures each run in a process of their own, forked before anything else
// starts, so that they count from a fresh process.

#include "Bench.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

template <class Figures>
void InOwnProcess(bench::Report& report, Figures figures) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        figures(report);
        std::fflush(stdout);
        _exit(0);
    }
    if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Report report;
    const auto wanted = [&](const char* group) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], group) == 0) return true;
        return false;
    };
    if (wanted("startup")) InOwnProcess(report, bench::StartupFigure);
    if (wanted("memory")) InOwnProcess(report, bench::MemoryFigure);
    if (wanted("server")) bench::ServerFigures(report);
    if (wanted("battle")) bench::BattleFigures(report);
    if (wanted("realm")) bench::RealmFigures(report);
    if (wanted("live")) bench::LiveFigures(report);
    if (wanted("home")) bench::HomeFigures(report);
    // Every page idle, a few seconds each, in a real window where there is a display: only when asked for.
    if (argc >= 2 && wanted("pages")) {
        InOwnProcess(report, bench::SignInFigures);
        bench::PageFigures(report);
    }
    return 0;
}
