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
#include <vector>

namespace {

// Fonts asked in order for the characters of other scripts than the interface font's.
const std::vector<std::string> kFontFallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                                 "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja",
                                                 "Fonts/Locale020/ko"};

// One game a data folder: a second one would write the same saves and settings.
bool HoldDataFolder() {
    const auto lock = engine::Application::DataFolder() / ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
    std::fprintf(stderr,
                 "Quillmoor Tallory is already running on the data folder %s.\n"
                 "Close the other game first, or give this one another folder with QUILLMOOR_DATA.\n",
                 engine::Application::DataFolder().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        engine::App platform(argc, argv);
        if (!HoldDataFolder()) return 1;
        engine::Graphics graphics;
        platform.GetRuntime().SetRenderer(&graphics);
        engine::gui::Toolkit toolkit(graphics, {.fallbacks = kFontFallbacks});
        ui::Locale020::UseFonts(&toolkit.Fonts());
        platform.GetRuntime().SetGuiDriver(&toolkit);
        platform.GetRuntime().CreateEntity("Quillmoor Tallory").AddComponent<app::QuillmoorGame>();
        const int code = platform.Run();
        platform.GetRuntime().SetGuiDriver(nullptr);
        ui::Locale020::UseFonts(nullptr);
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmoor: %s\n", e.what());
        return 1;
    }
}
