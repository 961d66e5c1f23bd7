/*
 * Loads PNG resources by name through the given reader and caches each outcome, a null texture
 * after a missing or undecodable file included, so a name is read again only after the cache is
 * cleared.
 */
#include "engine/render/TextureLibrary.h"

#include "base/Log.h"

namespace engine {

TextureLibrary::TextureLibrary(ResourceReader reader, ImageLimits limits)
    : reader_(std::move(reader)), limits_(limits) {}

std::shared_ptr<Texture> TextureLibrary::Load(std::string_view name, TextureOptions options) {
    // The entry may be null, and `options` is ignored here: the first caller's wrap and filter
    // stay with the name.
    if (const auto found = cache_.find(name); found != cache_.end()) return found->second;
    std::shared_ptr<Texture> texture;
    const std::string path = std::string(name) + ".png";
    if (const auto bytes = reader_ ? reader_(path) : std::nullopt) {
        try {
            options.keepPixels = false;
            texture = std::make_shared<Texture>(DecodeImage(*bytes, limits_), options);
            texture->SetName(std::string(name));
        } catch (const ImageError& error) {
            base::LogWarning("Texture {} cannot be read: {}", name, error.what());
        }
    } else {
        base::LogWarning("Texture {} is missing", name);
    }
    cache_.emplace(std::string(name), texture);
    return texture;
}

}  // namespace engine
