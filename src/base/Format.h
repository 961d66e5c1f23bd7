#pragma once
// Composite formatting and the one culture of the game's texts. A pattern holds numbered slots "{0}", with an
// optional alignment "{0,5}" / "{0,-5}" and format part "{0:N0}"; "{{" and "}}" are braces. A pattern that is
// malformed or names a missing argument FAILS: `Format` throws FormatError and `TryFormat` answers none, so a
// translation can fall back on the original text.
//
// The culture is fixed and invariant: "." for decimals, "," for groups of three; numbers round half away from zero
// when shortened, custom patterns ("0.#", "#,0", "00") see doubles at 15 significant digits; booleans print
// "True" and "False"; dates "g" as "MM/dd/yyyy HH:mm" in local time and "u" as "yyyy-MM-dd HH:mm:ssZ" in UTC.
// Arguments are formatted as values: an argument is never read as a pattern.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace base {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A moment in Unix seconds, for the date formats.
struct DateTime {
    double unixSeconds = 0;
};

// One argument. Text arguments are views: they must outlive the call, as temporaries in the call do.
class FormatArg {
public:
    FormatArg(bool value) : value_(value) {}
    FormatArg(int value) : value_(static_cast<long long>(value)) {}
    FormatArg(long value) : value_(static_cast<long long>(value)) {}
    FormatArg(long long value) : value_(value) {}
    FormatArg(unsigned value) : value_(static_cast<unsigned long long>(value)) {}
    FormatArg(unsigned long value) : value_(static_cast<unsigned long long>(value)) {}
    FormatArg(unsigned long long value) : value_(value) {}
    FormatArg(float value) : value_(value) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(const char* value) : value_(std::string_view(value ? value : "")) {}
    FormatArg(std::string_view value) : value_(value) {}
    FormatArg(const std::string& value) : value_(std::string_view(value)) {}
    FormatArg(DateTime value) : value_(value) {}

    using Value = std::variant<bool, long long, unsigned long long, float, double, std::string_view, DateTime>;
    const Value& Get() const { return value_; }

private:
    Value value_;
};

// One value under a format part ("N0", "F1", "D2", "X", "P0", "0.#", "#,0", "g", "u", ...); empty: the default.
std::string FormatValue(const FormatArg& value, std::string_view format = {});

std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args);
std::optional<std::string> TryFormatComposite(std::string_view pattern, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
    return FormatComposite(pattern, std::span<const FormatArg>(list, sizeof...(A)));
}

template <class... A>
std::optional<std::string> TryFormat(std::string_view pattern, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
    return TryFormatComposite(pattern, std::span<const FormatArg>(list, sizeof...(A)));
}

// The culture's shorthands.
inline std::string FormatGrouped(long long value) { return FormatValue(value, "N0"); }
inline std::string FormatBool(bool value) { return value ? "True" : "False"; }
// "g": "MM/dd/yyyy HH:mm" in local time.
inline std::string FormatDateShort(double unixSeconds) { return FormatValue(DateTime{unixSeconds}, "g"); }

}  // namespace base
