#pragma once
// Clocks and time stamps: Unix seconds as doubles, 100-nanosecond ticks since 1 January of the year 1 (the stamps
// in save sibling names), and a monotonic stopwatch.

#include <cstdint>
#include <string>

namespace base {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Current wall-clock time in Unix seconds.
double UnixNow();
// Current UTC time in ticks.
std::int64_t UtcTicksNow();
inline std::int64_t UnixToTicks(double unixSeconds) {
    return kUnixEpochTicks + static_cast<std::int64_t>(unixSeconds * static_cast<double>(kTicksPerSecond));
}
// Seconds since an arbitrary fixed point, never going backwards.
double MonotonicSeconds();

// "yyyy-MM-dd HH:mm:ssZ" of a UTC time.
std::string FormatUtcSortable(double unixSeconds);
// "yyyyMMdd-HHmmss-fff" of a UTC time (checkpoint names).
std::string FormatUtcStamp(double unixSeconds);

}  // namespace base
