#pragma once
// The GUI toolkit under test: the real frame loop on a window without a display (the offscreen video driver),
// the frame renderer and the toolkit, with input sent as the window system's own events and the finished frames
// read back as pixels.

#include "engine/core/Component.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Toolkit.h"
#include "engine/platform/App.h"
#include "engine/render/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace engine::gui::testing {

// A component whose OnGui is whatever the test sets.
struct Panel : Component {
    std::function<void()> draw;
    void OnGui() override {
        if (draw) draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Window pixels from the top-left; each call is queued and reaches the game at the next Frame().
    static void Press(float x, float y, int clicks = 1);
    static void Move(float x, float y);
    static void Release(float x, float y);
    static void Wheel(float units);  // positive: towards the end of a list
    static void KeyDown(int sdlKey, int modifiers = 0);
    static void Type(const std::string& utf8);
    static void Compose(const std::string& utf8);
    // A press, a move in `steps` steps and a release, one event a frame.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 6);
    void Click(float x, float y) {
        Press(x, y);
        Frame();
        Release(x, y);
        Frame();
    }

    // Runs one frame of the loop: events, update, the GUI passes, drawing.
    void Frame(int count = 1);
    Image Capture();

    Panel& AddPanel(std::function<void()> draw);

    static App* app;
    static Graphics* graphics;
    static Toolkit* toolkit;
    Panel* panel = nullptr;
};

}  // namespace engine::gui::testing
