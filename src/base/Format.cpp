/*
 * Turns numbers, dates, booleans and text into strings, either one value under a format part or a
 * whole pattern with numbered slots. FormatComposite walks the pattern with a PatternReader, which
 * copies literal text and, at a slot, hands the argument to FormatValue and pads the result.
 * FormatValue picks a formatter by the argument's type. Under fixed, percent and custom formats a
 * number becomes a Digits value, a decimal string with a movable point, which is scaled, then
 * rounded by RoundTo, and only then cut into integer and decimals. Faults in a pattern or format
 * go through Fail, and TryFormatComposite turns them into an empty result.
 */
#include "base/Format.h"

#include "base/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <cctype>
#include <limits>
#include <vector>

namespace base {
namespace {

// The exception type matters: FormatError is the one type TryFormatComposite catches. `where` is
// quoted in the message and is a format part or a whole pattern, depending on the caller.
[[noreturn]] void Fail(std::string_view why, std::string_view where) {
    throw FormatError(fmt::format("{} in \"{}\"", why, where));
}

// ---- digits -------------------------------------------------------------------------------------------------

// A non-negative decimal number as digits with the decimal point after `point` digits (point may exceed size).
struct Digits {
    std::string digits;  // no leading zeros except a lone "0"
    // "1234" with point 2 is 12.34. "5" with point 3 is 500, its two zeros implied until RoundTo
    // writes them out.
    int point = 0;
};

// Drops zeros in front of the point only, and keeps the last digit. The point never falls below 0
// this way: 0.05 arrives as "005" with point 1 and leaves as "05" with point 0.
void StripLeadingZeros(Digits& d) {
    std::size_t zeros = 0;
    while (zeros + 1 < d.digits.size() && d.digits[zeros] == '0' && static_cast<int>(zeros) < d.point) ++zeros;
    d.digits.erase(0, zeros);
    d.point -= static_cast<int>(zeros);
}

// Rounds half away from zero to `decimals` digits after the point; the digit string then ends there.
void RoundTo(Digits& d, int decimals) {
    // Count of digits that survive, from the left: "12345" with point 2 and two decimals keeps
    // four, and the fifth decides the rounding.
    const int keep = d.point + decimals;
    if (keep < 0) {
        d = {"0", 1};
        return;
    }
    // Nothing to round here. The added zeros let Fixed and CustomFormat slice the digits at the
    // point without running past the end.
    if (keep >= static_cast<int>(d.digits.size())) {
        d.digits.append(static_cast<std::size_t>(keep) - d.digits.size(), '0');
        return;
    }
    // The first dropped digit alone decides, which is enough for half away from zero because the
    // digits hold a magnitude and the sign is kept elsewhere.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries leftwards through nines. 9.99 to one decimal keeps "99", which turns into "00";
        // the carry then leaves the front, giving "100" with point 2, that is 10.0.
        int i = keep - 1;
        for (; i >= 0; --i) {
            auto& c = d.digits[static_cast<std::size_t>(i)];
            if (c == '9') c = '0';
            else {
                ++c;
                break;
            }
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    // No digit kept and no carry, as for 0.4 at zero decimals. For 0.5 the carry has already
    // inserted a "1" and moved the point to 1.
    if (d.digits.empty()) d = {"0", 1};
    // Gives values below one an integer digit: 0.05 at one decimal has become "1" with point 0 and
    // is stored as "01" with point 1.
    if (d.point <= 0) {
        d.digits.insert(0, static_cast<std::size_t>(1 - d.point), '0');
        d.point = 1;
    }
}

// Built from the printed integer, not from a double, so 64-bit values beyond 2^53 keep their last
// digits.
Digits IntegerDigits(unsigned long long value) {
    auto text = fmt::format("{}", value);
    const int point = static_cast<int>(text.size());
    return {std::move(text), point};
}

// The exact digits of |value| far enough past `decimals` that rounding there is decided.
Digits FixedDigits(double value, int decimals) {
    // The 20 extra digits leave the rounding to RoundTo and show it the stored double, not its
    // short spelling. 2.675 is stored slightly below that value, so two decimals give 2.67, while
    // 0.125 is stored exactly and gives 0.13.
    auto text = fmt::format("{:.{}f}", std::fabs(value), decimals + 20);
    const auto dot = text.find('.');
    Digits d{text.substr(0, dot) + (dot == std::string::npos ? "" : text.substr(dot + 1)),
             static_cast<int>(dot == std::string::npos ? text.size() : dot)};
    StripLeadingZeros(d);
    return d;
}

// |value| at 15 significant digits, as custom patterns see a double.
Digits SignificantDigits(double value, int significant) {
    if (value == 0) return {"0", 1};
    // Scientific notation yields a fixed count of significant digits at any magnitude. Cutting at
    // 15 hides binary noise: 2.675 reads as 2.67500000000000 here, so the pattern "0.00" gives
    // 2.68 where "F2" gives 2.67.
    const auto text = fmt::format("{:.{}e}", std::fabs(value), significant - 1);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const int exponent = std::stoi(text.substr(e + 1));
    // The mantissa has one digit before its point, hence exponent + 1: 1.5e+02 is "15..." with
    // point 3.
    Digits d{mantissa, exponent + 1};
    // CustomFormat cuts the string at the point, so the point must not be negative. 0.05 has point
    // -1 and gets two zeros in front: "005..." with point 1.
    if (d.point <= 0) {
        d.digits.insert(0, static_cast<std::size_t>(1 - d.point), '0');
        d.point = 1;
    }
    return d;
}

// Asked after rounding, so that a value that merely rounds to zero counts as zero too.
bool IsZero(const Digits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

std::string Group(std::string_view integer) {
    std::string out;
    const auto n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes wherever the digits still to come are a multiple of three; the test on i
        // keeps "123" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

// Expects digits that RoundTo has already brought to exactly `decimals` places after the point;
// the slices rely on that length.
std::string Fixed(const Digits& d, bool grouped, int decimals) {
    std::string integer = d.digits.substr(0, static_cast<std::size_t>(d.point));
    if (integer.empty()) integer = "0";
    std::string out = grouped ? Group(integer) : integer;
    if (decimals > 0) out += "." + d.digits.substr(static_cast<std::size_t>(d.point), static_cast<std::size_t>(decimals));
    return out;
}

// ---- standard numeric formats -------------------------------------------------------------------------------

struct Standard {
    // The upper-cased letter; FormatInteger looks at the format itself again to choose the case of
    // hex digits.
    char kind = 0;
    // -1 when the format gives no number, so that "N" (two decimals) differs from "N0" (none).
    int precision = -1;
};

// Accepts one letter with up to two digits, such as "N0" or "F12". None means the text is to be
// read as a custom pattern, so "#,0" goes there, while an unknown letter like "K2" is accepted
// here and refused by the caller.
std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return std::nullopt;
    if (format.size() > 3) return std::nullopt;
    Standard standard{static_cast<char>(std::toupper(static_cast<unsigned char>(format[0]))), -1};
    if (format.size() > 1) {
        int precision = 0;
        for (const char c : format.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            precision = precision * 10 + (c - '0');
        }
        standard.precision = precision;
    }
    return standard;
}

std::string WithSign(bool negative, std::string body) { return negative ? "-" + body : body; }

// The sign is decided after rounding: -0.004 at two decimals gives "0.00", not "-0.00". Only kind
// 'N' groups the integer part, which is why the percent formats pass 'N'.
std::string FixedFormat(const Digits& magnitude, bool negative, char kind, int precision) {
    Digits d = magnitude;
    RoundTo(d, precision);
    const bool zero = IsZero(d);
    return WithSign(negative && !zero, Fixed(d, kind == 'N', precision));
}

// fmt's default form is the shortest text that reads back as the same double; only the exponent
// letter changes, as in "1E+20".
std::string ShortestDouble(double value) {
    auto text = fmt::format("{}", value);
    for (auto& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// Kept apart from the double version because the shortest text depends on the type: 0.1f prints
// "0.1" as a float, but a long tail of digits once widened to double.
std::string ShortestFloat(float value) {
    auto text = fmt::format("{}", value);
    for (auto& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// ---- custom numeric formats ---------------------------------------------------------------------------------

struct Custom {
    // Literal text before and after the number. A pattern without digit places puts its text here
    // as well.
    std::string prefix, suffix;
    // Integer places from the first '0' to the point: 2 for "00", 1 for "#,0", 2 for "0#".
    int minInteger = 0;
    // Decimals shown even when zero, up to the last '0' after the point; maxDecimals also counts
    // each '#'. "0.0#" has 1 and 2.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
    bool percent = false;
    // False for a section of pure text, such as the last one in "0;-0;none", which then prints no
    // number.
    bool hasDigits = false;
};

// Reads one section in a single pass. `literal` points at the prefix until the first digit place
// or point and at the suffix from then on. `whole` is the full format, used for error texts.
Custom ParseCustom(std::string_view format, std::string_view whole) {
    Custom custom;
    bool inDecimals = false, seenDigit = false, seenZero = false;
    int integerPlaces = 0, zeroPlaceFromLeft = -1;
    std::string* literal = &custom.prefix;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        switch (c) {
            case '0':
            case '#':
                // A number is printed as one block between prefix and suffix, so a pattern like
                // "00-00" cannot be represented and throws.
                if (literal == &custom.suffix && seenDigit && !custom.suffix.empty())
                    Fail("digits after literal text are not supported", whole);
                seenDigit = true;
                literal = &custom.suffix;
                if (inDecimals) {
                    ++custom.maxDecimals;
                    if (c == '0') custom.minDecimals = custom.maxDecimals;
                } else {
                    if (c == '0' && !seenZero) {
                        seenZero = true;
                        // Remembers where the first '0' stands; the places to its right are known
                        // only when the section ends, so minInteger is computed after the loop.
                        zeroPlaceFromLeft = integerPlaces;
                    }
                    ++integerPlaces;
                }
                break;
            case '.':
                if (inDecimals) literal->push_back('.');
                else inDecimals = true, literal = &custom.suffix;
                break;
            case ',':
                // Between or after integer places a comma switches grouping on; before the first
                // digit or after the point it is plain text.
                if (seenDigit && !inDecimals) custom.grouped = true;
                else literal->push_back(',');
                break;
            case '%':
                custom.percent = true;
                // The sign is also kept as literal text, so it prints exactly where the pattern
                // has it, without the space that "P" adds.
                literal->push_back('%');
                break;
            case '\\':
                if (++i >= format.size()) Fail("a pattern ends in an escape", whole);
                literal->push_back(format[i]);
                break;
            case '\'':
            case '"': {
                const auto end = format.find(c, i + 1);
                if (end == std::string_view::npos) Fail("an unclosed quote", whole);
                literal->append(format.substr(i + 1, end - i - 1));
                i = end;
                break;
            }
            default: literal->push_back(c);
        }
    }
    custom.hasDigits = seenDigit;
    custom.minInteger = seenZero ? integerPlaces - zeroPlaceFromLeft : 0;
    return custom;
}

// Chooses a section by sign, scales and rounds the digits for it, then checks for zero. The order
// matters, since a percent pattern moves the point before the decimals are cut and zero is judged
// on the rounded value.
std::string CustomFormat(Digits d, bool negative, std::string_view format, std::string_view whole) {
    // Sections: "positive;negative;zero". The negative section shows no sign of its own.
    std::vector<std::string_view> sections;
    for (std::size_t start = 0;;) {
        const auto end = format.find(';', start);
        sections.push_back(format.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (sections.size() > 3) Fail("more than three sections", whole);
    std::string_view section = sections[0];
    bool showSign = negative;
    // An empty negative section falls back to the first one and keeps the minus sign. In "0;(0)"
    // the section's own text marks the negative, so -5 gives "(5)".
    if (negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        showSign = false;
    }
    Custom custom = ParseCustom(section, whole);
    if (custom.percent) d.point += 2;
    RoundTo(d, custom.maxDecimals);
    // Holds for values that round to zero as well: -0.4 under "0;(0);none" starts in the second
    // section and prints "none".
    if (IsZero(d)) {
        showSign = false;
        if (sections.size() == 3 && !sections[2].empty()) custom = ParseCustom(sections[2], whole);
    }
    if (!custom.hasDigits) return (showSign ? "-" : "") + custom.prefix + custom.suffix;

    std::string integer = d.digits.substr(0, static_cast<std::size_t>(d.point));
    // Removes every leading zero, even the only one, and lets the pattern put back what it asks
    // for: 0.5 under "#.##" gives ".5", 5 under "00" gives "05".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (static_cast<int>(integer.size()) < custom.minInteger)
        integer.insert(0, static_cast<std::size_t>(custom.minInteger) - integer.size(), '0');
    std::string decimals = d.digits.substr(static_cast<std::size_t>(d.point));
    // Trailing zeros go until the last required place: under "0.0#" 2.5 stays "2.5" and 2 becomes
    // "2.0".
    while (static_cast<int>(decimals.size()) > custom.minDecimals && !decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    // Grouping follows the zero padding, so padded zeros are grouped too: 5 under "0,000" gives
    // "0,005".
    std::string number = custom.grouped ? Group(integer) : integer;
    if (!decimals.empty()) number += "." + decimals;
    if (number.empty()) number = "0";  // "#" of zero still shows a digit in the game's texts
    return (showSign ? "-" : "") + custom.prefix + number + custom.suffix;
}

// ---- numbers ------------------------------------------------------------------------------------------------

std::string FormatInteger(bool negative, unsigned long long magnitude, std::string_view format) {
    if (format.empty()) return WithSign(negative, fmt::format("{}", magnitude));
    if (const auto standard = ParseStandard(format)) {
        const int p = standard->precision;
        switch (standard->kind) {
            // The precision is a minimum count of digits and the sign is not part of it: -5 under
            // "D3" gives "-005".
            case 'D': {
                auto text = fmt::format("{}", magnitude);
                if (p > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(p) - text.size(), '0');
                return WithSign(negative, text);
            }
            case 'G':
            case 'R': return WithSign(negative, fmt::format("{}", magnitude));
            case 'N':
            case 'F': return FixedFormat(IntegerDigits(magnitude), negative, standard->kind, p < 0 ? 2 : p);
            case 'P': {
                Digits d = IntegerDigits(magnitude);
                d.point += 2;
                d.digits.append("00");
                return FixedFormat(d, negative, 'N', p < 0 ? 2 : p) + " %";
            }
            case 'X': {
                // Rebuilds the two's complement bits from the magnitude. Signed arguments were
                // widened to 64 bits, so -1 gives sixteen F digits whatever its first type was.
                const unsigned long long bits = negative ? ~magnitude + 1 : magnitude;
                auto text = std::isupper(static_cast<unsigned char>(format[0])) ? fmt::format("{:X}", bits)
                                                                                  : fmt::format("{:x}", bits);
                if (p > static_cast<int>(text.size())) text.insert(0, static_cast<std::size_t>(p) - text.size(), '0');
                return text;
            }
            default: break;
        }
        Fail("an unknown number format", format);
    }
    return CustomFormat(IntegerDigits(magnitude), negative, format, format);
}

// `single` marks a value that came from a float. It selects the shortest float text and 7
// significant digits in custom patterns, as the widened value would show digits the float never
// held.
std::string FormatReal(double value, bool single, std::string_view format) {
    // NaN and the infinities must leave first: the digit helpers would take the letters fmt prints
    // for them as digits.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const bool negative = std::signbit(value) && value != 0;
    if (format.empty()) return single ? ShortestFloat(static_cast<float>(value)) : ShortestDouble(value);
    if (const auto standard = ParseStandard(format)) {
        const int p = standard->precision;
        switch (standard->kind) {
            case 'F':
            case 'N': return FixedFormat(FixedDigits(value, p < 0 ? 2 : p), negative, standard->kind, p < 0 ? 2 : p);
            case 'P': {
                const int decimals = p < 0 ? 2 : p;
                Digits d = FixedDigits(value, decimals + 2);
                d.point += 2;
                // Moving the point can leave a zero in front: 0.05 is "05..." with point 0, then
                // point 2, and would print "05.00 %" without this step.
                StripLeadingZeros(d);
                return FixedFormat(d, negative, 'N', decimals) + " %";
            }
            case 'G':
            case 'R':
                if (p <= 0 || standard->kind == 'R')
                    return single ? ShortestFloat(static_cast<float>(value)) : ShortestDouble(value);
                {
                    // Formats the signed value itself, so no sign is added afterwards. 1234.5
                    // under "G3" gives "1.23E+03".
                    auto text = fmt::format("{:.{}g}", value, p);
                    for (auto& c : text)
                        if (c == 'e') c = 'E';
                    return text;
                }
            // "D" and "X" end here too, since they exist for integers only.
            default: Fail("an unknown number format", format);
        }
    }
    return CustomFormat(SignificantDigits(value, single ? 7 : 15), negative, format, format);
}

// ---- dates --------------------------------------------------------------------------------------------------

std::tm Broken(double unixSeconds, bool utc) {
    // Floor, not truncation, keeps times before 1970 in step with the milliseconds: -0.5 belongs
    // to second -1, half a second in.
    const auto seconds = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm parts{};
    if (utc) gmtime_r(&seconds, &parts);
    else localtime_r(&seconds, &parts);
    return parts;
}

// The invariant culture's names: "MMM" and "ddd" take the first three letters, "MMMM" and "dddd" the whole name.
std::string MonthName(int month, bool whole) {
    static constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",
                                                                 "May",     "June",     "July",      "August",
                                                                 "September", "October", "November", "December"};
    // The remainder keeps the index inside the table whatever number comes in.
    const std::string_view name = kMonths[static_cast<std::size_t>(month) % kMonths.size()];
    return std::string(whole ? name : name.substr(0, 3));
}

std::string DayName(int weekday, bool whole) {
    static constexpr std::array<std::string_view, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
    const std::string_view name = kDays[static_cast<std::size_t>(weekday) % kDays.size()];
    return std::string(whole ? name : name.substr(0, 3));
}

// Reads the pattern in runs of one repeated letter, whose length picks the form: "M" gives 3, "MM"
// 03, "MMM" Mar and "MMMM" March. Letters without a meaning here are copied as they stand.
std::string CustomDate(double unixSeconds, bool utc, std::string_view pattern) {
    const std::tm t = Broken(unixSeconds, utc);
    // fmod keeps the sign of its input, so 1000 is added and the remainder taken again: -0.5 gives
    // -500, then 500, and 1.25 gives 250, 1250, then 250.
    const int millis = static_cast<int>(std::fmod(std::floor(unixSeconds * 1000), 1000.0) + 1000) % 1000;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        auto two = [](int v) { return fmt::format("{:02}", v); };
        switch (c) {
            case 'y': out += run >= 4 ? fmt::format("{:04}", t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
            case 'M':
                if (run >= 3) out += MonthName(t.tm_mon, run >= 4);
                else out += run == 2 ? two(t.tm_mon + 1) : fmt::format("{}", t.tm_mon + 1);
                break;
            case 'd':
                if (run >= 3) out += DayName(t.tm_wday, run >= 4);
                else out += run == 2 ? two(t.tm_mday) : fmt::format("{}", t.tm_mday);
                break;
            case 'H': out += run >= 2 ? two(t.tm_hour) : fmt::format("{}", t.tm_hour); break;
            case 'h': {
                // On the 12-hour clock both midnight and noon read 12.
                const int h = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
                out += run >= 2 ? two(h) : fmt::format("{}", h);
                break;
            }
            case 'm': out += run >= 2 ? two(t.tm_min) : fmt::format("{}", t.tm_min); break;
            case 's': out += run >= 2 ? two(t.tm_sec) : fmt::format("{}", t.tm_sec); break;
            // Cuts the three-digit text and does not round: 250 ms gives "2" for "f" and "25" for
            // "ff". Longer runs still show three digits.
            case 'f': out += fmt::format("{:03}", millis).substr(0, std::min<std::size_t>(run, 3)); break;
            case 't': out += t.tm_hour < 12 ? (run >= 2 ? "AM" : "A") : (run >= 2 ? "PM" : "P"); break;
            case '\'':
            case '"': {
                const auto end = pattern.find(c, i + 1);
                if (end == std::string_view::npos) Fail("an unclosed quote", pattern);
                out += pattern.substr(i + 1, end - i - 1);
                // Replaces the counted run by the length of the quoted part with both its quotes,
                // so the loop resumes after the closing one.
                run = end - i + 1;
                break;
            }
            case '\\':
                if (i + 1 >= pattern.size()) Fail("a pattern ends in an escape", pattern);
                out += pattern[i + 1];
                // Exactly the backslash and the character after it, even when several backslashes
                // follow each other and were counted as one run.
                run = 2;
                break;
            default: out.append(run, c);
        }
        i += run;
    }
    return out;
}

// A single letter names a ready pattern and is never read as a custom one: "d" is the whole date,
// whereas "dd" is the day of the month. Only "u" uses UTC.
std::string FormatDate(DateTime date, std::string_view format) {
    if (format.empty() || format == "G") return CustomDate(date.unixSeconds, false, "MM/dd/yyyy HH:mm:ss");
    if (format.size() == 1) {
        switch (format[0]) {
            case 'g': return CustomDate(date.unixSeconds, false, "MM/dd/yyyy HH:mm");
            case 'd': return CustomDate(date.unixSeconds, false, "MM/dd/yyyy");
            case 't': return CustomDate(date.unixSeconds, false, "HH:mm");
            case 'T': return CustomDate(date.unixSeconds, false, "HH:mm:ss");
            case 's': return CustomDate(date.unixSeconds, false, "yyyy-MM-dd'T'HH:mm:ss");
            case 'u': return CustomDate(date.unixSeconds, true, "yyyy-MM-dd HH:mm:ss'Z'");
            default: Fail("an unknown date format", format);
        }
    }
    return CustomDate(date.unixSeconds, false, format);
}

// ---- composite ----------------------------------------------------------------------------------------------

std::string Pad(std::string text, int alignment) {
    const auto width = static_cast<std::size_t>(std::abs(alignment));
    // Width is measured with Utf16Length, not in bytes, so text outside ASCII is not padded by its
    // UTF-8 size. Text already wide enough is returned uncut.
    const auto length = utf8::Utf16Length(text);
    if (length >= width) return text;
    const std::string padding(width - length, ' ');
    return alignment > 0 ? padding + text : text + padding;
}

}  // namespace

// Booleans and text ignore the format part. For negative integers the magnitude is taken by
// unsigned subtraction, because negating the smallest long long would overflow.
std::string FormatValue(const FormatArg& value, std::string_view format) {
    return std::visit(
        [format](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) return FormatBool(v);
            else if constexpr (std::is_same_v<V, long long>)
                return FormatInteger(v < 0, v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v), format);
            else if constexpr (std::is_same_v<V, unsigned long long>) return FormatInteger(false, v, format);
            else if constexpr (std::is_same_v<V, float>) return FormatReal(static_cast<double>(v), true, format);
            else if constexpr (std::is_same_v<V, double>) return FormatReal(v, false, format);
            else if constexpr (std::is_same_v<V, std::string_view>) return std::string(v);
            else return FormatDate(v, format);
        },
        value.Get());
}

namespace {

// Reads one pattern from left to right: literal text with doubled braces, and slots `{index[,alignment][:format]}`.
class PatternReader {
public:
    explicit PatternReader(std::string_view pattern) : pattern_(pattern) {}

    bool AtEnd() const { return i_ >= pattern_.size(); }

    // Copies literal text up to the next slot into `out`; true when a slot follows.
    bool Literal(std::string& out) {
        while (!AtEnd()) {
            const char c = pattern_[i_];
            // In "{{0}}" both braces are doubled, so the text "{0}" comes out and no slot is
            // reported. A single '{' is consumed here, and Slot must be called next to read the
            // rest.
            if (c == '{' && !Doubled('{')) {
                ++i_;
                return true;
            }
            if (c == '}' && !Doubled('}')) Fail("a lone '}'", pattern_);
            out += c;
            i_ += c == '{' || c == '}' ? 2 : 1;
        }
        return false;
    }

    // Reads the rest of a slot whose '{' has been read and writes its formatted argument.
    void Slot(std::span<const FormatArg> args, std::string& out) {
        // The parts are read in their fixed order: number, alignment, format. A malformed slot is
        // therefore reported before a missing argument.
        const auto index = static_cast<std::size_t>(Number());
        Spaces();
        const int alignment = Alignment();
        const std::string format = FormatPart();
        if (AtEnd() || pattern_[i_] != '}') Fail("an unclosed slot", pattern_);
        ++i_;
        // Has to stand before the access below, since a span does not check its index.
        if (index >= args.size()) Fail(fmt::format("slot {} without an argument", index), pattern_);
        out += Pad(FormatValue(args[index], format), alignment);
    }

private:
    // Upper bound for slot numbers and widths. It keeps the conversion to int in range and limits
    // the padding one slot can ask for.
    static constexpr long long kLargest = 1'000'000;

    std::string_view pattern_;
    std::size_t i_ = 0;

    bool Next(char c) const { return !AtEnd() && pattern_[i_] == c; }
    // Looks only at the following character; callers have already matched the current one.
    bool Doubled(char c) const { return i_ + 1 < pattern_.size() && pattern_[i_ + 1] == c; }

    void Spaces() {
        while (Next(' ')) ++i_;
    }

    long long Number() {
        const std::size_t start = i_;
        long long number = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(pattern_[i_]))) {
            number = number * 10 + (pattern_[i_++] - '0');
            // Checked after each digit, so a long run of digits throws well before the number
            // could overflow.
            if (number > kLargest) Fail("a number too large", pattern_);
        }
        // Catches "{}" and "{-1}", and also a width with no digits, as in "{0,}".
        if (i_ == start) Fail("a slot without its number", pattern_);
        return number;
    }

    // `,width` pads on the left, `,-width` on the right; 0 when the slot has none.
    int Alignment() {
        if (!Next(',')) return 0;
        ++i_;
        Spaces();
        // Spaces may stand before the minus sign but not after it, because Number expects a digit
        // at once.
        const bool left = Next('-');
        if (left) ++i_;
        const auto width = static_cast<int>(Number());
        Spaces();
        return left ? -width : width;
    }

    // `:format` up to the slot's closing brace, where "}}" stands for '}'.
    std::string FormatPart() {
        std::string format;
        if (!Next(':')) return format;
        ++i_;
        for (;;) {
            if (AtEnd()) Fail("an unclosed slot", pattern_);
            const char c = pattern_[i_];
            if (c == '{') Fail("a '{' inside a format part", pattern_);
            // A doubled brace is taken as text before a closing one is considered: in "{0:0}}}"
            // the format is "0}" and the third brace closes the slot, so 5 prints "5}".
            if (c == '}' && !Doubled('}')) return format;
            format += c;
            i_ += c == '}' ? 2 : 1;
        }
    }
};

}  // namespace

// Literal and Slot take turns until the pattern ends. A fault throws midway and the partial output
// is lost with it, so callers get a complete text or none.
std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    PatternReader reader{pattern};
    while (reader.Literal(out)) reader.Slot(args, out);
    return out;
}

// Catches FormatError alone, which covers bad patterns, missing arguments and unknown format
// parts; other exceptions, such as a failed allocation, pass through.
std::optional<std::string> TryFormatComposite(std::string_view pattern, std::span<const FormatArg> args) {
    try {
        return FormatComposite(pattern, args);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

}  // namespace base
