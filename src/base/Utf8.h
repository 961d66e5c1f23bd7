#pragma once
// UTF-8 text helpers. Text is UTF-8 everywhere; lengths and limits count UTF-16 code units (a character outside
// the basic plane counts two), cuts never split a character, and trimming knows every Unicode white space. Invalid
// bytes decode as U+FFFD, one byte at a time, and count as one unit.

#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point at `offset`, advancing `offset` past it. Invalid or truncated sequences, overlong forms and
// surrogates give U+FFFD and advance by one byte.
char32_t Next(std::string_view text, std::size_t& offset);
bool IsValid(std::string_view text);
// The text with every invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view text);
void Append(std::string& out, char32_t codePoint);
std::string FromCodePoint(char32_t codePoint);

std::size_t CodePointCount(std::string_view text);
std::size_t Utf16Length(std::string_view text);
std::size_t Utf16Units(char32_t codePoint);

// The longest prefix of at most `units` UTF-16 units that ends on a character boundary.
std::string_view CutUtf16(std::string_view text, std::size_t units);
// The byte offset at which the first `units` UTF-16 units end (never inside a character), and back.
std::size_t ByteOffsetOfUtf16(std::string_view text, std::size_t units);
std::size_t Utf16OffsetOfByte(std::string_view text, std::size_t byteOffset);

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

// White space as Unicode has it: tab to carriage return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsWhiteSpace(char32_t codePoint);
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

// Code points of a text in a range-for: `for (char32_t c : utf8::CodePoints(text))`.
class CodePoints {
public:
    explicit CodePoints(std::string_view text) : text_(text) {}
    class Iterator {
    public:
        Iterator(std::string_view text, std::size_t offset) : text_(text), offset_(offset) { Decode(); }
        char32_t operator*() const { return current_; }
        // The byte offset of the current code point.
        std::size_t Offset() const { return offset_; }
        Iterator& operator++() {
            offset_ = next_;
            Decode();
            return *this;
        }
        bool operator==(const Iterator& other) const { return offset_ == other.offset_; }

    private:
        void Decode() {
            next_ = offset_;
            current_ = offset_ < text_.size() ? Next(text_, next_) : 0;
        }
        std::string_view text_;
        std::size_t offset_;
        std::size_t next_ = 0;
        char32_t current_ = 0;
    };
    Iterator begin() const { return {text_, 0}; }
    Iterator end() const { return {text_, text_.size()}; }

private:
    std::string_view text_;
};

}  // namespace base::utf8
