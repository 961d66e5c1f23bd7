/*
 * Decodes and encodes UTF-8 one code point at a time. `Next` is the sole decoder and `Append` the
 * sole encoder; validation, counting, cutting, trimming and UTF-16 conversion are loops over them,
 * so a change in how bad bytes decode shows in the lengths and cuts too. `Next` moves forward by
 * at least one byte on every path, which is what ends those loops.
 */
#include "base/Utf8.h"

namespace base::utf8 {

// Needs `offset` below the text's size, because the lead byte is read without a check; the loops
// below test this before they call.
char32_t Next(std::string_view text, std::size_t& offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this many bytes. Anything below it is an overlong form:
    // C0 AF decodes to 0x2F, which is under 0x80 and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++offset;
        return kReplacement;
    }
    // Must come before the loop, which reads the following bytes unchecked. A text ending in E2 82
    // wants three bytes and has two, so E2 gives U+FFFD here and 82 gives another on the next
    // call.
    if (offset + length > text.size()) {
        ++offset;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD and then "A".
            ++offset;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++offset;
        return kReplacement;
    }
    offset += length;
    return value;
}

bool IsValid(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t c = Next(text, offset);
        // A real U+FFFD takes three bytes; a replacement for a bad byte takes one.
        if (c == kReplacement && offset - start == 1) return false;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    // A replaced byte grows from one byte to three, so the spare eight cover four bad bytes before
    // the string may have to grow.
    out.reserve(text.size() + 8);
    std::size_t offset = 0;
    while (offset < text.size()) Append(out, Next(text, offset));
    return out;
}

void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromCodePoint(char32_t codePoint) {
    std::string out;
    Append(out, codePoint);
    return out;
}

std::size_t CodePointCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) Next(text, offset);
    return count;
}

std::size_t Utf16Units(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();) units += Utf16Units(Next(text, offset));
    return units;
}

std::size_t ByteOffsetOfUtf16(std::string_view text, std::size_t units) {
    std::size_t offset = 0, counted = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        const std::size_t size = Utf16Units(Next(text, next));
        // A character that would cross the limit is left out whole: for "a" and a two-unit
        // character with `units` 2, the cut falls after the "a", as 1 + 2 exceeds 2.
        if (counted + size > units) break;
        counted += size;
        offset = next;
    }
    return offset;
}

// An offset inside a character counts that whole character: byte 1 of a four-byte character gives
// 2 units.
std::size_t Utf16OffsetOfByte(std::string_view text, std::size_t byteOffset) {
    std::size_t offset = 0, units = 0;
    while (offset < text.size() && offset < byteOffset) units += Utf16Units(Next(text, offset));
    return units;
}

std::string_view CutUtf16(std::string_view text, std::size_t units) {
    return text.substr(0, ByteOffsetOfUtf16(text, units));
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t c = Next(text, offset);
        if (c >= 0x10000) {
            // U+1F319 less 0x10000 is 0xF319; its upper bits 0x3C give D83C and its lower ten bits
            // 0x319 give DF19.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            Append(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view TrimStart(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        if (!IsWhiteSpace(Next(text, next))) break;
        offset = next;
    }
    return text.substr(offset);
}

std::string_view TrimEnd(std::string_view text) {
    // Scans forward and remembers the end of the last character that is not white space, so inner
    // spaces stay: "a b  " ends at 3, and a blank text at 0.
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();)
        if (!IsWhiteSpace(Next(text, offset))) end = offset;
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

}  // namespace base::utf8
