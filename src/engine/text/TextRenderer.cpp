#include "engine/text/TextRenderer.h"

#include "engine/text/Unicode.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace engine {

// The quarter-pixel phases that small glyphs are rasterised at (see GlyphAtlas).
constexpr int kGlyphPhases = 4;

// Where the atlas holds a rasterised glyph, and how it stands on the pen position.
struct GlyphEntry {
    int page = -1;
    Rect uv;
    int width = 0, height = 0, left = 0, top = 0;
};

// One glyph of a laid-out line, in pixels from the line's left end and baseline.
struct PlacedGlyph {
    const Font* font;
    std::uint32_t glyph;
    float x, xOffset, yOffset, advance;
    std::uint32_t cluster;  // byte offset of its first character in the text
    // The atlas's entry of the glyph at each phase, once looked up: a text drawn every frame finds its glyphs
    // without a search of the atlas. Valid while the atlas has not started again since (TextLayout::entriesOf).
    mutable std::array<const GlyphEntry*, kGlyphPhases> entries{};
};

struct LayoutLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // without trailing white space
    std::uint32_t begin = 0, end = 0;  // byte range of the text
};

// The tallest line, in ems: that of the tallest Latin and CJK faces. Faces with taller extents (the Arabic one
// reserves 2.11 em for stacked marks) are fitted into it, so a label is as high in every script and a panel that
// holds text keeps its size when the language changes.
constexpr float kMaxLineHeightEm = 1.45f;

struct TextLayout {
    std::vector<LayoutLine> lines;
    float lineHeight = 0, ascender = 0, width = 0;
    int pixelSize = 0;
    bool bold = false;
    float scale = 1;  // pixels per GUI unit it was made for
    mutable int entriesOf = -1;  // the atlas's count of fresh starts when its glyphs' entries were looked up
};

// Rasterised glyphs packed on shelves into 1024 x 1024 pages of white pixels whose alpha is the coverage.
// Small glyphs are rasterised at a quarter-pixel phase of their pen position: rounding each glyph of small text to a
// whole pixel makes the gaps between letters visibly uneven, while a quad drawn between pixels would blur. Large
// glyphs keep whole pixels, where half a pixel is too small to see and four copies would fill the pages.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 6;
    static constexpr int kPhases = kGlyphPhases;
    static constexpr int kLargestPhasedSize = 32;

    static int PhasesAt(int pixelSize) { return pixelSize <= kLargestPhasedSize ? kPhases : 1; }

    // An entry stays where it is until the atlas starts again (`Resets`).
    using Entry = GlyphEntry;

    explicit GlyphAtlas(Batch2D& batch) : batch_(batch) {}

    // `phase`: the pen's offset right of a whole pixel, in steps of 1 / PhasesAt(pixelSize).
    const Entry& Get(const Font& font, std::uint32_t glyph, int pixelSize, bool bold, int phase) {
        const Key key{&font, glyph, pixelSize, bold, phase};
        if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
        return entries_.emplace(key, Rasterise(font, glyph, pixelSize, bold, phase)).first->second;
    }
    const Texture& Page(int page) const { return *pages_[static_cast<std::size_t>(page)]; }
    // Times every page was full and the atlas started again from nothing.
    int Resets() const { return resets_; }
    int Pages() const { return static_cast<int>(pages_.size()); }

