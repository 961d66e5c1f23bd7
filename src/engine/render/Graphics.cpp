#include "engine/render/Graphics.h"

#include "engine/core/Resources.h"
#include "engine/render/Fingerprint.h"
#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {
Graphics* current = nullptr;

// Whether the current context's renderer rasterises on the processor (the software renderers that desktops,
// virtual machines and remote sessions fall back to), where every sample is the processor's own work.
bool SoftwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string_view renderer(name);
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(software) != std::string_view::npos) return true;
    return false;
}
}  // namespace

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
    samplesCheaply_ = !SoftwareRasteriser();
}

Graphics::~Graphics() {
    if (markArray_) glDeleteVertexArrays(1, &markArray_);
    if (markBuffer_) glDeleteBuffers(1, &markBuffer_);
    if (copyArray_) glDeleteVertexArrays(1, &copyArray_);
    if (copyBuffer_) glDeleteBuffers(1, &copyBuffer_);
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
        if (frame_->Configure(width, height, Multisampled(), size.windowWidth, size.windowHeight, size.keepsBuffer))
            pictureHeld_ = false, offLayer_.reset(), stencilMark_ = 0;
    } else {
        frame_->Configure(width, height, Multisampled());
        pictureHeld_ = false;
        offLayer_.reset();
        stencilMark_ = 0;
    }
    drawn_ = drawnEarly_ = false;
    if (layer_ && frameCount_ - layerUsed_ > kLayerKept) layer_.reset(), layerPrint_.reset(), offLayer_.reset();
    gui_->Begin(width, height);
    gui_->Record([this] {
        DrawRecorded();
        drawnEarly_ = drawn_ = true;
    });
}

void Graphics::DrawRecorded(const std::vector<PixelRect>& parts) {
    gui_->Flush();  // what is queued joins the recording
    gui_->StopRecording();
    if (parts.empty()) {
        DrawRecordedWithin(std::nullopt);
        return;
    }
    frame_->Restore();
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    const bool multisampled = frame_->Multisampled();
    const auto meet = [](const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // A part that an opaque quad of the GUI covers whole shows nothing of the world drawn before it.
    const std::vector<DrawnPrint>& prints = gui_->Prints();
    const auto hidden = [&](const PixelRect& part) {
        const float x0 = static_cast<float>(part.x), x1 = static_cast<float>(part.x + part.width);
        const float y0 = static_cast<float>(height - part.y - part.height), y1 = static_cast<float>(height - part.y);
        return std::any_of(prints.begin(), prints.end(), [&](const DrawnPrint& p) {
            return p.covers && p.pixels.x <= x0 && p.pixels.y <= y0 && p.pixels.XMax() >= x1 && p.pixels.YMax() >= y1;
        });
    };
    // Multisampled parts are resolved together after the last one, except where the next part's drawing can reach
    // into one not yet resolved.
    std::vector<PixelRect> pending;
    for (const PixelRect& part : parts) {
        if (part.width <= 0 || part.height <= 0) continue;
        if (multisampled) {
            const int x0 = std::max(part.x - kMultisampleReach, 0), y0 = std::max(part.y - kMultisampleReach, 0);
            const int x1 = std::min(part.x + part.width + kMultisampleReach, width);
            const int y1 = std::min(part.y + part.height + kMultisampleReach, height);
            const PixelRect reach{x0, y0, x1 - x0, y1 - y0};
            if (std::any_of(pending.begin(), pending.end(), [&](const PixelRect& p) { return meet(p, reach); })) {
                frame_->ResolveParts(pending);
                pending.clear();
            }
            pending.push_back(part);
        }
        DrawRecordedWithin(part, !hidden(part));
    }
    frame_->ResolveParts(pending);
    if (offLayer_) {
        offLayer_->insert(offLayer_->end(), parts.begin(), parts.end());
        // Many small rectangles become the one around them.
        if (offLayer_->size() > kMostOffLayer) {
            int x0 = size_.width, y0 = size_.height, x1 = 0, y1 = 0;
            for (const PixelRect& r : *offLayer_)
                x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x + r.width),
                y1 = std::max(y1, r.y + r.height);
            *offLayer_ = {PixelRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)}};
        }
    }
}

