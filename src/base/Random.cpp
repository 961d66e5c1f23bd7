/*
 * Holds two independent generators, each of which replays the same draws from the same seed. Both
 * produce raw numbers by updating a small table of earlier results, and the ranged draws scale or
 * reduce those. Since each raw draw moves the state on, adding, removing or reordering calls
 * changes everything drawn afterwards from that generator.
 */
#include "base/Random.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace base {

void RandomStream::Seed(std::int32_t seed) {
    // The state's words follow from the seed by a multiplicative step, as is usual for xorshift128.
    std::uint32_t s = static_cast<std::uint32_t>(seed);
    // Seed 0 gives 1 as the first word and 1812433254 as the second.
    for (auto& word : state_) {
        s = 1812433253u * s + 1u;
        word = s;
    }
    // From an all-zero state xorshift yields zero for ever.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

// Mixes the oldest word into the newest and moves the others down by one place; the newest must be
// copied down before it is overwritten.
std::uint32_t RandomStream::NextBits() {
    std::uint32_t t = state_[0];
    t ^= t << 11;
    t ^= t >> 8;
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t;
    return state_[3];
}

float RandomStream::Value() {
    // 23 bits fit a float exactly, and dividing by the mask itself lets the result reach 1.
    constexpr std::uint32_t kMask = 0x7FFFFF;
    return static_cast<float>(NextBits() & kMask) / static_cast<float>(kMask);
}

float RandomStream::Range(float min, float max) {
    const float t = Value();
    const float value = min + (max - min) * t;
    // Rounding may carry the sum slightly past an end, and the ends may come swapped.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int RandomStream::Range(int min, int max) {
    // An empty range returns without a draw, so the stream doesn't move.
    if (max <= min) return min;
    // The span can exceed the int range, so it is taken in 64 bits. With min -2 and max 3 it is 5,
    // and bits of 13 leave 3, giving 1.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

RandomStream& Random::Stream() {
    static RandomStream stream(0);
    return stream;
}

namespace {

// The method's arithmetic wraps around at 32 bits while it fills its table.
std::int32_t WrappingMinus(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

// Knuth's subtractive method: a table of 55 numbers, each draw the difference of two lagged entries.
SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kSeed = 161803398;
    // The lowest int has no positive counterpart, so abs would overflow.
    const std::int32_t subtraction = seed == std::numeric_limits<std::int32_t>::min() ? kBig : std::abs(seed);
    std::int32_t mj = WrappingMinus(kSeed, subtraction);
    table_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the slots 21, 42, 8 and so on cover 1 to 54 once each.
        // Slot 0 stays unused.
        const int ii = (21 * i) % 55;
        table_[static_cast<std::size_t>(ii)] = mk;
        mk = WrappingMinus(mj, mk);
        if (mk < 0) mk += kBig;
        mj = table_[static_cast<std::size_t>(ii)];
    }
    for (int k = 1; k < 5; ++k)
        for (int i = 1; i < 56; ++i) {
            auto& entry = table_[static_cast<std::size_t>(i)];
            entry = WrappingMinus(entry, table_[static_cast<std::size_t>(1 + (i + 30) % 55)]);
            if (entry < 0) entry += kBig;
        }
}

std::int32_t SubtractiveRandom::Next() {
    constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max();
    // Both positions circle through 1 to 55, keeping their distance: the first draw takes slot 1
    // minus slot 22 and stores the result in slot 1 for later draws.
    if (++next_ >= 56) next_ = 1;
    if (++nextLagged_ >= 56) nextLagged_ = 1;
    std::int32_t value = table_[static_cast<std::size_t>(next_)] - table_[static_cast<std::size_t>(nextLagged_)];
    // Keeps the result below kBig, which in turn keeps NextDouble below 1.
    if (value == kBig) --value;
    if (value < 0) value += kBig;
    table_[static_cast<std::size_t>(next_)] = value;
    return value;
}

double SubtractiveRandom::NextDouble() { return Next() * (1.0 / std::numeric_limits<std::int32_t>::max()); }

std::int32_t SubtractiveRandom::Next(std::int32_t max) {
    if (max <= 0) return 0;
    return static_cast<std::int32_t>(NextDouble() * max);
}

std::int32_t SubtractiveRandom::Next(std::int32_t min, std::int32_t max) {
    if (max <= min) return min;
    // In 64 bits, as the span may not fit in 32. With min -3 and max 4 it is 7, and a draw of 0.5
    // gives 3.5, cut to 3, so 0.
    const auto span = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(NextDouble() * static_cast<double>(span)));
}

}  // namespace base
