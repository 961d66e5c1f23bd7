#pragma once
// One texture holding many small pictures side by side, so that a layer of different pictures (the creatures of a
// march, their escorts and shadows) draws in one batch instead of one draw call a picture. A picture is a part of
// another texture's pixels, copied in on first use and scaled down, by the area average of its premultiplied
// colour, until its larger side is at most the atlas's cell. Pictures fill rows from the bottom up, each with a
// transparent pixel between it and the next, so that bilinear sampling never reaches a neighbour. The atlas keeps
// the textures it copied from, so that an entry's key can never be taken by another texture.

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace engine {

class SpriteAtlas {
public:
    // A `width` x `height` texture whose pictures are at most `cell` pixels on their larger side.
    SpriteAtlas(int width, int height, int cell);

    // The texture coordinates in `Sheet()` (y from the bottom) of the part of `source` (pixels, bottom-left corner),
    // copying it in on its first use; none when the part holds no pixel or the atlas has no room left for it.
    std::optional<Rect> Place(const std::shared_ptr<Texture>& source, const Rect& part);

    Texture& Sheet() { return sheet_; }
    // Pictures held.
    int Count() const { return count_; }

    // `part` of `pixels` scaled to `width` x `height` by the area average of premultiplied colour.
    static Image Scaled(const Image& pixels, const Rect& part, int width, int height);

private:
    using Key = std::tuple<const Texture*, float, float, float, float>;
    std::optional<Rect> Copy(const Texture& source, const Rect& part);

    Texture sheet_;
    int cell_;
    int rowX_ = 1, rowY_ = 1, rowHeight_ = 0;  // the free end of the row being filled
    int count_ = 0;
    std::map<Key, std::optional<Rect>> entries_;
    std::map<const Texture*, std::shared_ptr<Texture>> sources_;
};

}  // namespace engine
