#pragma once
// Short number and text formats that every screen shares: counts grouped as the interface language groups digits,
// amounts held as decimal text, compact counts, remaining times in the language's unit forms, and labels shortened
// with an ellipsis to fit a width. A cut never splits a character.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// A whole count with the interface language's group separator: "12,345" in English, "12 345" (no-break space) in
// French and Russian, "12.345" in German, Spanish, Portuguese and Indonesian.
std::string Grouped(long long n);

// A decimal amount held as text: group separators below a million ("999,999"), else the leading digits, one more
// digit and a suffix ("1.2M", "4.5Qa"), unrounded; past 21 digits a mantissa and exponent ("1.23e21"). Empty is "0";
// a short text that is no integer comes back unchanged.
std::string Amount018(std::string_view digits);

// A count with group separators below 10,000, else in thousands or millions with one optional decimal ("12.3K",
// "1.3M"). Separators and the decimal mark are the interface language's.
std::string Compact(std::int64_t n);

// A remaining time in its two largest units ("2d 3h", "1h 5m", "10m 0s", "45s"), written in the interface
// language; a started second counts whole.
std::string Duration(double seconds);

// A moment in the device's local time as its month, day and time of day, the way the interface language writes a
// date: "Mar 5 · 2:07 PM" in English, "5. März · 14:07" in German, "3月5日 · 14:07" in Japanese. Seconds are dropped.
std::string MonthDayTime(double unixSeconds);
// A moment in the device's local time as the interface language writes a short date and time: "03/05/2026 14:07"
// in English, "05.03.2026 14:07" in German, "2026/03/05 14:07" in Japanese. Seconds are dropped.
std::string ShortDateTime(double unixSeconds);

enum class TimeUnit { Days, Hours, Minutes, Seconds };
// A count of one unit ("3d", "5h", "10m", "45s") in the interface language.
std::string UnitCount(long long n, TimeUnit unit);

// Shortens `text` with "…" until `width(text)` fits `limit`. A trailing " - {…}" part of at most ten characters
// (a realm label's number) is kept after the ellipsis. A text that already fits is returned unchanged; the cut is
// made between characters, never inside one.
std::string FitWithin(std::string_view text, float limit, const std::function<float(std::string_view)>& width);

// The text with its last character (not byte) removed.
std::string_view DropLastCharacter(std::string_view text);

}  // namespace ui
