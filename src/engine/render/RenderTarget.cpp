/*
 * Builds off-screen pictures with OpenGL framebuffers and takes a whole game frame from drawing to
 * the window. RenderTarget pairs a framebuffer to draw into with one that holds the texture;
 * without multisampling the two are one, and resolving copies nothing. FrameTarget uses such a
 * target, the window's own framebuffer, or a multisampled buffer resolved into the window, as its
 * long Configure decides. A frame drawn in parts runs Configure, Restore, Bind, drawing with
 * ResolveParts, then Present, all before the swap. The flags resolved_, copied_ and inPlace_ carry
 * between those calls what has been copied and where the last picture survives.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/Batch2D.h"
#include "engine/render/Gl.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

// Odd requests are rounded rather than refused: samples below 2 become 1, and depth becomes 24
// from 24 up and 16 below that, so 32 gives 24 and 20 gives 16. Only a size that is not positive
// throws here, before any GL object exists.
RenderTarget::RenderTarget(int width, int height, int samples, int depthBits)
    : width_(width), height_(height), samples_(samples > 1 ? samples : 1), depthBits_(depthBits >= 24 ? 24 : 16) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("render target needs a positive size");
    // Read and draw bindings are kept apart because a caller may have two different framebuffers
    // bound; both come back before the completeness check can throw.
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    colour_ = std::shared_ptr<Texture>(new Texture(Texture::GpuOnly{}, width, height));
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_->id_, 0);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // The driver's limit can bring the count down to 1, so the test is repeated afterwards: 4
    // samples asked with a limit of 1 takes the single-sampled branch, and Samples() then reports
    // 1.
    if (samples_ > 1) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples_ = std::min(samples_, static_cast<int>(most));
    }
    if (samples_ > 1) {
        // Works on depthBuffer_, which is still the bound renderbuffer. Colour and depth must have
        // the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT16, width, height);
        glGenRenderbuffers(1, &colourBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glGenFramebuffers(1, &drawFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ == 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                              height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        // Equal names are the sign for "no resolve step": Resolve and the destructor compare the
        // two members instead of looking at samples_.
        drawFramebuffer_ = resolveFramebuffer_;
    }
    // Must run before the bindings are restored, since it judges the framebuffer bound now, the
    // one that will be drawn into.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("render target framebuffer is incomplete");
}

RenderTarget::~RenderTarget() {
    // The texture is not deleted here: colour_ is shared, so whoever took it from Colour() can go
    // on drawing it after the target is gone.
    if (drawFramebuffer_ != resolveFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    if (colourBuffer_) glDeleteRenderbuffers(1, &colourBuffer_);
}

void RenderTarget::Bind() {
    Batch2D::BeforeTextureChange(colour_->id_);  // what samples the picture so far sees it before it changes
    Batch2D::FlushAll();  // queued quads belong to the framebuffer bound until now
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
    // Later draw calls are not tracked one by one, so binding itself counts as a change: the
    // processor copy is stale and the texture gets a new revision even if nothing is drawn
    // afterwards.
    colour_->pixelsStale_ = true;
    colour_->revision_ = NewRevision();
}

void RenderTarget::Clear(Color color) {
    Bind();
    gl::Scissor(std::nullopt);
    glClearColor(color.r, color.g, color.b, color.a);
    // glClear obeys the depth mask, so a mask left off by earlier drawing would leave the old
    // depth values in place.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

namespace {
// Copies `parts` of the read framebuffer into the draw framebuffer at the same place, or all of a frame of that size
// where none are given.
void CopyParts(const std::vector<PixelRect>& parts, int width, int height) {
    // An empty list means the whole frame, while a list holding only rectangles without area
    // copies nothing. Source and destination corners are the same, as a multisampled source cannot
    // be scaled: a part at 10, 20 of 30 x 40 goes from 10, 20 to 40, 60 on both sides. Callers
    // switch the scissor test off first, because it clips blits too.
    if (parts.empty()) {
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    for (const PixelRect& p : parts)
        if (p.width > 0 && p.height > 0)
            glBlitFramebuffer(p.x, p.y, p.x + p.width, p.y + p.height, p.x, p.y, p.x + p.width, p.y + p.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
}  // namespace

void RenderTarget::Resolve(const std::vector<PixelRect>& parts) {
    Batch2D::FlushAll();  // what is queued may be for this framebuffer
    colour_->pixelsStale_ = true;
    // Single-sampled drawing went straight into the texture, so marking its processor copy stale
    // was all there was to do.
    if (drawFramebuffer_ == resolveFramebuffer_) return;
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    CopyParts(parts, width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

Image RenderTarget::ReadPixels() {
    Resolve();
    return colour_->Pixels();
}

// Unlike ReadPixels this leaves the samples alone. FrameTarget::ReadBack needs that after a
// partial resolve, when copying everything would overwrite good pixels with samples that are exact
// only inside the parts.
Image RenderTarget::ResolvedPixels() {
    Batch2D::FlushAll();
    colour_->pixelsStale_ = true;
    return colour_->Pixels();
}

FrameTarget::FrameTarget(int width, int height, bool antiAliasing) { Configure(width, height, antiAliasing); }

FrameTarget::~FrameTarget() { Release(); }

// Names go back to 0 so that a second call deletes nothing, and because 0 in samplesFramebuffer_
// means the window's framebuffer to Bind. What was learnt about the window (its depth, its
// stencil, a refused resolve) is kept, as it does not depend on the frame's size.
void FrameTarget::Release() {
    target_.reset();
    copy_.reset();
    copied_ = false;
    inPlace_ = false;
    if (samplesFramebuffer_) glDeleteFramebuffers(1, &samplesFramebuffer_);
    if (samplesColour_) glDeleteRenderbuffers(1, &samplesColour_);
    if (samplesDepth_) glDeleteRenderbuffers(1, &samplesDepth_);
    samplesFramebuffer_ = samplesColour_ = samplesDepth_ = 0;
}

void FrameTarget::Configure(int width, int height, bool antiAliasing) {
    if (target_ && width == width_ && height == height_ && antiAliasing == antiAliasing_) return;
    Release();
    target_ = std::make_unique<RenderTarget>(width, height, antiAliasing ? 4 : 1);
    width_ = width, height_ = height, antiAliasing_ = antiAliasing, direct_ = false;
}

// Asks the driver once and remembers the answer; a query that fails counts as 0 bits. The bar of
// 16 equals the least depth an off-screen target gets. A direct frame has passed this test, so
// DepthBits() can then return windowDepth_ without asking.
bool FrameTarget::WindowHasDepth() {
    if (windowDepth_ < 0) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        if (glGetError() != GL_NO_ERROR) bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        windowDepth_ = bits;
    }
    return windowDepth_ >= 16;
}

bool FrameTarget::HasStencil() {
    // Off-screen targets and the multisampled buffer are made with depth only, so the window is
    // asked only when the frame is drawn right into it.
    if (target_ || samplesFramebuffer_) return false;
    if (windowStencil_ < 0) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                              &bits);
        if (glGetError() != GL_NO_ERROR) bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        windowStencil_ = bits;
    }
    return windowStencil_ > 0;
}

bool FrameTarget::Multisampled() const { return samplesFramebuffer_ != 0 || (target_ && target_->Samples() > 1); }

bool FrameTarget::Configure(int width, int height, bool antiAliasing, int windowWidth, int windowHeight,
                            bool keepsBuffer) {
    // The depth query stands last so that GL is asked only when everything else allows direct
    // drawing. A 1280 x 720 frame in a 1920 x 1080 window is off-screen without it.
    const bool direct =
        width == windowWidth && height == windowHeight && !(antiAliasing && windowRefusesResolve_) && WindowHasDepth();
    if (!direct) {
        // Taken before the call below overwrites the members it compares. A frame that was direct
        // until now has no target_, so it counts as changed even at the same size.
        const bool same = target_ && width == width_ && height == height_ && antiAliasing == antiAliasing_;
        Configure(width, height, antiAliasing);
        if (keepsBuffer != keepsBuffer_) inPlace_ = false;
        keepsBuffer_ = keepsBuffer;
        return !same;
    }
    if (direct_ && width == width_ && height == height_ && antiAliasing == antiAliasing_ &&
        keepsBuffer == keepsBuffer_) {
        // The window's own buffer goes with each swap: a copy of it keeps the picture, unless the window's buffer
        // keeps the picture once shown. A multisampled buffer does not keep it either, as its samples are exact
        // only inside the parts drawn again.
        if (!keepPicture_ || keepsBuffer) {
            // Dropping the copy drops the only picture kept, so the caller is told to draw
            // everything again; without a copy nothing is lost.
            const bool lost = copy_ != nullptr;
            copy_.reset();
            copied_ = false;
            return lost;
        }
        // The new copy is still empty and copied_ is false, so HoldsPicture says no until Present
        // has filled it with a whole frame.
        if (!copy_) copy_ = std::make_unique<RenderTarget>(width, height);
        return false;
    }
    Release();
    width_ = width, height_ = height, antiAliasing_ = antiAliasing, direct_ = true, keepsBuffer_ = keepsBuffer;
    if (keepPicture_ && !keepsBuffer) copy_ = std::make_unique<RenderTarget>(width, height);
    // Without anti-aliasing samplesFramebuffer_ stays 0, which makes Bind draw into the window
    // itself.
    if (!antiAliasing) return true;
    GLint previous = 0, most = 1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(4, static_cast<int>(most));
    glGenRenderbuffers(1, &samplesColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, samplesColour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &samplesDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, samplesDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, width, height);
    glGenFramebuffers(1, &samplesFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samplesColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, samplesDepth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Set before the fallback so that later calls with anti-aliasing choose off-screen at
        // once. The short Configure does not return early, as target_ is empty here; it releases
        // the buffers just made and clears direct_.
        windowRefusesResolve_ = true;
        Configure(width, height, antiAliasing);
    }
    return true;
}

void FrameTarget::Bind() {
    // Binding starts new drawing, so an earlier resolve no longer covers the frame and Present
    // must do it again.
    resolved_ = false;
    if (target_) {
        target_->Bind();
        return;
    }
    Batch2D::FlushAll();
    glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::Clear(Color color) {
    resolved_ = false;
    if (target_) {
        target_->Clear(color);
        return;
    }
    Bind();
    gl::Scissor(std::nullopt);
    glClearColor(color.r, color.g, color.b, color.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void FrameTarget::ResolveIntoWindow(const std::vector<PixelRect>& parts) {
    // Comes before the early return because a single-sampled direct frame also needs its queued
    // quads drawn before it is shown or read.
    Batch2D::FlushAll();
    if (!samplesFramebuffer_ || resolved_) return;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Empties the error queue, so that the check after the copy tells of the copy alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, samplesFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    CopyParts(parts, width_, height_);
    const bool refused = glGetError() != GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer_);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    resolved_ = true;
    if (!refused) return;
    // A window whose colour format differs from the multisampled buffer's takes no resolving copy: from now on
    // the frame is resolved off-screen and copied into the window like a scaled one. This frame shows the
    // multisampled drawing resolved through such a picture now.
    windowRefusesResolve_ = true;
    // The picture has the multisampled buffer's RGBA8 format, so the samples resolve into it; the
    // second copy is single-sampled and may convert to the window's format.
    RenderTarget picture(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, samplesFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, picture.ResolvedFramebuffer());
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer_);
}

void FrameTarget::ResolveParts(const std::vector<PixelRect>& parts) {
    // An empty list has to stop here, since CopyParts would take it for the whole frame.
    if (!Multisampled() || parts.empty()) return;
    // ResolveIntoWindow returns at once when this is set, so it is cleared to let each of several
    // calls in one frame copy its own parts.
    resolved_ = false;
    if (target_)
        target_->Resolve(parts);
    else
        ResolveIntoWindow(parts);
    resolved_ = true;
}

// An off-screen frame answers yes from its creation on, even before anything was drawn; Configure
// returning true is what tells the caller to draw all of it.
bool FrameTarget::HoldsPicture() const {
    if (target_) return true;
    if (keepsBuffer_) return inPlace_;  // the window's back buffer still holds it
    return copy_ && copied_;
}

void FrameTarget::Restore() {
    if (!copy_ || !copied_) return;
    // The window's buffer holds nothing since the swap: the picture shown comes back from the copy, pixel for pixel,
    // and the parts that changed are drawn over it.
    Batch2D::FlushAll();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_->ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void FrameTarget::Present(int windowWidth, int windowHeight, const std::vector<PixelRect>& parts) {
    const bool windowHolds = inPlace_;  // the window's back buffer still holds the picture last presented
    if (!target_) {
        // A picture to be kept in a window whose buffer keeps it stays in the window's back buffer: nothing is
        // copied, and the next frame draws (or resolves) its parts over it.
        inPlace_ = keepsBuffer_ && keepPicture_;
        ResolveIntoWindow(parts);
        // The resolve just above may have found the refusal. The next anti-aliased Configure then
        // moves the frame to a new off-screen picture, so nothing may be built on what the window
        // holds.
        if (windowRefusesResolve_) inPlace_ = false;
        if (!copy_) return;
        // The copy takes what was drawn: only the parts when the rest is in it already.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_->ResolvedFramebuffer());
        // The first Present after the copy was made takes the whole frame even if parts are given;
        // from then on two parts mean two small copies. It reads the window after the resolve, so
        // the copy holds the finished pixels.
        CopyParts(copied_ ? parts : std::vector<PixelRect>{}, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        copied_ = true;
        return;
    }
    // Skipped when ResolveParts has done the work: another resolve could spread inexact samples
    // over the picture.
    if (!resolved_) target_->Resolve(parts);
    resolved_ = true;
    if (windowWidth == width_ && windowHeight == height_) {
        // A picture of the window's size is copied in as it is; into a window whose buffer keeps it, only the parts
        // drawn again once the rest is there.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->ResolvedFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        CopyParts(windowHolds ? parts : std::vector<PixelRect>{}, width_, height_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        inPlace_ = keepsBuffer_ && keepPicture_;
        return;
    }
    // A scaled picture cannot be patched by parts given in frame pixels, so it is copied whole
    // each time and never counts as kept in the window.
    inPlace_ = false;
    // The smaller ratio fits the whole frame and centres it. A 1280 x 720 frame in a 1920 x 1200
    // window has ratios 1.5 and 1.67, so it is drawn 1920 x 1080 at x 0, y 60, with black bars 60
    // high above and below.
    const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(Width()),
                                 static_cast<float>(windowHeight) / static_cast<float>(Height()));
    const int w = static_cast<int>(static_cast<float>(Width()) * scale);
    const int h = static_cast<int>(static_cast<float>(Height()) * scale);
    const int x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->ResolvedFramebuffer());
    glBlitFramebuffer(0, 0, Width(), Height(), x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

Image FrameTarget::ReadBack() {
    Image image;
    if (target_) {
        // Once resolved, the picture holds the frame; the multisampled buffer is exact only in the parts drawn.
        if (!resolved_) target_->Resolve();
        resolved_ = true;
        image = target_->ResolvedPixels();
    } else {
        ResolveIntoWindow();
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        image = Image(width_, height_);
        // Rows must lie without gaps, as the image stores them. With an alignment of 8, a row of 3
        // pixels (12 bytes) would take 16 and the read would run past the image's end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    // Blending can leave any alpha in the frame, which would show as see-through spots in a saved
    // screenshot.
    for (Rgba8& p : image.Pixels()) p.a = 255;
    return image;
}

}  // namespace engine