private:
    struct Key {
        const Font* font;
        std::uint32_t glyph;
        int pixelSize;
        bool bold;
        int phase;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.font) ^ (std::size_t(k.glyph) * 0x9e3779b97f4a7c15ull) ^
                   (std::size_t(k.pixelSize) << 40) ^ (std::size_t(k.phase) << 56) ^ (k.bold ? 0x5bd1e995u : 0u);
        }
    };

    Entry Rasterise(const Font& font, std::uint32_t glyph, int pixelSize, bool bold, int phase) {
        Entry entry;
        FT_Face face = font.Face();
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return entry;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return entry;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (bold) FT_Outline_Embolden(&face->glyph->outline, BoldStrength(pixelSize));
            FT_Outline_Translate(&face->glyph->outline, phase * 64 / PhasesAt(pixelSize), 0);
        }
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return entry;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        entry.width = static_cast<int>(bitmap.width);
        entry.height = static_cast<int>(bitmap.rows);
        entry.left = face->glyph->bitmap_left;
        entry.top = face->glyph->bitmap_top;
        if (entry.width == 0 || entry.height == 0 || entry.width > kPageSize - 2 || entry.height > kPageSize - 2)
            return entry;
        Image block(entry.width, entry.height);
        for (int row = 0; row < entry.height; ++row) {
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            // Bitmap rows run top down; texture rows bottom up.
            Rgba8* target = block.Row(entry.height - 1 - row);
            for (int col = 0; col < entry.width; ++col) target[col] = {255, 255, 255, source[col]};
        }
        const auto [page, x, y] = Allocate(entry.width, entry.height);
        pages_[static_cast<std::size_t>(page)]->SetRegion(x, y, block);
        const float size = kPageSize;
        entry.page = page;
        entry.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size, static_cast<float>(entry.width) / size,
                    static_cast<float>(entry.height) / size};
        return entry;
    }

    struct Slot {
        int page, x, y;
    };

    Slot Allocate(int w, int h) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (pages_.empty()) AddPage();
            // Shelves of the last page: the first one tall enough with room, else a new shelf.
            for (Shelf& shelf : shelves_)
                if (h <= shelf.height && shelf.x + w + 1 <= kPageSize) {
                    const Slot slot{shelf.page, shelf.x, shelf.y};
                    shelf.x += w + 1;
                    return slot;
                }
            const int y = shelves_.empty() || shelves_.back().page != Pages() - 1
                              ? 1
                              : shelves_.back().y + shelves_.back().height + 1;
            if (y + h + 1 <= kPageSize) {
                // A shelf keeps room for glyphs a quarter taller than its first, as far as the page reaches: every
                // glyph it takes must fit inside the page.
                shelves_.push_back({Pages() - 1, 1 + w + 1, y, std::min(h + h / 4, kPageSize - 1 - y)});
                return {Pages() - 1, 1, y};
            }
            if (Pages() < kMaxPages) {
                AddPage();
                shelves_.clear();
                continue;
            }
            // Every page is full: start again from nothing. Queued glyphs are drawn first.
            batch_.Flush();
            ++resets_;
            entries_.clear();
            shelves_.clear();
            pages_.clear();
        }
        return {0, 1, 1};
    }

    void AddPage() {
        pages_.push_back(std::make_unique<Texture>(kPageSize, kPageSize));
        pages_.back()->SetName(fmt::format("glyph atlas {}", pages_.size()));
    }

public:
    static FT_Pos BoldStrength(int pixelSize) { return std::max<FT_Pos>(32, pixelSize * 64 / 22); }

private:
    struct Shelf {
        int page, x, y, height;
    };
    Batch2D& batch_;
    std::vector<std::unique_ptr<Texture>> pages_;
    std::vector<Shelf> shelves_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int resets_ = 0;
};

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00a0 || (c >= 0x2000 && c <= 0x200a) || c == 0x205f;
}

bool IsHangul(char32_t c) {
    return (c >= 0xac00 && c <= 0xd7a3) || (c >= 0x1100 && c <= 0x11ff) || (c >= 0x3130 && c <= 0x318f) ||
           (c >= 0xa960 && c <= 0xa97f) || (c >= 0xd7b0 && c <= 0xd7ff);
}

bool IsWordCharacter(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER: return true;
        default: return false;
    }
}

// Korean is written with spaces between words, so a line breaks there and not between the syllables of a word,
// nor between a word and the letters or digits written against it ("VIP포인트", "5마리").
bool InsideKoreanWord(char32_t before, char32_t after) {
    return (IsHangul(before) && IsWordCharacter(after)) || (IsHangul(after) && IsWordCharacter(before));
}

