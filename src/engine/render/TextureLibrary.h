#pragma once
// Textures by resource name: "Art/X/y" is the file "Art/X/y.png" of the resources. Callers ask by name on every
// draw, so hits and misses are both cached; a missing or damaged picture is a warning in the log, once. The pictures
// keep no copy of their pixels beside the card's once drawn (see TextureOptions::keepPixels).

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads one resource file by its path relative to the resources (for example "Art/UI/x.png"); none when missing.
using ResourceReader = std::function<std::optional<std::string>(std::string_view path)>;

class TextureLibrary {
public:
    explicit TextureLibrary(ResourceReader reader, ImageLimits limits = {});

    // The texture of a resource name, or none when it is missing or cannot be decoded.
    std::shared_ptr<Texture> Load(std::string_view name, TextureOptions options = {});
    bool Exists(std::string_view name) { return Load(name) != nullptr; }
    // Forgets every cached texture and miss (after the resources changed).
    void Clear() { cache_.clear(); }

private:
    ResourceReader reader_;
    ImageLimits limits_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache_;
};

}  // namespace engine