void Graphics::DrawRecordedWithin(std::optional<PixelRect> part, bool world) {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    std::optional<Rect> within;
    if (part)
        within = Rect{static_cast<float>(part->x), static_cast<float>(height - part->y - part->height),
                      static_cast<float>(part->width), static_cast<float>(part->height)};
    if (!part) {
        fromLayer_ = StillLayerReady();
        if (fromLayer_) {
            DrawFromStillLayer();
            return;
        }
        offLayer_.reset();
    }
    gl::LimitDrawing(part);
    frame_->Clear(Color::Black());
    if (world)
        for (const View& view : views_)
            if (view.enabled) world_->Render(*view.scene, *view.camera, width, height, within);
    frame_->Bind();
    gui_->Replay(within);
    gl::LimitDrawing(std::nullopt);
}

namespace {

// A rectangle of whole pixels, y from the top, ends excluded.
struct Box {
    int x0, y0, x1, y1;
    long long Area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
};

Box Around(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What drawing two boxes as one costs beyond drawing each: the pixels in between.
long long Waste(const Box& a, const Box& b) { return Around(a, b).Area() - a.Area() - b.Area(); }
constexpr std::size_t kMostParts = 8;

// Adds a changed box to the parts to draw again, joining it with any part that it costs less than `passCost` pixels
// to join (a part of its own costs a pass over everything that reaches it), and keeps to a few parts by joining
// the pair that wastes least.
void AddPart(std::vector<Box>& parts, Box box, long long passCost) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (Waste(parts[i], box) <= passCost) {
                box = Around(parts[i], box);
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
    }
    parts.push_back(box);
    if (parts.size() <= kMostParts) return;
    std::size_t best = 0, other = 1;
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            if (Waste(parts[i], parts[j]) < Waste(parts[best], parts[other])) best = i, other = j;
    const Box both = Around(parts[best], parts[other]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(other));
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(best));
    AddPart(parts, both, passCost);
}

// An opaque rectangle that both frames draw, and where it stands in either's list: what the frames draw before it
// within its pixels is hidden in both.
struct Cover {
    Box box;
    std::size_t before, now;
    bool Hides(const Box& b) const { return b.x0 >= box.x0 && b.y0 >= box.y0 && b.x1 <= box.x1 && b.y1 <= box.y1; }
};

// The opaque quads that the GUI lists of both frames draw, the n-th of one print in one list paired with its n-th in
// the other.
std::vector<Cover> Covers(const std::vector<DrawnPrint>& before, const std::vector<DrawnPrint>& now) {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> earlier;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].covers) earlier[before[i].print].push_back(i);
    std::unordered_map<std::uint64_t, std::size_t> used;
    std::vector<Cover> covers;
    for (std::size_t j = 0; j < now.size(); ++j) {
        if (!now[j].covers) continue;
        const auto found = earlier.find(now[j].print);
        if (found == earlier.end()) continue;
        std::size_t& n = used[now[j].print];
        if (n >= found->second.size()) continue;
        const Rect& p = now[j].pixels;
        // Only the pixels wholly inside the quad.
        const Box box{static_cast<int>(std::ceil(p.x)), static_cast<int>(std::ceil(p.y)),
                      static_cast<int>(std::floor(p.XMax())), static_cast<int>(std::floor(p.YMax()))};
        if (box.x1 > box.x0 && box.y1 > box.y0) covers.push_back({box, found->second[n], j});
        ++n;
    }
    return covers;
}

// Adds to `parts` what either list draws that the other does not, pairing equal prints in their order: where no
// unpaired print reaches, both lists draw the same things in the same order, so the pixels are the same. Each box
// has whole pixels around the print, and one more for filtering and soft edges, within the frame. A box that an
// opaque quad of both frames hides, drawn over it later (`covers`; all of them for the world's list, which
// `gui` false says), is left out.
void Unpaired(const std::vector<DrawnPrint>& before, const std::vector<DrawnPrint>& now, int width, int height,
              const std::vector<Cover>& covers, bool gui, std::vector<Box>& parts, long long passCost) {
    constexpr std::size_t kLookAhead = 48;
    const auto add = [&](const DrawnPrint& p, bool inNow, std::size_t index) {
        if (p.pixels.width <= 0 || p.pixels.height <= 0) return;
        const Box box{std::max(0, static_cast<int>(std::floor(p.pixels.x)) - 1),
                      std::max(0, static_cast<int>(std::floor(p.pixels.y)) - 1),
                      std::min(width, static_cast<int>(std::ceil(p.pixels.XMax())) + 1),
                      std::min(height, static_cast<int>(std::ceil(p.pixels.YMax())) + 1)};
        if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
        for (const Cover& cover : covers)
            if ((!gui || (inNow ? cover.now : cover.before) > index) && cover.Hides(box)) return;
        AddPart(parts, box, passCost);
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
            for (std::size_t k = 0; k < skipBefore; ++k) add(before[i + k], false, i + k);
            i += skipBefore;
        } else if (skipNow) {
            for (std::size_t k = 0; k < skipNow; ++k) add(now[j + k], true, j + k);
            j += skipNow;
        } else {
            add(before[i], false, i);
            add(now[j], true, j);
            ++i, ++j;
        }
    }
    for (; i < before.size(); ++i) add(before[i], false, i);
    for (; j < now.size(); ++j) add(now[j], true, j);
}

}  // namespace

