/*
 * Keeps RGBA pixels in one row-major block and converts them to and from PNG and JPEG bytes. The
 * codecs count rows from the top, so the PNG paths flip a whole image while the JPEG paths mirror
 * the row number as they go. DecodeImage chooses a decoder by the leading bytes, and that decoder
 * checks the header before it allocates pixels. PNG failures arrive as return codes and JPEG
 * failures as a long jump; both leave here as ImageError.
 */
#include "engine/render/Image.h"

#include "base/Rounding.h"

#include <fmt/format.h>
#include <jpeglib.h>
#include <spng.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace engine {

// Negative sides become 0. pixels_ reads the clamped members, so it has to stay declared after
// them, and the sides are widened before the product, which could overflow an int.
Image::Image(int width, int height, Rgba8 fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rgba8 Image::Get(int x, int y) const {
    // Row checks nothing, and x equal to the width would land on the first pixel of the next row.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return Row(y)[x];
}

void Image::Set(int x, int y, Rgba8 pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = pixel;
}

Image Image::Crop(int x, int y, int w, int h) const {
    // The loops use the clamped size of the new image, so a negative w or h gives an empty one.
    // Get fills what lies outside: cropping 3 pixels from x = -1 starts with a transparent one.
    Image out(w, h);
    for (int row = 0; row < out.height_; ++row)
        for (int col = 0; col < out.width_; ++col) out.Row(row)[col] = Get(x + col, y + row);
    return out;
}

std::optional<Rect> Image::AlphaBounds(int x, int y, int w, int h, std::uint8_t alpha) const {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            if (Row(row)[col].a > alpha) {
                minX = std::min(minX, col), maxX = std::max(maxX, col);
                minY = std::min(minY, row), maxY = std::max(maxY, row);
            }
    if (maxX < minX) return std::nullopt;
    // Both ends are inclusive, hence the 1: columns 3 to 5 make a width of 3.
    return Rect{static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
                static_cast<float>(maxY - minY + 1)};
}

void Image::FlipRows() {
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(Row(top), Row(top) + width_, Row(bottom));
}

Image Image::Resized(int width, int height) const {
    Image out(width, height);
    // A span holds at least one pixel even over a source of none, so an empty source has to stop
    // here; the result then stays transparent.
    if (Empty() || out.Empty()) return out;
    // The source span [begin, end) of destination index i out of n, over a source of m; never empty.
    const auto span = [](int i, int n, int m) {
        // Shrinking 5 to 2 gives [0, 2) and [2, 5), which meet without gap or overlap; stretching
        // 2 to 4 gives [0, 1), [0, 1), [1, 2), [1, 2), so pixels repeat. The product is taken in
        // 64 bits because it can exceed an int.
        const auto begin = static_cast<int>(static_cast<std::int64_t>(i) * m / n);
        const auto end = static_cast<int>(static_cast<std::int64_t>(i + 1) * m / n);
        return std::pair{begin, std::max(end, begin + 1)};
    };
    for (int row = 0; row < out.height_; ++row) {
        const auto [y0, y1] = span(row, out.height_, height_);
        for (int col = 0; col < out.width_; ++col) {
            const auto [x0, x1] = span(col, out.width_, width_);
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Rgba8 p = Row(y)[x];
                    r += p.r, g += p.g, b += p.b, a += p.a;
                }
            const auto count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            const auto mean = [count](std::uint64_t sum) {
                return static_cast<std::uint8_t>(base::RoundToInt(static_cast<double>(sum) / static_cast<double>(count)));
            };
            out.Row(row)[col] = Rgba8{mean(r), mean(g), mean(b), mean(a)};
        }
    }
    return out;
}

namespace {

void CheckSize(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
    if (width == 0 || height == 0) throw ImageError("image has no pixels");
    // Passing the side test also keeps both values within int for the casts that follow. With the
    // default limits 8192 x 2048 just passes and 8192 x 2049 does not.
    if (width > static_cast<std::uint64_t>(limits.maxSide) || height > static_cast<std::uint64_t>(limits.maxSide) ||
        width * height > limits.maxPixels)
        throw ImageError(fmt::format("image of {} x {} pixels is too large", width, height));
}

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

void SpngCheck(int code, const char* what) {
    if (code != 0) throw ImageError(fmt::format("PNG {}: {}", what, spng_strerror(code)));
}

Image DecodePng(std::string_view bytes, const ImageLimits& limits) {
    SpngContext ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) throw ImageError("PNG decoder unavailable");
    // The limits have to be in place before the header is read, as libspng applies them there.
    SpngCheck(spng_set_image_limits(ctx.get(), static_cast<std::uint32_t>(limits.maxSide),
                                    static_cast<std::uint32_t>(limits.maxSide)),
              "limits");
    SpngCheck(spng_set_chunk_limits(ctx.get(), 1u << 20, 4u << 20), "limits");
    // libspng reads straight from the caller's bytes without copying them, so they must last until
    // the decode is done.
    SpngCheck(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()), "input");
    spng_ihdr header{};
    SpngCheck(spng_get_ihdr(ctx.get(), &header), "header");
    CheckSize(header.width, header.height, limits);
    std::size_t size = 0;
    SpngCheck(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size), "size");
    Image image(static_cast<int>(header.width), static_cast<int>(header.height));
    // The decoder writes straight into the pixel block, so the two sizes must match exactly.
    if (size != image.Pixels().size_bytes()) throw ImageError("PNG size mismatch");
    // SPNG_DECODE_TRNS turns a tRNS chunk's transparency into alpha; without it such pixels would
    // come out opaque.
    SpngCheck(spng_decode_image(ctx.get(), image.Pixels().data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS), "data");
    image.FlipRows();
    return image;
}

