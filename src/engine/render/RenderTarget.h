#pragma once
// An off-screen picture: an RGBA8 colour texture with a depth buffer that a camera renders into on demand, and that
// the GUI then draws like any texture (its pixels can be read back, row 0 at the bottom). With anti-aliasing on, the
// drawing goes to a 4x multisampled buffer that Resolve copies into the texture.
//
// The game's whole frame is one of these too (FrameTarget below), so that a requested screen size and screenshots
// work without a display.

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

class RenderTarget {
public:
    RenderTarget(int width, int height, int samples = 1);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }

    // Binds the target for drawing with a viewport over all of it.
    void Bind();
    // Binds the target and fills all of it with the colour, clearing depth too.
    void Clear(Color color);
    // Copies multisampled drawing into the texture (nothing to do without multisampling) and marks the texture's
    // processor copy stale.
    void Resolve();
    // The colour texture (resolved); share it to keep it past the target.
    const std::shared_ptr<Texture>& Colour() const { return colour_; }
    // The resolved pixels, row 0 at the bottom.
    Image ReadPixels();

    unsigned Framebuffer() const { return drawFramebuffer_; }

private:
    int width_, height_, samples_;
    std::shared_ptr<Texture> colour_;
    unsigned resolveFramebuffer_ = 0, drawFramebuffer_ = 0;
    unsigned colourBuffer_ = 0, depthBuffer_ = 0;
};

// The frame the game draws into: any requested size, optional 4x anti-aliasing, shown in the window by Present and
// read back (opaque, for screenshots) before it is swapped.
class FrameTarget {
public:
    FrameTarget(int width, int height, bool antiAliasing = false);

    int Width() const { return target_->Width(); }
    int Height() const { return target_->Height(); }
    bool AntiAliasing() const { return antiAliasing_; }
    // Changes size or anti-aliasing; the picture is lost.
    void Configure(int width, int height, bool antiAliasing);

    void Bind() { target_->Bind(); }
    void Clear(Color color) { target_->Clear(color); }
    // Resolves the frame and copies it, scaled to fit, into the default framebuffer of the window.
    void Present(int windowWidth, int windowHeight);
    // The finished frame with every pixel opaque, row 0 at the bottom (EncodePng writes it top row first).
    Image ReadBack();
    RenderTarget& Target() { return *target_; }

private:
    std::unique_ptr<RenderTarget> target_;
    bool antiAliasing_;
};

}  // namespace engine
