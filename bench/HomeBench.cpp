// Home figures at 540 x 960: the frame floor (a bare window beside the game drawing four blended full-screen layers
// and presenting them), a whole frame of a developed home with its HUD against it, the process's processor use
// while the home idles against a bare window presenting at 60 frames a second, the game's own time a frame on the
// home, on the full creature collection and on a home with 3,000 decorations, and the time a save of that home
// takes, before its file is written and until it is on disk. The launch and the memory figures run in processes of
// their own (BenchMain), so that nothing an earlier figure loaded counts. docs/performance.md says what each
// figure measures.

#include "BareWindow.h"
#include "Bench.h"
#include "GameFrames.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "core/GameTables.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "ui/frame/TalloryUI.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A home well into the game: every lesson done, every building at level 10, the four lands, a full collection.
void Develop(core::GameService& g) {
    auto& s = *g.S;
    s.quest = 9;
    s.tutorialStep018 = core::GameTables::GuideCount018;
    s.tutorialClaims018 = (1 << core::GameTables::GuideCount018) - 1;
    s.tutorialLessons018 = 1;
    s.level = 37;
    for (auto& building : s.buildings) {
        building.level = 10;
        building.target = 0;
    }
    for (auto& amount : s.wallet) amount = 500000;
    core::SaveMigration::Upgrade(s);
    for (auto& monster : s.monsters.value()) {
        monster.owned = true;
        monster.level = 50;
    }
    s.lands.clear();
    for (int element = 0; element < 4; ++element)
        s.lands.push_back({.element = element, .started = g.Now - 86401, .finish = g.Now - 1});
    g.Changed();
}

// Up to `count` decorations of every kind on the free whole cells of the home land, by the placement rule; the
// number placed.
int Decorate(core::GameService& g, int count) {
    auto& garden = g.S->garden;
    std::string reason;
    int kind = 0;
    for (int z = -90; z <= 90 && static_cast<int>(garden.size()) < count; ++z)
        for (int x = -90; x <= 90 && static_cast<int>(garden.size()) < count; ++x) {
            const core::Point3 at{static_cast<float>(x), 0, static_cast<float>(z)};
            for (int tries = 0; tries < core::GameTables::GardenKinds; ++tries, kind = (kind + 1) % core::GameTables::GardenKinds)
                if (g.GardenClear(kind, at, reason)) {
                    garden.push_back(std::make_shared<core::GardenItem>(core::GardenItem{kind, at.x, at.z}));
                    kind = (kind + 1) % core::GameTables::GardenKinds;
                    break;
                }
        }
    g.Changed();
    return static_cast<int>(garden.size());
}

// Every page the router opens by name.
const char* const kPages[] = {
    "Privacy & Safety", "Halloween", "VIP", "Climb", "Climb rewards", "Climb rankings", "Store", "Shop", "Building",
    "Marches", "Join raid", "Quests", "Creature", "Settings", "Research", "Bag", "Speed-ups", "Tallory layouts",
    "Creatures", "Formation", "Guild settings", "Guild members", "Guild directory", "Guild invitation",
    "Player tallory", "Notifications", "Sentinels", "Infirmary", "Airship", "Guild", "Guild research", "Guild gifts",
    "Guild shop", "Inbox", "Requests", "New request", "Request details", "Build", "Builders", "Expansions", "Legends",
    "World boss", "Frontier", "Summoner", "Profile", "Power", "Residents", "Resident", "Private chat", "Chat", "World",
    "Regions", "Admin / Testing", "Change password", "Chat language", "Arena", "Guild activities"};


// Whole frames of the game without the window's event pump and swap, each drawn whole and finished by the card.
double WholeFrame(BenchGame& game, int frames) {
    std::vector<double> times;
    auto& runtime = game.platform.GetRuntime();
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        runtime.Renderer()->Invalidate();
        runtime.RunFrame(1.0 / 60);
        glFinish();
        times.push_back(MillisecondsSince(start));
    }
    return Median(times);
}

