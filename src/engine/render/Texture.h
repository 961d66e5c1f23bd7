#pragma once
// A texture on the graphics card together with its pixels on the processor (RGBA8, row 0 at the BOTTOM), so that the
// game can trim, flood-fill and pick per texel. Textures made in code start transparent; pixel edits take effect on
// the card at the next Apply (or at the next draw). A texture that does not keep its pixels (pictures that are only
// drawn) lets them go once they are on the card and reads them back from it when they are asked for. Needs a
// current GL context for its whole life.

#include "engine/render/Fingerprint.h"
#include "engine/render/Geometry.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class TextureWrap { Clamp, Repeat };
enum class TextureFilter { Point, Bilinear };

struct TextureOptions {
    TextureWrap wrap = TextureWrap::Clamp;
    TextureFilter filter = TextureFilter::Bilinear;
    bool mipmaps = false;
    bool keepPixels = true;  // false: the processor's copy goes once the card has the pixels
};

class Texture {
public:
    Texture(int width, int height, TextureOptions options = {});
    explicit Texture(Image pixels, TextureOptions options = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Pixels on the processor. For a texture that a render target draws into, or one that let its pixels go, the
    // card's pixels are read back first.
    const Image& Pixels() const;
    // A texture that does not keep its pixels lets a read-back copy go again (when it has no edits pending).
    void ReleasePixels() const;
    Color GetPixel(int x, int y) const { return ToColor(Pixels().Get(x, y)); }
    void SetPixel(int x, int y, Color color);
    void SetPixel(int x, int y, Rgba8 pixel);
    // Replaces all pixels; the image must have the texture's size.
    void SetPixels(Image pixels);
    // Writes a block of pixels with its bottom-left corner at (x, y) and sends just that block to the card.
    void SetRegion(int x, int y, const Image& block);
    // Uploads edited pixels to the card.
    void Apply();

    TextureWrap Wrap() const { return options_.wrap; }
    void SetWrap(TextureWrap wrap);
    void SetFilter(TextureFilter filter);

    // The card's texture, uploading pending edits first.
    unsigned Id() const;
    // Changes whenever what the card holds changes (an upload, drawing into it, its wrap or filter).
    std::uint64_t Revision() const { return revision_; }
    // Every texel the card holds is fully opaque, as uploaded; never for a texture drawn into on the card. Pending
    // edits are uploaded first.
    bool Opaque() const {
        Id();
        return opaque_;
    }

private:
    friend class RenderTarget;
    struct GpuOnly {};
    Texture(GpuOnly, int width, int height);
    void ApplyParameters() const;

    int width_ = 0, height_ = 0;
    TextureOptions options_;
    std::string name_;
    mutable Image pixels_;
    mutable bool dirty_ = true;
    mutable bool pixelsStale_ = false;  // drawn into on the card, or let go, since the last read-back
    bool gpuOnly_ = false;
    bool opaque_ = false;
    unsigned id_ = 0;
    std::uint64_t revision_ = NewRevision();
};

}  // namespace engine
