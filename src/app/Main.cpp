// quillmoor: the game. Opens the window, composes the game on its one scene object and runs the frame loop.

#include "app/QuillmoorGame.h"
#include "engine/core/Application.h"
#include "engine/gui/Toolkit.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"
#include "ui/frame/Locale020.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kHelp = R"(Usage: quillmoor [--help]

Plays Quillmoor Tallory. Without a server of its own the game runs one inside itself, on a free
loopback port, for one player.

Settings from the environment:
  QUILLMOOR_SERVER       address of a shared game server, such as http://127.0.0.1:8417
  QUILLMOOR_DATA         folder of saves, settings and sign-in (default $XDG_DATA_HOME/quillmoor,
                         else ~/.local/share/quillmoor)
  QUILLMOOR_CREDENTIALS  "file" keeps the sign-in in an owner-only file instead of the keyring
  QUILLMOOR_SUPPORT      support address the game shows
  QUILLMOOR_EVENT_WINDOW START,END (dates YYYY-MM-DD, UTC): the game's own server runs the
                         Halloween event on those dates instead of each year's
  QUILLMOOR_RESOURCES    folder of the baked pictures, sounds and tables (default: beside the game)

The mouse is your finger; Escape is Back. Make the window wider than it is high for the
landscape layout.
)";

// Starts at 1 because argv[0] is the program name. Help wins wherever it stands among the
// arguments.
bool AskedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (const std::string_view arg = argv[i]; arg == "--help" || arg == "-h") return true;
    return false;
}

// Fonts asked in order for the characters of other scripts than the interface font's.
const std::vector<std::string> kFontFallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                                 "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja",
                                                 "Fonts/Locale020/ko"};

// One game a data folder: a second one would write the same saves and settings.
bool HoldDataFolder() {
    const auto lock = engine::Application::DataFolder() / ".lock";
    // The lock is what counts, not the file: a .lock left behind by a finished game does not stop
    // the next one, since the kernel drops the lock with the last descriptor. O_CLOEXEC closes the
    // descriptor in programs the game starts, which could otherwise outlive it and keep the folder
    // locked.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second game fail at once instead of waiting for the first. The descriptor is
    // left open on purpose, because closing it would give up the lock.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
    std::fprintf(stderr,
                 "Quillmoor Tallory is already running on the data folder %s.\n"
                 "Close the other game first, or give this one another folder with QUILLMOOR_DATA.\n",
                 engine::Application::DataFolder().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the platform exists, so help needs neither a window nor the data folder's
    // lock.
    if (AskedForHelp(argc, argv)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    try {
        engine::App platform(argc, argv);
        // Must come before QuillmoorGame is created, because its Awake already opens the saves and
        // may start a server inside the data folder.
        if (!HoldDataFolder()) return 1;
        engine::Graphics graphics;
        platform.GetRuntime().SetRenderer(&graphics);
        engine::gui::Toolkit toolkit(graphics, {.fallbacks = kFontFallbacks});
        ui::Locale020::UseFonts(&toolkit.Fonts());
        platform.GetRuntime().SetGuiDriver(&toolkit);
        // The only entity made here; QuillmoorGame attaches the world, the interface and the
        // online clients to it as it wakes.
        platform.GetRuntime().CreateEntity("Quillmoor Tallory").AddComponent<app::QuillmoorGame>();
        const int code = platform.Run();
        // The toolkit was declared after the platform and so is destroyed before it. The runtime
        // and Locale020 give up their pointers into it while it still exists.
        platform.GetRuntime().SetGuiDriver(nullptr);
        ui::Locale020::UseFonts(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmoor: %s\n", e.what());
        return 1;
    }
}
