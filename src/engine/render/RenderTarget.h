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
#include <vector>

namespace engine {

class RenderTarget {
public:
    // A single-sampled target takes 24 bits of depth where asked (to draw what a window of that depth draws, ties
    // alike), 16 otherwise.
    RenderTarget(int width, int height, int samples = 1, int depthBits = 16);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }
    int DepthBits() const { return depthBits_; }

    // Binds the target for drawing with a viewport over all of it.
    void Bind();
    // Binds the target and fills all of it with the colour, clearing depth too.
    void Clear(Color color);
    // Copies multisampled drawing into the texture (nothing to do without multisampling) and marks the texture's
    // processor copy stale: only `parts` (rows from the bottom) where some are given, all of it otherwise.
    void Resolve(const std::vector<PixelRect>& parts = {});
    // The colour texture (resolved); share it to keep it past the target.
    const std::shared_ptr<Texture>& Colour() const { return colour_; }
    // The resolved pixels, row 0 at the bottom.
    Image ReadPixels();
    // The pixels as last resolved, row 0 at the bottom.
    Image ResolvedPixels();

    unsigned Framebuffer() const { return drawFramebuffer_; }
    // The framebuffer that holds the colour texture (the resolved picture).
    unsigned ResolvedFramebuffer() const { return resolveFramebuffer_; }

private:
    int width_, height_, samples_, depthBits_;
    std::shared_ptr<Texture> colour_;
    unsigned resolveFramebuffer_ = 0, drawFramebuffer_ = 0;
    unsigned colourBuffer_ = 0, depthBuffer_ = 0;
};

// The frame the game draws into: any requested size, optional 4x anti-aliasing, shown in the window by Present and
// read back (opaque, for screenshots) before it is swapped.
//
// Where the frame has the window's size, it is drawn straight into the window's framebuffer (with anti-aliasing,
// into a multisampled buffer resolved once into the window). Only a frame of another size than the window (a
// requested screen size, a scaled window) is drawn off-screen, into a picture that Present scales into the window.
// A frame drawn again in parts keeps the picture from one frame to the next: an off-screen one holds it anyway, a
// window whose back buffer keeps its picture holds it there, and any other window's buffer is copied before the
// swap and brought back before the next parts are drawn, so that every pixel is drawn into the window's own format
// either way. A multisampled frame resolves only the parts drawn again over the picture so kept, as its samples
// are exact only inside them (see Multisampled). Presenting and reading back allocate nothing.
class FrameTarget {
public:
    // An off-screen frame of that size.
    FrameTarget(int width, int height, bool antiAliasing = false);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool AntiAliasing() const { return antiAliasing_; }
    // Whether the frame is drawn into a multisampled buffer. A renderer may let drawing reach the samples of the
    // pixels just outside a scissor box, so of a frame drawn again in parts only the parts are resolved
    // (ResolveParts), and each before another part drawn can reach it.
    bool Multisampled() const;
    // Resolves parts drawn again (rows from the bottom) into the picture; Present then resolves nothing more.
    void ResolveParts(const std::vector<PixelRect>& parts);
    // Whether the frame is drawn into the window's framebuffer rather than a picture of its own.
    bool Direct() const { return direct_; }
    // Changes size or anti-aliasing of an off-screen frame; the picture is lost.
    void Configure(int width, int height, bool antiAliasing);
    // Chooses for a frame shown in a window of that drawable size: straight into the window when both have one
    // size and the window's framebuffer has a depth buffer, off-screen otherwise. A window whose back buffer keeps
    // the picture once shown (`keepsBuffer`) holds the picture itself; other windows' pictures are kept in a copy.
    // The picture is lost on a change, and then it returns true.
    bool Configure(int width, int height, bool antiAliasing, int windowWidth, int windowHeight,
                   bool keepsBuffer = false);
    // Asks for the frame to be kept from one to the next from the next Configure on (so that parts of it can be
    // drawn again), or lets it go.
    void KeepPicture(bool keep) { keepPicture_ = keep; }
    bool KeepsPicture() const { return keepPicture_; }
    // Whether the picture last presented is kept, so that parts of the next frame can be drawn over it (after
    // Restore).
    bool HoldsPicture() const;
    // Brings the picture last presented back into the framebuffer that the frame draws into, where the swap took
    // it away.
    void Restore();

    void Bind();
    void Clear(Color color);
    // Shows the finished frame in the window: resolves it into the window, or copies it scaled to fit. `parts` (rows
    // from the bottom) are what was drawn again over the picture kept; none: all of it.
    void Present(int windowWidth, int windowHeight, const std::vector<PixelRect>& parts = {});
    // Whether the frame last presented stays in the window's back buffer, for the next frame to draw over.
    bool PresentedInPlace() const { return inPlace_; }
    // Whether what was drawn into the frame's framebuffer is still there when the next frame draws into it: a
    // single-sampled picture of its own, or a window's back buffer that keeps the picture once shown.
    // Whether the framebuffer that the frame draws into has a stencil buffer: the window's own, single-sampled.
    bool HasStencil();
    // The bits of depth of the framebuffer that the frame draws into.
    int DepthBits() const { return target_ ? target_->DepthBits() : windowDepth_; }
    bool KeepsDrawing() const { return target_ ? target_->Samples() == 1 : inPlace_ && !samplesFramebuffer_; }
    // The finished frame with every pixel opaque, row 0 at the bottom (EncodePng writes it top row first); for a
    // frame drawn into the window, read from its back buffer, so before the swap.
    Image ReadBack();

private:
    void Release();
    bool WindowHasDepth();
    // Copies the multisampled drawing into the window's framebuffer, once a frame: `parts` only, where some are
    // given, all of it otherwise.
    void ResolveIntoWindow(const std::vector<PixelRect>& parts = {});

    int width_ = 0, height_ = 0;
    bool antiAliasing_ = false;
    bool direct_ = false;
    bool keepPicture_ = false;
    bool resolved_ = false;                 // the multisampled drawing is in the window (or the picture) already
    int windowDepth_ = -1;                  // bits of depth in the window's framebuffer; -1 not yet asked
    int windowStencil_ = -1;                // bits of stencil in the window's framebuffer; -1 not yet asked
    bool windowRefusesResolve_ = false;     // the window's format takes no multisampled copy: stay off-screen
    std::unique_ptr<RenderTarget> target_;  // off-screen
    std::unique_ptr<RenderTarget> copy_;    // direct: the window's picture, copied before the swap
    bool copied_ = false;                   // the copy holds the picture last presented
    bool keepsBuffer_ = false;              // direct: the window's buffer keeps its picture
    bool inPlace_ = false;                  // the picture last presented stays in the window's back buffer
    unsigned samplesFramebuffer_ = 0, samplesColour_ = 0, samplesDepth_ = 0;  // direct with anti-aliasing
};

}  // namespace engine
