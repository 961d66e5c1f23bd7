/*
 * Exercises the window, the frame loop and the services around them in one process, with drawing
 * done off-screen. One App is opened for the whole suite, and tests run its frames by hand where
 * they need them; the fixture puts back the command line, the step and the quit state afterwards.
 * Answers from the bridge arrive while frames run, so that test keeps running frames to hear them.
 * The refusal to start without a display is checked in a child process.
 */
#include "base/Json.h"
#include "engine/core/Application.h"
#include "engine/core/Messages.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/PhoneBridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Counter : Component {
    int starts = 0, updates = 0, guiPasses = 0;
    std::vector<bool> focus;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnGui() override { ++guiPasses; }
    void OnFocus(bool focused) override { focus.push_back(focused); }
};

// One window for the whole program: SDL's video is opened once, as the game does.
class AppTest : public ::testing::Test {
protected:
    // The environment has to be settled before the App is built, since SDL reads the driver's name
    // when its video starts.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        static char name[] = "quillmoor";
        static char flag[] = "-quillmoorTest";
        static char* argv[] = {name, flag, nullptr};
        app = new App(2, argv, {.fixedStep = 1.0 / 60});
    }
    // The window stays open until the program ends, as the game's does: closing it unloads the GL driver, whose
    // own allocations would then look lost to a leak checker.
    static void TearDownTestSuite() { Time::SetFixedStep(0); }
    void SetUp() override {
        Application::ClearQuit();
        commandLine_ = Application::CommandLine();
    }
    // A test that runs a loop of its own leaves the program's command line, step and quit state as it found them.
    void TearDown() override {
        Application::SetCommandLine(commandLine_);
        Time::SetFixedStep(1.0 / 60);
        Application::ClearQuit();
    }
    static App* app;

private:
    std::vector<std::string> commandLine_;
};
App* AppTest::app = nullptr;

TEST_F(AppTest, OpensAGlEs3ContextWithoutADisplayAndRunsFrames) {
    EXPECT_EQ(app->VideoDriver(), "offscreen");
    using GetString = const unsigned char* (*)(unsigned);
    const auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(glGetString, nullptr);
    const auto* version = glGetString(0x1F02);  // GL_VERSION
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(version)).find("OpenGL ES 3"), std::string::npos) << version;

    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_EQ(Screen::CurrentOrientation(), Orientation::Portrait);
    EXPECT_EQ(Application::CommandLine(), (std::vector<std::string>{"quillmoor", "-quillmoorTest"}));

    auto& counter = app->GetRuntime().CreateEntity("root").AddComponent<Counter>();
    // Other tests may have run frames on the same App, so the count is compared as a difference.
    const auto frames = Time::FrameCount();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(app->RunFrame());
    EXPECT_EQ(Time::FrameCount(), frames + 3);
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.updates, 3);
    EXPECT_GE(counter.guiPasses, 6) << "a layout and a repaint pass each frame";
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 1.0f / 60) << "the fixed step";
}

TEST_F(AppTest, ARequestedSizeLargerThanTheDesktopBecomesTheSurface) {
    Application::RequestScreenSize(540, 1170);
    app->RunFrame();
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 1170);
    const auto size = app->GetRuntime().CurrentFrameSize();
    EXPECT_EQ(size.height, 1170);
    EXPECT_GT(size.windowHeight, 0);
    Application::RequestScreenSize(960, 540);
    app->RunFrame();
    EXPECT_EQ(Screen::CurrentOrientation(), Orientation::Landscape);
    // The App is shared, so the portrait size that the first test expects is put back.
    Application::RequestScreenSize(540, 960);
    app->RunFrame();
}

TEST_F(AppTest, TheLoopSleepsWhenAheadOfSixtyFramesASecond) {
    Time::SetFixedStep(0);
    static char name[] = "quillmoor";
    static char* argv[] = {name, nullptr};
    // Declared before the inner App so that it outlives the component that writes to it.
    std::vector<double> deltas;
    {
        App paced(1, argv, {.maxFrames = 21});
        struct Deltas : Component {
            std::vector<double>* into = nullptr;
            void Update() override { into->push_back(Time::UnscaledDelta()); }
        };
        paced.GetRuntime().CreateEntity("root").AddComponent<Deltas>().into = &deltas;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(paced.Run(), 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 20 / 60 is about 0.333 seconds, so 0.3 leaves a little room for timing, while a loop
        // that did not sleep should fall short of it. The upper bound is loose for slow machines.
        EXPECT_GT(took, 0.3) << "20 intervals of a 60th of a second";
        EXPECT_LT(took, 3.0);
    }
    app->RunFrame();  // makes the shared window's context current again
    ASSERT_EQ(deltas.size(), 21u);
    double sum = 0;
    // The first delta has no earlier frame of this loop to measure from, so 21 frames leave 20
    // intervals. With a tolerance of 0.008 the mean may lie between about 8.7 and 24.7
    // milliseconds.
    for (std::size_t i = 1; i < deltas.size(); ++i) sum += deltas[i];
    EXPECT_NEAR(sum / 20, 1.0 / 60, 0.008);
}

TEST_F(AppTest, QuittingEndsTheLoopWithTheExitCode) {
    Application::Quit(3);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_EQ(Application::ExitCode(), 3);
    Application::ClearQuit();
}

TEST_F(AppTest, TheClipboardWorksWithoutADisplay) {
    Clipboard::SetText("Привет ×");
    EXPECT_EQ(Clipboard::Text(), "Привет ×");
}

TEST_F(AppTest, OnlyWebAndMailLinksAreHandedToTheOpener) {
    // The https entry has an accepted scheme and is refused for its line feed; the one with a
    // leading dash could be taken for an option by the opener.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-e", "https://x.example/\n--help",
                                "ftp://x.example/", ""})
        EXPECT_FALSE(Desktop::OpenLink(refused)) << refused;
    EXPECT_FALSE(Desktop::FindProgram("no-such-program-here"));
    const auto echo = Desktop::FindProgram("echo");
    ASSERT_TRUE(echo);
    // A shell would end the command at the semicolon and substitute `$(b)`; echo gets two
    // arguments and joins them with one space.
    const auto result = Desktop::Run(*echo, {"a; rm -rf /", "$(b)"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "a; rm -rf / $(b)\n") << "arguments reach the program as they are, without a shell";
}