bool IsPercentSign(char32_t c) { return c == '%' || c == 0x066a || c == 0x2030 || c == 0x2031 || c == 0xff05; }

// Several languages write a space between a number and its percent sign ("+30 %"); the two stay on one line, as if
// the space did not break. `space` is the last character of the spaces between them.
bool JoinsNumberAndPercent(const std::vector<DecodedChar>& chars, std::size_t space) {
    if (space + 1 >= chars.size() || !IsSpace(chars[space].code) || !IsPercentSign(chars[space + 1].code)) return false;
    std::size_t before = space;
    while (before > 0 && IsSpace(chars[before - 1].code)) --before;
    return before > 0 && hb_unicode_general_category(hb_unicode_funcs_get_default(), chars[before - 1].code) ==
                             HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER;
}

int PixelSize(const TextStyle& style, const Font& font, float scale) {
    const float size = style.size > 0 ? style.size : static_cast<float>(font.DefaultSize());
    return std::clamp(static_cast<int>(std::lround(size * scale)), 1, 1024);
}

struct ShapedRun {
    const Font* font;
    std::uint32_t begin, end;  // byte range
};

// Splits a paragraph into runs of one font each: the style's font where it has the character, else the first
// fallback that has it. Marks and joiners stay with the character before them. The fallbacks are opened only when
// a text first needs one.
std::vector<ShapedRun> FontRuns(const std::vector<DecodedChar>& chars, const Font& primary, FontLibrary& fonts) {
    std::vector<ShapedRun> runs;
    const Font* previous = nullptr;
    for (const DecodedChar& c : chars) {
        const Font* font = &primary;
        if (previous && (ExtendsCluster(c.code) || IsSpace(c.code))) {
            font = previous->HasGlyph(c.code) || ExtendsCluster(c.code) ? previous : &primary;
        } else if (!primary.HasGlyph(c.code)) {
            for (const auto& fallback : fonts.Fallbacks())
                if (fallback->HasGlyph(c.code)) {
                    font = fallback.get();
                    break;
                }
        }
        if (!runs.empty() && runs.back().font == font) runs.back().end = c.offset + c.length;
        else runs.push_back({font, c.offset, c.offset + c.length});
        previous = font;
    }
    return runs;
}

// A paragraph (text without line feeds) shaped in its font runs, with the advance each character takes.
struct ShapedParagraph {
    std::string_view text;
    std::vector<DecodedChar> chars;
    std::vector<PlacedGlyph> glyphs;       // in shaping order; x not yet set, clusters relative to the paragraph
    std::vector<float> advance;            // per character
    std::vector<std::uint32_t> charAt;     // per byte: the character it belongs to
};

struct ShapingSetup {
    hb_buffer_t* buffer;
    const Font& font;
    FontLibrary& fonts;
    int pixelSize;
    float boldExtra;
    bool displayOrder;
};

