// The acceptance run on a root with a GL context: a clean run passes with code 0, and every way it can go wrong (a
// failed check, a logged error, a step that breaks off so the watchdog has to end it, a report that cannot be
// written, an output folder that cannot be made) ends with code 1 and never with a passing marker or report.

#include "base/Files.h"
#include "base/Log.h"
#include "core/AdminService.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Application.h"
#include "review/AcceptanceRunner.h"

#include "../ui/PageHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace review {
namespace {

constexpr std::string_view kMarker = "QUILLMOOR_ACCEPTANCE_DONE ";

// Spoils a run just after the runner was made, through the game or the output folder.
using Spoil = std::function<void(core::GameService&, const std::filesystem::path& output)>;

class AcceptanceRunTest : public testing_support::PageHarness {
protected:
    void SetUp() override {
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-acceptance", std::move(state));
        host->Admin = std::make_shared<core::AdminService>(host->Game, nullptr);
        AttachInterface();
        output = folder / "output";
        UseOutput(output);
        logHandle = base::Log::Subscribe([this](const base::LogLine& line) {
            if (line.text.starts_with(kMarker)) markers.push_back(line.text.substr(kMarker.size()));
        });
    }
    void TearDown() override {
        base::Log::Unsubscribe(logHandle);
        core::AdminService::AllowedCheck = {};
        engine::Application::SetCommandLine(std::vector<std::string>{});
        engine::Application::ClearQuit();
        PageHarness::TearDown();
    }
    static void UseOutput(const std::filesystem::path& where) {
        engine::Application::SetCommandLine(
            std::vector<std::string>{"quillmoor", "-quillmoorTest", "-quillmoorOutput", where.string()});
    }
    // Adds the runner, spoils the run (the runner hears every error from its making on), and runs frames until it
    // quits the app; false when it had not after 60 s of real time.
    bool Run(const Spoil& spoil = {}, double watchdogSeconds = AcceptanceRunner::kWatchdogSeconds) {
        root->AddComponent<AcceptanceRunner>(watchdogSeconds);
        if (spoil) spoil(*host->Game, output);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!engine::Application::QuitRequested() && std::chrono::steady_clock::now() < end) Frames(1);
        return engine::Application::QuitRequested();
    }
    std::string Report() const { return base::files::TryRead(output / "acceptance-release.txt").value_or(""); }

    std::filesystem::path output;
    std::vector<std::string> markers;
    int logHandle = -1;
};

TEST_F(AcceptanceRunTest, ACleanRunPassesWithCodeZero) {
    ASSERT_TRUE(Run());
    EXPECT_EQ(engine::Application::ExitCode(), 0);
    EXPECT_EQ(markers, std::vector<std::string>{"PASS"});
    const std::string report = Report();
    EXPECT_NE(report.find("PASS Release command layer rejects admin\n"), std::string::npos) << report;
    EXPECT_NE(report.find("PASS Release cheat defaults disabled\n"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("\nRESULT: PASS\n")) << report;
    EXPECT_TRUE(base::files::Exists(output / "release-settings.png"));
    EXPECT_EQ(ui->Page(), "Settings");
}

struct Spoiled {
    const char* what;
    Spoil spoil;
    const char* line;  // in the report; empty when no report can be written
    double watchdogSeconds = AcceptanceRunner::kWatchdogSeconds;
};

void PrintTo(const Spoiled& spoiled, std::ostream* out) { *out << spoiled.what; }

class AcceptanceFailure : public AcceptanceRunTest, public ::testing::WithParamInterface<Spoiled> {};

TEST_P(AcceptanceFailure, EndsWithCodeOneAndNeverPasses) {
    const auto& c = GetParam();
    ASSERT_TRUE(Run(c.spoil, c.watchdogSeconds)) << "the run ends by itself";
    EXPECT_EQ(engine::Application::ExitCode(), 1);
    EXPECT_EQ(markers, std::vector<std::string>{"FAIL"});
    const std::string report = Report();
    EXPECT_EQ(report.find("RESULT: PASS"), std::string::npos) << report;
    if (*c.line) {
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_TRUE(report.ends_with("\nRESULT: FAIL\n")) << report;
    } else {
        EXPECT_EQ(report, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Acceptance, AcceptanceFailure,
    ::testing::Values(Spoiled{"AdminAccepted",
                              [](auto&, auto&) { core::AdminService::AllowedCheck = [] { return true; }; },
                              "FAIL Release command layer rejects admin\n"},
                      Spoiled{"CheatOn", [](core::GameService& game, auto&) { game.InstantBuild = true; },
                              "FAIL Release cheat defaults disabled\n"},
                      Spoiled{"ErrorLogged", [](auto&, auto&) { base::LogError("The night market could not be read"); },
                              "RUNTIME ERROR The night market could not be read\n"},
                      // The screenshot cannot be written, which ends the tour: only the watchdog finishes the run.
                      Spoiled{"StepBreaksOff",
                              [](auto&, const std::filesystem::path& output) {
                                  std::filesystem::create_directories(output / "release-settings.png");
                              },
                              "FAIL Acceptance watchdog expired\n", 3},
                      Spoiled{"ReportUnwritable",
                              [](auto&, const std::filesystem::path& output) {
                                  std::filesystem::create_directories(output / "acceptance-release.txt");
                              },
                              ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Without a folder for its report the run cannot say it passed: it ends at once, as failed.
TEST_F(AcceptanceRunTest, AnOutputFolderThatCannotBeMadeEndsTheRunAsFailed) {
    base::files::WriteDurably(folder / "plain-file", "not a folder");
    output = folder / "plain-file" / "output";
    UseOutput(output);
    ASSERT_TRUE(Run());
    EXPECT_EQ(engine::Application::ExitCode(), 1);
    EXPECT_EQ(markers, std::vector<std::string>{});
    EXPECT_EQ(Report(), "");
}

}  // namespace
}  // namespace review
