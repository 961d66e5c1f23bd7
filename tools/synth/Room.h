#pragma once
// A soft stereo room: a pre-delay, eight damped feedback combs and four all-passes a side, the right side's
// delays a little longer than the left's so that the room spreads wide.

#include "Score.h"

#include <array>
#include <vector>

namespace synth {

class RoomReverb {
public:
    explicit RoomReverb(const Room& room);
    // Adds the room's answer to `in` (mono) into left and right.
    void Process(const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    float Side(float in, std::array<Comb, 8>& combs, std::array<AllPass, 4>& passes);

    Room room_;
    float feedback_;
    float damp_;
    std::vector<float> predelay_;
    std::size_t predelayAt_ = 0;
    std::array<Comb, 8> leftCombs_, rightCombs_;
    std::array<AllPass, 4> leftPasses_, rightPasses_;
};

}  // namespace synth