ShapedParagraph ShapeParagraph(std::string_view text, const ShapingSetup& setup) {
    ShapedParagraph p{text, DecodeUtf8(text), {}, {}, std::vector<std::uint32_t>(text.size() + 1, 0)};
    p.advance.assign(p.chars.size(), 0.0f);
    for (std::uint32_t i = 0; i < p.chars.size(); ++i)
        for (std::uint32_t b = 0; b < p.chars[i].length; ++b) p.charAt[p.chars[i].offset + b] = i;
    // Each run is shaped with the whole paragraph as its context.
    for (const ShapedRun& run : FontRuns(p.chars, setup.font, setup.fonts)) {
        hb_buffer_clear_contents(setup.buffer);
        hb_buffer_add_utf8(setup.buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(run.begin),
                           static_cast<int>(run.end - run.begin));
        hb_buffer_guess_segment_properties(setup.buffer);
        if (setup.displayOrder) hb_buffer_set_direction(setup.buffer, HB_DIRECTION_LTR);
        const auto& features = run.font->Features();
        hb_shape(run.font->Shaper(setup.pixelSize), setup.buffer, features.data(),
                 static_cast<unsigned>(features.size()));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(setup.buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(setup.buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            const float advance =
                static_cast<float>(position[g].x_advance) / 64.0f + (position[g].x_advance ? setup.boldExtra : 0.0f);
            p.glyphs.push_back({run.font, info[g].codepoint, 0, static_cast<float>(position[g].x_offset) / 64.0f,
                                static_cast<float>(position[g].y_offset) / 64.0f, advance, info[g].cluster});
            p.advance[p.charAt[std::min<std::size_t>(info[g].cluster, text.size())]] += advance;
        }
    }
    return p;
}

using CharRange = std::pair<std::size_t, std::size_t>;

// Greedy lines no wider than `limit` pixels: broken at the last break opportunity, else (a word wider than the
// line) between grapheme clusters. White space at a line's end may overhang. Korean keeps its words whole, and a
// number keeps its percent sign.
std::vector<CharRange> BreakLines(const ShapedParagraph& p, float limit) {
    const auto& chars = p.chars;
    if (chars.empty()) return {{0, 0}};
    std::vector<utf32_t> codes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) codes[i] = chars[i].code;
    std::vector<char> breaks(chars.size());
    set_linebreaks_utf32(codes.data(), codes.size(), nullptr, breaks.data());
    std::vector<bool> clusterStart(chars.size(), false);
    for (const std::size_t b : GraphemeBoundaries(p.text))
        if (b < p.text.size()) clusterStart[p.charAt[b]] = true;

    std::vector<CharRange> ranges;
    std::size_t lineStart = 0;
    float width = 0;
    std::ptrdiff_t lastBreak = -1;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!IsSpace(chars[i].code) && width + p.advance[i] > limit + 0.01f && i > lineStart) {
            std::size_t cut = i;
            if (lastBreak >= static_cast<std::ptrdiff_t>(lineStart)) cut = static_cast<std::size_t>(lastBreak) + 1;
            else
                while (cut > lineStart + 1 && !clusterStart[cut]) --cut;
            ranges.emplace_back(lineStart, cut);
            lineStart = cut;
            lastBreak = -1;
            width = 0;
            for (std::size_t k = lineStart; k < i; ++k) width += p.advance[k];
        }
        width += p.advance[i];
        if (breaks[i] == LINEBREAK_ALLOWBREAK && i + 1 < chars.size() && clusterStart[i + 1] &&
            !InsideKoreanWord(chars[i].code, chars[i + 1].code) && !JoinsNumberAndPercent(chars, i))
            lastBreak = static_cast<std::ptrdiff_t>(i);
    }
    ranges.emplace_back(lineStart, chars.size());
    return ranges;
}

// The glyphs of characters [first, last) placed from x = 0; `offset` is the paragraph's place in the whole text.
LayoutLine MakeLine(const ShapedParagraph& p, CharRange range, std::size_t offset) {
    const auto [first, last] = range;
    const auto byteOf = [&](std::size_t c) { return c < p.chars.size() ? p.chars[c].offset : p.text.size(); };
    LayoutLine line;
    line.begin = static_cast<std::uint32_t>(offset + byteOf(first));
    line.end = static_cast<std::uint32_t>(offset + byteOf(last));
    float x = 0;
    for (const PlacedGlyph& g : p.glyphs) {
        const std::uint32_t c = p.charAt[std::min<std::size_t>(g.cluster, p.text.size())];
        if (c < first || c >= last) continue;
        PlacedGlyph placed = g;
        placed.x = x;
        placed.cluster += static_cast<std::uint32_t>(offset);
        x += g.advance;
        line.glyphs.push_back(placed);
    }
    float trailing = 0;
    for (std::size_t k = last; k > first && IsSpace(p.chars[k - 1].code); --k) trailing += p.advance[k - 1];
    line.width = std::max(0.0f, x - trailing);
    return line;
}

}  // namespace

