/*
 * Turns named pictures into sprites and remembers them in function-local statics, so a picture is
 * cut on its first request and then copied out of its cache. LoadArt and ContentTexture supply
 * textures, and CutSprite turns a pixel rectangle and a world size into a sprite with the matching
 * pixels per unit. Rectangles come from fixed fractions of a sheet or from scanning alpha:
 * EmptiestRow finds where to separate rows, OpaqueBox trims, and MainSilhouette picks the main
 * island of a cell. Image rows count upwards from the bottom, while cell numbers start at the top,
 * so the cutting code flips between the two.
 */
#include "world/Art.h"

#include "base/Log.h"
#include "base/Rounding.h"
#include "core/ContentCatalog.h"
#include "core/MonsterCatalog.h"
#include "engine/render/Graphics.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace world {
namespace {

using engine::Rect;
using engine::Sprite;
using engine::Texture;

// Sprites by creature id, decoration kind and building id. Only `cache` is emptied by
// ClearCreatures; the other members depend on no downloaded content and stay.
struct CreatureCaches {
    std::map<int, std::array<Sprite, 4>> cache;
    std::map<int, Sprite> decorations;
    std::map<int, Sprite> buildings;
    SpriteRef wildShade;
    SpriteRef summoner;
};
CreatureCaches& Creatures() {
    static CreatureCaches caches;
    return caches;
}

struct ExpansionCaches {
    // Holds SpriteRef rather than Sprite, so a cell that trimmed to nothing is remembered as none
    // and not scanned again.
    std::map<int, SpriteRef> cache;
    std::shared_ptr<Texture> props;
};
ExpansionCaches& Expansion() {
    static ExpansionCaches caches;
    return caches;
}

// Shared by DurerovuArt's soldiers and buildings. Soldiers use keys 0-9 and buildings 13-17; a new
// range of keys must stay clear of both.
std::map<int, Sprite>& DurerovuCache() {
    static std::map<int, Sprite> cache;
    return cache;
}

std::map<std::string, std::vector<SpriteRef>, std::less<>>& MobileAtlases() {
    static std::map<std::string, std::vector<SpriteRef>, std::less<>> atlases;
    return atlases;
}

// A whole-texture sprite cached in `slot`, loaded again while the picture is missing.
SpriteRef CachedWhole(SpriteRef& slot, std::string_view name, glm::vec2 pivot, float units, bool wide = false) {
    // A failed load leaves the slot without a value, which is what makes the next call try again.
    // Pivot and units count only on the call that fills the slot.
    if (!slot) slot = WholeSprite(LoadArt(name), pivot, units, wide);
    return slot;
}

// Caches a whole-texture sprite under a key of a map.
SpriteRef CachedWhole(std::map<int, Sprite>& cache, int key, std::string_view name, glm::vec2 pivot, float units) {
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    auto sprite = WholeSprite(LoadArt(name), pivot, units);
    // Only a real sprite enters the map, so a missing picture is asked for again on the next call.
    if (sprite) cache.emplace(key, *sprite);
    return sprite;
}

// Counts over the half-open range [left, right) with a strict comparison: at `alpha` 90 a pixel of
// exactly 90 is not opaque. The row must lie inside the image.
int CountOpaque(const engine::Image& pixels, int left, int right, int row, std::uint8_t alpha) {
    int count = 0;
    const engine::Rgba8* line = pixels.Row(row);
    for (int x = left; x < right; ++x)
        if (line[x].a > alpha) ++count;
    return count;
}

// The first row of [from, to] with the smallest score: distance to the nominal row times `weight` plus 100 per
// opaque pixel of the columns.
int EmptiestRow(const engine::Image& pixels, int left, int right, int from, int to, int nominal, double weight) {
    // Stays the answer when the range holds no row of the image.
    int best = nominal;
    double bestScore = 0;
    bool found = false;
    for (int g = std::max(0, from); g <= std::min(pixels.Height() - 1, to); ++g) {
        // Opaque pixels outweigh distance. At weight 0.02 a clear row 50 rows away scores 1, while
        // the nominal row with a single opaque pixel scores 100, so the clear row wins.
        const double score = std::abs(g - nominal) * weight + 100.0 * CountOpaque(pixels, left, right, g, 90);
        // The strict comparison gives a tie to the lower row, which is visited first.
        if (!found || score < bestScore) {
            best = g;
            bestScore = score;
            found = true;
        }
    }
    return best;
}

// The box of the pixels above `alpha` in columns [left, right) and rows [bottom, top), or none.
std::optional<PixelBox> OpaqueBox(const engine::Image& pixels, int left, int right, int bottom, int top,
                                  std::uint8_t alpha) {
    const auto bounds = pixels.AlphaBounds(left, bottom, right - left, top - bottom, alpha);
    if (!bounds) return std::nullopt;
    const int x = static_cast<int>(bounds->x), y = static_cast<int>(bounds->y);
    // The box is inclusive, hence the -1: x 10 with width 5 becomes columns 10 to 14. BoxRect adds
    // the 1 back.
    return PixelBox{x, y, x + static_cast<int>(bounds->width) - 1, y + static_cast<int>(bounds->height) - 1};
}

Rect BoxRect(const PixelBox& box) {
    return {static_cast<float>(box.minX), static_cast<float>(box.minY), static_cast<float>(box.maxX - box.minX + 1),
            static_cast<float>(box.maxY - box.minY + 1)};
}

// Cuts the sheet column by column, since the emptiest row between two pictures may differ from one
// column to the next. Each column gets its own row borders, then every band between two borders is
// trimmed and stored under its cell number.
std::vector<SpriteRef> CutMobileSheet(const std::string& name, const std::shared_ptr<Texture>& texture) {
    const bool environment = name == "environment";
    const int rows = environment ? 2 : 3;
    const float units = name == "buildings" ? 3.1f : environment ? 4.0f : 2.5f;
    const engine::Image& pixels = texture->Pixels();
    const int width = pixels.Width(), height = pixels.Height();
    // All cells start as none and an empty band leaves its cell so, which keeps the numbers of the
    // other cells in place.
    std::vector<SpriteRef> cells(static_cast<std::size_t>(3 * rows));
    for (int c = 0; c < 3; ++c) {
        // Multiplying before dividing lets neighbouring columns share an edge and the last one
        // reach the full width: 100 pixels split at 0, 33, 66 and 100.
        const int left = width * c / 3, right = width * (c + 1) / 3;
        // Borders run from the bottom up, starting at 0 and ending at the height, so band k lies
        // between entries k and k + 1.
        std::vector<int> borders{0};
        for (int j = 1; j < rows; ++j) {
            const int f = height * j / rows;
            // The search reaches a twelfth of the height to either side. With 3 rows in 1200
            // pixels the windows are 300-500 and 700-900; they cannot overlap, so the borders stay
            // in ascending order.
            borders.push_back(EmptiestRow(pixels, left, right, f - height / 12, f + height / 12, f, 0.02));
        }
        borders.push_back(height);
        for (int k = 0; k < rows; ++k) {
            const int bottom = borders[static_cast<std::size_t>(k)], top = borders[static_cast<std::size_t>(k) + 1];
            auto box = OpaqueBox(pixels, left, right, bottom, top, 90);
            if (!box) continue;  // an empty band has no picture
            if (name == "residents" || name == "buildings")
                MobileArt::MainSilhouette(pixels.Row(0), width, left, right, bottom, top, *box, name == "buildings");
            // Takes in one more pixel on each side, where edge pixels too faint for the alpha
            // limit may lie, but never crosses into the next column or band.
            const PixelBox grown{std::max(left, box->minX - 1), std::max(bottom, box->minY - 1),
                                 std::min(right - 1, box->maxX + 1), std::min(top - 1, box->maxY + 1)};
            // With 3 rows, the bottom band (k = 0) of the middle column (c = 1) is cell 3 * 2 + 1
            // = 7, and the top band of that column is cell 1.
            const int cell = 3 * (rows - 1 - k) + c;  // the sheet's bands run from the top
            cells[static_cast<std::size_t>(cell)] = CutSprite(texture, BoxRect(grown), {0.5f, 0.035f}, units);
        }
    }
    return cells;
}

}  // namespace

