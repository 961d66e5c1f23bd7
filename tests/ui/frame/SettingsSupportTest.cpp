// The support section's mail button: when no mail program takes the message, the section says so and gives the
// address to write to.

#include "base/Files.h"
#include "core/SaveMigration.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"

#include "../PageHarness.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotice = "No mail program could open the message. Write to support@quillmoortallory.com.";

// The section drawn with a stand-in link opener first on PATH (a shell script of builtins, as PATH holds nothing
// else) that writes its arguments to a file and exits with the code it is given.
class SettingsSupport : public testing_support::PageHarness {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        core::GameState state;
        core::SaveMigration::Upgrade(state);
        MakeRoot("quillmoor-settings-support", std::move(state));
        fs::create_directories(folder / "bin");
        ::setenv("PATH", (folder / "bin").c_str(), 1);
        AttachInterface();
        ui->guide = &buttons;
        StartDrawing();
        engine::gui::SetTextReader([this](const engine::Rect&, std::string_view text) { shown.emplace_back(text); });
        engine::InputFeed::Reset();
        engine::Screen::SetSize(540, 960);
        ui->Open("Settings");
        ui->Open("Settings / Support");
        Frame();
    }
    void TearDown() override {
        engine::gui::SetTextReader({});
        engine::InputFeed::Reset();
        if (savedPath_)
            ::setenv("PATH", savedPath_->c_str(), 1);
        else
            ::unsetenv("PATH");
        PageHarness::TearDown();
    }
    void Frame() override {
        shown.clear();
        PageHarness::Frame();
    }
    void Opener(int exitCode) {
        const fs::path program = folder / "bin" / "xdg-open";
        base::files::WriteDurably(
            program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit " + std::to_string(exitCode) + "\n");
        ::chmod(program.c_str(), 0755);
    }
    std::string OpenerArguments() const {
        return base::files::TryRead(folder / "bin" / "xdg-open.args").value_or("(not started)");
    }
    void EmailSupport() { Press(buttons, "EMAIL SUPPORT"); }
    bool Shows(std::string_view text) const { return std::ranges::find(shown, text) != shown.end(); }
    // Draws frames until the notice shows, for at most a few seconds (a failing opener reports only when it ends).
    bool NoticeShowsWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!Shows(kNotice) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
        return Shows(kNotice);
    }

    testing_support::ButtonPlaces buttons;
    std::vector<std::string> shown;

private:
    std::optional<std::string> savedPath_;
};

TEST_F(SettingsSupport, WithoutAMailProgramTheSectionGivesTheAddressToWriteTo) {
    EXPECT_TRUE(Shows("Contact support@quillmoortallory.com for help with your account or game."));
    EXPECT_FALSE(Shows(kNotice));
    EmailSupport();
    Frame();
    EXPECT_TRUE(Shows(kNotice)) << "no link opener is installed";
}

TEST_F(SettingsSupport, AnOpenerThatFailsLaterBringsTheNoticeAndOneThatOpensDoesNot) {
    Opener(0);
    EmailSupport();
    EXPECT_FALSE(NoticeShowsWithin(std::chrono::milliseconds(300)));
    EXPECT_EQ(OpenerArguments(), "mailto:support@quillmoortallory.com?subject=Quillmoor%20Tallory%20support\n");

    Opener(3);
    EmailSupport();
    EXPECT_TRUE(NoticeShowsWithin(std::chrono::seconds(10))) << "the opener found nothing to send the mail with";
}

}  // namespace