std::optional<std::vector<PixelRect>> Graphics::ChangedParts() const {
    if (!shownPrints_) return std::nullopt;
    // A pass costs about as much as drawing a 128th of the frame's pixels.
    const long long passCost = static_cast<long long>(std::max(size_.width, 1)) * std::max(size_.height, 1) / 128;
    return PartsAgainst(shownWorld_, shownGui_, shownViews_, passCost);
}

std::optional<std::vector<PixelRect>> Graphics::PartsAgainst(const std::vector<DrawnPrint>& world,
                                                             const std::vector<DrawnPrint>& gui,
                                                             const std::vector<int>& views, long long passCost) const {
    if (views != viewPrints_) return std::nullopt;
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    std::vector<Box> boxes;
    const std::vector<Cover> covers = Covers(gui, gui_->Prints());
    Unpaired(world, world_prints_, width, height, covers, false, boxes, passCost);
    Unpaired(gui, gui_->Prints(), width, height, covers, true, boxes, passCost);
    std::vector<PixelRect> parts;
    // Rows from the bottom.
    for (const Box& b : boxes) parts.push_back(PixelRect{b.x0, height - b.y1, b.x1 - b.x0, b.y1 - b.y0});
    return parts;
}

void Graphics::FindStill(int width, int height) {
    stillKnown_ = 0;
    moving_.clear();
    stillPrints_.clear();
    previousStill_ = lastStillPrint_;
    lastStillPrint_ = 0;
    if (!stillLayer_ || Multisampled() || viewPrints_.size() != 1) return;
    Fingerprint still;
    still.Add(width);
    still.Add(height);
    for (const DrawnPrint& p : world_prints_) {
        if (p.key) {
            // A renderer seen for the first time is still until it changes: a thing placed shows in the layer.
            // It moves when it changes itself, not when the camera or the light does.
            const auto [at, added] = tracks_.try_emplace(p.key, Track{p.own, -kStillAfter, frameCount_});
            Track& track = at->second;
            track.seen = frameCount_;
            if (track.print != p.own) track.print = p.own, track.changed = frameCount_;
            if (frameCount_ - track.changed < kStillAfter) {
                moving_.push_back(p.key);
                continue;
            }
        }
        still.Add(p.key);
        still.Add(p.print);
        stillPrints_.push_back(p);
    }
    // Renderers gone from the scene are forgotten now and then.
    if (tracks_.size() > 2 * world_prints_.size() + 64)
        std::erase_if(tracks_, [&](const auto& entry) { return entry.second.seen != frameCount_; });
    std::sort(moving_.begin(), moving_.end());
    stillPrint_ = lastStillPrint_ = still.Value();
    stillKnown_ = frameCount_;
}