std::shared_ptr<Texture> LoadArt(std::string_view name) {
    auto* graphics = engine::Graphics::Current();
    return graphics ? graphics->Textures().Load(name) : nullptr;
}

std::shared_ptr<Texture> ContentTexture(const std::string& hash) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    // The hash becomes part of a file path below, so its form is checked first. The renderer is
    // checked before the cache, so without one even a cached picture gives null.
    if (hash.empty() || !core::ContentCatalog::ValidHash(hash) || !engine::Graphics::Current()) return nullptr;
    if (const auto found = cache.find(hash); found != cache.end()) return found->second;
    std::ifstream file(core::ContentCatalog::AssetPath(hash), std::ios::binary);
    if (!file) return nullptr;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    try {
        // The decoded pixels are not kept. CreatureArt::Get cuts these pictures into fixed
        // quarters, for which their size is enough; trimming by alpha would need the pixels.
        auto texture = std::make_shared<Texture>(engine::DecodeImage(bytes.str()), engine::TextureOptions{.keepPixels = false});
        texture->SetName(hash);
        cache.emplace(hash, texture);
        return texture;
    } catch (const engine::ImageError& e) {
        // A picture that fails to decode is logged and not cached; the null sends CreatureArt::Get
        // on to the baked art.
        base::LogWarning("The content picture {} cannot be read: {}", hash, e.what());
        return nullptr;
    }
}

