/*
 * Reads the system and steady clocks and renders Unix seconds as UTC text. Both formatters share
 * one calendar split; only the checkpoint stamp keeps milliseconds.
 */
#include "base/Time.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace base {
namespace {

std::tm UtcParts(double unixSeconds) {
    // Floor, not truncation, keeps times before 1970 in the right second: -0.5 becomes -1, which
    // is 23:59:59 on 31 December 1969.
    const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm parts{};
    gmtime_r(&whole, &parts);
    return parts;
}

}  // namespace

double UnixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t UtcTicksNow() {
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + since / 100;
}

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string FormatUtcSortable(double unixSeconds) {
    const std::tm t = UtcParts(unixSeconds);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

std::string FormatUtcStamp(double unixSeconds) {
    const std::tm t = UtcParts(unixSeconds);
    // The remainder catches a fraction that rounds up to one: for -1e-20 the difference is 1.0,
    // giving 1000, which must wrap to 0 to stay within three digits.
    const int millis = static_cast<int>((unixSeconds - std::floor(unixSeconds)) * 1000) % 1000;
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec, millis);
}

}  // namespace base
