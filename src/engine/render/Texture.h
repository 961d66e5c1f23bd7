#pragma once
// A texture on the graphics card together with its pixels on the processor (RGBA8, row 0 at the BOTTOM), so that the
// game can trim, flood-fill and pick per texel. Textures made in code start transparent; pixel edits take effect on
// the card at the next Apply (or at the next draw). Needs a current GL context for its whole life.

#include "engine/render/Geometry.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace engine {

enum class TextureWrap { Clamp, Repeat };
enum class TextureFilter { Point, Bilinear };

struct TextureOptions {
    TextureWrap wrap = TextureWrap::Clamp;
    TextureFilter filter = TextureFilter::Bilinear;
    bool mipmaps = false;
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

    // Pixels on the processor. For a texture that a render target draws into, the card's pixels are read back first.
    const Image& Pixels() const;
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
    mutable bool pixelsStale_ = false;  // drawn into on the card since the last read-back
    bool gpuOnly_ = false;
    unsigned id_ = 0;
};

}  // namespace engine