Sprite CutSprite(std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot, float units, bool wide) {
    const float pixels = wide ? rect.width : rect.height;
    // World size is set through density: a rectangle 250 pixels tall at 2.5 units gets 100 pixels
    // per unit.
    return Sprite{std::move(texture), rect, pivot, pixels / units};
}

SpriteRef WholeSprite(std::shared_ptr<Texture> texture, glm::vec2 pivot, float units, bool wide) {
    if (!texture) return std::nullopt;
    // Measured before the texture is moved into CutSprite, because the move leaves the pointer
    // empty.
    const Rect rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return CutSprite(std::move(texture), rect, pivot, units, wide);
}

// ---- CreatureArt --------------------------------------------------------------------------------------------------

SpriteRef CreatureArt::Get(int id, int pose) {
    constexpr int kWorldBoss = 1003, kWildShade = 1004, kAreaBoss = 1005;
    // These two ids have a single picture, so the pose is ignored. They are handled before the
    // range check, which lets only the world boss through from beyond the catalogue's count.
    if (id == kAreaBoss) return MobileArt::Get("residents", 8);
    if (id == kWildShade) return WildShade();
    if (id < 0 || (id >= core::MonsterCatalog::Count() && id != kWorldBoss)) return std::nullopt;
    // New content brings new creature pictures: cut them again after every adopted catalogue.
    [[maybe_unused]] static const int listener = core::ContentCatalog::AddListener([] { ClearCreatures(); });
    const auto slot = static_cast<std::size_t>(std::clamp(pose, 0, 3));
    auto& cache = Creatures().cache;
    if (const auto found = cache.find(id); found != cache.end()) return found->second[slot];

    std::shared_ptr<Texture> texture;
    // A downloaded picture takes precedence over the baked one. The catalogue may list fewer
    // creatures than MonsterCatalog counts, so the id is checked against its size too.
    if (id != kWorldBoss) {
        const auto& creatures = core::ContentCatalog::Current().creatures;
        if (static_cast<std::size_t>(id) < creatures.size())
            texture = ContentTexture(creatures[static_cast<std::size_t>(id)].art);
    }
    if (!texture) texture = LoadArt(id == kWorldBoss ? std::string("Art/Boss012/dreadmaw") : fmt::format("Art/Creatures/{:03}", id));
    if (!texture) return std::nullopt;
    const float w = static_cast<float>(texture->Width()) / 2, h = static_cast<float>(texture->Height()) / 2;
    // Poses 0 and 1 are the top left and top right quarters, 2 and 3 the bottom ones.
    // BattleController picks the left column for foes and the right for the own side, and adds 2
    // while a unit acts.
    const std::array<Rect, 4> cells{Rect{0, h, w, h}, Rect{w, h, w, h}, Rect{0, 0, w, h}, Rect{w, 0, w, h}};
    std::array<Sprite, 4> poses;
    for (std::size_t i = 0; i < 4; ++i) poses[i] = CutSprite(texture, cells[i], {0.5f, 0.1f}, 2.5f);
    // All four poses are cached at once, so a change of pose needs no further cutting.
    return cache.emplace(id, poses).first->second[slot];
}