struct PickReplyRecord {
    std::string owner;
    std::string error;
    std::vector<std::string> paths;
    JSON_FIELDS(owner, error, paths);
};

TEST_F(AppTest, TheBridgeAnswersByMessagesToTheNamedReceiver) {
    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<int> handles;
    for (const char* method : {"OnGoogleError", "OnAvatarPhoto", "OnFeedbackPhotos"})
        handles.push_back(Messages::Listen("QuillmoorTallory", method, [&heard, method](const std::string& text) {
            heard.emplace_back(method, text);
        }));
    PhoneBridge::CallStatic("com.quillmoortallory.game.QuillmoorCloud", "googleLogin",
                            {CurrentActivity{}, "QuillmoorTallory"});
    PhoneBridge::CallStatic("com.quillmoortallory.game.QuillmoorCloud", "privacy", {CurrentActivity{}, true, false});
    PhoneBridge::CallStatic("com.quillmoortallory.feedback.FeedbackPicker", "openAvatar", {"QuillmoorTallory", "42"});
    PhoneBridge::CallStatic("com.quillmoortallory.feedback.FeedbackPicker", "open", {"QuillmoorTallory", "42", 3});
    // The answers come after the calls have returned. The loop gives up after 200 rounds of at
    // least 5 milliseconds, about a second, so a lost answer fails the count below instead of
    // hanging.
    for (int i = 0; i < 200 && heard.size() < 3; ++i) {
        app->RunFrame();
        SDL_Delay(5);
    }
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].first, "OnGoogleError");
    EXPECT_NE(heard[0].second.find("unavailable"), std::string::npos);
    for (const auto& [method, text] : heard) {
        // This answer is plain text and not JSON, so it must not go to the parser.
        if (method == "OnGoogleError") continue;
        const auto reply = base::FromJson<PickReplyRecord>(text);
        EXPECT_EQ(reply.owner, "42");
        EXPECT_TRUE(reply.paths.empty()) << "without a display the picker answers as cancelled";
    }
    // A call the bridge does not accept throws at once in the caller instead of answering by
    // message; below, googleLogin gets one bool in place of an activity and a receiver.
    EXPECT_THROW(PhoneBridge::CallStatic("com.quillmoortallory.game.QuillmoorTextEntry", "open", {}), BridgeError);
    EXPECT_THROW(PhoneBridge::CallStatic("com.quillmoortallory.game.QuillmoorCloud", "googleLogin", {true}),
                 BridgeError);
    for (const int handle : handles) Messages::Unlisten(handle);
}

}  // namespace
}  // namespace engine

// Opens the platform as the game's main does, with no display and no driver asked for; exits 3 on the refusal.
[[noreturn]] void OpenWithoutADisplay() {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    static char name[] = "quillmoor";
    static char* argv[] = {name, nullptr};
    try {
        // If the platform opens after all, control reaches the exit with code 0 at the end, which
        // the test sees as a failure.
        engine::App app(1, argv);
    } catch (const engine::PlatformError& refused) {
        std::fprintf(stderr, "%s\n", refused.what());
        // _Exit ends the process without running destructors or exit handlers, so nothing else can
        // change the code.
        std::_Exit(3);
    }
    std::_Exit(0);
}

// A player without a display hears so and the game stops, rather than running where nobody sees it; drawing
// off-screen is only for those who ask for it (tests, tours).
TEST(AppDeathTest, WithoutADisplayTheGameStopsUnlessOffScreenIsAskedFor) {
    // This style runs the test program anew for the child, which then does not inherit the suite's
    // window or threads through a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenWithoutADisplay(), ::testing::ExitedWithCode(3), "set SDL_VIDEODRIVER=offscreen");
}

TEST(FitWindow, APortraitWindowShrinksWithItsShapeToFitTheDisplay) {
    struct Case {
        int usableWidth, usableHeight, width, height;
    };
    // On 1366 x 728 the height decides: 728 / 960 is about 0.758, and 540 times that is 409.5, cut
    // to 409. On 960 x 540 the width comes to 303.75, cut to 303. The first display has room, so
    // the size stays, and a usable area of 0 x 0 leaves it alone too.
    for (const Case c : {Case{1920, 1040, 540, 960}, Case{1366, 728, 409, 728}, Case{960, 540, 303, 540},
                         Case{0, 0, 540, 960}}) {
        const auto [w, h] = engine::FitWindow(540, 960, c.usableWidth, c.usableHeight);
        EXPECT_EQ(w, c.width) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_EQ(h, c.height) << c.usableWidth << " x " << c.usableHeight;
    }
}
