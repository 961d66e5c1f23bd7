/*
 * Turns counts, durations and moments into text in the interface language and shortens labels to a
 * width. The language code is read on each call, so a change of language shows in the next text
 * made. Numbers are first written in one invariant form and then have their separators exchanged.
 * Dates take a pattern from the language's style, get the month and half-day names inserted as
 * quoted text, and then go to the date formatter.
 */
#include "ui/frame/Formats.h"

#include "base/Duration.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "ui/frame/Locale020.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

namespace ui {

namespace {
// One entry for each step of a thousand, indexed by (digits - 1) / 3, so the order matters.
// Amounts past the last entry change to exponent form.
constexpr std::array<std::string_view, 7> kSuffixes{"", "K", "M", "B", "T", "Qa", "Qi"};
constexpr std::string_view kEllipsis = "…";
// Counts the whole part with its " - {" and "}", which leaves five characters between the braces.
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
    // Any language not listed above gets the invariant marks, which Localised returns untouched.
    return {",", "."};
}

// An invariant number ("12,345.6") in the language's style.
std::string Localised(std::string_view invariant) {
    const NumberStyle style = LanguageNumbers();
    if (style.group == "," && style.decimal == ".") return std::string(invariant);
    std::string out;
    // Both marks are exchanged in a single pass. Two replacements in a row would spoil each other:
    // "12,345.6" would become "12.345.6", and then every point would turn into a comma.
    for (const char c : invariant) {
        if (c == ',') out += style.group;
        else if (c == '.') out += style.decimal;
        else out += c;
    }
    return out;
}

// How the interface language writes a date: patterns of the date formatter, for a month and day with the time and
// for a short date with the time, in which "MMM" stands for its own month abbreviation and "tt" for its own
// morning and afternoon marks.
struct DateStyle {
    std::string_view pattern, shortPattern;
    std::array<std::string_view, 12> months;
    std::array<std::string_view, 2> halves = {"AM", "PM"};
};

const DateStyle& LanguageDates() {
    static const DateStyle english{"MMM d · h:mm tt", "MM/dd/yyyy HH:mm",
                                   {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}};
    static const DateStyle german{
        "d. MMM · HH:mm", "dd.MM.yyyy HH:mm",
        {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."}};
    static const DateStyle spanish{
        "d MMM · H:mm", "dd/MM/yyyy H:mm",
        {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}};
    static const DateStyle portuguese{
        "d MMM · HH:mm", "dd/MM/yyyy HH:mm",
        {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.", "jul.", "ago.", "set.", "out.", "nov.", "dez."}};
    static const DateStyle french{
        "d MMM · HH:mm", "dd/MM/yyyy HH:mm",
        {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."}};
    static const DateStyle russian{
        "d MMM · HH:mm", "dd.MM.yyyy HH:mm",
        {"янв.", "февр.", "мар.", "апр.", "мая", "июн.", "июл.", "авг.", "сент.", "окт.", "нояб.", "дек."}};
    static const DateStyle indonesian{
        "d MMM · HH.mm", "dd/MM/yyyy HH.mm",
        {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"}};
    // Chinese, Japanese and Korean write the month as a number.
    static const DateStyle cjk{"M月d日 · HH:mm", "yyyy/MM/dd HH:mm", {}};
    // The month list stays empty here because both patterns use the numeric "M"; a pattern with
    // "MMM" would need all twelve names.
    static const DateStyle korean{"M월 d일 · tt h:mm", "yyyy. M. d. tt h:mm", {}, {"오전", "오후"}};
    static const DateStyle arabic{"d MMM · h:mm tt", "dd/MM/yyyy h:mm tt",
                                  {"يناير", "فبراير", "مارس", "أبريل", "مايو", "يونيو", "يوليو", "أغسطس", "سبتمبر",
                                   "أكتوبر", "نوفمبر", "ديسمبر"},
                                  {"ص", "م"}};
    const std::string& code = Locale020::Language();
    if (code == "de") return german;
    if (code == "es") return spanish;
    if (code == "pt-BR") return portuguese;
    if (code == "fr") return french;
    if (code == "ru") return russian;
    if (code == "id") return indonesian;
    if (code == "ja" || code == "zh-CN" || code == "zh-TW") return cjk;
    if (code == "ko") return korean;
    if (code == "ar") return arabic;
    return english;
}

// `pattern` with every `token` replaced by `name`, quoted so that the date formatter writes it as it stands.
std::string WithName(std::string_view pattern, std::string_view token, std::string_view name) {
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t found = pattern.find(token, at);
        // When no token is left, found is npos and substr limits the count to what remains, so the
        // tail is copied before the return.
        out += pattern.substr(at, found - at);
        if (found == std::string_view::npos) return out;
        out += '"';
        out += name;
        out += '"';
        // The search goes on behind the token in the source pattern, so an inserted name is not
        // searched in this call. "d MMM" with "ene" gives d "ene".
        at = found + token.size();
    }
}

// `pattern` of the language's date style filled with a moment in local time, seconds dropped.
std::string LocalDate(double unixSeconds, std::string_view DateStyle::*pattern) {
    // Floor goes to the earlier second before 1970 too: -0.5 becomes -1, where a plain cast would
    // give 0.
    const double whole = std::floor(unixSeconds);
    const auto t = static_cast<std::time_t>(whole);
    std::tm local{};
    localtime_r(&t, &local);
    const DateStyle& style = LanguageDates();
    // The month goes in first, and the second call then searches the result for "tt", so a month
    // name must not contain "tt". Hours 0 to 11 take the first half-day mark, 12 to 23 the second.
    const std::string filled =
        WithName(WithName(style.*pattern, "MMM", style.months[static_cast<std::size_t>(local.tm_mon) % 12]), "tt",
                 style.halves[local.tm_hour < 12 ? 0 : 1]);
    return base::FormatValue(base::DateTime{whole}, filled);
}

}  // namespace

std::string Grouped(long long n) { return Localised(base::FormatGrouped(n)); }

// Works on the digits as text, so the amount may be larger than any integer type holds.
std::string Amount018(std::string_view digits) {
    if (digits.empty()) return "0";
    const std::size_t n = digits.size();
    if (n < 7) {
        long long value = 0;
        // The whole text must be consumed: "12a" parses as 12 but stops early, and is returned as
        // it came.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + n, value);
        if (error != std::errc{} || end != digits.data() + n) return std::string(digits);
        return Grouped(value);
    }
    // "12345678" has 8 digits: i = 2 picks "M", head = 2, and the result is "12.3M". Further
    // digits are cut, so "1999999" gives "1.9M".
    const std::size_t i = (n - 1) / 3;
    const std::string_view mark = LanguageNumbers().decimal;
    // Reached from 22 digits on, where i is 7. The exponent is the digit count less one.
    if (i >= kSuffixes.size())
        return std::string(digits.substr(0, 1)) + std::string(mark) + std::string(digits.substr(1, 2)) + "e" +
               std::to_string(n - 1);
    const std::size_t head = (n - 1) % 3 + 1;
    return std::string(digits.substr(0, head)) + std::string(mark) + digits[head] + std::string(kSuffixes[i]);
}

std::string Compact(std::int64_t n) {
    // Negative counts of any size also end here and are written in full.
    if (n < 10'000) return Grouped(n);
    // The pattern drops an empty decimal: 12,000 gives "12K" and 12,300 gives "12.3K". The suffix
    // is added after the separators are exchanged.
    if (n < 1'000'000) return Localised(base::FormatValue(static_cast<double>(n) / 1000.0, "0.#")) + "K";
    return Localised(base::FormatValue(static_cast<double>(n) / 1'000'000.0, "0.#")) + "M";
}

std::string Duration(double seconds) {
    return base::DurationText(seconds, {.days = Locale020::T("{0}d {1}h"),
                                        .hours = Locale020::T("{0}h {1}m"),
                                        .minutes = Locale020::T("{0}m {1}s"),
                                        .seconds = Locale020::T("{0}s")});
}

std::string MonthDayTime(double unixSeconds) { return LocalDate(unixSeconds, &DateStyle::pattern); }

std::string ShortDateTime(double unixSeconds) { return LocalDate(unixSeconds, &DateStyle::shortPattern); }

std::string UnitCount(long long n, TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Days: return Locale020::F("{0}d", n);
    case TimeUnit::Hours: return Locale020::F("{0}h", n);
    case TimeUnit::Minutes: return Locale020::F("{0}m", n);
    // Seconds share the final return, which also gives a value outside the enum a result.
    case TimeUnit::Seconds: break;
    }
    return Locale020::F("{0}s", n);
}

std::string_view DropLastCharacter(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        --end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop steps back until it
        // has passed the lead byte. "aé" loses two bytes and leaves "a"; an empty text stays
        // empty.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
    }
    return text.substr(0, end);
}

std::string FitWithin(std::string_view text, float limit, const std::function<float(std::string_view)>& width) {
    if (width(text) <= limit) return std::string(text);
    std::string_view suffix;
    // Needs some text before the part, since that text is what gets shortened; a label that is
    // nothing but the braces is cut like any other.
    if (const std::size_t at = text.rfind(" - {"); at != std::string_view::npos && at > 0 && text.ends_with('}') &&
                                                   base::utf8::CodePointCount(text.substr(at)) <= kSuffixLimit) {
        suffix = text.substr(at);
        text = text.substr(0, at);
    }
    // Measures the complete candidate, with ellipsis and kept part, so their width counts against
    // the limit too.
    const auto joined = [&](std::string_view head) {
        std::string out(head);
        out += kEllipsis;
        out += suffix;
        return out;
    };
    while (base::utf8::CodePointCount(text) > 1 && width(joined(text)) > limit) text = DropLastCharacter(text);
    // The loop stops at one character, so with a very small limit the result can still be wider
    // than it.
    return joined(text);
}

}  // namespace ui
