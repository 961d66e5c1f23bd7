#pragma once
// Small helpers for reading the fields of requests.

#include "base/Utf8.h"

#include <string>
#include <utility>
#include <string_view>

namespace server {

// The text without white space at either end.
inline std::string Trimmed(std::string_view text) { return std::string(base::utf8::Trim(text)); }

// A character that shows as itself: not a control, a white space other than the plain space, a replacement for
// broken bytes, a private-use sign, or one of the invisible marks that hide or reorder the text around them.
inline bool ShowsAsItself(char32_t c) {
    if (c == ' ') return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || base::utf8::IsWhiteSpace(c)) return false;
    constexpr std::pair<char32_t, char32_t> kHidden[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xE000, 0xF8FF}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFF},
        {0xE0000, 0x10FFFF}};
    for (const auto& [first, last] : kHidden)
        if (c >= first && c <= last) return false;
    return true;
}

// True when every character of the text shows as itself.
inline bool AllShown(std::string_view text) {
    for (const char32_t c : base::utf8::CodePoints(text))
        if (!ShowsAsItself(c)) return false;
    return true;
}

// A length as players count it (UTF-16 units).
inline std::size_t Length(std::string_view text) { return base::utf8::Utf16Length(text); }

}  // namespace server