// Whole frames of the game as the window shows them: events, the frame drawn whole, the game's present and the
// swap, finished by the card.
double PresentedFrame(BenchGame& game, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        game.platform.GetRuntime().Renderer()->Invalidate();
        game.platform.RunFrame();
        glFinish();
        times.push_back(MillisecondsSince(start));
    }
    return Median(times);
}

// The bare window's frames (each finished by the card) and the game's whole frames as its window shows them, taken
// in turns in `blocks` blocks of `frames` each, so that whatever else the machine runs meanwhile weighs on both
// alike: the median milliseconds of each. The first frames after each change of window are not timed, as the other
// window's context is made current again.
struct FloorAndPresent {
    double floor = 0;
    double presented = 0;
};
FloorAndPresent FloorBesidePresented(BareWindow& bare, BenchGame& game, int blocks, int frames) {
    constexpr int kSettling = 3;
    std::vector<double> floors, presented;
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < kSettling + frames; ++i) {
            const auto start = Clock::now();
            bare.Frame(true);
            if (i >= kSettling) floors.push_back(MillisecondsSince(start));
        }
        bare.Leave();
        for (int i = 0; i < kSettling + frames; ++i) {
            const auto start = Clock::now();
            game.platform.GetRuntime().Renderer()->Invalidate();
            game.platform.RunFrame();
            glFinish();
            if (i >= kSettling) presented.push_back(MillisecondsSince(start));
        }
    }
    return {Median(floors), Median(presented)};
}

// Whole frames as the window shows them while the camera moves a little each frame, as in a slow pan: what the home
// looks like changes all over, so nothing kept from an earlier frame (the still layer included) can be used.
double MovedFrame(BenchGame& game, world::WorldView& view, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        view.Cam.position.x += i % 40 < 20 ? 0.02f : -0.02f;
        const auto start = Clock::now();
        game.platform.GetRuntime().Renderer()->Invalidate();
        game.platform.RunFrame();
        glFinish();
        times.push_back(MillisecondsSince(start));
    }
    return Median(times);
}

// The processor seconds of the whole process so far, every thread (the rasteriser's too) counted.
double ProcessSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stod(field);
        if (i == 15) system = std::stod(field);
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor seconds a second that `frame` costs, run at 60 frames a second for `seconds`.
template <class Frame>
double PacedLoad(double seconds, Frame&& frame) {
    const auto start = Clock::now();
    const double before = ProcessSeconds();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        frame();
        next += std::chrono::microseconds(16667);
        if (next < Clock::now() - std::chrono::milliseconds(250)) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return (ProcessSeconds() - before) / elapsed;
}

// What a stretch of the game's own paced loop cost: the process's processor use, the frames the loop ran and the
// pictures it presented, a second each.
struct IdleLoad {
    double cpu = 0, frames = 0, pictures = 0;
};

// Runs the game's frames as its loop runs them (sleeping to the next 60th of a second, counting again from now when
// it fell behind) for `seconds`.
IdleLoad Idle(BenchGame& game, double seconds) {
    const auto start = Clock::now();
    const double before = ProcessSeconds();
    auto next = start;
    int frames = 0, pictures = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        game.platform.RunFrame();
        ++frames;
        // A frame drawn over the picture kept, where nothing it shows changed, shows nothing new.
        const auto* shown = game.renderer.ShownParts();
        if (game.renderer.Drawn() && (!shown || !shown->empty())) ++pictures;
        next += std::chrono::microseconds(16667);
        if (next < Clock::now() - std::chrono::milliseconds(250)) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return {(ProcessSeconds() - before) / elapsed, frames / elapsed, pictures / elapsed};
}

