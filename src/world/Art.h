#pragma once
// The static art loaders of the world, the battle scene and the pages: they find a picture by resource name (or the
// content catalogue's download), cut it into sprites (fixed cells, alpha-trimmed boxes, the main silhouette of a
// cell), give each its pivot and its size in world units, and keep the result for the life of the process. Only the
// creature cache is ever emptied, when new content arrives. A missing picture gives none and is not cached, so a
// later call tries again.

#include "engine/render/Scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace world {

using SpriteRef = std::optional<engine::Sprite>;

// The baked picture of a resource name ("Art/X/y"); none when missing or when no renderer runs.
std::shared_ptr<engine::Texture> LoadArt(std::string_view name);
// The content catalogue's downloaded picture of that hash, cached; none for an empty hash or an unreadable file.
std::shared_ptr<engine::Texture> ContentTexture(const std::string& hash);
// A sprite of the rectangle whose pixels per unit make it `units` tall (`wide`: wide) in the world.
engine::Sprite CutSprite(std::shared_ptr<engine::Texture> texture, engine::Rect rect, glm::vec2 pivot, float units,
                         bool wide = false);
// A sprite of the whole texture.
SpriteRef WholeSprite(std::shared_ptr<engine::Texture> texture, glm::vec2 pivot, float units, bool wide = false);

class CreatureArt {
public:
    // Creature `id` in pose 0-3 (clamped): 1004 the wild shade, 1005 the area boss, 1003 the world boss.
    static SpriteRef Get(int id, int pose);
    static SpriteRef WildShade();
    static SpriteRef Summoner();
    static SpriteRef Building(int id);
    static SpriteRef Decoration(int kind);
    // Forgets every cut creature (after new content), so the next Get cuts the new pictures.
    static void ClearCreatures();
};

class ExpansionArt {
public:
    // Decorations of kinds 12-23 from the expansion sheet (4 columns by 3 rows).
    static SpriteRef Decoration(int kind);
    // The box of the pixels of `rect` with alpha above 40, `height` units tall; none when it is not two columns wide.
    static SpriteRef Trim(const std::shared_ptr<engine::Texture>& texture, engine::Rect rect, float height);
    static SpriteRef Soldier(int tier, bool marching);
};

class DurerovuArt {
public:
    // A support guard of tier 0-4, standing (left half of its sheet) or marching (right half).
    static SpriteRef Soldier(int tier, bool marching);
    // Buildings 13-17.
    static SpriteRef Building(int id);
};

class ShopArt016 {
public:
    static SpriteRef Observatory();
};

// A cell box: columns [minX, maxX] and rows [minY, maxY] inclusive.
struct PixelBox {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool operator==(const PixelBox&) const = default;
};

class MobileArt {
public:
    // Cell `index` (clamped) of the sheet "Art/Mobile/" + name: 3 x 3 cells, "environment" 3 x 2, numbered from the
    // top-left; cells are cut at the emptiest row near each nominal line and trimmed to their opaque pixels.
    static SpriteRef Get(const std::string& name, int index);
    // The box of the largest 4-connected island of pixels with alpha above 90 in the cell (columns left .. right - 1,
    // rows bottom .. top - 1); with `keepIslands` grown over every island of at least 1/160 of its size. `box`
    // stays as it came in when the cell has no island.
    static void MainSilhouette(const engine::Rgba8* pixels, int stride, int left, int right, int bottom, int top,
                               PixelBox& box, bool keepIslands);
    // The sprite aspect-fitted and centred in an interface rectangle; nothing for none.
    static void Draw(const engine::Rect& r, const SpriteRef& sprite);
};

class WorldScenery018 {
public:
    // One of the four scenery pieces (index clamped to 0-3), 6 units tall.
    static SpriteRef Get(int index);
    // A 31-bit hash of an integer cell.
    static std::int32_t Hash(int x, int y);
};

}  // namespace world