bool Graphics::StillLayerReady() {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    const long long pixels = static_cast<long long>(width) * height;
    layerInFrame_ = false;
    if (stillKnown_ != frameCount_) return false;
    // Every part is a pass over the world and the GUI that reach it, whose draw calls cost the driver's thread about
    // as much as drawing a sixteenth of the frame's pixels. Parts drawn together in one pass cost only their pixels
    // and the one draw that clears and marks them: they join only where the pixels between cost less than a 64th.
    const long long passCost = frame_->HasStencil() ? pixels / 64 : pixels / 16;
    const auto area = [](const std::optional<std::vector<PixelRect>>& parts) {
        long long sum = 0;
        if (parts)
            for (const PixelRect& p : *parts) sum += static_cast<long long>(p.width) * p.height;
        return sum;
    };
    const bool fits = layer_ && layer_->Width() == width && layer_->Height() == height;
    const bool held = fits && layerPrint_ == stillPrint_;
    auto parts = held ? PartsAgainst(layerWorld_, layerGui_, layerViews_, passCost) : std::nullopt;
    // The layer is drawn again once the change that outdated it has held for a frame (while the camera pans, every
    // frame is drawn whole without it), or when the GUI has changed much since and little since the last frame (or
    // has kept changing for a while).
    bool redraw = false;
    if (!held) {
        redraw = previousStill_ == stillPrint_;
    } else {
        // What moves is never in the layer; what the GUI changed since can be.
        layerMisses_ = !parts || area(parts) > layerArea_ + pixels / 8 ? layerMisses_ + 1 : 0;
        if (layerMisses_ > 0) {
            const auto sinceShown = ChangedParts();
            redraw = layerMisses_ > kWholeFramesBeforeDirect || (sinceShown && area(sinceShown) * 4 <= pixels);
        }
    }
    if (redraw) {
        if (!fits) layer_ = std::make_unique<RenderTarget>(width, height);
        // Drawn in the frame's own buffer and copied from there into the layer's picture: the renderer need not
        // draw into a picture of its own exactly as into the window (filtering a texture between its texels, it
        // rounds some pixels a level apart), and in the frame's buffer every pixel comes out as a whole redraw
        // draws it, at the frame's depth precision too. This frame then starts from the layer already there.
        gl::LimitDrawing(std::nullopt);
        frame_->Clear(Color::Black());
        for (const View& view : views_)
            if (view.enabled) world_->Render(*view.scene, *view.camera, width, height, std::nullopt, &moving_);
        frame_->Bind();
        gui_->Replay();
        Batch2D::FlushAll();
        GLint frame = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(frame));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer_->ResolvedFramebuffer());
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
        layerInFrame_ = true;
        layerPrint_ = stillPrint_;
        layerWorld_ = stillPrints_;
        layerGui_ = gui_->Prints();
        layerViews_ = viewPrints_;
        layerMisses_ = 0;
        ++layerDraws_;
        offLayer_.reset();
        parts = PartsAgainst(layerWorld_, layerGui_, layerViews_, passCost);
        layerArea_ = area(parts);
    }
    if (!layer_ || layerPrint_ != stillPrint_ || !parts || area(parts) * 2 > pixels) {
        layerInFrame_ = false;
        return false;
    }
    layerParts_ = std::move(*parts);
    layerUsed_ = frameCount_;
    return true;
}