// A figure's name for a page: lower case, every run of other characters one underscore.
std::string FigureName(std::string_view page) {
    std::string name;
    for (const char c : page) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

void AddIdle(Report& report, const std::string& name, const IdleLoad& load) {
    report.Add(name + "_cpu", load.cpu * 100, "%");
    report.Add(name + "_fps", load.frames, "frames/s");
    report.Add(name + "_pictures", load.pictures, "pictures/s");
}

// The median milliseconds of a whole save with the store's own durable writes: until the file and its folder are on
// the disk.
double DurableSaveTime(const core::GameState& state, double now, int count) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-save-bench-" + base::NewGuid());
    std::vector<double> times;
    {
        core::SaveStore store(folder, "bench");
        for (int i = 0; i < count; ++i) {
            core::GameState copy = state;
            const auto start = Clock::now();
            store.Save(copy, now + i);
            times.push_back(MillisecondsSince(start));
        }
    }
    base::files::DeleteTree(folder);
    return Median(times);
}

// The milliseconds a save of the state spends before its file is handed to the disk, over `count` saves.
double SaveTime(const core::GameState& state, double now, int count) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-save-bench-" + base::NewGuid());
    Clock::time_point start;
    std::vector<double> times;
    core::SaveFiles files;
    files.stage = [&](const base::Path& path, std::string_view text) {
        times.push_back(MillisecondsSince(start));
        base::files::WriteSynced(path, text);
    };
    {
        core::SaveStore store(folder, "bench", files);
        for (int i = 0; i < count; ++i) {
            core::GameState copy = state;
            start = Clock::now();
            store.Save(copy, now + i);
        }
    }
    base::files::DeleteTree(folder);
    return Median(times);
}

}  // namespace

void HomeFigures(Report& report) {
    BenchGame game("quillmoor-home-bench-");
    auto* host = game.root->GetComponent<online::GameHost>();
    auto* ui = game.root->GetComponent<ui::TalloryUI>();
    if (!host || !host->Game || !ui) return;
    auto& g = *host->Game;
    Develop(g);
    if (host->World) host->World->Rebuild(false);
    ui->Close();
    game.Frames(60);
    BareWindow bare(540, 960);
    // The floor and a whole home frame through the present path are taken in turns, 200 frames of each.
    const auto paired = bare.Open() ? FloorBesidePresented(bare, game, 10, 20) : FloorAndPresent{};
    const double floor = paired.floor;
    report.Add("frame_floor", floor, "ms");
    // The home's figures are taken at the visual quality that the developed settlement's save holds, the one a new
    // player starts with (high); `visual_quality` gives the samples that it draws with on this renderer (none where
    // the renderer rasterises on the processor). `home_frame_4x` is the same frame drawn with 4 samples all the same,
    // which is what multisampling would cost here.
    auto& graphics = *engine::Graphics::Current();
    report.Add("visual_quality", graphics.Multisampled() ? 4 : 0, "samples");
    report.Add("home_frame", WholeFrame(game, 200), "ms");
    const bool high = g.S->highQuality, cheaply = graphics.SamplesCheaply();
    g.S->highQuality = true;
    graphics.SetSamplesCheaply(true);
    game.Frames(5);
    report.Add("home_frame_4x", WholeFrame(game, 200), "ms");
    g.S->highQuality = high;
    graphics.SetSamplesCheaply(cheaply);
    game.Frames(5);
    const double presented = bare.Open() ? paired.presented : PresentedFrame(game, 200);
    report.Add("home_present", presented, "ms");
    if (floor > 0) report.Add("home_present_ratio", presented / floor, "x");
    // The game idles on its home as a player looking at it would see it, then the bare window presents for as long.
    const double idle = PacedLoad(10, [&] { game.platform.RunFrame(); });
    report.Add("home_idle_cpu", idle * 100, "%");
    if (bare.Open()) {
        const double bareIdle = PacedLoad(10, [&] { bare.Frame(false); });
        bare.Leave();
        report.Add("bare_idle_cpu", bareIdle * 100, "%");
        if (bareIdle > 0) report.Add("idle_cpu_ratio", idle / bareIdle, "x");
    }
    if (auto* view = game.root->GetComponent<world::WorldView>()) {
        const glm::vec3 at = view->Cam.position;
        const double moved = MovedFrame(game, *view, 200);
        view->Cam.position = at;
        report.Add("home_moved_frame", moved, "ms");
        if (floor > 0) report.Add("home_moved_ratio", moved / floor, "x");
    }
    report.Add("home_cpu", Mean(game.Timed(300).own), "ms/frame");

    ui->Open("Creatures");
    game.Frames(60);  // the shown cards' pictures arrive over the first frames
    report.Add("roster_cpu", Mean(game.Timed(300).own), "ms/frame");
    ui->Close();

    report.Add("garden3000_items", Decorate(g, core::GameService::GardenLimit), "decorations");
    if (host->World) host->World->Rebuild(false);
    game.Frames(60);
    report.Add("garden3000_cpu", Mean(game.Timed(300).own), "ms/frame");
    report.Add("save", SaveTime(*g.S, g.Now, 20), "ms");
    report.Add("save_durable", DurableSaveTime(*g.S, g.Now, 20), "ms");
}

