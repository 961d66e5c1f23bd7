#include "engine/render/RenderTarget.h"

#include "engine/render/Batch2D.h"
#include "engine/render/Gl.h"

#include <stdexcept>

namespace engine {

RenderTarget::RenderTarget(int width, int height, int samples)
    : width_(width), height_(height), samples_(samples > 1 ? samples : 1) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("render target needs a positive size");
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    colour_ = std::shared_ptr<Texture>(new Texture(Texture::GpuOnly{}, width, height));
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_->id_, 0);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    if (samples_ > 1) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples_ = std::min(samples_, static_cast<int>(most));
    }
    if (samples_ > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT16, width, height);
        glGenRenderbuffers(1, &colourBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glGenFramebuffers(1, &drawFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        drawFramebuffer_ = resolveFramebuffer_;
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("render target framebuffer is incomplete");
}

RenderTarget::~RenderTarget() {
    if (drawFramebuffer_ != resolveFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    if (colourBuffer_) glDeleteRenderbuffers(1, &colourBuffer_);
}

void RenderTarget::Bind() {
    Batch2D::FlushAll();  // queued quads belong to the framebuffer bound until now
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
    colour_->pixelsStale_ = true;
}

void RenderTarget::Clear(Color color) {
    Bind();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void RenderTarget::Resolve() {
    Batch2D::FlushAll();  // what is queued may be for this framebuffer
    colour_->pixelsStale_ = true;
    if (drawFramebuffer_ == resolveFramebuffer_) return;
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

Image RenderTarget::ReadPixels() {
    Resolve();
    return colour_->Pixels();
}

FrameTarget::FrameTarget(int width, int height, bool antiAliasing)
    : target_(std::make_unique<RenderTarget>(width, height, antiAliasing ? 4 : 1)), antiAliasing_(antiAliasing) {}

void FrameTarget::Configure(int width, int height, bool antiAliasing) {
    if (width == Width() && height == Height() && antiAliasing == antiAliasing_) return;
    target_ = std::make_unique<RenderTarget>(width, height, antiAliasing ? 4 : 1);
    antiAliasing_ = antiAliasing;
}

void FrameTarget::Present(int windowWidth, int windowHeight) {
    target_->Resolve();
    const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(Width()),
                                 static_cast<float>(windowHeight) / static_cast<float>(Height()));
    const int w = static_cast<int>(static_cast<float>(Width()) * scale);
    const int h = static_cast<int>(static_cast<float>(Height()) * scale);
    const int x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_->Colour()->Id(), 0);
    glBlitFramebuffer(0, 0, Width(), Height(), x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);
}

Image FrameTarget::ReadBack() {
    Image image = target_->ReadPixels();
    for (Rgba8& p : image.Pixels()) p.a = 255;
    return image;
}

}  // namespace engine