TextRenderer::TextRenderer(FontLibrary& fonts, Batch2D& batch)
    : fonts_(fonts), batch_(batch), atlas_(std::make_unique<GlyphAtlas>(batch)) {
    static const bool initialised = [] {
        init_linebreak();
        return true;
    }();
    (void)initialised;
}

TextRenderer::~TextRenderer() = default;

int TextRenderer::AtlasPages() const { return atlas_->Pages(); }

const TextLayout& TextRenderer::Layout(std::string_view text, const TextStyle& style, float wrapWidthPixels) {
    std::shared_ptr<const Font> font = style.font ? style.font : fonts_.Default();
    const float scale = std::max(batch_.PixelScale(), 1e-3f);
    const int pixelSize = font ? PixelSize(style, *font, scale) : 1;
    const int wrap = style.wrap ? std::max(0, static_cast<int>(std::floor(wrapWidthPixels + 0.5f))) : -1;
    const base::TextKeyView<LayoutFields> key{
        text, {font.get(), pixelSize, wrap, base::FloatBits(scale),
               (style.bold ? 1u : 0u) | (style.displayOrder ? 2u : 0u)}};
    if (const auto found = layouts_.find(key); found != layouts_.end()) return *found->second;
    if (layouts_.size() > 4096) layouts_.clear();

    auto layout = std::make_unique<TextLayout>();
    layout->pixelSize = pixelSize;
    layout->bold = style.bold;
    layout->scale = scale;
    if (!font) return *layouts_.emplace(LayoutKey(key), std::move(layout)).first->second;

    hb_font_extents_t extents{};
    hb_font_get_h_extents(font->Shaper(pixelSize), &extents);
    layout->ascender = static_cast<float>(extents.ascender) / 64.0f;
    layout->lineHeight =
        static_cast<float>(extents.ascender - extents.descender + extents.line_gap) / 64.0f;
    if (const float cap = kMaxLineHeightEm * static_cast<float>(pixelSize); layout->lineHeight > cap) {
        // The baseline keeps its share of the line, so marks above and tails below shrink alike.
        layout->ascender *= cap / layout->lineHeight;
        layout->lineHeight = cap;
    }
    const float boldExtra = style.bold ? static_cast<float>(GlyphAtlas::BoldStrength(pixelSize)) / 64.0f : 0.0f;
    hb_buffer_t* buffer = hb_buffer_create();
    const ShapingSetup setup{buffer, *font, fonts_, pixelSize, boldExtra, style.displayOrder};
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t paragraphEnd = end;
        if (paragraphEnd > start && text[paragraphEnd - 1] == '\r') --paragraphEnd;
        const ShapedParagraph paragraph = ShapeParagraph(text.substr(start, paragraphEnd - start), setup);
        const std::vector<CharRange> ranges =
            wrap >= 0 ? BreakLines(paragraph, static_cast<float>(wrap))
                      : std::vector<CharRange>{{0, paragraph.chars.size()}};
        for (const CharRange& range : ranges) {
            layout->lines.push_back(MakeLine(paragraph, range, start));
            layout->width = std::max(layout->width, layout->lines.back().width);
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    hb_buffer_destroy(buffer);
    return *layouts_.emplace(LayoutKey(key), std::move(layout)).first->second;
}

float TextRenderer::Width(std::string_view text, const TextStyle& style) { return Size(text, style).x; }

glm::vec2 TextRenderer::Size(std::string_view text, const TextStyle& style) {
    TextStyle single = style;
    single.wrap = false;
    const TextLayout& layout = Layout(text, single, 0);
    return {layout.width / layout.scale,
            static_cast<float>(layout.lines.size()) * layout.lineHeight / layout.scale};
}

float TextRenderer::Height(std::string_view text, const TextStyle& style, float width) {
    const TextLayout& layout = Layout(text, style, width * std::max(batch_.PixelScale(), 1e-3f));
    return static_cast<float>(layout.lines.size()) * layout.lineHeight / layout.scale;
}

int TextRenderer::LineCount(std::string_view text, const TextStyle& style, float width) {
    return static_cast<int>(Layout(text, style, width * std::max(batch_.PixelScale(), 1e-3f)).lines.size());
}

float TextRenderer::LineHeight(const TextStyle& style) {
    const TextLayout& layout = Layout("", style, 0);
    return layout.lineHeight / layout.scale;
}

// Where a layout goes in a rectangle, in screen pixels: the top of the first line and each line's left end.
struct TextRenderer::Placement {
    float top = 0;
    std::vector<float> left;
};

TextRenderer::Placement TextRenderer::Place(const Rect& rect, const TextLayout& layout, const TextStyle& style) const {
    const glm::vec2 origin = batch_.ToPixels({rect.x, rect.y});
    const float width = rect.width * layout.scale, height = rect.height * layout.scale;
    const float total = static_cast<float>(layout.lines.size()) * layout.lineHeight;
    const int column = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
    Placement placement;
    placement.top = origin.y + (row == 0 ? 0.0f : row == 1 ? (height - total) / 2 : height - total);
    for (const LayoutLine& line : layout.lines)
        placement.left.push_back(origin.x +
                                 (column == 0 ? 0.0f : column == 1 ? (width - line.width) / 2 : width - line.width));
    return placement;
}

Rect TextRenderer::Draw(const Rect& rect, std::string_view text, const TextStyle& style) {
    if (text.empty()) return {};
    const TextLayout& layout = Layout(text, style, rect.width * std::max(batch_.PixelScale(), 1e-3f));
    const Placement placement = Place(rect, layout, style);
    struct Quad {
        Rect pixels;
        int page;
        Rect uv;
    };
    static std::vector<Quad> quads;  // the glyphs of one text, kept between calls (text is drawn on one thread)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto phases = static_cast<float>(GlyphAtlas::PhasesAt(layout.pixelSize));
    const auto collect = [&] {
        quads.clear();
        // Entries looked up before the atlas last started again are gone.
        const int resets = atlas_->Resets();
        if (layout.entriesOf != resets) {
            for (const LayoutLine& line : layout.lines)
                for (const PlacedGlyph& g : line.glyphs) g.entries = {};
            layout.entriesOf = resets;
        }
        for (std::size_t k = 0; k < layout.lines.size(); ++k) {
            const LayoutLine& line = layout.lines[k];
            const float baseline =
                std::floor(placement.top + static_cast<float>(k) * layout.lineHeight + layout.ascender + 0.5f);
            for (const PlacedGlyph& g : line.glyphs) {
                // The pen keeps its exact place; each glyph is rounded once, to the nearest phase.
                const float steps = std::floor((placement.left[k] + g.x + g.xOffset) * phases + 0.5f);
                const float pixel = std::floor(steps / phases);
                const int phase = static_cast<int>(steps - pixel * phases);
                // A glyph rasterised on the way may have made the atlas start again, taking the entries kept.
                const GlyphEntry*& kept = g.entries[static_cast<std::size_t>(phase)];
                if (!kept || atlas_->Resets() != resets)
                    kept = &atlas_->Get(*g.font, g.glyph, layout.pixelSize, layout.bold, phase);
                const GlyphAtlas::Entry& entry = *kept;
                if (entry.page < 0) continue;
                const float x = pixel + static_cast<float>(entry.left);
                const float y = std::floor(baseline - g.yOffset + 0.5f) - static_cast<float>(entry.top);
                const Rect pixels{x, y, static_cast<float>(entry.width), static_cast<float>(entry.height)};
                x0 = quads.empty() ? pixels.x : std::min(x0, pixels.x);
                y0 = quads.empty() ? pixels.y : std::min(y0, pixels.y);
                x1 = quads.empty() ? pixels.XMax() : std::max(x1, pixels.XMax());
                y1 = quads.empty() ? pixels.YMax() : std::max(y1, pixels.YMax());
                quads.push_back({pixels, entry.page, entry.uv});
            }
        }
    };
    const int resets = atlas_->Resets();
    collect();
    if (atlas_->Resets() != resets) collect();  // the atlas started again: the pages of the first glyphs are gone
    // A clip ends the batch's draw call, so it is set only when a glyph reaches outside the rectangle.
    const glm::vec2 a = batch_.ToPixels({rect.x, rect.y}), b = batch_.ToPixels({rect.XMax(), rect.YMax()});
    const bool inside = x0 >= std::min(a.x, b.x) && y0 >= std::min(a.y, b.y) && x1 <= std::max(a.x, b.x) &&
                        y1 <= std::max(a.y, b.y);
    const bool clip = style.clip && !quads.empty() && !inside;
    if (clip) batch_.PushClip(rect);
    for (const Quad& q : quads) batch_.DrawPixelQuad(q.pixels, atlas_->Page(q.page), q.uv, style.color);
    if (clip) batch_.PopClip();
    if (quads.empty()) return {};
    const Rect ink{x0, y0, x1 - x0, y1 - y0};
    return clip ? Intersect(ink, {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)})
                : ink;
}

