#include "engine/core/Application.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct AppState {
    std::vector<std::string> commandLine;
    bool quit = false;
    int exitCode = 0;
    int targetFrameRate = 60;
    std::optional<ScreenRequest> screenRequest;
    bool focused = true;
    bool paused = false;
};

AppState& app() {
    static AppState state;
    return state;
}

std::filesystem::path Ensure(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) base::LogWarning("Cannot create the folder {}: {}", folder.string(), error.message());
    return folder;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

const std::vector<std::string>& Application::CommandLine() { return app().commandLine; }

void Application::SetCommandLine(std::span<char* const> argv) {
    std::vector<std::string> arguments;
    for (const char* argument : argv)
        if (argument) arguments.emplace_back(argument);
    SetCommandLine(std::move(arguments));
}

void Application::SetCommandLine(std::vector<std::string> arguments) { app().commandLine = std::move(arguments); }

void Application::Quit(int exitCode) {
    app().quit = true;
    app().exitCode = exitCode;
}

bool Application::QuitRequested() { return app().quit; }
int Application::ExitCode() { return app().exitCode; }

void Application::ClearQuit() {
    app().quit = false;
    app().exitCode = 0;
}

int Application::TargetFrameRate() { return app().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { app().targetFrameRate = std::clamp(framesPerSecond, 0, 1000); }

void Application::RequestScreenSize(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    app().screenRequest = ScreenRequest{width, height, fullScreen};
}

std::optional<ScreenRequest> Application::TakeScreenRequest() { return std::exchange(app().screenRequest, {}); }

bool Application::Focused() { return app().focused; }
bool Application::Paused() { return app().paused; }
void Application::SetFocused(bool focused) { app().focused = focused; }
void Application::SetPaused(bool paused) { app().paused = paused; }

std::filesystem::path Application::DataFolder() {
    if (const auto chosen = Env("QUILLMOOR_DATA"); !chosen.empty()) return Ensure(chosen);
    if (const auto xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return Ensure(std::filesystem::path(xdg) / "quillmoor");
    if (const auto home = Env("HOME"); !home.empty())
        return Ensure(std::filesystem::path(home) / ".local" / "share" / "quillmoor");
    return Ensure(std::filesystem::current_path() / "quillmoor-data");
}

std::filesystem::path Application::AppDataFolder() { return Ensure(DataFolder() / "App" / "Data"); }

std::filesystem::path Application::ProgramFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path();
    return program.parent_path();
}

}  // namespace engine
