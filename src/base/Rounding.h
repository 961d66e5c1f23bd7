#pragma once
// The one rounding helper of the game: to the nearest whole number, ties to even, whatever the current rounding
// mode. Parts that round otherwise (half up, ceiling) say so where they do it.

#include <cmath>

namespace base {

inline double RoundEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

inline float RoundEven(float value) {
    const float floor = std::floor(value);
    const float diff = value - floor;
    if (diff > 0.5f) return floor + 1;
    if (diff < 0.5f) return floor;
    return std::fmod(floor, 2.0f) == 0 ? floor : floor + 1;
}

// Rounds ties to even and converts, saturating at the int range (NaN gives 0).
inline int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundEven(value);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

inline long long RoundToInt64(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundEven(value);
    if (r >= 9.2233720368547758e18) return 9223372036854775807LL;
    if (r <= -9.2233720368547758e18) return -9223372036854775807LL - 1;
    return static_cast<long long>(r);
}

}  // namespace base
