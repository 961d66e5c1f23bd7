// The ground of a zone: two generated slabs, the stone roads and the seeded scatter of content areas, the player's
// garden and the woodland of the home, and the drifting ambience over it.

#include "base/Random.h"
#include "core/ContentCatalog.h"
#include "core/MonsterCatalog.h"
#include "base/Rounding.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace world {
namespace {

using engine::Color;
using engine::MeshVertex;
using engine::NodeId;

// Zone numbers double as indexes into the catalogue's areas. A number below zero or past the end
// gives null, so callers test the result before they read the area's art or template.
const core::ContentArea* Area(int zone) {
    const auto& areas = core::ContentCatalog::Current().areas;
    return zone >= 0 && static_cast<std::size_t>(zone) < areas.size() ? &areas[static_cast<std::size_t>(zone)]
                                                                     : nullptr;
}

std::shared_ptr<engine::Texture> AreaTexture(int zone) {
    const auto* area = Area(zone);
    return area ? ContentTexture(area->art) : nullptr;
}

// Sets the wrap mode on the texture object it is given, not on a copy, so whoever shares that
// texture sees it repeat too. The tilings and road coordinates here run past 1 and need the
// repeat. Null passes through.
std::shared_ptr<engine::Texture> Tiled(std::shared_ptr<engine::Texture> texture) {
    if (texture) texture->SetWrap(engine::TextureWrap::Repeat);
    return texture;
}

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Where a slab's top is cut into cells along one axis: evenly across `half` either side of the middle, or, where
// that is wider than `fine`, evenly across `fine` and one cell on from there to each side.
std::vector<float> CellLines(float half, float fine) {
    constexpr float kCell = 2;
    // For example half 10 and fine 3 give inner 3 and n = ceil(6 / 2) = 3, so the lines are -10,
    // -3, -1, 1, 3, 10.
    const float inner = std::min(half, fine);
    const int n = std::max(1, static_cast<int>(std::ceil(2 * inner / kCell)));
    std::vector<float> lines;
    if (inner < half) lines.push_back(-half);
    // The end lines are written as exactly -inner and inner instead of being computed, so that
    // rounding cannot shift the outermost lines off the corner centres.
    for (int k = 0; k <= n; ++k)
        lines.push_back(k == 0   ? -inner
                        : k == n ? inner
                                 : -inner + 2 * inner * static_cast<float>(k) / static_cast<float>(n));
    if (inner < half) lines.push_back(half);
    return lines;
}

// Cells that lie together on a grid get numbers close together: the bits of the column and row interleaved.
std::uint32_t Interleaved(std::uint32_t column, std::uint32_t row) {
    // Column 3 and row 1 give 7: the column's bits land on places 0 and 2 (1 + 4), the row's on
    // place 1 (2). Sixteen bits of each are read, which fills the 32 of the result, so a grid may
    // be up to 65536 cells along a side.
    std::uint32_t code = 0;
    for (int bit = 0; bit < 16; ++bit)
        code |= ((column >> bit) & 1u) << (2 * bit) | ((row >> bit) & 1u) << (2 * bit + 1);
    return code;
}

// The level top of a slab of `size` (x and z) at height `y`: a rectangle whose corners are rounded with a radius of
// 3, its rim the first 48 vertices. Inside the rounded corners' centres it is a grid of small cells (beyond `fine`
// of the middle, the outer cells reach to the sides), then a strip along each straight side and a fan at each
// corner out to the rim. The cells come in an order that keeps neighbours together, so that the triangles that
// reach a small part of the view are few and lie close to it, however large the slab. The cells wholly within
// `hidden` of the middle are left out. Every triangle winds as the rim does, so the top faces up.
void SlabTop(std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec2 size, glm::vec2 fine,
             glm::vec2 hidden, float y, glm::vec2 center) {
    // Appends a vertex at offset o from the slab's middle and returns its index. Texture
    // coordinates run from 0 to 1 across the slab's full size, so the material's tiling sets how
    // often the picture repeats. `vertices` must be empty on entry: the rim indices below are used
    // as 0 to 47 with no offset.
    const auto point = [&](glm::vec2 o) {
        vertices.push_back(
            {{center.x + o.x, y, center.y + o.y}, {0, 1, 0}, {o.x / size.x + 0.5f, o.y / size.y + 0.5f}});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    };
    const auto at = [&](std::uint32_t i) { return glm::vec2(vertices[i].position.x, vertices[i].position.z); };
    // Each wound as a fan about the middle to the rim would be, so that the top faces up.
    const auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec2 u = at(b) - at(a), v = at(c) - at(a);
        // Twice the signed area in the x-z plane. Zero means the corners lie on one line and the
        // triangle is dropped; above zero two corners change places, so callers may name the
        // corners in either order. With a at (0, 0), b at (0, 1) and c at (1, 0) the turn is -1
        // and the order stays.
        const float turn = u.x * v.y - u.y * v.x;
        if (turn == 0) return;
        if (turn > 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    constexpr int kRim = 48;
    const float a = size.x / 2 - 3, b = size.y / 2 - 3;
    std::vector<glm::vec2> rim, centres;  // each rim vertex from the middle, and which corner's centre it goes round
    for (int i = 0; i < kRim; ++i) {
        const double angle = 2 * std::numbers::pi * i / kRim;
        const auto ca = static_cast<float>(std::cos(angle)), sa = static_cast<float>(std::sin(angle));
        rim.push_back({3 * ca + Sign(ca) * a, 3 * sa + Sign(sa) * b});
        point(rim.back());
        centres.push_back({Sign(ca), Sign(sa)});
    }
    const std::vector<float> xs = CellLines(a, fine.x), zs = CellLines(b, fine.y);
    const auto columns = static_cast<std::uint32_t>(xs.size()), rows = static_cast<std::uint32_t>(zs.size());
    const auto grid = static_cast<std::uint32_t>(vertices.size());
    // The grid is stored row by row, which `node` counts on. Its outermost lines lie at the corner
    // centres, so its four corner nodes can serve as the middles of the fans.
    for (const float z : zs)
        for (const float x : xs) point({x, z});
    const auto node = [&](std::uint32_t column, std::uint32_t row) { return grid + row * columns + column; };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
    for (std::uint32_t row = 0; row + 1 < rows; ++row)
        for (std::uint32_t column = 0; column + 1 < columns; ++column) cells.push_back({column, row});
    std::stable_sort(cells.begin(), cells.end(), [](const auto& p, const auto& q) {
        return Interleaved(p.first, p.second) < Interleaved(q.first, q.second);
    });
    for (const auto& [column, row] : cells) {
        // A cell goes only if all of it lies within `hidden`; one that straddles the border stays.
        // With bounds 41 deep hidden.y is 18.5 and two lines fall at -18.67 and -16.71, so the
        // cells between them stay.
        if (-hidden.x <= xs[column] && xs[column + 1] <= hidden.x && -hidden.y <= zs[row] && zs[row + 1] <= hidden.y)
            continue;
        const std::uint32_t m = node(column, row), n = node(column + 1, row);
        const std::uint32_t o = node(column, row + 1), p = node(column + 1, row + 1);
        triangle(m, o, n);
        triangle(n, o, p);
    }
    // Out to the rim: a fan about a corner's centre, or a strip between two corners' centres.
    const auto corner = [&](glm::vec2 sign) { return node(sign.x > 0 ? columns - 1 : 0, sign.y > 0 ? rows - 1 : 0); };
    // Walks the 48 rim edges. Two neighbours round the same corner make one triangle of a fan;
    // where the corner changes, the edge is a whole straight side and gets a strip. The modulo
    // joins the last point to the first.
    for (int i = 0; i < kRim; ++i) {
        const int j = (i + 1) % kRim;
        const auto ri = static_cast<std::uint32_t>(i), rj = static_cast<std::uint32_t>(j);
        if (centres[static_cast<std::size_t>(i)] == centres[static_cast<std::size_t>(j)]) {
            triangle(corner(centres[static_cast<std::size_t>(i)]), ri, rj);
            continue;
        }
        // The side from corner i's centre to corner j's, through the grid's lines, and the rim edge cut alike.
        const glm::vec2 from = centres[static_cast<std::size_t>(i)], to = centres[static_cast<std::size_t>(j)];
        // The grid nodes along this side, taken from corner i towards corner j, and the share of
        // the way at which each lies. Lines at -10, -3, 3 and 10 give 0, 0.35, 0.65 and 1.
        std::vector<std::uint32_t> inner;
        std::vector<float> along;
        if (from.x == to.x) {
            const std::uint32_t column = from.x > 0 ? columns - 1 : 0;
            const float z0 = zs[from.y < 0 ? 0 : rows - 1], z1 = zs[to.y < 0 ? 0 : rows - 1];
            for (std::uint32_t k = 0; k < rows; ++k) {
                const std::uint32_t row = from.y < 0 ? k : rows - 1 - k;
                inner.push_back(node(column, row));
                along.push_back((zs[row] - z0) / (z1 - z0));
            }
        } else {
            const std::uint32_t row = from.y > 0 ? rows - 1 : 0;
            const float x0 = xs[from.x < 0 ? 0 : columns - 1], x1 = xs[to.x < 0 ? 0 : columns - 1];
            for (std::uint32_t k = 0; k < columns; ++k) {
                const std::uint32_t column = from.x < 0 ? k : columns - 1 - k;
                inner.push_back(node(column, row));
                along.push_back((xs[column] - x0) / (x1 - x0));
            }
        }
        const glm::vec2 start = rim[static_cast<std::size_t>(i)], end = rim[static_cast<std::size_t>(j)];
        std::uint32_t outer = ri;
        for (std::size_t k = 0; k + 1 < inner.size(); ++k) {
            // The rim edge gets a new point at the same share as each grid node between the ends,
            // so the strip meets the grid vertex to vertex and no crack can open between them. The
            // last step takes the rim's own vertex rj instead of a copy, and new points come after
            // the grid, leaving the first 48 in place.
            const std::uint32_t next = k + 2 == inner.size() ? rj : point(start + (end - start) * along[k + 1]);
            triangle(inner[k], outer, next);
            triangle(inner[k], next, inner[k + 1]);
            outer = next;
        }
    }
}

}  // namespace

void WorldView::Terrain() {
    std::shared_ptr<engine::Texture> ground;
    core::HomeRect bounds{-24, -20, 58, 41};
    Color base{0.59f, 0.73f, 0.63f, 1};
    if (zone == 0) {
        const int element = Game()->HomeElement();
        bounds = Game()->HomeRenderBounds();
        // A negative element is the default land, which takes the first area's art and, failing
        // that, the meadow. In the other zones `ground` stays null, and Landmass then picks
        // texture and tint itself.
        if (element >= 0) {
            ground = LoadArt("Art/Expansion015/terrain-" + std::to_string(element));
            base = {0.68f, 0.7f, 0.78f, 1};
        } else {
            ground = AreaTexture(0);
            if (!ground) ground = LoadArt("Art/UI018/meadow-ground");
        }
    }
    const glm::vec2 c{bounds.x + bounds.width / 2, bounds.z + bounds.depth / 2};
    // The wide slab under the lawn is cut finely only where the lawn and the view around it are. Under the lawn, a
    // unit in from where its corners start to round, the lawn hides it from a camera above at any angle steeper
    // than 14 degrees, so it has no top there.
    Landmass(360, 360, -0.25f, 0.1f, base, true, c, ground, {bounds.width / 2 + 8, bounds.depth / 2 + 8},
             {bounds.width / 2 - 2, bounds.depth / 2 - 2});
    Landmass(bounds.width + 4, bounds.depth + 4, 0, 0.12f, Color::White(), true, c, ground);
    // Seeds the shared generator by zone, so that each rebuild of a zone scatters alike. What
    // follows draws from one stream: a draw added, dropped or moved shifts what is placed after
    // it, down to the motes that Atmosphere sets.
    base::Random::InitState(zone + 612);
    const auto R = [](float a, float b) { return base::Random::Range(a, b); };
    if (zone == 0) {
        RenderGarden();
        RenderElementLands();
    } else {
        Road({6, 0.1f, -2}, {51, 1.5f});
        // Lies 0.01 above the other roads, so that it is on top where it crosses them.
        Road({0, 0.11f, 3}, {1.5f, 31});
        Road({-7, 0.1f, 3}, {1.15f, 23});
        Road({7, 0.1f, 3}, {1.15f, 23});
        Road({0, 0.1f, 7}, {18, 1.15f});
        for (int attempt = 0; attempt < 54; ++attempt) {
            const float x = R(-24, 34);
            const float z = R(-20, 22);
            // Keeps the scatter off the long road at z = -2 and the one at x = 0. The next test
            // clears a rectangle that takes in x 18 and 24, where BuildCommon stands enemies. A
            // rejected attempt has used two draws and a kept one uses three, so 54 counts
            // attempts, not results.
            if (std::abs(z + 2) < 3 || std::abs(x) < 3) continue;
            if (x > 10 && x < 28 && z > -8 && z < 14) continue;
            Dress({x, 0, z}, attempt % 5 == 0 ? 1 : 0, R(0.72f, 1.15f));
            obstacles.push_back({x, 0, z});
        }
        for (int x = -15; x <= 27; x += 7) Dress({static_cast<float>(x), 0, -4.2f}, 3, 0.43f);
        for (int attempt = 0; attempt < 13; ++attempt) {
            const float x = R(-22, 32);
            const float z = R(-19, 20);
            if (std::abs(x) < 12 && std::abs(z) < 14) continue;
            Dress({x, 0, z}, 1, R(0.27f, 0.42f));
        }
        for (int n = 0; n < 10; ++n)
            Dress({n % 2 == 0 ? -21.0f : 21.0f, 0, 3.9f * static_cast<float>(n) - 17}, n % 3 == 0 ? 1 : 0, 0.85f);
    }
    Atmosphere();
}

void WorldView::Landmass(float width, float depth, float y, float thickness, Color color, bool lawn, glm::vec2 center,
                         std::shared_ptr<engine::Texture> ground, glm::vec2 fine, glm::vec2 hidden) {
    // Must equal the rim count in SlabTop: the loop below takes the first 48 vertices for the rim,
    // in order round the slab.
    constexpr std::uint32_t kRim = 48;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    SlabTop(vertices, indices, {width, depth}, fine, hidden, y, center);
    const auto top = static_cast<std::uint32_t>(vertices.size());
    for (std::uint32_t i = 0; i < kRim; ++i) {
        const glm::vec3 a = vertices[i].position, b = vertices[(i + 1) % kRim].position;
        // Each stretch of the side has four vertices of its own instead of sharing the rim's, so
        // the side keeps its own normals. Their texture coordinates are all zero: the side shows
        // one point of the texture, not a stretched picture.
        const auto n = static_cast<std::uint32_t>(vertices.size());
        const glm::vec3 down{0, thickness, 0};
        for (const glm::vec3& p : {a, b, a - down, b - down}) vertices.push_back({p, {0, 1, 0}, {0, 0}});
        indices.insert(indices.end(), {n, n + 1, n + 2, n + 1, n + 3, n + 2});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Soft meadow";
    mesh->Set(std::move(vertices), std::move(indices));
    mesh->RecalculateNormals();
    // The top is level: every corner of it faces straight up, so that its light is the same all over.
    std::vector<MeshVertex> lit = mesh->Vertices();
    for (std::uint32_t i = 0; i < top; ++i) lit[i].normal = {0, 1, 0};
    mesh->Set(std::move(lit), std::vector<std::uint32_t>(mesh->Indices()));

    auto material = std::make_shared<engine::Material>(worldMaterial_);
    material->color = color;
    material->gloss = 0.1f;
    if (lawn) {
        // A ground from the caller keeps the caller's colour. Without one the zone's own texture
        // is used and the colour passed in gives way to a tint, a bluish one for areas of template
        // 2.
        const bool given = ground != nullptr;
        auto texture = given ? ground : AreaTexture(zone);
        if (!texture) texture = LoadArt("Art/Mobile/grass");
        material->texture = Tiled(texture);
        // Tiling grows with the slab, so the picture keeps its scale on the ground: a given
        // texture repeats every 17.5 by 15 units on the wide slab and the lawn alike, about 20.6
        // times across 360.
        material->tiling = given ? glm::vec2(width / 17.5f, depth / 15) : glm::vec2(width / 6.8f, depth / 6.4f);
        if (!given) {
            const auto* area = Area(zone);
            material->color = area && area->template_ == 2 ? Color{0.72f, 0.79f, 0.88f, 1} : Color{0.86f, 1, 0.9f, 1};
        }
    }
    const NodeId id = scene.Create("Soft meadow", zoneRoot);
    scene.Get(id)->mesh = engine::MeshRenderer{.mesh = std::move(mesh), .material = std::move(material)};
}

void WorldView::Road(glm::vec3 p, glm::vec2 size) {
    const NodeId id = Shape("Mossy stone avenue", engine::PrimitiveKind::Plane, p, {size.x / 10, 1, size.y / 10},
                            {0.82f, 0.86f, 0.83f, 1}, zoneRoot);
    // Shape makes a new material for this node, so changing it here leaves other roads alone. One
    // repeat covers 3 units: 17 along a road 51 long.
    auto& material = *scene.Get(id)->mesh->material;
    material.texture = Tiled(LoadArt("Art/World/stone-path"));
    material.tiling = {size.x / 3, size.y / 3};
}

void WorldView::RenderGarden() {
    gardenSprites021.clear();
    if (gardenRoot) scene.Destroy(gardenRoot);
    gardenRoot = scene.Create("Editable tallory garden", zoneRoot);
    // Roads are gathered into one mesh for each kind; the loop below then skips them and gives the
    // other items a billboard of their own where their kind has a sprite.
    for (int kind = 0; kind < 12; ++kind)
        if (core::GameService::IsRoad(kind)) RenderRoad(kind);
    for (const auto& item : State()->garden) {
        if (!item || core::GameService::IsRoad(item->kind)) continue;
        const glm::vec3 p{item->x, 0, item->z};
        if (const auto sprite = CreatureArt::Decoration(item->kind)) {
            const auto k = static_cast<std::size_t>(std::clamp(item->kind, 0, core::GameService::GardenKinds - 1));
            const NodeId billboard =
                Billboard(std::string(core::GameService::GardenNames[k]), *sprite, p, 1, gardenRoot);
            gardenSprites021.emplace_back(item, billboard);
            if (item->kind <= 5) Animate(billboard, 1);
            SoftShadow(p, item->kind <= 5 ? 1.1f : 0.5f, gardenRoot);
        }
        obstacles.push_back(p);
    }
}

void WorldView::RenderRoad(int kind) {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const auto& item : State()->garden) {
        if (!item || item->kind != kind) continue;
        const auto n = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec2 corner : {glm::vec2{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}) {
            // The texture coordinates come from the world position, so the picture runs on from
            // tile to tile: a tile at x = 3 spans 1.25 to 1.75 and its neighbour at 4 starts at
            // 1.75. One repeat covers two tiles.
            const glm::vec2 v{item->x + corner.x, item->z + corner.y};
            vertices.push_back({{v.x, 0.1f, v.y}, {0, 1, 0}, v * 0.5f});
        }
        indices.insert(indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    }
    if (vertices.empty()) return;
    const std::string name(core::GameService::GardenNames[static_cast<std::size_t>(kind)]);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    mesh->Set(std::move(vertices), std::move(indices));
    auto material = std::make_shared<engine::Material>(worldMaterial_);
    material->color = Color::White();
    material->gloss = kind == 3 ? 0.18f : 0;
    material->texture = Tiled(RoadTexture(kind));
    const NodeId id = scene.Create(name, gardenRoot);
    scene.Get(id)->mesh = engine::MeshRenderer{.mesh = std::move(mesh), .material = std::move(material)};
}

std::shared_ptr<engine::Texture> WorldView::RoadTexture(int kind) {
    return kind < 4 ? LoadArt("Art/Garden/road-" + std::to_string(kind))
                    : LoadArt("Art/Expansion015/roads-" + std::to_string(kind - 8));
}

void WorldView::RenderElementLands() {
    const int e = Game()->HomeElement();
    const auto b = Game()->HomeRenderBounds();
    WoodlandEdge(e, b);
    if (e < 0) {
        MoonlitWoodland(b);
        return;  // the default land has no roaming creatures
    }
    ElementRoamers(e, b);
}

// Scatters billboards in a belt outside the home's bounds. It has its own generator, seeded by the
// element, so a land of the same size gets the same edge, and the number of draws, which depends
// on the quality setting, does not shift the shared stream.
void WorldView::WoodlandEdge(int e, const core::HomeRect& b) {
    constexpr std::array<int, 4> kWoodland{13, 15, 14, 12};
    const int d = e >= 0 && e < 4 ? kWoodland[static_cast<std::size_t>(e)] : 4;
    const float xMax = b.x + b.width, zMax = b.z + b.depth;
    base::SubtractiveRandom random(e + 710);
    const auto N = [&] { return static_cast<float>(random.NextDouble()); };
    const int count = State()->highQuality ? 80 : 48;
    for (int k = 0; k < count; ++k) {
        // Three draws for each k, in this order and whether or not a sprite is found, so low
        // quality shows the first 48 of the same 80 places.
        const float t = N();
        const float c = 6 * N() + 2.3f;
        float x = 0, z = 0;
        // k goes round the four sides in turn. c is the distance outside the bounds, from 2.3 to
        // 8.3, and t runs along the side, 4 units longer at both ends.
        switch (k % 4) {
            case 0: x = b.x - c; z = (b.z - 4) + (b.depth + 8) * t; break;
            case 1: x = xMax + c; z = (b.z - 4) + (b.depth + 8) * t; break;
            case 2: z = b.z - c; x = (b.x - 4) + (b.width + 8) * t; break;
            default: z = zMax + c; x = (b.x - 4) + (b.width + 8) * t; break;
        }
        const int kind = e < 0 && k % 5 == 0 ? 5 : d;
        const float scale = 0.65f * N() + 0.67f;
        if (const auto sprite = CreatureArt::Decoration(kind)) Billboard("Woodland edge", *sprite, {x, 0, z}, scale, zoneRoot);
    }
}

void WorldView::MoonlitWoodland(const core::HomeRect& b) {
    const float xMax = b.x + b.width, zMax = b.z + b.depth;
    const float xc = b.x + b.width / 2, zc = b.z + b.depth / 2;
    const std::array<glm::vec3, 4> spots{glm::vec3{b.x - 3, 0, zc + 5}, glm::vec3{xMax + 3, 0, zc - 7},
                                         glm::vec3{xc - 7, 0, b.z - 4}, glm::vec3{xc + 8, 0, zMax + 4}};
    for (int i = 0; i < 4; ++i)
        if (const auto sprite = WorldScenery018::Get(i))
            Billboard("Moonlit woodland", *sprite, spots[static_cast<std::size_t>(i)], 1.2f, zoneRoot);
}

void WorldView::ElementRoamers(int e, const core::HomeRect& b) {
    // Turns the home's element into the creatures' numbering, where 1 and 2 change places: home 1
    // draws creatures of element 2.
    constexpr std::array<int, 4> kRoamerElement{0, 2, 1, 3};
    const int element = kRoamerElement[static_cast<std::size_t>(std::clamp(e, 0, 3))];
    const std::size_t most = State()->highQuality ? 4 : 2;
    std::vector<int> creatures;
    // Takes the first owned creatures of the element in id order, at most four, or two at low
    // quality. The list of monsters may be null, and then nobody roams.
    if (const auto& monsters = State()->monsters)
        for (int id = 0; id < static_cast<int>(monsters->size()) && creatures.size() < most; ++id)
            if ((*monsters)[static_cast<std::size_t>(id)].owned && core::CreatureElements::Of(id) == element)
                creatures.push_back(id);
    const float xc = b.x + b.width / 2;
    for (std::size_t i = 0; i < creatures.size(); ++i) {
        const int id = creatures[i];
        const auto& all = core::MonsterCatalog::All();
        const std::string name = static_cast<std::size_t>(id) < all.size() ? std::string(all[static_cast<std::size_t>(id)].name) : "creature";
        const glm::vec3 p{xc + (static_cast<float>(i) - 1.5f) * 3, 0, 0};
        ElementRoamer roamer;
        roamer.object = scene.Create("Roaming " + name, zoneRoot);
        scene.SetWorldPosition(roamer.object, p);
        if (const auto sprite = CreatureArt::Get(id, 0)) roamer.art = Billboard("Creature", *sprite, p, 0.65f, roamer.object);
        SoftShadow(p, 0.5f, roamer.object);
        roamer.bounds = b;
        roamer.creature = id;
        roamer.seed = static_cast<int>(i);
        // Last, because Choose reads the bounds, creature and seed set above.
        roamer.Choose();
        roamers.push_back(roamer);
    }
}

void ElementRoamer::Choose() {
    // The target follows from time, seed and creature, within 10 units in x and 9 in z of the
    // middle. At 100 seconds with seed 1 and creature 10, t is 1.7 + 1.7 + 1.1 = 4.5, which puts
    // it about 9.8 towards negative x and 8.9 towards negative z.
    const double t = 0.017 * engine::Time::Unscaled() + 1.7 * seed + 0.11 * creature;
    target = {bounds.x + bounds.width / 2 + 10 * static_cast<float>(std::sin(t)), 0,
              bounds.z + bounds.depth / 2 + 9 * static_cast<float>(std::cos(0.73 * t))};
    next = engine::Time::Unscaled() + 8 + seed;
}

void WorldView::StepRoamers() {
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const float dt = engine::Time::Delta();
    for (auto& roamer : roamers) {
        auto* art = scene.Get(roamer.art);
        if (!art || !art->sprite || !scene.ActiveInHierarchy(roamer.art)) continue;
        const glm::vec3 at = scene.WorldPosition(roamer.object);
        const glm::vec3 seen = Cam.WorldToViewportPoint(at, w, h);
        if (seen.x < -0.1f || seen.x > 1.1f || seen.y < -0.1f || seen.y > 1.1f) continue;  // off screen: no work
        if (engine::Time::Unscaled() > roamer.next) roamer.Choose();
        const glm::vec3 d = roamer.target - at;
        const float length = glm::length(d);
        // Walks 0.7 units a second, 0.014 in a 0.02 second frame. A target nearer than that is
        // taken exactly, which avoids both overshoot and dividing by a zero length.
        const glm::vec3 step = length <= 0.7f * dt || length == 0 ? roamer.target : at + d / length * (0.7f * dt);
        if (Game()->CanPlaceRoamer({step.x, step.y, step.z})) {
            if (step.x < at.x) art->sprite->flipX = true;
            else if (step.x > at.x) art->sprite->flipX = false;
            scene.SetWorldPosition(roamer.object, step);
        } else {
            // Blocked: the creature stays where it is this frame. The seed must change before
            // Choose, which would otherwise give nearly the same target again, as time has hardly
            // moved.
            ++roamer.seed;
            roamer.Choose();
        }
        roamer.phase += dt;
        if (const auto pose = CreatureArt::Get(roamer.creature, std::sin(5 * roamer.phase) > 0 ? 1 : 3))
            art->sprite->sprite = *pose;
        // Set again as it moves, since Billboard fixes the order once. Twenty steps for each unit
        // of z, and 3 more to come before things at the same depth: z = 2 gives -37.
        art->sprite->order = base::RoundToInt(-20.0 * static_cast<double>(scene.WorldPosition(roamer.object).z)) + 3;
    }
}

// ---- atmosphere -----------------------------------------------------------------------------------------------------

void WorldView::Atmosphere() {
    const NodeId root = scene.Create("Living tallory atmosphere", zoneRoot);
    atmosphere.emplace();
    atmosphere->Initialize(scene, root, worldMaterial_);
}

void WorldView::StepAtmosphere() {
    if (atmosphere) atmosphere->Step(scene, static_cast<float>(engine::Time::Elapsed()));
}

void TalloryAtmosphere::Initialize(engine::Scene& scene, NodeId root, const engine::Material& material) {
    basis = material;
    if (auto texture = LoadArt("Art/Mobile/airship")) {
        airship = scene.Create("Moon ferry", root);
        auto& node = *scene.Get(airship);
        node.position = {-8, 6, 17};
        node.SetEuler({55, 0, 0});
        node.sprite = engine::SpriteRenderer{.sprite = *WholeSprite(texture, {0.5f, 0.5f}, 4.3f, true), .order = 600};
    }
    for (std::size_t j = 0; j < kMotes; ++j) {
        const auto x = static_cast<float>(base::Random::Range(-18, 24));
        const float y = base::Random::Range(0.5f, 2.0f);
        const auto z = static_cast<float>(base::Random::Range(-14, 16));
        homes[j] = {x, y, z};
        motes[j] = Part(scene, "Drifting firefly", engine::PrimitiveKind::Sphere, root, homes[j], glm::vec3(0.055f),
                        {0.65f, 1, 0.75f, 1});
        auto& glow = *scene.Get(motes[j])->mesh->material;
        glow.emission = true;
        glow.emissionColor = {0.63f, 1.53f, 0.936f, 1.8f};
    }
}

NodeId TalloryAtmosphere::Part(engine::Scene& scene, const std::string& name, engine::PrimitiveKind type, NodeId parent,
                               glm::vec3 p, glm::vec3 scale, Color color) const {
    const NodeId id = scene.Create(name, parent);
    auto& node = *scene.Get(id);
    node.position = p;
    node.scale = scale;
    auto material = std::make_shared<engine::Material>(basis);
    material->color = color;
    material->gloss = 0.3f;
    node.mesh = engine::MeshRenderer{.mesh = engine::MakePrimitive(type), .material = std::move(material)};
    return id;
}

// Places everything from the time t, with nothing carried over between calls, so frames in which
// it is not called leave no error behind. The ship's place from Initialize lasts until the first
// call: at t = 0 it stands at (-8, 4, 21).
void TalloryAtmosphere::Step(engine::Scene& scene, float t) const {
    auto* ship = scene.Get(airship);
    if (!ship) return;
    ship->position = {10 * std::sin(0.045f * t) - 8, 4 + 0.18f * std::sin(0.6f * t), 19 + 2 * std::cos(0.06f * t)};
    ship->SetEuler({55, 0, 2 * std::sin(0.45f * t)});
    for (std::size_t j = 0; j < kMotes; ++j) {
        auto* node = scene.Get(motes[j]);
        if (!node) continue;
        const float a = 0.55f * t + 2.3f * static_cast<float>(j);
        node->position = homes[j] + glm::vec3(0.6f * std::sin(a), 0.35f * std::cos(1.2f * a), 0.5f * std::cos(a));
        // The size runs from 0.035 to 0.07. The cube keeps it low for much of the swing: at sin(a)
        // = 0 it is 0.039, not the halfway 0.0525.
        node->scale = glm::vec3(0.035f + 0.035f * std::pow(0.5f * std::sin(a) + 0.5f, 3.0f));
    }
}

}  // namespace world
