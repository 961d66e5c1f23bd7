/*
 * Splits UTF-8 text into the units a reader sees as single characters. Text is decoded to code
 * points that remember their byte offsets, then each neighbouring pair is tested for whether the
 * second continues the first's cluster. Offsets where it does not are the boundaries, so results
 * index the original bytes, not the decoded characters.
 */
#include "engine/text/Unicode.h"

#include "base/Utf8.h"

#include <hb.h>

namespace engine {

std::vector<DecodedChar> DecodeUtf8(std::string_view text) {
    std::vector<DecodedChar> out;
    // One entry per byte is the upper bound, reached by pure ASCII.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t code = base::utf8::Next(text, offset);
        out.push_back({code, static_cast<std::uint32_t>(start), static_cast<std::uint8_t>(offset - start)});
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) { base::utf8::Append(out, code); }

bool ExtendsCluster(char32_t code) {
    // Joiners, skin tones and tags are not marks by general category, so the lookup below would
    // miss them.
    if (code == 0x200d || code == 0x200c) return true;                       // joiners
    if ((code >= 0xfe00 && code <= 0xfe0f) || (code >= 0xe0100 && code <= 0xe01ef)) return true;  // selectors
    if (code >= 0x1f3fb && code <= 0x1f3ff) return true;                      // skin tone modifiers
    if (code >= 0xe0020 && code <= 0xe007f) return true;                      // emoji tag sequences
    const hb_unicode_general_category_t category = hb_unicode_general_category(hb_unicode_funcs_get_default(), code);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

namespace {

bool RegionalIndicator(char32_t c) { return c >= 0x1f1e6 && c <= 0x1f1ff; }
bool Jamo(char32_t c) { return (c >= 0x1100 && c <= 0x11ff) || (c >= 0xa960 && c <= 0xa97f) || (c >= 0xd7b0 && c <= 0xd7ff); }
bool LeadingJamo(char32_t c) { return (c >= 0x1100 && c <= 0x115f) || (c >= 0xa960 && c <= 0xa97f); }
bool HangulSyllable(char32_t c) { return c >= 0xac00 && c <= 0xd7a3; }
bool TrailingJamo(char32_t c) { return (c >= 0x1160 && c <= 0x11ff) || (c >= 0xd7b0 && c <= 0xd7ff); }

// Whether c continues the cluster that p ends; regionalRun counts the regional indicators just before c.
bool JoinsCluster(char32_t p, char32_t c, int regionalRun) {
    // Must precede the next test, which would otherwise split the pair; that one in turn keeps a
    // mark after a line feed from joining it.
    if (p == '\r' && c == '\n') return true;
    if (p == '\r' || p == '\n' || c == '\r' || c == '\n') return false;
    return ExtendsCluster(c) || p == 0x200d  // a joined emoji sequence
           || (RegionalIndicator(c) && RegionalIndicator(p) && regionalRun % 2 == 1) ||
           ((LeadingJamo(p) || HangulSyllable(p) || Jamo(p)) && TrailingJamo(c)) ||
           (LeadingJamo(p) && (Jamo(c) || HangulSyllable(c)));
}

}  // namespace

std::vector<std::size_t> GraphemeBoundaries(std::string_view text) {
    const std::vector<DecodedChar> chars = DecodeUtf8(text);
    std::vector<std::size_t> out;
    int regionalRun = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].code;
        bool boundary = true;
        if (i > 0) {
            boundary = !JoinsCluster(chars[i - 1].code, c, regionalRun);
        }
        // Updated after the test, so the run excludes c. Four indicators see runs 0, 1, 2, 3 and
        // join at the odd ones, giving two flags with boundaries 0, 8 and 16.
        regionalRun = RegionalIndicator(c) ? regionalRun + 1 : 0;
        if (boundary) out.push_back(chars[i].offset);
    }
    // The end is always a boundary, so empty text yields just 0.
    out.push_back(text.size());
    return out;
}

}  // namespace engine