SpriteRef CreatureArt::WildShade() { return CachedWhole(Creatures().wildShade, "Art/World/shade", {0.5f, 0.1f}, 2.5f); }

SpriteRef CreatureArt::Summoner() {
    return CachedWhole(Creatures().summoner, "Art/Mobile/summoner", {0.5f, 0.06f}, 3.6f);
}

SpriteRef CreatureArt::Building(int id) {
    if (id > 12) return DurerovuArt::Building(id);
    if (id < 0) return std::nullopt;
    // Lowered before the lookup, so 10, 11 and 12 also share one cache entry. Ids above 12 have
    // already gone to DurerovuArt.
    if (id > 10) id = 10;  // buildings 11 and 12 share the art of building 10
    return CachedWhole(Creatures().buildings, id, fmt::format("Art/Buildings06/{}", id), {0.5f, 0.08f}, 3.8f);
}

SpriteRef CreatureArt::Decoration(int kind) {
    if (kind > 11) return ExpansionArt::Decoration(kind);
    if (kind < 0) return std::nullopt;
    const float units = kind <= 5 ? 3.4f : kind == 6 ? 1.4f : 2.1f;
    return CachedWhole(Creatures().decorations, kind, fmt::format("Art/Garden/decor-{}", kind), {0.5f, 0.07f}, units);
}

// Runs as a content listener that Get registers on its first call past the id checks. Textures
// already downloaded stay in ContentTexture under their hashes, so only the cutting is repeated
// for those.
void CreatureArt::ClearCreatures() { Creatures().cache.clear(); }

// ---- ExpansionArt -------------------------------------------------------------------------------------------------

SpriteRef ExpansionArt::Decoration(int kind) {
    if (kind < 12 || kind > 23) return std::nullopt;
    auto& caches = Expansion();
    if (const auto found = caches.cache.find(kind); found != caches.cache.end()) return found->second;
    if (!caches.props) caches.props = LoadArt("Art/Expansion015/decorations");
    if (!caches.props) return std::nullopt;
    // Row borders measured from the top of a sheet 1086 pixels tall; they are scaled to the height
    // of the loaded texture.
    constexpr std::array<float, 4> kBorders{0, 379, 715, 1086};
    const int width = caches.props->Width();
    const float height = static_cast<float>(caches.props->Height());
    // Kind 18 is the seventh cell: 6 % 4 gives column 2 and 6 / 4 gives row 1.
    const int column = (kind - 12) % 4;
    const auto row = static_cast<std::size_t>((kind - 12) / 4);
    // The sheet's four columns start and span whole pixels.
    const int left = column * width / 4, span = width / 4;
    // Flips the borders to count from the bottom. At a height of 1086 the top row starts at 1086 -
    // 379 = 707 and is 379 tall, and the middle row starts at 371 and is 336 tall.
    const Rect cell{static_cast<float>(left), (1 - kBorders[row + 1] / 1086) * height, static_cast<float>(span),
                    (kBorders[row + 1] - kBorders[row]) / 1086 * height};
    const float units = kind <= 15 ? 4.2f : kind <= 19 ? 2.5f : kind == 20 ? 3.5f : kind == 21 ? 4.0f : 2.8f;
    return caches.cache.emplace(kind, Trim(caches.props, cell, units)).first->second;
}

