#include "engine/render/Graphics.h"

#include "engine/core/Resources.h"
#include "engine/render/Fingerprint.h"
#include "engine/render/Gl.h"

#include <algorithm>

namespace engine {

namespace {
Graphics* current = nullptr;
}

ResourceReader GameResources() {
    return [](std::string_view path) -> std::optional<std::string> {
        if (const auto bytes = Resources::Bytes(path)) return *bytes;
        return std::nullopt;
    };
}

Graphics::Graphics(ResourceReader resources)
    : textures_(std::make_unique<TextureLibrary>(std::move(resources))),
      gui_(std::make_unique<Batch2D>()),
      world_(std::make_unique<WorldRenderer>()),
      frame_(std::make_unique<FrameTarget>(1, 1)) {
    current = this;
}

Graphics::~Graphics() {
    if (current == this) current = nullptr;
}

Graphics* Graphics::Current() { return current; }

int Graphics::AddView(const Scene& scene, const Camera& camera, int depth) {
    const int handle = nextHandle_++;
    views_.push_back({handle, &scene, &camera, depth, true});
    std::stable_sort(views_.begin(), views_.end(), [](const View& a, const View& b) { return a.depth < b.depth; });
    return handle;
}

void Graphics::RemoveView(int handle) {
    std::erase_if(views_, [handle](const View& v) { return v.handle == handle; });
}

void Graphics::SetViewEnabled(int handle, bool enabled) {
    for (View& v : views_)
        if (v.handle == handle) v.enabled = enabled;
}

void Graphics::BeginFrame(FrameSize size) {
    ++frameCount_;
    size_ = size;
    const int width = std::max(size.width, 1), height = std::max(size.height, 1);
    if (size.window)
        frame_->Configure(width, height, antiAliasing_, size.windowWidth, size.windowHeight);
    else
        frame_->Configure(width, height, antiAliasing_);
    drawn_ = drawnEarly_ = false;
    gui_->Begin(width, height);
    gui_->Record([this] {
        DrawRecorded();
        drawnEarly_ = drawn_ = true;
    });
}

void Graphics::DrawRecorded() {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    gui_->Flush();  // what is queued joins the recording
    gui_->StopRecording();
    frame_->Clear(Color::Black());
    for (const View& view : views_)
        if (view.enabled) world_->Render(*view.scene, *view.camera, width, height);
    frame_->Bind();
    gui_->Replay();
}

std::uint64_t Graphics::FrameFingerprint() const {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    Fingerprint print;
    print.Add(size_.width);
    print.Add(size_.height);
    print.Add(size_.windowWidth);
    print.Add(size_.windowHeight);
    print.Add(antiAliasing_);
    print.Add(frame_->Direct());
    print.Add(gui_->RecordedFingerprint());
    for (const View& view : views_)
        if (view.enabled) print.Add(world_->Fingerprint(*view.scene, *view.camera, width, height));
    return print.Value();
}

void Graphics::EndFrame() {
    const bool present = size_.windowWidth > 0 && size_.windowHeight > 0;
    if (drawnEarly_) {
        frame_->Bind();
        gui_->End();
        shown_.reset();  // a picture drawn in parts has no fingerprint
    } else {
        gui_->End();
        const std::uint64_t print = FrameFingerprint();
        if (present && shown_ == print) return;  // the window shows this picture already
        DrawRecorded();
        gui_->End();
        shown_ = present ? std::optional(print) : std::nullopt;
    }
    drawn_ = true;
    ++drawnFrames_;
    if (present) frame_->Present(size_.windowWidth, size_.windowHeight);
}

void Graphics::RenderOffscreen(const Scene& scene, const Camera& camera, RenderTarget& target) {
    gui_->Flush();
    world_->RenderToTarget(scene, camera, target);
}

Image Graphics::Capture() {
    const gl::SavedState saved;
    // Reading straight after the frame's last draw calls could return an earlier picture on a busy software
    // renderer; waiting for the card first gives the frame just drawn.
    if (!drawn_ && frameCount_ > 0) {
        // The window kept an earlier picture of the same frame: draw it again, complete, and let it be swapped in.
        DrawRecorded();
        gui_->End();
        drawn_ = true;
        if (size_.windowWidth > 0 && size_.windowHeight > 0) frame_->Present(size_.windowWidth, size_.windowHeight);
    }
    glFinish();
    return frame_->ReadBack();
}

}  // namespace engine