glm::vec2 TextRenderer::CaretPosition(const Rect& rect, std::string_view text, const TextStyle& style,
                                      std::size_t index) {
    const TextLayout& layout = Layout(text, style, rect.width * std::max(batch_.PixelScale(), 1e-3f));
    const Placement placement = Place(rect, layout, style);
    std::size_t k = 0;
    while (k + 1 < layout.lines.size() && index >= layout.lines[k + 1].begin) ++k;
    float x = placement.left.empty() ? batch_.ToPixels({rect.x, rect.y}).x : placement.left[k];
    if (k < layout.lines.size()) {
        const LayoutLine& line = layout.lines[k];
        float offset = 0;
        for (const PlacedGlyph& g : line.glyphs) {
            if (g.cluster >= index) break;
            offset = g.x + g.advance;
        }
        x += offset;
    }
    const float y = placement.top + static_cast<float>(k) * layout.lineHeight;
    // Back from pixels to GUI units relative to the rectangle.
    const glm::vec2 origin = batch_.ToPixels({rect.x, rect.y});
    return {rect.x + (x - origin.x) / layout.scale, rect.y + (y - origin.y) / layout.scale};
}

std::size_t TextRenderer::IndexAt(const Rect& rect, std::string_view text, const TextStyle& style, glm::vec2 point) {
    const TextLayout& layout = Layout(text, style, rect.width * std::max(batch_.PixelScale(), 1e-3f));
    if (layout.lines.empty()) return 0;
    const Placement placement = Place(rect, layout, style);
    const glm::vec2 p = batch_.ToPixels(point);
    const float row = std::floor((p.y - placement.top) / std::max(layout.lineHeight, 1.0f));
    const std::size_t k = static_cast<std::size_t>(std::clamp(row, 0.0f, static_cast<float>(layout.lines.size() - 1)));
    const LayoutLine& line = layout.lines[k];
    const float x = p.x - placement.left[k];
    std::size_t best = line.begin;
    float bestDistance = std::abs(x);
    for (const std::size_t boundary : GraphemeBoundaries(text)) {
        if (boundary <= line.begin || boundary > line.end) continue;
        float at = 0;
        for (const PlacedGlyph& g : line.glyphs)
            if (g.cluster < boundary) at = g.x + g.advance;
        if (std::abs(x - at) < bestDistance) {
            bestDistance = std::abs(x - at);
            best = boundary;
        }
    }
    return best;
}

}  // namespace engine