SpriteRef ExpansionArt::Trim(const std::shared_ptr<Texture>& texture, Rect rect, float height) {
    if (!texture) return std::nullopt;
    const int x = base::RoundToInt(rect.x), y = base::RoundToInt(rect.y);
    const int w = base::RoundToInt(rect.width), h = base::RoundToInt(rect.height);
    const engine::Image& pixels = texture->Pixels();
    // The far edges are held to the picture, so rounding a cell up cannot reach past its last
    // column or row.
    const int right = std::min(pixels.Width(), x + w), top = std::min(pixels.Height(), y + h);
    if (right <= x || top <= y) return std::nullopt;
    const auto box = OpaqueBox(pixels, x, right, y, top, 40);
    if (!box || box->minX >= box->maxX) return std::nullopt;
    return CutSprite(texture, BoxRect(*box), {0.5f, 0.04f}, height);
}

SpriteRef ExpansionArt::Soldier(int tier, bool marching) { return DurerovuArt::Soldier(tier, marching); }

// ---- DurerovuArt, ShopArt016 --------------------------------------------------------------------------------------

SpriteRef DurerovuArt::Soldier(int tier, bool marching) {
    tier = std::clamp(tier, 0, 4);
    // Gives each tier two neighbouring keys: tier 2 standing is 4, marching 5. The clamp above
    // keeps the keys within 0-9, below the building ids in the same map.
    const int key = tier * 2 + (marching ? 1 : 0);
    auto& cache = DurerovuCache();
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    auto texture = LoadArt(fmt::format("Art/Durerovu0155/sentinel-{}", tier + 1));
    if (!texture) return std::nullopt;
    // With an odd width the last column belongs to neither half: 101 pixels give 0-49 and 50-99.
    const int half = texture->Width() / 2;
    const Rect rect{static_cast<float>(marching ? half : 0), 0, static_cast<float>(half),
                    static_cast<float>(texture->Height())};
    return cache.emplace(key, CutSprite(texture, rect, {0.5f, 0.08f}, 1.6f)).first->second;
}

SpriteRef DurerovuArt::Building(int id) {
    if (id < 13 || id > 17) return std::nullopt;
    return CachedWhole(DurerovuCache(), id, fmt::format("Art/Durerovu0155/building-{}", id), {0.5f, 0.1f}, 4.3f);
}

SpriteRef ShopArt016::Observatory() {
    static SpriteRef observatory;
    // The last argument makes 4.8 units the width, and the height follows from the picture.
    return CachedWhole(observatory, "Art/Shop016/observatory", {0.5f, 0.04f}, 4.8f, true);
}

// ---- MobileArt ----------------------------------------------------------------------------------------------------

SpriteRef MobileArt::Get(const std::string& name, int index) {
    auto& atlases = MobileAtlases();
    auto found = atlases.find(name);
    if (found == atlases.end()) {
        auto texture = LoadArt("Art/Mobile/" + name);
        if (!texture) return std::nullopt;
        // The first request for any cell cuts the whole sheet, and later ones only index into it.
        // Nothing is stored when the texture is missing.
        found = atlases.emplace(name, CutMobileSheet(name, texture)).first;
    }
    const auto& cells = found->second;
    // A sheet has at least six cells, so the upper bound is never negative. The chosen cell may
    // still be none if its band was empty.
    return cells[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(cells.size()) - 1))];
}

