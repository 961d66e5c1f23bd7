#pragma once
// The application as a whole: its command line, quitting with an exit code, the frame rate it aims at, the
// window size it asks for, and its two folders.
//
// The data folder keeps saves and settings: `QUILLMOOR_DATA`, else `$XDG_DATA_HOME/quillmoor`, else
// `~/.local/share/quillmoor`. The app data folder is "App/Data" inside it, so that "../../Screenshots" from there
// is a writable folder of the data folder.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScreenRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

class Application {
public:
    // This engine's own name and version, as reports name it.
    static constexpr std::string_view kEngineName = "Quillmoor Engine";
    static constexpr std::string_view kEngineVersion = "1.0";

    // The arguments the program was started with, the program's own name first.
    static const std::vector<std::string>& CommandLine();
    static void SetCommandLine(std::span<char* const> argv);
    static void SetCommandLine(std::vector<std::string> arguments);

    // Asks the frame loop to end after this frame, with `exitCode` as the program's exit code.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    // Forgets a quit request (tests).
    static void ClearQuit();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // A window (or off-screen surface) size the game asks for; applied by the platform at the next frame.
    static void RequestScreenSize(int width, int height, bool fullScreen = false);
    static std::optional<ScreenRequest> TakeScreenRequest();

    static bool Focused();
    static bool Paused();
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);

    // The persistent data folder, created when first asked for.
    static std::filesystem::path DataFolder();
    // The app data folder, created when first asked for.
    static std::filesystem::path AppDataFolder();
    // The folder of the running program (where `resources/` is baked).
    static std::filesystem::path ProgramFolder();
};

}  // namespace engine
