#pragma once
// The one rounding helper of the game: to the nearest whole number, ties to even, whatever the current rounding
// mode. Parts that round otherwise (half up, ceiling) say so where they do it.

#include <cmath>
#include <concepts>

namespace base {

// In the precision of its argument: a float rounds as a float.
template <std::floating_point F>
F RoundEven(F value) {
    const F floor = std::floor(value);
    const F diff = value - floor;
    if (diff > F(0.5)) return floor + 1;
    if (diff < F(0.5)) return floor;
    return std::fmod(floor, F(2)) == 0 ? floor : floor + 1;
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