namespace {

// Both boxes must hold at least one pixel. A default PixelBox would not act as empty here, since
// its minimum of 0 would pull the result to the origin.
PixelBox Union(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

struct Island {
    int count;
    PixelBox box;
};

// The 4-connected islands of pixels with alpha above 90 in a band of an image, in the order of their first pixel.
class IslandFinder {
public:
    // The band must have positive width and height, which MainSilhouette checks first. `w_` sizes
    // `visited_` and that sizes `queue_`, so the members must stay declared in this order.
    IslandFinder(const engine::Rgba8* pixels, int stride, int left, int right, int bottom, int top)
        : pixels_(pixels),
          stride_(stride),
          left_(left),
          right_(right),
          bottom_(bottom),
          top_(top),
          w_(right - left),
          visited_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(top - bottom), 0),
          queue_(visited_.size()) {}

    // Scans row by row from the bottom. Claim succeeds only on an opaque pixel that no earlier
    // island took, so each success starts a new island. The marks remain afterwards, so a second
    // call would find nothing.
    std::vector<Island> All() {
        std::vector<Island> islands;
        for (int y = bottom_; y < top_; ++y)
            for (int x = left_; x < right_; ++x)
                if (Claim(x, y)) islands.push_back(Fill(x, y));
        return islands;
    }

private:
    const engine::Rgba8* pixels_;
    int stride_, left_, right_, bottom_, top_, w_;
    std::vector<std::uint8_t> visited_;
    std::vector<int> queue_;
    // Never reset between islands: each fill ends with head_ equal to tail_, and the next island
    // continues from there. Since a pixel is queued at most once, a queue as large as the band is
    // enough.
    std::size_t head_ = 0, tail_ = 0;

    // The index of a pixel of the band, counted in the width of the band.
    std::size_t IndexOf(int x, int y) const {
        const auto row = static_cast<std::size_t>(y - bottom_), column = static_cast<std::size_t>(x - left_);
        // In a band 50 wide from column 10 and row 20, pixel (12, 21) is 1 * 50 + 2 = 52. Fill
        // reverses this with 52 % 50 and 52 / 50.
        return row * static_cast<std::size_t>(w_) + column;
    }

    // Marks an opaque pixel not yet seen and queues it; false for any other.
    bool Claim(int x, int y) {
        const std::size_t cell = IndexOf(x, y);
        if (visited_[cell] || pixels_[static_cast<std::size_t>(y) * stride_ + x].a <= 90) return false;
        // Marked when queued, not when taken out; otherwise two neighbours could queue the same
        // pixel and it would be counted twice.
        visited_[cell] = 1;
        queue_[tail_++] = static_cast<int>(cell);
        return true;
    }

    // Floods the island from its queued first pixel.
    Island Fill(int x, int y) {
        // The count starts at 0 because the first pixel is already queued and is counted when the
        // loop takes it out.
        Island island{0, {x, y, x, y}};
        while (head_ < tail_) {
            const int index = queue_[head_++];
            const int px = left_ + index % w_, py = bottom_ + index / w_;
            ++island.count;
            island.box = Union(island.box, {px, py, px, py});
            const std::array<std::array<int, 2>, 4> steps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
            for (const auto& [dx, dy] : steps) {
                const int nx = px + dx, ny = py + dy;
                // The bounds come before Claim, which does not check them: a step left from the
                // first column would otherwise land on the last pixel of the row below.
                if (nx >= left_ && nx < right_ && ny >= bottom_ && ny < top_) Claim(nx, ny);
            }
        }
        return island;
    }
};

}  // namespace

// Narrows a cell's box to its main figure, so stray specks do not enlarge the sprite. Only the box
// changes: other pixels that lie inside it are still drawn.
void MobileArt::MainSilhouette(const engine::Rgba8* pixels, int stride, int left, int right, int bottom, int top,
                               PixelBox& box, bool keepIslands) {
    if (right <= left || top <= bottom) return;
    const auto islands = IslandFinder(pixels, stride, left, right, bottom, top).All();
    if (islands.empty()) return;
    const Island* largest = &islands.front();
    // The strict comparison keeps the earliest island among equals, which is the one found lowest
    // in the cell.
    for (const Island& island : islands)
        if (island.count > largest->count) largest = &island;
    box = largest->box;
    if (!keepIslands) return;
    // Integer division: a largest island of 8000 pixels admits islands from 50 upwards. Below 160
    // pixels the limit is 0 and every island joins.
    const int least = largest->count / 160;
    for (const Island& island : islands)
        if (island.count >= least) box = Union(box, island.box);
}

