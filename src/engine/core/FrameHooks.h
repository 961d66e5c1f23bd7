#pragma once
// The interfaces through which the frame loop drives the GUI toolkit and the renderer without knowing them.
//
// A frame: input step (the platform fills `Input`), Start of new components, the messages that arrived, Update, the
// routine step, LateUpdate; then `FrameRenderer::BeginFrame` (the scene); then the GUI passes, one per event: for each
// of this frame's input events a Layout pass followed by the event's pass, and last a Layout pass and a Repaint pass;
// then `FrameRenderer::EndFrame` (the GUI's batches), the end-of-frame routines (screen capture reads the picture here)
// and the buffer swap, for a frame that was drawn.

#include "engine/core/GuiEvent.h"

#include <vector>

namespace engine {

class GuiDriver {
public:
    virtual ~GuiDriver() = default;
    // Begins one GUI pass over the components' OnGui for `event` (a Layout pass, a Repaint or an input event).
    virtual void BeginPass(const GuiEvent& event) = 0;
    // Ends it: the driver finishes what the pass drew or measured.
    virtual void EndPass() = 0;
};

// The surface the game draws (Screen's size, which a requested size can make larger than the window) and the
// window's drawable area in pixels, into which the finished picture is shown scaled to fit.
struct FrameSize {
    int width = 0;
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // The platform has a window of that drawable size, whose framebuffer the frame may be drawn into.
    bool window = false;
    // The window's back buffer keeps the picture once shown: the platform shows parts of it without a swap, or its
    // swap leaves the buffer as it is. The next frame can then draw over the picture.
    bool keepsBuffer = false;
};

// A rectangle of the frame in whole pixels, rows from the bottom.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // After the late step: prepares the frame's target and draws the scene.
    virtual void BeginFrame(FrameSize size) = 0;
    // After the GUI passes: flushes what the GUI drew. The picture is complete after this call.
    virtual void EndFrame() = 0;
    // Whether this frame's picture went to the window: false when the frame would have shown what the window
    // shows already, and then the platform keeps the shown picture instead of swapping.
    virtual bool Drawn() const { return true; }
    // The window lost what it showed (exposed, resized): the next frame is drawn whatever it holds.
    virtual void Invalidate() {}
    // For a drawn frame whose picture stays in the window's back buffer: the parts of it to show, which a window
    // that shows parts copies in without a swap (none: nothing changed). Null: the frame is swapped in whole.
    virtual const std::vector<FrameRect>* ShownParts() const { return nullptr; }
};

}  // namespace engine
