#include "world/PortraitGallery.h"

#include "base/Grid.h"
#include "base/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "world/Art.h"

#include <algorithm>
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

void PortraitGallery::RenderOnce() {
    const long long frame = engine::Time::FrameCount();
    if (rendered_ == frame) return;
    const auto time = static_cast<float>(engine::Time::Elapsed());
    for (std::size_t i = 0; i < figures_.size(); ++i)
        if (auto* node = scene_.Get(figures_[i]); node && node->sprite && node->sprite->deform)
            node->sprite->deform->time = time + phases_[i];
    if (auto* graphics = engine::Graphics::Current()) graphics->RenderOffscreen(scene_, cameraView_, *texture_);
    rendered_ = frame;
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
    gallery.RenderOnce();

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