void MobileArt::Draw(const Rect& r, const SpriteRef& sprite) {
    auto* graphics = engine::Graphics::Current();
    // The size checks also guard the divisions below, for the aspect and for the height.
    if (!sprite || !sprite->texture || !graphics || sprite->rect.width <= 0 || sprite->rect.height <= 0) return;
    const float aspect = sprite->rect.width / sprite->rect.height;
    // Fits the width first and falls back to the height. A 200 x 100 sprite in a 300 x 100
    // rectangle would be 150 tall, so it becomes 200 x 100 with 50 free on each side.
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = r.height * aspect;
    }
    const auto tw = static_cast<float>(sprite->texture->Width()), th = static_cast<float>(sprite->texture->Height());
    engine::DrawOptions options;
    options.uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
    graphics->Gui().DrawTexture({r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}, *sprite->texture, options);
}

// ---- WorldScenery018 ----------------------------------------------------------------------------------------------

SpriteRef WorldScenery018::Get(int index) {
    static std::vector<Sprite> sprites;
    // The list is either empty or holds all four pieces, which is why the index can be clamped to
    // 0-3 without looking at its size.
    if (sprites.empty()) {
        auto texture = LoadArt("Art/UI018/world-scenery");
        if (!texture) return std::nullopt;
        const engine::Image& pixels = texture->Pixels();
        const int width = pixels.Width(), height = pixels.Height();
        std::array<SpriteRef, 4> cut;
        for (int half = 0; half < 2; ++half) {
            const int left = half == 0 ? 0 : width / 2, right = half == 0 ? width / 2 : width;
            const int from = height * 43 / 100, to = height * 57 / 100 - 1;
            // At weight 1 an opaque pixel costs as much as 100 rows of distance. In a sheet 1000
            // tall the search covers rows 430 to 569, so any clear row there beats one with a
            // pixel in it.
            const int cut_row = EmptiestRow(pixels, left, right, from, to, height / 2, 1.0);
            // The upper band comes first, so pieces 0 and 1 are the top left and right, 2 and 3
            // the bottom left and right.
            const std::array<std::array<int, 2>, 2> bands{{{cut_row, height}, {0, cut_row}}};
            for (int band = 0; band < 2; ++band) {
                const auto box = OpaqueBox(pixels, left, right, bands[static_cast<std::size_t>(band)][0],
                                           bands[static_cast<std::size_t>(band)][1], 90);
                const int slot = band * 2 + half;
                if (box) cut[static_cast<std::size_t>(slot)] = CutSprite(texture, BoxRect(*box), {0.5f, 0.12f}, 6);
            }
        }
        // One empty quarter rejects the whole set, so the indices cannot shift; the next call then
        // cuts the sheet again.
        if (!std::all_of(cut.begin(), cut.end(), [](const SpriteRef& s) { return s.has_value(); })) return std::nullopt;
        for (const auto& sprite : cut) sprites.push_back(*sprite);
    }
    return sprites[static_cast<std::size_t>(std::clamp(index, 0, 3))];
}

std::int32_t WorldScenery018::Hash(int x, int y) {
    // Unsigned arithmetic wraps on overflow by definition, so negative coordinates work too and a
    // cell gives the same value every time.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    // The mask clears the top bit and the shifted half reaches only the low 16 bits, so the result
    // is never negative and a remainder of it can serve as an index.
    return static_cast<std::int32_t>((h & 0x7fffffffu) ^ (h >> 16));
}

}  // namespace world
