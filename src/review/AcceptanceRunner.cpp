/*
 * Runs the release checks as a routine while Update, called beside it, moves battles along and
 * watches the deadline. Checks and logged errors both add to `results` and `failed`, which are
 * shared between threads and guarded by `mutex_`. The tour's end and the watchdog both lead to
 * Finish, which writes the report and quits with the verdict.
 */
#include "review/AcceptanceRunner.h"

#include "base/Files.h"
#include "base/Time.h"
#include "core/AdminService.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"

#include <fmt/format.h>

namespace review {

namespace {
// Battle phases by number; DriveBattle takes a phase above kFighting as a battle that is over.
constexpr int kArranged = 0, kFighting = 1;
}

void AcceptanceRunner::Awake() { StartRoutine(Tour()); }

base::Routine AcceptanceRunner::Tour() {
    // May be null: the checks below test `app` first, so a missing host becomes a FAIL line and
    // not a crash.
    app = GetComponent<online::GameHost>();
    output = BesideAppData("../../Screenshots");
    if (const std::string chosen = ArgumentAfter("-quillmoorOutput"); !chosen.empty()) output = chosen;
    try {
        base::files::MakeFolders(output);
    } catch (const std::exception& e) {
        // Without a folder for its report the run cannot say it passed: it ends as failed.
        base::LogError("Acceptance output folder {} cannot be made: {}", output.string(), e.what());
        engine::Application::Quit(1);
        co_return;
    }
    // Until this is set the deadline is 0, which Update takes as no watchdog. With 900 seconds and
    // a start at 5, the run expires once the clock passes 905.
    deadline = engine::Time::RealSinceStart() + watchdogSeconds;
    co_await engine::UnscaledSeconds(2);

    // Passes only when the command is refused; a missing command layer counts as a failure.
    Check(app && app->Admin && !app->Admin->Run("grant", 0, "1000"), "Release command layer rejects admin");
    const auto game = app ? app->Game : nullptr;
    Check(game && !game->FreeShop && !game->Invulnerable && !game->InstantBuild, "Release cheat defaults disabled");
    if (app && app->UI) app->UI->Open("Settings");
    co_await Shot(output, "release-settings");
    Finish();
}

void AcceptanceRunner::Update() {
    DriveBattle();
    bool expired = false;
    {
        const std::lock_guard lock(mutex_);
        // The result is carried out of the locked scope because Finish locks `mutex_` itself, and
        // a std::mutex must not be locked twice by one thread.
        expired = !finished && deadline > 0 && engine::Time::RealSinceStart() > deadline;
        if (expired) {
            failed = true;
            results.emplace_back("FAIL Acceptance watchdog expired");
        }
    }
    if (expired) Finish();
}

// Starts an arranged battle, lets a running one play on and leaves it afterwards, one step per
// call.
void AcceptanceRunner::DriveBattle() {
    if (!app || !app->Battle || !app->Battle->Active()) return;
    const int phase = app->Battle->BattlePhase();
    if (phase == kArranged)
        app->Battle->StartFight();
    else if (phase > kFighting)
        app->Battle->Leave();
}

// One logged error or exception is enough to fail the run; other kinds of line go to the base
// class alone.
void AcceptanceRunner::OnLog(const base::LogLine& line) {
    ReviewRunner::OnLog(line);
    if (line.kind != base::LogKind::Error && line.kind != base::LogKind::Exception) return;
    const std::lock_guard lock(mutex_);
    failed = true;
    results.push_back("RUNTIME ERROR " + line.text + "\n" + line.stackTrace);
}

void AcceptanceRunner::Check(bool ok, const std::string& label) {
    const std::string line = (ok ? "PASS " : "FAIL ") + label;
    {
        const std::lock_guard lock(mutex_);
        results.push_back(line);
        // Failure sticks: a later pass cannot clear it.
        failed = failed || !ok;
    }
    base::Log::Info("QUILLMOOR_TEST " + line);
}

// Takes `mutex_` for the result lines, so a caller must not hold it.
std::string AcceptanceRunner::Report() const {
    const bool admin = core::AdminService::AllowedCheck && core::AdminService::AllowedCheck();
    std::string text = fmt::format("{} {}\n", engine::Application::kEngineName, engine::Application::kEngineVersion);
    text += "Automated actual runtime test; " + base::FormatUtcSortable(base::UnixNow()) + "\n";
    text += fmt::format("Admin capability: {}\n", admin ? "True" : "False");
    const std::lock_guard lock(mutex_);
    for (const std::string& line : results) text += line + "\n";
    text += failed ? "RESULT: FAIL\n" : "RESULT: PASS\n";
    return text;
}

void AcceptanceRunner::Finish() {
    {
        const std::lock_guard lock(mutex_);
        // Only the first caller goes on, so the report is written and the verdict given once.
        if (finished) return;
        finished = true;
    }
    try {
        base::files::WriteDurably(output / "acceptance-release.txt", Report());
    } catch (const std::exception& e) {
        // Without its report the run has not shown that the build passed.
        {
            // The lock ends before LogError, whose line can come back through OnLog and need the
            // same mutex.
            const std::lock_guard lock(mutex_);
            failed = true;
        }
        base::LogError("The acceptance report cannot be written to {}: {}", output.string(), e.what());
    }
    // Read after the write, so that a failed write also ends the run with 1.
    const bool fail = Failed();
    Marker(std::string("QUILLMOOR_ACCEPTANCE_DONE ") + (fail ? "FAIL" : "PASS"));
    engine::Application::Quit(fail ? 1 : 0);
}

std::vector<std::string> AcceptanceRunner::Results() const {
    const std::lock_guard lock(mutex_);
    return results;
}

bool AcceptanceRunner::Failed() const {
    const std::lock_guard lock(mutex_);
    return failed;
}

}  // namespace review
