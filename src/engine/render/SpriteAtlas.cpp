/*
 * Packs scaled copies of texture parts into one sheet, row by row. Place answers from its table of
 * earlier results and calls Copy just for a new key; Copy clips the part, picks a size, finds
 * room, and has Scaled produce the pixels that go into the sheet. The row position only moves
 * forward, so space once given out is not reclaimed.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A cell of at least 1 keeps the scale in Copy above zero.
SpriteAtlas::SpriteAtlas(int width, int height, int cell) : sheet_(width, height), cell_(std::max(1, cell)) {
    sheet_.SetName("sprite atlas");
}

std::optional<Rect> SpriteAtlas::Place(const std::shared_ptr<Texture>& source, const Rect& part) {
    if (!source) return std::nullopt;
    const Key key{source.get(), part.x, part.y, part.width, part.height};
    if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
    sources_.emplace(source.get(), source);
    // A failure is stored too, so a part that was empty or found no room is answered with none
    // from then on, without another try.
    return entries_.emplace(key, Copy(*source, part)).first->second;
}

std::optional<Rect> SpriteAtlas::Copy(const Texture& source, const Rect& part) {
    // The part within the source's pixels, widened to whole pixels.
    const Image& pixels = source.Pixels();
    // For example, x = 2.3 with width 4 spans 2.3 to 6.3 and widens to pixels 2 up to 7, five in
    // all.
    const float x0 = std::max(0.0f, std::floor(part.x)), y0 = std::max(0.0f, std::floor(part.y));
    const float x1 = std::min(static_cast<float>(pixels.Width()), std::ceil(part.XMax()));
    const float y1 = std::min(static_cast<float>(pixels.Height()), std::ceil(part.YMax()));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    const Rect whole{x0, y0, x1 - x0, y1 - y0};
    // Pictures are only shrunk: with a cell of 64, 200 x 50 becomes 64 x 16, while 40 x 30 keeps
    // its size. A side that would round to 0 is raised to 1 below.
    const float scale = std::min(1.0f, static_cast<float>(cell_) / std::max(whole.width, whole.height));
    const int w = std::max(1, static_cast<int>(std::lround(whole.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(whole.height * scale)));
    if (rowX_ + w + 1 > sheet_.Width()) {  // the row is full: start the next above its tallest picture
        rowY_ += rowHeight_ + 1;
        rowX_ = 1;
        rowHeight_ = 0;
    }
    // Tested again after the row change, which catches a picture wider than the whole sheet as
    // well as one too tall for the space left.
    if (rowX_ + w + 1 > sheet_.Width() || rowY_ + h + 1 > sheet_.Height()) return std::nullopt;
    sheet_.SetRegion(rowX_, rowY_, Scaled(pixels, whole, w, h));
    // Must follow Scaled, because `pixels` refers to the source's own image, which this may empty.
    source.ReleasePixels();
    const auto W = static_cast<float>(sheet_.Width()), H = static_cast<float>(sheet_.Height());
    const Rect uv{static_cast<float>(rowX_) / W, static_cast<float>(rowY_) / H, static_cast<float>(w) / W,
                  static_cast<float>(h) / H};
    rowX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    ++count_;
    return uv;
}

// Expects a part that starts at or above 0, as Copy ensures; only the far edges are clamped here.
Image SpriteAtlas::Scaled(const Image& pixels, const Rect& part, int width, int height) {
    Image out(width, height);
    const double sx = static_cast<double>(part.width) / width, sy = static_cast<double>(part.height) / height;
    for (int ty = 0; ty < height; ++ty) {
        const int ya = static_cast<int>(part.y + ty * sy);
        const int yb = std::max(ya + 1, static_cast<int>(std::ceil(part.y + (ty + 1) * sy)));
        for (int tx = 0; tx < width; ++tx) {
            const int xa = static_cast<int>(part.x + tx * sx);
            // Each output pixel covers at least one source pixel, and partly covered ones count
            // whole: at 3.125 source pixels per output pixel, tx = 1 reads pixels 3 to 6.
            const int xb = std::max(xa + 1, static_cast<int>(std::ceil(part.x + (tx + 1) * sx)));
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int y = ya; y < std::min(yb, pixels.Height()); ++y) {
                const Rgba8* row = pixels.Row(y);
                for (int x = xa; x < std::min(xb, pixels.Width()); ++x) {
                    const double alpha = row[x].a;
                    // Weighting by alpha keeps the hidden colour of transparent pixels out: opaque
                    // red beside a fully transparent green averages to pure red with alpha 128.
                    r += row[x].r * alpha, g += row[x].g * alpha, b += row[x].b * alpha, a += alpha;
                    ++n;
                }
            }
            if (n == 0 || a <= 0) continue;
            const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); };
            out.Set(tx, ty, {channel(r / a), channel(g / a), channel(b / a), channel(a / n)});
        }
    }
    return out;
}

}  // namespace engine
