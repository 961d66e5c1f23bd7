// Feeds arbitrary bytes to the text helpers and the composite formatter: nothing may crash, a cut never splits a
// character, sanitised text is valid, and a pattern either formats or fails with FormatError.
#include "base/Format.h"
#include "base/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    namespace utf8 = base::utf8;

    const std::string clean = utf8::Sanitize(text);
    if (!utf8::IsValid(clean)) std::abort();
    const std::size_t units = utf8::Utf16Length(clean);
    for (std::size_t cut = 0; cut <= units; cut += 1 + cut / 3) {
        const auto prefix = utf8::CutUtf16(clean, cut);
        if (!utf8::IsValid(prefix) || utf8::Utf16Length(prefix) > cut) std::abort();
    }
    if (utf8::FromUtf16(utf8::ToUtf16(clean)) != clean) std::abort();
    const auto trimmed = utf8::Trim(clean);
    if (!utf8::IsValid(trimmed)) std::abort();

    // The first half is a pattern, the rest its text argument.
    const auto pattern = text.substr(0, size / 2);
    const std::string argument(text.substr(size / 2));
    const auto formatted = base::TryFormat(pattern, argument, 1234.5, -7, true);
    (void)formatted;
    for (const char* format : {"N0", "0.#", "0.##", "F2", "D3", "X"}) {
        try {
            (void)base::FormatValue(static_cast<double>(size) / 7.0, format);
        } catch (const base::FormatError&) {
        }
    }
    try {
        (void)base::FormatValue(3.25, pattern);
    } catch (const base::FormatError&) {
    }
    return 0;
}
