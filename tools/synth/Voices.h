#pragma once
// The instrument models: each renders one note, mono, into a buffer at the synth's rate.

#include "Score.h"

#include <cstdint>
#include <vector>

namespace synth {

constexpr double kRate = 44100;

// A small, fixed random source, so that every bake gives the same samples.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double Uniform() {  // 0..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double Signed() { return 2 * Uniform() - 1; }

private:
    std::uint64_t state_;
};

// Renders a note of `pitch` (MIDI number) held for `held` seconds, adding it at `velocity` into out from `start`
// on. The note rings on after it is let go as long as its model does, up to the end of out. Returns the frames
// from start that it reached.
std::size_t RenderNote(const Instrument& instrument, double pitch, double held, double velocity, Random& random,
                       std::vector<float>& out, std::size_t start);

// Throws ScoreError when a model is unknown.
void CheckModel(const Instrument& instrument);

}  // namespace synth
