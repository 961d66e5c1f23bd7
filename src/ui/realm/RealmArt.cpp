/*
 * Supplies small pictures and creature names to the realm pages, drawing into the rectangle the
 * caller gives and keeping no state between calls.
 */
#include "ui/realm/RealmArt.h"

#include "core/MonsterCatalog.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "protocol/Raid.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Each call builds a new texture, so a caller that draws often should hold on to the result.
std::shared_ptr<engine::Texture> MarchDotTexture() {
    engine::Image pixels(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre 7.5 lies between pixels 7 and 8. Alpha is full up to a distance of 6.5,
            // half at 7 and zero from 7.5.
            const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
            const float a = std::clamp(7.5f - d, 0.0f, 1.0f);
            pixels.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
    return std::make_shared<engine::Texture>(std::move(pixels));
}

void BossPortrait(TalloryUI&, const engine::Rect& r) {
    // Without a sprite the rectangle stays empty.
    if (const auto sprite = world::CreatureArt::Get(core::MonsterCatalog::WorldBossId, 0)) {
        const auto& s = *sprite;
        const auto w = static_cast<float>(s.texture->Width()), h = static_cast<float>(s.texture->Height());
        // Turns the sprite's pixel rectangle into texture fractions: x 256 in a texture 1,024 wide
        // becomes 0.25.
        engine::gui::DrawPicture(r, *s.texture, {.uv = {s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h}});
    }
}

void FrontierArt(TalloryUI& ui, const engine::Rect& r, int kind) {
    if (kind >= 0 && kind < 4) {
        ui.kit.Icon(r, kind);
        return;
    }
    world::MobileArt::Draw(r, world::CreatureArt::Get(kind == 4 ? core::MonsterCatalog::WildShadeId
                                                                 : core::MonsterCatalog::ChapelWardenId, 0));
}

std::string CreatureName(int id) {
    if (!core::MonsterCatalog::Known(id)) return {};
    return core::MonsterCatalog::Definition(id).name;
}

}  // namespace ui
