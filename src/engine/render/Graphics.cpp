#include "engine/render/Graphics.h"

#include "engine/core/Resources.h"
#include "engine/render/Fingerprint.h"
#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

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
    if (size.window) {
        if (frame_->Configure(width, height, antiAliasing_, size.windowWidth, size.windowHeight)) pictureHeld_ = false;
    } else {
        frame_->Configure(width, height, antiAliasing_);
        pictureHeld_ = false;
    }
    drawn_ = drawnEarly_ = false;
    gui_->Begin(width, height);
    gui_->Record([this] {
        DrawRecorded();
        drawnEarly_ = drawn_ = true;
    });
}

void Graphics::DrawRecorded(std::optional<PixelRect> part) {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    gui_->Flush();  // what is queued joins the recording
    gui_->StopRecording();
    gl::LimitDrawing(part);
    frame_->Clear(Color::Black());
    for (const View& view : views_)
        if (view.enabled) world_->Render(*view.scene, *view.camera, width, height);
    frame_->Bind();
    gui_->Replay();
    gl::LimitDrawing(std::nullopt);
}

namespace {

// Adds to `damage` what either list draws that the other does not, pairing equal prints in their order: where no
// unpaired print reaches, both lists draw the same things in the same order, so the pixels are the same.
void Unpaired(const std::vector<DrawnPrint>& before, const std::vector<DrawnPrint>& now, Rect& damage, bool& any) {
    constexpr std::size_t kLookAhead = 48;
    const auto add = [&](const DrawnPrint& p) {
        if (p.pixels.width <= 0 || p.pixels.height <= 0) return;
        if (!any) {
            damage = p.pixels;
            any = true;
            return;
        }
        const float left = std::min(damage.x, p.pixels.x), top = std::min(damage.y, p.pixels.y);
        damage = {left, top, std::max(damage.XMax(), p.pixels.XMax()) - left,
                  std::max(damage.YMax(), p.pixels.YMax()) - top};
    };
    std::size_t i = 0, j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i].print == now[j].print) {
            ++i, ++j;
            continue;
        }
        std::size_t skipBefore = 0, skipNow = 0;
        for (std::size_t k = 1; k <= kLookAhead && !skipBefore && i + k < before.size(); ++k)
            if (before[i + k].print == now[j].print) skipBefore = k;
        for (std::size_t k = 1; k <= kLookAhead && !skipNow && j + k < now.size(); ++k)
            if (now[j + k].print == before[i].print) skipNow = k;
        if (skipBefore && (!skipNow || skipBefore <= skipNow)) {
            for (std::size_t k = 0; k < skipBefore; ++k) add(before[i + k]);
            i += skipBefore;
        } else if (skipNow) {
            for (std::size_t k = 0; k < skipNow; ++k) add(now[j + k]);
            j += skipNow;
        } else {
            add(before[i++]);
            add(now[j++]);
        }
    }
    for (; i < before.size(); ++i) add(before[i]);
    for (; j < now.size(); ++j) add(now[j]);
}

}  // namespace

std::optional<PixelRect> Graphics::ChangedPart() const {
    if (!shownPrints_ || shownViews_ != viewPrints_) return std::nullopt;
    Rect damage;
    bool any = false;
    Unpaired(shownWorld_, world_prints_, damage, any);
    Unpaired(shownGui_, gui_->Prints(), damage, any);
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    if (!any) return PixelRect{0, 0, 0, 0};
    // Whole pixels around it, and one more for filtering and soft edges; rows from the bottom.
    const int x0 = std::max(0, static_cast<int>(std::floor(damage.x)) - 1);
    const int x1 = std::min(width, static_cast<int>(std::ceil(damage.XMax())) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(damage.y)) - 1);
    const int bottom = std::min(height, static_cast<int>(std::ceil(damage.YMax())) + 1);
    if (x1 <= x0 || bottom <= top) return PixelRect{0, 0, 0, 0};
    return PixelRect{x0, height - bottom, x1 - x0, bottom - top};
}

std::uint64_t Graphics::FrameFingerprint() {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    world_prints_.clear();
    viewPrints_.clear();
    Fingerprint print;
    print.Add(size_.width);
    print.Add(size_.height);
    print.Add(size_.windowWidth);
    print.Add(size_.windowHeight);
    print.Add(antiAliasing_);
    print.Add(gui_->RecordedFingerprint());
    for (const View& view : views_)
        if (view.enabled) {
            const std::uint64_t scene = world_->Fingerprint(*view.scene, *view.camera, width, height, &world_prints_);
            print.Add(scene);
            viewPrints_.push_back(view.handle);
        }
    return print.Value();
}

void Graphics::EndFrame() {
    const bool present = size_.windowWidth > 0 && size_.windowHeight > 0;
    if (drawnEarly_) {
        frame_->Bind();
        gui_->End();
        shown_.reset();  // a picture drawn in parts has no fingerprint
        shownPrints_ = false;
        pictureHeld_ = !frame_->Direct();
        drawnPart_.reset();
    } else {
        gui_->End();
        const std::uint64_t print = FrameFingerprint();
        if (present && shown_ == print) return;  // the window shows this picture already
        // Where little changed, a picture kept from frame to frame has just that part drawn again; once whole
        // frames change for a while, the frame goes straight into the window again.
        const auto part = present ? ChangedPart() : std::nullopt;
        const bool small =
            part && part->width * part->height * 2 <= std::max(size_.width, 1) * std::max(size_.height, 1);
        wholeFrames_ = small ? 0 : wholeFrames_ + 1;
        if (small)
            frame_->KeepPicture(true);
        else if (wholeFrames_ > kWholeFramesBeforeDirect)
            frame_->KeepPicture(false);
        drawnPart_ = small && pictureHeld_ ? part : std::nullopt;
        DrawRecorded(drawnPart_);
        gui_->End();
        shown_ = present ? std::optional(print) : std::nullopt;
        shownWorld_ = world_prints_;
        shownGui_ = gui_->Prints();
        shownViews_ = viewPrints_;
        shownPrints_ = true;
        pictureHeld_ = !frame_->Direct();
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