// From the window's opening to the end of the first frame, in a fresh process on an empty data folder, as the
// game's main launches it (no switches, the same font fallbacks).
void StartupFigure(Report& report) {
    BenchData data("quillmoor-startup-bench-");
    static char name[] = "quillmoor";
    static char* argv[] = {name, nullptr};
    const std::vector<std::string> fallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                                "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja", "Fonts/Locale020/ko"};
    const auto start = Clock::now();
    {
        engine::App platform(1, argv);
        engine::Graphics graphics;
        platform.GetRuntime().SetRenderer(&graphics);
        engine::gui::Toolkit toolkit(graphics, {.fallbacks = fallbacks});
        ui::Locale020::UseFonts(&toolkit.Fonts());
        platform.GetRuntime().SetGuiDriver(&toolkit);
        platform.GetRuntime().CreateEntity("Quillmoor Tallory").AddComponent<app::QuillmoorGame>();
        platform.RunFrame();
        report.Add("startup", MillisecondsSince(start), "ms");
        platform.GetRuntime().SetGuiDriver(nullptr);
        ui::Locale020::UseFonts(nullptr);
    }
}

// The process's peak resident memory after every page has been open for a few frames, in a fresh process.
void MemoryFigure(Report& report) {
    BenchGame game("quillmoor-memory-bench-");
    auto* host = game.root->GetComponent<online::GameHost>();
    auto* ui = game.root->GetComponent<ui::TalloryUI>();
    if (!host || !host->Game || !ui) return;
    Develop(*host->Game);
    if (host->World) host->World->Rebuild(false);
    for (const char* page : kPages) {
        ui->Open(page);
        game.Frames(20);
        ui->Close();
    }
    game.Frames(20);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) report.Add("peak_memory", std::stod(line.substr(6)) / 1024, "MB");
}

}  // namespace bench

namespace bench {

// The sign-in of a fresh game idle in the window the environment gives (a real one on a display), as the game's own
// loop runs it.
void SignInFigures(Report& report) {
    BenchGame game("quillmoor-sign-in-bench-", {.window = true, .testMode = false});
    Idle(game, 2);
    AddIdle(report, "sign_in", Idle(game, 5));
}

// The same for the home of a fresh test state with its guide, then for the home and every page of a developed
// settlement, each settled for a second and measured for three.
void PageFigures(Report& report) {
    BenchGame game("quillmoor-pages-bench-", {.window = true});
    auto* host = game.root->GetComponent<online::GameHost>();
    auto* ui = game.root->GetComponent<ui::TalloryUI>();
    if (!host || !host->Game || !ui) return;
    Idle(game, 2);
    AddIdle(report, "guided_home", Idle(game, 5));
    Develop(*host->Game);
    if (host->World) host->World->Rebuild(false);
    ui->Close();
    Idle(game, 2);
    AddIdle(report, "home", Idle(game, 5));
    for (const char* page : kPages) {
        ui->Open(page);
        Idle(game, 1);
        AddIdle(report, FigureName(page), Idle(game, 3));
        ui->Close();
    }
}

}  // namespace bench
