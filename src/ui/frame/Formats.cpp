#include "ui/frame/Formats.h"

#include "base/Duration.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "ui/frame/Locale020.h"

#include <array>
#include <charconv>

namespace ui {

namespace {
constexpr std::array<std::string_view, 7> kSuffixes{"", "K", "M", "B", "T", "Qa", "Qi"};
constexpr std::string_view kEllipsis = "…";
constexpr std::size_t kSuffixLimit = 10;
constexpr std::string_view kNoBreakSpace = "\u00A0";

// How the interface language writes numbers: the separator of digit groups and the decimal mark.
struct NumberStyle {
    std::string_view group;
    std::string_view decimal;
};

NumberStyle LanguageNumbers() {
    const std::string& code = Locale020::Language();
    if (code == "fr" || code == "ru") return {kNoBreakSpace, ","};
    if (code == "es" || code == "pt-BR" || code == "de" || code == "id") return {".", ","};
    return {",", "."};
}

// An invariant number ("12,345.6") in the language's style.
std::string Localised(std::string_view invariant) {
    const NumberStyle style = LanguageNumbers();
    if (style.group == "," && style.decimal == ".") return std::string(invariant);
    std::string out;
    for (const char c : invariant) {
        if (c == ',') out += style.group;
        else if (c == '.') out += style.decimal;
        else out += c;
    }
    return out;
}

}  // namespace

std::string Grouped(long long n) { return Localised(base::FormatGrouped(n)); }

std::string Amount018(std::string_view digits) {
    if (digits.empty()) return "0";
    const std::size_t n = digits.size();
    if (n < 7) {
        long long value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + n, value);
        if (error != std::errc{} || end != digits.data() + n) return std::string(digits);
        return Grouped(value);
    }
    const std::size_t i = (n - 1) / 3;
    const std::string_view mark = LanguageNumbers().decimal;
    if (i >= kSuffixes.size())
        return std::string(digits.substr(0, 1)) + std::string(mark) + std::string(digits.substr(1, 2)) + "e" +
               std::to_string(n - 1);
    const std::size_t head = (n - 1) % 3 + 1;
    return std::string(digits.substr(0, head)) + std::string(mark) + digits[head] + std::string(kSuffixes[i]);
}

std::string Compact(std::int64_t n) {
    if (n < 10'000) return Grouped(n);
    if (n < 1'000'000) return Localised(base::FormatValue(static_cast<double>(n) / 1000.0, "0.#")) + "K";
    return Localised(base::FormatValue(static_cast<double>(n) / 1'000'000.0, "0.#")) + "M";
}

std::string Duration(double seconds) {
    return base::DurationText(seconds, {.days = Locale020::T("{0}d {1}h"),
                                        .hours = Locale020::T("{0}h {1}m"),
                                        .minutes = Locale020::T("{0}m {1}s"),
                                        .seconds = Locale020::T("{0}s")});
}

std::string UnitCount(long long n, TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Days: return Locale020::F("{0}d", n);
    case TimeUnit::Hours: return Locale020::F("{0}h", n);
    case TimeUnit::Minutes: return Locale020::F("{0}m", n);
    case TimeUnit::Seconds: break;
    }
    return Locale020::F("{0}s", n);
}

std::string_view DropLastCharacter(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        --end;
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
    }
    return text.substr(0, end);
}

std::string FitWithin(std::string_view text, float limit, const std::function<float(std::string_view)>& width) {
    if (width(text) <= limit) return std::string(text);
    std::string_view suffix;
    if (const std::size_t at = text.rfind(" - {"); at != std::string_view::npos && at > 0 && text.ends_with('}') &&
                                                   base::utf8::CodePointCount(text.substr(at)) <= kSuffixLimit) {
        suffix = text.substr(at);
        text = text.substr(0, at);
    }
    const auto joined = [&](std::string_view head) {
        std::string out(head);
        out += kEllipsis;
        out += suffix;
        return out;
    };
    while (base::utf8::CodePointCount(text) > 1 && width(joined(text)) > limit) text = DropLastCharacter(text);
    return joined(text);
}

}  // namespace ui
