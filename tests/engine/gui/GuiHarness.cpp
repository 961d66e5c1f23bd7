/*
 * Builds one application, renderer and toolkit for a whole test suite and turns the tests' calls
 * into SDL events. An input call only puts its event in SDL's queue; Frame() then runs the
 * application's loop, which takes it from there. The three objects are shared by the suite's
 * tests, while the panel belongs to a single test. They depend on one another, so they are made in
 * the order app, graphics, toolkit and deleted in reverse.
 */
#include "GuiHarness.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine::gui::testing {
namespace {

const std::vector<std::string> kFallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                             "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja", "Fonts/Locale020/ko"};

// The reader keeps its own copy of the root, so it can outlive this call. A file that cannot be
// opened gives nullopt, while an empty one gives an empty string, so callers can tell the two
// apart.
ResourceReader BakedResources() {
    const char* folder = std::getenv("QUILLMOOR_RESOURCES");
    std::string root = folder ? folder : "resources";
    return [root](std::string_view path) -> std::optional<std::string> {
        std::FILE* file = std::fopen((root + "/" + std::string(path)).c_str(), "rb");
        if (!file) return std::nullopt;
        std::string bytes;
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
        return bytes;
    };
}

// SDL copies the event into its queue, so a local one will do. SDL_PushEvent returns 1 only when
// the event was queued. A failed ASSERT leaves just this function; the test itself goes on.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event MouseButton(Uint32 type, float x, float y, int clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    // SDL's mouse events carry whole pixels, so fractions are cut off: 40.9 becomes 40.
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

}  // namespace

App* GuiTest::app = nullptr;
Graphics* GuiTest::graphics = nullptr;
Toolkit* GuiTest::toolkit = nullptr;

void GuiTest::SetUpTestSuite() {
    // The environment has to be ready before the App is made, since SDL chooses its video driver
    // when it is initialised. The 1 overwrites a driver set from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Static and writable, like the arguments of main, so the pointers stay valid after this
    // function returns.
    static char name[] = "quillmoor-gui-test";
    static char* argv[] = {name, nullptr};
    app = new App(1, argv, {.fixedStep = 1.0 / 60});
    graphics = new Graphics(BakedResources());
    toolkit = new Toolkit(graphics->Gui(), BakedResources(), {.defaultFont = "Fonts/Lato-Regular", .fallbacks = kFallbacks});
    app->GetRuntime().SetRenderer(graphics);
    app->GetRuntime().SetGuiDriver(toolkit);
}

void GuiTest::TearDownTestSuite() {
    // The runtime holds plain pointers to both, so they are taken out before the objects behind
    // them are deleted.
    app->GetRuntime().SetGuiDriver(nullptr);
    app->GetRuntime().SetRenderer(nullptr);
    delete toolkit;
    delete graphics;
    delete app;
    toolkit = nullptr;
    graphics = nullptr;
    app = nullptr;
    // The fixed step is global and does not go away with the App.
    Time::SetFixedStep(0);
}

void GuiTest::SetUp() {
    Application::ClearQuit();
    Frame();  // any state of the previous test's last frame settles
}

void GuiTest::TearDown() {
    if (panel) app->GetRuntime().DestroyEntity(panel->GetEntity());
    panel = nullptr;
    Frame();
}

Panel& GuiTest::AddPanel(std::function<void()> draw) {
    // Only the latest panel is remembered, and TearDown destroys just that one, so a test should
    // add a single panel.
    panel = &app->GetRuntime().CreateEntity("panel").AddComponent<Panel>();
    panel->draw = std::move(draw);
    return *panel;
}

void GuiTest::Press(float x, float y, int clicks) { Push(MouseButton(SDL_MOUSEBUTTONDOWN, x, y, clicks)); }
void GuiTest::Release(float x, float y) { Push(MouseButton(SDL_MOUSEBUTTONUP, x, y, 1)); }

void GuiTest::Move(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    Push(e);
}

void GuiTest::Wheel(float units) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number field loses fractions: half a unit gives 0 here and -0.5 in preciseY.
    e.wheel.y = static_cast<Sint32>(-units);
    e.wheel.preciseY = -units;  // the window system's wheel counts up as positive
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

void GuiTest::KeyDown(int sdlKey, int modifiers) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    Push(e);
    // The release is queued right behind the press, so one call is a complete keystroke and both
    // halves can reach the same frame.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Push(e);
}

void GuiTest::Type(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short, so the text stays terminated.
    // SDL's buffer has 32 bytes: anything past 31 is cut, which for two-byte Cyrillic letters
    // means 15 fit.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    Push(e);
}

void GuiTest::Compose(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, utf8.c_str(), sizeof e.edit.text - 1);
    Push(e);
}

void GuiTest::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from.x, from.y);
    Frame();
    for (int k = 1; k <= steps; ++k) {
        // Counting from 1 to `steps` makes the last move land on `to`, where the release follows.
        // From y 50 to 110 in 6 steps the pointer visits 60, 70 and so on up to 110; with the
        // press and the release that takes 8 frames.
        const glm::vec2 p = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
        Move(p.x, p.y);
        Frame();
    }
    Release(to.x, to.y);
    Frame();
}

void GuiTest::Frame(int count) {
    for (int k = 0; k < count; ++k) app->RunFrame();
}

Image GuiTest::Capture() { return graphics->Capture(); }

}  // namespace engine::gui::testing
