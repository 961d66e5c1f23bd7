#pragma once
// The Unicode steps that text layout needs: decoding UTF-8 (invalid bytes become U+FFFD, one per byte) with the
// byte offset of each character, and grapheme clusters, the units that a caret, a deletion or a forced line break
// never splits (a letter with its marks, an emoji sequence, a flag, a Hangul syllable of jamo, CR LF).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedChar {
    char32_t code;
    std::uint32_t offset;  // of its first byte
    std::uint8_t length;   // in bytes
};

std::vector<DecodedChar> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t code);

// Byte offsets where a grapheme cluster starts, ascending, beginning with 0 (for non-empty text) and ending with
// text.size().
std::vector<std::size_t> GraphemeBoundaries(std::string_view text);

// Whether the character joins the cluster of the character before it (marks, joiners, selectors, modifiers).
bool ExtendsCluster(char32_t code);

}  // namespace engine
