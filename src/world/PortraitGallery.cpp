#include "world/PortraitGallery.h"

#include "base/Grid.h"
#include "base/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "world/Art.h"

#include <algorithm>
#include <utility>
#include <string>

namespace world {
namespace {
std::unique_ptr<PortraitGallery>& Slot() {
    static std::unique_ptr<PortraitGallery> gallery;
    return gallery;
}
constexpr float kShownHeight = 2.68f;  // units of the 9-unit view that a portrait shows
}  // namespace

PortraitGallery* PortraitGallery::Instance() { return Slot().get(); }

PortraitGallery::PortraitGallery() : texture_(std::make_unique<engine::RenderTarget>(1536, 1536)) {
    texture_->Colour()->SetName("Resident gallery");
    cameraView_.position = {1000, 1000, -20};
    cameraView_.orthographicSize = 4.5f;
    cameraView_.clearColor = engine::Color::Clear();
    cameraView_.cullingMask = 1u << kLayer;
    for (int i = 0; i < kFigures; ++i) {
        const auto id = scene_.Create("Animated resident " + std::to_string(i));
        auto& node = *scene_.Get(id);
        node.layer = kLayer;
        const base::GridCell at = base::CellOf(i, 3);
        node.position = {997 + 3.0f * at.column, 1001.55f - 3.0f * at.row, 0};
        if (const auto sprite = MobileArt::Get("residents", i))
            node.sprite = engine::SpriteRenderer{.sprite = *sprite, .deform = engine::SpriteDeform{.kind = i == 4 ? 2 : 0}};
        figures_[static_cast<std::size_t>(i)] = id;
        phases_[static_cast<std::size_t>(i)] = base::Random::Value() * 6.28f;
    }
}

void PortraitGallery::RenderOnce(int id) {
    const long long frame = engine::Time::FrameCount();
    const unsigned figure = 1u << id;
    if (rendered_ != frame) {
        // The figures of the frame before are rendered at once, before any of them is sampled in this one; a figure
        // that joins them later has its cell rendered when it is asked for.
        const unsigned wanted = shown_ | figure;
        rendered_ = frame;
        current_ = shown_ = 0;
        RenderCells(wanted);
    } else if (!(current_ & figure)) {
        RenderCells(figure);
    }
    shown_ |= figure;
}

void PortraitGallery::RenderCells(unsigned figures) {
    auto* graphics = engine::Graphics::Current();
    if (!graphics || !figures) return;
    const auto time = static_cast<float>(engine::Time::Elapsed());
    for (std::size_t i = 0; i < figures_.size(); ++i)
        if (auto* node = scene_.Get(figures_[i]); node && node->sprite && node->sprite->deform)
            node->sprite->deform->time = time + phases_[i];
    constexpr int kCell = 512;
    int column0 = 3, column1 = -1, row0 = 3, row1 = -1;
    const auto cell = [](int i) {
        const auto [column, row] = base::CellOf(i, 3);
        return std::pair{static_cast<int>(column), static_cast<int>(row)};
    };
    for (int i = 0; i < kFigures; ++i)
        if (figures & (1u << i)) {
            const auto [column, row] = cell(i);
            column0 = std::min(column0, column), column1 = std::max(column1, column);
            row0 = std::min(row0, row), row1 = std::max(row1, row);
        }
    // Every figure whose cell lies in the rectangle is rendered with it. Figures that reach into a cell are drawn
    // there as a whole render draws them, so the cell's pixels are the same.
    for (int i = 0; i < kFigures; ++i) {
        const auto [column, row] = cell(i);
        if (column >= column0 && column <= column1 && row >= row0 && row <= row1) current_ |= 1u << i;
    }
    // Rows of the picture from the bottom; the sheet's row 0 is at the top.
    engine::gl::LimitDrawing(engine::PixelRect{column0 * kCell, (2 - row1) * kCell, (column1 - column0 + 1) * kCell,
                                               (row1 - row0 + 1) * kCell});
    graphics->RenderOffscreen(scene_, cameraView_, *texture_);
    engine::gl::LimitDrawing(std::nullopt);
}

void PortraitGallery::Draw(const engine::Rect& r, int id) {
    if (id < 0 || id >= kFigures) return;
    if (!Slot()) Slot().reset(new PortraitGallery());
    auto* runtime = engine::Runtime::Current();
    const auto* event = runtime ? runtime->CurrentGuiEvent() : nullptr;
    auto* graphics = engine::Graphics::Current();
    if (!event || event->type != engine::GuiEventType::Repaint || !graphics) return;
    const auto sprite = MobileArt::Get("residents", id);
    if (!sprite) return;
    auto& gallery = *Slot();
    gallery.RenderOnce(id);

    const float a = sprite->rect.width / sprite->pixelsPerUnit + 0.15f;
    const float aspect = a / kShownHeight;
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = r.height * aspect;
    }
    engine::DrawOptions options;
    const auto [column, row] = base::CellOf(id, 3);
    options.uv = {column / 3 + 1.0f / 6 - a / 18, (2 - row) / 3, a / 9, kShownHeight / 9};
    graphics->Gui().DrawTexture({r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}, *gallery.texture_->Colour(),
                                options);
}

}  // namespace world
