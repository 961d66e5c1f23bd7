/*
 * Pairs a GL texture with a copy of its pixels in memory that may be dropped and read back. Two
 * flags tell which side is current: dirty_ means the memory copy has edits still to upload,
 * pixelsStale_ that it must be fetched from GL before use. Edits collect in memory until Apply or
 * Id sends them, while SetRegion uploads its block at once if nothing else is pending. Before GL
 * state changes, Batch2D is told, so that quads already queued can be drawn with the old contents.
 * The calls need a current GL context.
 */
#include "engine/render/Texture.h"

#include "engine/render/Batch2D.h"
#include "engine/render/Gl.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

bool AllOpaque(const Image& image) {
    const auto pixels = image.Pixels();
    // An empty image counts as not opaque, where all_of alone would say true.
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](const Rgba8& p) { return p.a == 255; });
}

}  // namespace

Texture::Texture(int width, int height, TextureOptions options)
    : width_(width), height_(height), options_(options), pixels_(width, height) {
    // Thrown before a GL name is generated: the destructor does not run for a half-built object,
    // so the name would leak.
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture needs a positive size");
    glGenTextures(1, &id_);
    ApplyParameters();
}

Texture::Texture(Image pixels, TextureOptions options)
    : width_(pixels.Width()), height_(pixels.Height()), options_(options), pixels_(std::move(pixels)) {
    if (width_ <= 0 || height_ <= 0) throw std::invalid_argument("texture needs a positive size");
    glGenTextures(1, &id_);
    ApplyParameters();
}

// There is no memory copy to upload, so the texture starts clean but stale, and the first Pixels
// call reads it back. The null data reserves storage with undefined contents.
Texture::Texture(GpuOnly, int width, int height)
    : width_(width), height_(height), dirty_(false), pixelsStale_(true), gpuOnly_(true) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplyParameters();
}

Texture::~Texture() {
    // Comes before the deletion, while the name still refers to this texture.
    Batch2D::BeforeTextureChange(id_);
    glDeleteTextures(1, &id_);
}

void Texture::ApplyParameters() const {
    glBindTexture(GL_TEXTURE_2D, id_);
    const GLint wrap = options_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool point = options_.filter == TextureFilter::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // Only minification can use mipmaps; the magnification filter above has no such modes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    options_.mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                     : (point ? GL_NEAREST : GL_LINEAR));
}

// Reads the texture through a temporary framebuffer when the memory copy is stale. Only the read
// binding is touched and then restored, so the current draw target stays as it was. The read waits
// for the GPU, so it is costly in a frame.
const Image& Texture::Pixels() const {
    if (pixelsStale_) {
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
        pixels_ = Image(width_, height_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.Pixels().data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &framebuffer);
        pixelsStale_ = false;
    }
    return pixels_;
}

void Texture::ReleasePixels() const {
    // With dirty_ set, the memory copy holds edits GL does not have yet, and dropping it would
    // lose them.
    if (options_.keepPixels || dirty_ || pixelsStale_) return;
    pixels_ = Image();
    pixelsStale_ = true;
}

void Texture::SetPixel(int x, int y, Color color) { SetPixel(x, y, ToRgba8(color)); }

void Texture::SetPixel(int x, int y, Rgba8 pixel) {
    // Brings back a released copy first; otherwise the write would go to an empty image and the
    // other pixels would be missing at the next upload.
    Pixels();
    pixels_.Set(x, y, pixel);
    dirty_ = true;
}

void Texture::SetPixels(Image pixels) {
    if (pixels.Width() != width_ || pixels.Height() != height_)
        throw std::invalid_argument("SetPixels needs an image of the texture's size");
    pixels_ = std::move(pixels);
    // The whole image is replaced, so there is nothing left to read back.
    pixelsStale_ = false;
    dirty_ = true;
}

void Texture::SetRegion(int x, int y, const Image& block) {
    if (block.Empty()) return;
    if (x < 0 || y < 0 || x + block.Width() > width_ || y + block.Height() > height_)
        throw std::invalid_argument("SetRegion outside the texture");
    // The memory copy is updated as well as GL, so that a later full upload still contains this
    // block.
    Pixels();
    for (int row = 0; row < block.Height(); ++row)
        std::copy(block.Row(row), block.Row(row) + block.Width(), pixels_.Row(y + row) + x);
    if (dirty_) return;  // the whole texture goes up at the next Apply anyway
    // Can only turn false here: covering the last transparent pixel with an opaque block does not
    // make it true again, a full Apply does.
    opaque_ = opaque_ && AllOpaque(block);
    // Queued quads that sample elsewhere (glyphs beside a new one) need not be drawn first; filtering reaches half
    // a texel past the coordinates a quad spans.
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // A block 20 wide at x = 10 gives a region from texel 9.5 to 30.5, hence the width of 21.
    const Rect region{(static_cast<float>(x) - 0.5f) / w, (static_cast<float>(y) - 0.5f) / h,
                      static_cast<float>(block.Width() + 1) / w, static_cast<float>(block.Height() + 1) / h};
    Batch2D::BeforeTextureChange(id_, &region);
    revision_ = NewRevision();
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, block.Width(), block.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    block.Pixels().data());
}

void Texture::Apply() {
    if (!dirty_) return;
    // Cleared before the batch is told, so an Id call made meanwhile returns at once instead of
    // starting a second upload.
    dirty_ = false;
    Batch2D::BeforeTextureChange(id_);
    revision_ = NewRevision();
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.Pixels().data());
    // Needs the pixels, so it comes before they may be dropped below.
    opaque_ = AllOpaque(pixels_);
    if (options_.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    if (!options_.keepPixels) {
        pixels_ = Image();
        pixelsStale_ = true;
    }
}

void Texture::SetWrap(TextureWrap wrap) {
    options_.wrap = wrap;
    // Wrap and filter belong to the GL texture, not to a draw, so quads queued earlier would
    // otherwise be drawn with the new setting.
    Batch2D::BeforeTextureChange(id_);
    revision_ = NewRevision();
    ApplyParameters();
}

void Texture::SetFilter(TextureFilter filter) {
    options_.filter = filter;
    Batch2D::BeforeTextureChange(id_);
    revision_ = NewRevision();
    ApplyParameters();
}

// Uploads pending edits on demand, so many SetPixel calls cost one upload when the texture is next
// used.
unsigned Texture::Id() const {
    if (dirty_) const_cast<Texture*>(this)->Apply();
    return id_;
}

}  // namespace engine
