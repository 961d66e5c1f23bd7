#pragma once
// The desktop's services: opening links in the system's browser or mail program, and running a helper program.
// Programs are started with an argument list, never through a shell, so no text from a player or a server can
// become a command.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ProgramResult {
    int exitCode = -1;
    std::string output;  // standard output, at most 1 MiB
};

class Desktop {
public:
    // Opens an http, https or mailto link with xdg-open. False (and a warning) when the link is refused or no
    // opener is installed. The opener can run as long as the browser it starts, so whether it found anything to
    // open the link with is known only later: `failedLater`, when given, is set once the opener ends with a failure.
    static bool OpenLink(std::string_view url, std::shared_ptr<std::atomic<bool>> failedLater = nullptr);
    // The full path of a program found on PATH, or none.
    static std::optional<std::string> FindProgram(std::string_view name);
    // Runs a program with these arguments and waits for it; none when it could not be started.
    static std::optional<ProgramResult> Run(const std::string& program, const std::vector<std::string>& arguments);
    // Whether windows can be shown (an X11 or Wayland display is set).
    static bool HasDisplay();
};

}  // namespace engine