void Graphics::DrawFromStillLayer() {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    frame_->Bind();
    GLint frame = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_->ResolvedFramebuffer());
    // Where the frame's buffer still holds the layer but for what the last frames drew over it, only that is copied
    // back (the parts drawn again now are drawn whole anyway); otherwise all of it. Either way every pixel outside
    // the parts is the layer's.
    const auto inside = [](const PixelRect& a, const PixelRect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    long long off = 0;
    if (offLayer_)
        for (const PixelRect& r : *offLayer_) off += static_cast<long long>(r.width) * r.height;
    if (layerInFrame_) {
        // Drawn there just now.
    } else if (offLayer_ && frame_->KeepsDrawing() && off * 2 <= static_cast<long long>(width) * height) {
        copyRects_.clear();
        for (const PixelRect& r : *offLayer_)
            if (r.width > 0 && r.height > 0 &&
                std::none_of(layerParts_.begin(), layerParts_.end(), [&](const PixelRect& p) { return inside(r, p); }))
                copyRects_.push_back(r);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
        CopyFromLayer(copyRects_);
    } else {
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    layerInFrame_ = false;
    offLayer_ = layerParts_;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
    if (layerParts_.size() > 1 && frame_->HasStencil()) {
        DrawPartsTogether();
        return;
    }
    // Each part as a whole redraw draws it: the world with what moves, then the GUI.
    for (const PixelRect& part : layerParts_) {
        if (part.width <= 0 || part.height <= 0) continue;
        gl::LimitDrawing(part);
        frame_->Clear(Color::Black());
        const Rect within{static_cast<float>(part.x), static_cast<float>(height - part.y - part.height),
                          static_cast<float>(part.width), static_cast<float>(part.height)};
        for (const View& view : views_)
            if (view.enabled) world_->Render(*view.scene, *view.camera, width, height, within);
        frame_->Bind();
        gui_->Replay(within);
    }
    gl::LimitDrawing(std::nullopt);
}

void Graphics::DrawPartsTogether() {
    const int width = std::max(size_.width, 1), height = std::max(size_.height, 1);
    // The parts are cleared and marked in the stencil buffer in one draw; then the world and the GUI that reach any
    // of them are drawn once, kept to the marked pixels: each pixel of a part takes the same drawing, in the same
    // order, as a pass for that part alone gives it, for the driver's work of one pass.
    partRects_.clear();
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (const PixelRect& part : layerParts_) {
        if (part.width <= 0 || part.height <= 0) continue;
        partRects_.push_back(Rect{static_cast<float>(part.x), static_cast<float>(height - part.y - part.height),
                                  static_cast<float>(part.width), static_cast<float>(part.height)});
        x0 = std::min(x0, part.x), y0 = std::min(y0, part.y);
        x1 = std::max(x1, part.x + part.width), y1 = std::max(y1, part.y + part.height);
    }
    if (x1 <= x0 || y1 <= y0) return;
    // Where the buffer kept what the last frames drew, it holds their marks, which the next value tells apart.
    if (frame_->KeepsDrawing() && stencilMark_ > 0 && stencilMark_ < kLastStencilMark) {
        ++stencilMark_;
    } else {
        gl::LimitDrawing(std::nullopt);
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        stencilMark_ = 1;
    }
    frame_->Bind();
    gl::LimitDrawing(PixelRect{x0, y0, x1 - x0, y1 - y0});
    gl::Scissor(std::nullopt);
    MarkParts(stencilMark_);
    const Rect within{static_cast<float>(x0), static_cast<float>(height - y1), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0)};
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, stencilMark_, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
    for (const View& view : views_)
        if (view.enabled) world_->Render(*view.scene, *view.camera, width, height, within, nullptr, &partRects_);
    frame_->Bind();
    gui_->Replay(within, &partRects_);
    Batch2D::FlushAll();
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    gl::LimitDrawing(std::nullopt);
}

void Graphics::CopyFromLayer(const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    if (!copyProgram_) {
        copyProgram_ = std::make_unique<gl::Program>(R"(
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); })",
                                                     R"(
precision highp float;
uniform highp sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0); })");
        glGenVertexArrays(1, &copyArray_);
        glGenBuffers(1, &copyBuffer_);
        glBindVertexArray(copyArray_);
        glBindBuffer(GL_ARRAY_BUFFER, copyBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    // Two triangles a rectangle, corners on pixel edges, so that each takes exactly the pixels that a copy of it
    // would; each pixel is the layer's own texel, unfiltered and unblended.
    const float width = static_cast<float>(std::max(size_.width, 1)),
                height = static_cast<float>(std::max(size_.height, 1));
    copyCorners_.clear();
    for (const PixelRect& r : rects) {
        const float left = 2 * static_cast<float>(r.x) / width - 1;
        const float right = 2 * static_cast<float>(r.x + r.width) / width - 1;
        const float bottom = 2 * static_cast<float>(r.y) / height - 1;
        const float top = 2 * static_cast<float>(r.y + r.height) / height - 1;
        copyCorners_.insert(copyCorners_.end(),
                            {left, bottom, right, bottom, right, top, left, bottom, right, top, left, top});
    }
    const gl::SavedState saved;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(copyProgram_->Id());
    glUniform1i(copyProgram_->Uniform("uLayer"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, layer_->Colour()->Id());
    glBindVertexArray(copyArray_);
    glBindBuffer(GL_ARRAY_BUFFER, copyBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copyCorners_.size() * sizeof(float)), copyCorners_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(copyCorners_.size() / 2));
}

