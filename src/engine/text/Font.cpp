/*
 * Finds a font's file through the resource reader, opens it once in FreeType for rasterising and
 * once in HarfBuzz for shaping, and caches the result by name. Both faces read the same bytes in
 * place, so a font shares ownership of those bytes and of the FreeType library. Fallback fonts
 * pass through the same cache and are loaded on first request.
 */
#include "engine/text/Font.h"

#include "base/Json.h"
#include "base/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

namespace engine {

namespace {

// The descriptor of a font resource: which file, which face of a collection, which features, what size.
struct FontDescriptor {
    std::string file;
    int face = 0;
    std::vector<std::string> features;
    int size = 16;
    JSON_FIELDS(file, face, features, size);
};

// Keeps the trailing slash, so a descriptor's file name can be appended directly: "Fonts/X" gives
// "Fonts/", and a name without a slash gives an empty folder.
std::string_view Folder(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

}  // namespace

// This body runs before the members are released, so the library and the font bytes are still
// there while the faces that use them are closed.
Font::~Font() {
    for (auto& [size, shaper] : shapers_) hb_font_destroy(shaper);
    if (shapingFace_) hb_face_destroy(shapingFace_);
    if (face_) FT_Done_Face(face_);
}

bool Font::HasGlyph(char32_t code) const { return FT_Get_Char_Index(face_, code) != 0; }

// The font keeps ownership of the returned pointer and destroys it in its destructor; callers must
// not.
hb_font_t* Font::Shaper(int pixelSize) const {
    if (const auto found = shapers_.find(pixelSize); found != shapers_.end()) return found->second;
    hb_font_t* font = hb_font_create(shapingFace_);
    hb_ot_font_set_funcs(font);
    // Positions come out in 1/64 pixel: at 20 pixels the em is 1280 units, so an advance of 640
    // means 10 pixels.
    hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
    shapers_.emplace(pixelSize, font);
    return font;
}

FontLibrary::FontLibrary(ResourceReader reader, std::string defaultFont, std::vector<std::string> fallbacks)
    : reader_(std::move(reader)), defaultFont_(std::move(defaultFont)), fallbackNames_(std::move(fallbacks)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
    // Each opened font copies this pointer, so FreeType shuts down only after the last of them is
    // gone, even if that font outlives the FontLibrary.
    freetype_ = std::shared_ptr<FT_LibraryRec_>(library, [](FT_Library l) { FT_Done_FreeType(l); });
}

FontLibrary::~FontLibrary() = default;

// A failed open is stored as null, so a missing font is read and logged once, not at every
// request.
std::shared_ptr<Font> FontLibrary::Load(std::string_view name) {
    if (const auto found = cache_.find(name); found != cache_.end()) return found->second;
    std::shared_ptr<Font> font = Open(name);
    cache_.emplace(std::string(name), font);
    return font;
}

std::shared_ptr<Font> FontLibrary::Open(std::string_view name) {
    if (!reader_) return nullptr;
    FontDescriptor descriptor;
    std::shared_ptr<const std::string> bytes;
    if (const auto json = reader_(std::string(name) + ".json")) {
        std::string error;
        const auto parsed = base::TryFromJson<FontDescriptor>(*json, &error);
        // A descriptor that is present but bad ends the search; the plain font files are not
        // tried. Any ".." in the file name is refused, even inside a longer name.
        if (!parsed || parsed->file.empty() || parsed->file.find("..") != std::string::npos) {
            base::LogWarning("Font {} has a bad descriptor: {}", name, error);
            return nullptr;
        }
        descriptor = *parsed;
        bytes = File(std::string(Folder(name)) + descriptor.file);
    } else {
        for (const char* extension : {".ttf", ".otf", ".ttc"}) {
            bytes = File(std::string(name) + extension);
            if (bytes) break;
        }
    }
    if (!bytes) {
        base::LogWarning("Font {} is missing", name);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::string(name);
    font->defaultSize_ = descriptor.size > 0 ? descriptor.size : 16;
    font->library_ = freetype_;
    font->bytes_ = std::move(bytes);
    // Taken from the font's own pointer, since the local one has just been moved from.
    const std::string& file = *font->bytes_;
    const auto* data = reinterpret_cast<const FT_Byte*>(file.data());
    if (FT_New_Memory_Face(freetype_.get(), data, static_cast<FT_Long>(file.size()), descriptor.face,
                           &font->face_) != 0) {
        // Null keeps the destructor from closing a face that was never opened.
        font->face_ = nullptr;
        base::LogWarning("Font {} cannot be read", name);
        return nullptr;
    }
    // The blob borrows the bytes without copying or freeing them; bytes_ has to stay alive as long
    // as the shaping face.
    hb_blob_t* blob =
        hb_blob_create(file.data(), static_cast<unsigned>(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    font->shapingFace_ = hb_face_create(blob, static_cast<unsigned>(descriptor.face));
    // The face holds its own reference to the blob, so only the local one is dropped here.
    hb_blob_destroy(blob);
    // Created even when no features are listed, because Features() dereferences it. Feature
    // strings that HarfBuzz cannot parse are skipped.
    font->features_ = std::make_unique<std::vector<hb_feature_t>>();
    for (const std::string& feature : descriptor.features) {
        hb_feature_t parsed{};
        if (hb_feature_from_string(feature.c_str(), static_cast<int>(feature.size()), &parsed))
            font->features_->push_back(parsed);
    }
    return font;
}

std::shared_ptr<const std::string> FontLibrary::File(const std::string& path) {
    // Only a weak pointer is kept: the bytes go when the last font using them goes, and a later
    // request reads the file again.
    if (auto open = files_[path].lock()) return open;
    auto bytes = reader_(path);
    if (!bytes) return nullptr;
    auto shared = std::make_shared<const std::string>(std::move(*bytes));
    files_[path] = shared;
    return shared;
}

std::shared_ptr<Font> FontLibrary::Default() {
    if (auto font = Load(defaultFont_)) return font;
    const auto& fallbacks = Fallbacks();
    return fallbacks.empty() ? nullptr : fallbacks.front();
}

void FontLibrary::SetFallbacks(std::vector<std::string> names) {
    fallbackNames_ = std::move(names);
    fallbacks_.clear();
    // Only the list is rebuilt; fonts already opened stay in the cache, so naming them again costs
    // no reading.
    fallbacksLoaded_ = false;
}

const std::vector<std::shared_ptr<Font>>& FontLibrary::Fallbacks() {
    if (!fallbacksLoaded_) {
        // Set before loading, so a list in which no font loads is not walked again until
        // SetFallbacks replaces it.
        fallbacksLoaded_ = true;
        for (const std::string& name : fallbackNames_)
            if (auto font = Load(name)) fallbacks_.push_back(std::move(font));
    }
    return fallbacks_;
}

}  // namespace engine
