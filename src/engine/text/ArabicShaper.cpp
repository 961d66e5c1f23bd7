/*
 * Shaping runs on logical text and reordering comes last, because letters join by their neighbours
 * in reading order. FriBidi works in place on one array of code points per line, which is encoded
 * back to UTF-8 at the end.
 */
#include "engine/text/ArabicShaper.h"

#include "engine/text/Unicode.h"

#include <fribidi.h>

#include <vector>

namespace engine {

namespace {

// An empty line returns early, so FriBidi gets at least one character. If a FriBidi step fails,
// the line comes back as it was given, unshaped.
std::string ShapeLine(std::string_view line) {
    std::vector<FriBidiChar> text;
    for (const DecodedChar& c : DecodeUtf8(line)) text.push_back(c.code);
    if (text.empty()) return {};
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiJoiningType> joining(text.size());
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
        return std::string(line);
    fribidi_get_joining_types(text.data(), n, joining.data());
    // Joining takes the joining types as input and overwrites them with the resolved forms, so it
    // works on a copy in its own element type.
    std::vector<FriBidiArabicProp> arabic(joining.begin(), joining.end());
    fribidi_join_arabic(types.data(), n, levels.data(), arabic.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), n, arabic.data(), text.data());
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, direction, levels.data(), text.data(),
                              nullptr))
        return std::string(line);
    // Presentation forms take more bytes than plain letters: U+0628 is two in UTF-8, its form
    // U+FE8F three.
    std::string out;
    out.reserve(line.size() * 2);
    // A lam-alef ligature leaves a filler where its second letter was.
    for (const FriBidiChar c : text)
        if (c != FRIBIDI_CHAR_FILL) AppendUtf8(out, c);
    return out;
}

}  // namespace

std::string ShapeArabicForDisplay(std::string_view logical) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = logical.find('\n', start);
        std::string_view line = logical.substr(start, end == std::string_view::npos ? logical.npos : end - start);
        // The carriage return of a CRLF ending is dropped and not put back: "a\r\nb" gives two
        // lines joined by a bare line feed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out += ShapeLine(line);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace engine