void Graphics::MarkParts(int mark) {
    if (!markProgram_) {
        markProgram_ = std::make_unique<gl::Program>(R"(
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 1.0, 1.0); })",
                                                     R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); })");
        glGenVertexArrays(1, &markArray_);
        glGenBuffers(1, &markBuffer_);
        glBindVertexArray(markArray_);
        glBindBuffer(GL_ARRAY_BUFFER, markBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    // Two triangles a part, corners on pixel edges, so that a part's pixels are the ones a clear under its scissor
    // box takes; at the far plane, the depth a clear writes.
    const float width = static_cast<float>(std::max(size_.width, 1)),
                height = static_cast<float>(std::max(size_.height, 1));
    markCorners_.clear();
    for (const Rect& part : partRects_) {
        const float left = 2 * part.x / width - 1, right = 2 * part.XMax() / width - 1;
        const float top = 1 - 2 * part.y / height, bottom = 1 - 2 * part.YMax() / height;
        markCorners_.insert(markCorners_.end(),
                            {left, bottom, right, bottom, right, top, left, bottom, right, top, left, top});
    }
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    const GLboolean blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, mark, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glStencilMask(0xFF);
    glUseProgram(markProgram_->Id());
    glBindVertexArray(markArray_);
    glBindBuffer(GL_ARRAY_BUFFER, markBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(markCorners_.size() * sizeof(float)), markCorners_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(markCorners_.size() / 2));
    glBindVertexArray(0);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    if (!depthTest) glDisable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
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
    print.Add(Multisampled());
    print.Add(gui_->RecordedFingerprint());
    for (const View& view : views_)
        if (view.enabled) {
            const std::uint64_t scene = world_->Fingerprint(*view.scene, *view.camera, width, height, &world_prints_);
            print.Add(scene);
            viewPrints_.push_back(view.handle);
        }
    FindStill(width, height);
    return print.Value();
}

void Graphics::EndFrame() {
    const bool present = size_.windowWidth > 0 && size_.windowHeight > 0;
    if (drawnEarly_) {
        frame_->Bind();
        gui_->End();
        offLayer_.reset();  // the rest of the frame was drawn over it as it came
        shown_.reset();     // a picture drawn in parts has no fingerprint
        shownPrints_ = false;
        pictureHeld_ = true;
        drawnParts_.clear();
    } else {
        gui_->End();
        const std::uint64_t print = FrameFingerprint();
        if (present && shown_ == print) return;  // the window shows this picture already
        // Where little changed, a picture kept from frame to frame has just those parts drawn again; once whole
        // frames change for a while, the frame goes straight into the window again.
        const auto parts = present ? ChangedParts() : std::nullopt;
        long long changed = 0;
        if (parts)
            for (const PixelRect& p : *parts) changed += static_cast<long long>(p.width) * p.height;
        const bool small =
            parts && changed * 2 <= static_cast<long long>(std::max(size_.width, 1)) * std::max(size_.height, 1);
        wholeFrames_ = small ? 0 : wholeFrames_ + 1;
        if (small)
            frame_->KeepPicture(true);
        else if (wholeFrames_ > kWholeFramesBeforeDirect)
            frame_->KeepPicture(false);
        drawnParts_.clear();
        if (small && pictureHeld_ && frame_->HoldsPicture()) {
            drawnParts_ = *parts;
            if (drawnParts_.empty()) {
                // Nothing that shows changed, though the fingerprint did (something hidden under an opaque
                // rectangle moved, or a quad was drawn over by an equal one): the window's picture is this frame's.
                shown_ = print;
                shownWorld_ = world_prints_;
                shownGui_ = gui_->Prints();
                shownViews_ = viewPrints_;
                return;
            }
        }
        DrawRecorded(drawnParts_);
        gui_->End();
        shown_ = present ? std::optional(print) : std::nullopt;
        shownWorld_ = world_prints_;
        shownGui_ = gui_->Prints();
        shownViews_ = viewPrints_;
        shownPrints_ = true;
        pictureHeld_ = true;
    }
    drawn_ = true;
    ++drawnFrames_;
    if (present) Present(drawnParts_);
}

void Graphics::Present(const std::vector<PixelRect>& parts) {
    frame_->Present(size_.windowWidth, size_.windowHeight, parts);
    shownParts_.clear();
    if (parts.empty()) shownParts_.push_back({0, 0, frame_->Width(), frame_->Height()});
    for (const PixelRect& p : parts)
        if (p.width > 0 && p.height > 0) shownParts_.push_back({p.x, p.y, p.width, p.height});
}

const std::vector<FrameRect>* Graphics::ShownParts() const {
    if (!drawn_ || !frame_->PresentedInPlace()) return nullptr;
    return &shownParts_;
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
        if (size_.windowWidth > 0 && size_.windowHeight > 0) Present({});
    }
    glFinish();
    return frame_->ReadBack();
}

}  // namespace engine
