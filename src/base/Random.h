#pragma once
// The game's two pseudo-random generators. `Random` is the scene's: one global, reseedable stream (xorshift128)
// whose draws come in a fixed order, so that reseeding a zone's ground gives the same ground and whatever draws
// next continues the same stream. `SubtractiveRandom` is a seedable lagged subtractive generator for the woodland.
// Neither is for secrets: base/Crypto.h has the cryptographic one.

#include <array>
#include <cstdint>

namespace base {

class RandomStream {
public:
    explicit RandomStream(std::int32_t seed = 0) { Seed(seed); }
    void Seed(std::int32_t seed);

    std::uint32_t NextBits();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included (either order).
    float Range(float min, float max);
    // Uniform in [min, max): max is never drawn; min when the range is empty.
    int Range(int min, int max);

private:
    std::array<std::uint32_t, 4> state_{};
};

// The global stream of the scene.
class Random {
public:
    static void InitState(std::int32_t seed) { Stream().Seed(seed); }
    static float Value() { return Stream().Value(); }
    static float Range(float min, float max) { return Stream().Range(min, max); }
    static int Range(int min, int max) { return Stream().Range(min, max); }
    static RandomStream& Stream();
};

class SubtractiveRandom {
public:
    explicit SubtractiveRandom(std::int32_t seed);

    // Uniform in [0, 2^31 - 1).
    std::int32_t Next();
    // Uniform in [0, max); 0 when max <= 0.
    std::int32_t Next(std::int32_t max);
    // Uniform in [min, max); min when the range is empty.
    std::int32_t Next(std::int32_t min, std::int32_t max);
    // Uniform in [0, 1).
    double NextDouble();

private:
    std::array<std::int32_t, 56> table_{};
    int next_ = 0;
    int nextLagged_ = 21;
};

}  // namespace base