// libjpeg reports fatal errors through a callback that must not return: jump back out of the decoder.
struct JpegErrors {
    // Must stay the first member: JpegFail turns a pointer to it back into a pointer to the whole
    // struct.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings and traces are dropped, so data that libjpeg can carry on with still gives an image;
// fatal errors go through JpegFail.
void JpegSilence(j_common_ptr, int) {}

// Decodes into `image`; returns an error text, empty on success. Kept free of objects with destructors so that the
// long jump of a failure skips nothing.
std::string DecodeJpegInto(std::string_view bytes, const ImageLimits& limits, Image& image) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    // jpeg_std_error fills in the default handlers, so the two replacements come after it. They
    // must be set before the decompressor is created, because the default error_exit ends the
    // process.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegSilence;
    // Gives 0 when called here and 1 when JpegFail jumps back, so it has to precede the first
    // libjpeg call that can fail.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.message;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // CheckSize would throw past the destroy call, so the same limits are tested here and reported
    // as text.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<unsigned>(limits.maxSide) ||
        info.image_height > static_cast<unsigned>(limits.maxSide) ||
        static_cast<std::uint64_t>(info.image_width) * info.image_height > limits.maxPixels) {
        jpeg_destroy_decompress(&info);
        return "too large";
    }
    // Set after the header is read, which picks a default, and before decompression starts. Rows
    // then arrive as 4 bytes per pixel with alpha 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    image = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    // jpeg_read_scanlines advances output_scanline, which thus both ends the loop and selects the
    // row: at height 3, scanline 0 goes to row 2.
    while (info.output_scanline < info.output_height) {
        // Rows arrive top first; row 0 of the image is the bottom one.
        auto* row = reinterpret_cast<JSAMPROW>(image.Row(image.Height() - 1 - static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return {};
}

Image DecodeJpeg(std::string_view bytes, const ImageLimits& limits) {
    Image image;
    const std::string error = DecodeJpegInto(bytes, limits, image);
    if (!error.empty()) throw ImageError("JPEG: " + error);
    return image;
}

}  // namespace

Image DecodeImage(std::string_view bytes, const ImageLimits& limits) {
    if (bytes.size() > limits.maxBytes) throw ImageError(fmt::format("image of {} bytes is too large", bytes.size()));
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        return DecodePng(bytes, limits);
    // Where char is signed, a byte 0xff reads as -1 and would never equal 0xff, hence the casts.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff)
        return DecodeJpeg(bytes, limits);
    throw ImageError("not a PNG or JPEG image");
}

std::string EncodePng(const Image& image) {
    if (image.Empty()) throw ImageError("cannot encode an empty image");
    Image top = image;
    top.FlipRows();
    SpngContext ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) throw ImageError("PNG encoder unavailable");
    SpngCheck(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "output");
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.Width());
    header.height = static_cast<std::uint32_t>(image.Height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    SpngCheck(spng_set_ihdr(ctx.get(), &header), "header");
    // SPNG_FMT_PNG means the pixels are laid out as the header says, 8-bit RGBA; finalizing writes
    // the end chunk that completes the file.
    SpngCheck(spng_encode_image(ctx.get(), top.Pixels().data(), top.Pixels().size_bytes(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE),
              "encode");
    std::size_t size = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &error);
    SpngCheck(error, "buffer");
    std::string out(static_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

namespace {

std::string EncodeJpegRows(const Image& image, int quality, std::string& error) {
    jpeg_compress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = errors.message;
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    // JCS_EXT_RGBA has four bytes per pixel, of which the last is ignored, so alpha is lost. The
    // colour space must be set before jpeg_set_defaults, which derives the file's own from it.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    // Comes after the defaults, which set a quality of their own; 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(
            reinterpret_cast<const unsigned char*>(image.Row(image.Height() - 1 - static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Finishing stores the final buffer and size in the two locals, and destroying the encoder
    // leaves the buffer to be freed here.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace

std::string EncodeJpeg(const Image& image, int quality) {
    if (image.Empty()) throw ImageError("cannot encode an empty image");
    std::string error;
    std::string out = EncodeJpegRows(image, quality, error);
    if (!error.empty()) throw ImageError("JPEG: " + error);
    return out;
}

}  // namespace engine
