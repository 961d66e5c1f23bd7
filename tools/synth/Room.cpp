/*
 * Adds stereo reverberation to a mono signal, sample by sample. Process delays the input, feeds it
 * to both sides and mixes their answers into the caller's buffers; Side sums the combs, then runs
 * the all-passes in series. The delay lines keep their contents between calls, so consecutive
 * blocks continue one tail.
 */
#include "Room.h"

#include "Voices.h"

#include <algorithm>

namespace synth {

namespace {
constexpr std::size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kPasses[4] = {556, 441, 341, 225};
constexpr std::size_t kSpread = 23;
}  // namespace

// Size maps to a feedback of 0.7 to 0.98 (0.7 gives 0.896); staying below 1 lets the combs die
// away. The pre-delay has at least one sample because Process takes a remainder by its length.
RoomReverb::RoomReverb(const Room& room)
    : room_(room),
      feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(room.size, 0.0, 1.0))),
      damp_(static_cast<float>(0.4 * std::clamp(room.damp, 0.0, 1.0))),
      predelay_(std::max<std::size_t>(1, static_cast<std::size_t>(room.predelay * kRate)), 0.0f) {
    for (std::size_t i = 0; i < 8; ++i) {
        leftCombs_[i].line.assign(kCombs[i], 0.0f);
        rightCombs_[i].line.assign(kCombs[i] + kSpread, 0.0f);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        leftPasses_[i].line.assign(kPasses[i], 0.0f);
        rightPasses_[i].line.assign(kPasses[i] + kSpread, 0.0f);
    }
}

float RoomReverb::Side(float in, std::array<Comb, 8>& combs, std::array<AllPass, 4>& passes) {
    float out = 0;
    for (Comb& comb : combs) {
        const float y = comb.line[comb.at];
        comb.store = y * (1 - damp_) + comb.store * damp_;
        comb.line[comb.at] = in + comb.store * feedback_;
        comb.at = (comb.at + 1) % comb.line.size();
        out += y;
    }
    for (AllPass& pass : passes) {
        const float delayed = pass.line[pass.at];
        pass.line[pass.at] = out + delayed * 0.5f;
        pass.at = (pass.at + 1) % pass.line.size();
        out = delayed - out;
    }
    return out;
}

// Both outputs must be at least as long as the input.
void RoomReverb::Process(const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right) {
    const float wet = static_cast<float>(room_.mix) * 0.25f;
    const float width = static_cast<float>(std::clamp(room_.width, 0.0, 1.0));
    // The two gains add up to wet: width 1 gives wet and 0, width 0 gives half each, so both sides
    // match.
    const float same = wet * (width / 2 + 0.5f);
    const float cross = wet * ((1 - width) / 2);
    for (std::size_t n = 0; n < in.size(); ++n) {
        const float delayed = predelay_[predelayAt_];
        predelay_[predelayAt_] = in[n] * 0.015f * 4;
        predelayAt_ = (predelayAt_ + 1) % predelay_.size();
        const float l = Side(delayed, leftCombs_, leftPasses_);
        const float r = Side(delayed, rightCombs_, rightPasses_);
        left[n] += l * same + r * cross;
        right[n] += r * same + l * cross;
    }
}

}  // namespace synth
