#pragma once
// Fonts by resource name. "Fonts/X" is the first of these resource files that exists: "Fonts/X.json" (a descriptor
// naming the font file beside it, the face in a collection, OpenType features always on and the font's own size),
// "Fonts/X.ttf", "Fonts/X.otf", "Fonts/X.ttc". Fonts and misses are cached; faces of one collection file share
// its bytes. A character that a label's font lacks is drawn from the first fallback font that has it.

#include "engine/render/TextureLibrary.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;
struct hb_face_t;
struct hb_feature_t;

namespace engine {

// A font face with everything needed to shape and rasterise it at any pixel size.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }
    // The size used where a style asks for size 0.
    int DefaultSize() const { return defaultSize_; }
    bool HasGlyph(char32_t code) const;

    // For the text renderer: the shaping font at a pixel size (cached), the FreeType face, the features.
    hb_font_t* Shaper(int pixelSize) const;
    FT_FaceRec_* Face() const { return face_; }
    const std::vector<hb_feature_t>& Features() const { return *features_; }

private:
    friend class FontLibrary;
    Font() = default;

    std::string name_;
    int defaultSize_ = 16;
    std::shared_ptr<FT_LibraryRec_> library_;
    std::shared_ptr<const std::string> bytes_;
    FT_FaceRec_* face_ = nullptr;
    hb_face_t* shapingFace_ = nullptr;
    std::unique_ptr<std::vector<hb_feature_t>> features_;
    mutable std::map<int, hb_font_t*> shapers_;
};

class FontLibrary {
public:
    // `defaultFont` serves styles that name no font; `fallbacks` are asked in order for missing characters.
    FontLibrary(ResourceReader reader, std::string defaultFont, std::vector<std::string> fallbacks);
    ~FontLibrary();

    // The font of a resource name, or none when it is missing or damaged.
    std::shared_ptr<Font> Load(std::string_view name);
    // The default font, else the first fallback that exists, else none.
    std::shared_ptr<Font> Default();

    void SetFallbacks(std::vector<std::string> names);
    // The fallback fonts that exist, in order (loaded on first use).
    const std::vector<std::shared_ptr<Font>>& Fallbacks();

private:
    std::shared_ptr<Font> Open(std::string_view name);
    // The bytes of a font file, shared with the fonts already open on it; none when it is missing.
    std::shared_ptr<const std::string> File(const std::string& path);

    ResourceReader reader_;
    std::shared_ptr<FT_LibraryRec_> freetype_;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> cache_;
    std::map<std::string, std::weak_ptr<const std::string>> files_;
    std::string defaultFont_;
    std::vector<std::string> fallbackNames_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
    bool fallbacksLoaded_ = false;
};

}  // namespace engine
