#pragma once
// Pixels on the processor: 8-bit RGBA images with row 0 at the BOTTOM (as textures and the screen count rows), and
// the PNG and JPEG codecs. Decoding checks the byte size and the pixel count from the header BEFORE it decodes, since
// images come from other players as well as from the game's own resources.

#include "engine/render/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest image a decoder accepts.
struct ImageLimits {
    std::size_t maxBytes = 32u << 20;
    std::uint64_t maxPixels = 4096ull * 4096ull;
    int maxSide = 8192;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // (x, y) with y counted from the bottom row; out-of-range reads give transparent black, writes are ignored.
    Rgba8 Get(int x, int y) const;
    void Set(int x, int y, Rgba8 pixel);
    Rgba8* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const Rgba8* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    std::span<Rgba8> Pixels() { return pixels_; }
    std::span<const Rgba8> Pixels() const { return pixels_; }

    // A copy of the rectangle (x, y, w, h), bottom-left corner (x, y); parts outside the image are transparent.
    Image Crop(int x, int y, int w, int h) const;
    // The smallest rectangle (x, y, w, h; bottom-left corner) inside the given one holding every pixel whose alpha
    // is above `alpha`; none when no pixel is. Trims the transparent margins of atlas cells.
    std::optional<Rect> AlphaBounds(int x, int y, int w, int h, std::uint8_t alpha) const;
    // Swaps the rows top for bottom.
    void FlipRows();
    // The image shrunk (or stretched) to `width` x `height`: each new pixel is the mean of the pixels it covers.
    Image Resized(int width, int height) const;

    bool operator==(const Image&) const = default;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba8> pixels_;
};

// PNG or JPEG (told by their signatures) into RGBA; throws ImageError for other, damaged or too large data.
Image DecodeImage(std::string_view bytes, const ImageLimits& limits = {});
// Lossless PNG with alpha, top row first.
std::string EncodePng(const Image& image);
// Baseline JPEG of the colour channels at a quality from 1 to 100.
std::string EncodeJpeg(const Image& image, int quality);

}  // namespace engine
