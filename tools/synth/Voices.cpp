#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kSixtyDb = 6.907755;  // ln(1000): an exponential reaching -60 dB after one time unit

double Frequency(double pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

// Attack, then an exponential decay toward the sustain level; after the note is let go, an exponential release.
// Decay and release times are the times to fall by 60 dB.
struct Envelope {
    double attack = 0.005;
    double decay = 1;
    double sustain = 0;
    double release = 0.3;
    double held = 1;

    double Before(double t) const {
        if (t < attack) {
            return t / attack;
        }
        return sustain + (1 - sustain) * std::exp(-kSixtyDb * (t - attack) / decay);
    }
    double At(double t) const {
        if (t <= held) {
            return Before(t);
        }
        return Before(held) * std::exp(-kSixtyDb * (t - held) / release);
    }
    double Length() const {
        const double let = held + release;
        return sustain > 0 ? let : std::min(let, attack + decay);
    }
};

Envelope EnvelopeOf(const Instrument& in, double held, double attack, double decay, double sustain, double release) {
    return {std::max(in.Param("attack", attack), 0.0005), std::max(in.Param("decay", decay), 0.001),
            in.Param("sustain", sustain), std::max(in.Param("release", release), 0.001), held};
}

// Zero-delay-feedback state-variable filter: low, band and high pass at once.
class Filter {
public:
    void Set(double cutoff, double q) {
        const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 10.0, 0.45 * kRate) / kRate);
        k_ = 1 / q;
        a1_ = 1 / (1 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void Tick(double in) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        band = v1;
        high = in - k_ * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// A band-limited sawtooth (polynomial step correction at the wrap).
class Saw {
public:
    explicit Saw(double phase) : phase_(phase) {}
    double Tick(double frequency) {
        const double dt = frequency / kRate;
        double value = 2 * phase_ - 1;
        if (phase_ < dt) {
            const double t = phase_ / dt;
            value -= t + t - t * t - 1;
        } else if (phase_ > 1 - dt) {
            const double t = (phase_ - 1) / dt;
            value -= t * t + t + t + 1;
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return value;
    }

private:
    double phase_;
};

struct Note {
    const Instrument& in;
    double frequency;
    double held;
    double velocity;
    Random& random;
    std::vector<float>& out;
    std::size_t start;
    std::size_t* written;  // frames from start that the note reached

    // Calls f(t) for every sample up to `seconds`, adding what it returns.
    template <class F>
    void Each(double seconds, F f) {
        const std::size_t frames =
            std::min(static_cast<std::size_t>(seconds * kRate) + 1, out.size() > start ? out.size() - start : 0);
        *written = std::max(*written, frames);
        const double gain = velocity * in.Param("level", 1.0);
        for (std::size_t n = 0; n < frames; ++n) {
            out[start + n] += static_cast<float>(gain * f(static_cast<double>(n) / kRate));
        }
    }
    double Bright() const { return std::clamp(in.Param("bright", 0.5) * (0.75 + 0.25 * velocity), 0.0, 1.0); }
};

// Celesta, music box and chimes: inharmonic partials, the higher ones dying sooner.
void Bell(Note note) {
    // The partials carry the decay; the envelope only opens the note and damps it when it is let go.
    Envelope env = EnvelopeOf(note.in, note.held, 0.002, 2.0, 1, 0.8);
    env.sustain = 1;
    static constexpr double kRatios[] = {1, 2.0, 3.0, 4.2, 5.43, 6.8, 8.93};
    static constexpr double kAmps[] = {1, 0.45, 0.18, 0.22, 0.1, 0.06, 0.04};
    const double bright = note.Bright() * 1.6;
    const double beat = note.in.Param("shimmer", 0.6);
    const double hammer = note.in.Param("hammer", 0.15);
    double phases[8] = {};
    for (double& p : phases) {
        p = note.random.Uniform();
    }
    Filter click;
    click.Set(note.frequency * 6, 0.7);
    note.Each(std::min(env.Length(), env.decay), [&](double t) {
        double y = 0;
        for (int k = 0; k < 7; ++k) {
            const double f = note.frequency * kRatios[k];
            if (f > 0.45 * kRate) {
                break;
            }
            const double amp = kAmps[k] * (k == 0 ? 1 : bright);
            y += amp * std::sin(kTwoPi * (f * t + phases[k])) * std::exp(-kSixtyDb * t / (env.decay / (1 + 1.3 * k)));
        }
        y += 0.3 * std::sin(kTwoPi * ((note.frequency + beat) * t + phases[7])) * std::exp(-kSixtyDb * t / env.decay);
        click.Tick(note.random.Signed());
        y += hammer * click.band * std::exp(-t / 0.004);
        return 0.45 * y * env.At(t);
    });
}

// Harp and plucked strings: a plucked delay-line string with a fractional-delay all-pass for exact tuning.
void Pluck(Note note) {
    const double decay = note.in.Param("decay", 3.0) * std::pow(220.0 / note.frequency, 0.35);
    const double release = note.in.Param("release", 2.0);
    const double delay = kRate / note.frequency - 0.5;
    const auto whole = static_cast<std::size_t>(std::floor(delay - 0.001));
    const double frac = delay - static_cast<double>(whole);
    const double c = (1 - frac) / (1 + frac);
    const double loss = std::pow(10.0, -3.0 / (decay * note.frequency));
    std::vector<double> line(whole + 1, 0.0);
    // The pluck: noise smoothed more the softer the pluck, without its average.
    Filter shape;
    shape.Set(note.frequency * (1 + 14 * note.Bright()), 0.6);
    double mean = 0;
    for (double& v : line) {
        shape.Tick(note.random.Signed());
        v = shape.low;
        mean += v;
    }
    mean /= static_cast<double>(line.size());
    for (double& v : line) {
        v -= mean;
    }
    std::size_t at = 0;
    double previous = 0, apIn = 0, apOut = 0;
    const double body = note.in.Param("body", 0.3);
    Filter warm;
    warm.Set(note.frequency * 2, 0.8);
    note.Each(std::min(note.held + release, decay * 1.1), [&](double t) {
        const double x = line[at];
        const double averaged = loss * 0.5 * (x + previous);
        previous = x;
        const double tuned = c * averaged + apIn - c * apOut;
        apIn = averaged;
        apOut = tuned;
        line[at] = tuned;
        at = (at + 1) % line.size();
        warm.Tick(x);
        const double fadeIn = std::min(1.0, t / 0.0015);
        const double damper = t > note.held ? std::exp(-kSixtyDb * (t - note.held) / release) : 1.0;
        return 1.6 * (x + body * warm.band) * fadeIn * damper;
    });
}

// Strings and choir pads: three detuned saws through a soft low-pass, with a slow vibrato.
void Pad(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.5, 1.5, 0.8, 1.4);
    const double cents = note.in.Param("detune", 8);
    const double vibrato = note.in.Param("vibrato", 0.06);
    Saw saws[3] = {Saw(note.random.Uniform()), Saw(note.random.Uniform()), Saw(note.random.Uniform())};
    Filter filter;
    filter.Set(note.frequency * (1.5 + 7 * note.Bright()), 0.6);
    const double rate = 4.6 + note.random.Uniform();
    note.Each(env.Length(), [&](double t) {
        const double wobble = vibrato * std::min(1.0, t / 0.8) * std::sin(kTwoPi * rate * t);
        double y = 0;
        for (int k = 0; k < 3; ++k) {
            y += saws[k].Tick(note.frequency * std::pow(2.0, ((k - 1) * cents / 100 + wobble) / 12));
        }
        filter.Tick(y / 3);
        return 0.6 * filter.low * env.At(t);
    });
}

// Flute and ocarina: a nearly pure tone, a little breath, vibrato after the onset.
void Breath(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.07, 0.8, 0.85, 0.25);
    const double vibrato = note.in.Param("vibrato", 0.12);
    const double breath = note.in.Param("breath", 0.12);
    Filter hush;  // breath is soft air, not hiss
    hush.Set(note.frequency * 3, 0.6);
    Filter air;
    air.Set(note.frequency * 2, 1.5);
    double phase = 0;
    note.Each(env.Length(), [&](double t) {
        const double wobble = vibrato * std::clamp((t - 0.25) / 0.5, 0.0, 1.0) * std::sin(kTwoPi * 5.2 * t);
        phase += note.frequency * std::pow(2.0, wobble / 12) / kRate;
        const double p = kTwoPi * phase;
        hush.Tick(note.random.Signed());
        air.Tick(hush.low);
        const double tone = std::sin(p) + 0.28 * note.Bright() * std::sin(2 * p) + 0.08 * std::sin(3 * p);
        return 0.6 * (tone + breath * 4 * air.band) * env.At(t);
    });
}

// Horns and trumpets: saws whose low-pass opens with the attack, and a small scoop up into the pitch.
void Brass(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.035, 0.6, 0.7, 0.18);
    Saw saws[2] = {Saw(note.random.Uniform()), Saw(note.random.Uniform())};
    Filter filter;
    const double open = 1.5 + 9 * note.Bright();
    note.Each(env.Length(), [&](double t) {
        const double scoop = -0.35 * std::exp(-t / 0.025);
        const double f = note.frequency * std::pow(2.0, scoop / 12);
        const double y = 0.5 * (saws[0].Tick(f * 1.0025) + saws[1].Tick(f / 1.0025));
        const double swell = std::min(1.0, t / 0.05) * (0.65 + 0.35 * std::exp(-t / 0.25));
        filter.Set(note.frequency * (1 + open * swell * env.At(t)), 0.9);
        filter.Tick(y);
        return 0.7 * filter.low * env.At(t);
    });
}

// A round, warm bass: a sine with two soft overtones, gently saturated.
void Bass(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.006, 1.6, 0.35, 0.15);
    const double bright = note.Bright();
    note.Each(env.Length(), [&](double t) {
        const double p = kTwoPi * note.frequency * t;
        const double y = std::sin(p) + 0.45 * bright * std::sin(2 * p) + 0.15 * bright * std::sin(3 * p);
        return std::tanh(1.2 * y * env.At(t)) / std::tanh(1.2);
    });
}

// Kick drums, timpani and low thumps: a sine that falls into its pitch, with a few drum-head partials.
void Drum(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.001, 0.5, 0, 0.4);
    const double sweep = note.in.Param("sweep", 24);
    const double sweepTime = note.in.Param("sweeptime", 0.035);
    const double ring = note.in.Param("ring", 0);
    const double clickLevel = note.in.Param("click", 0.3);
    Filter click;
    click.Set(3000, 0.7);
    double phase = 0;
    note.Each(env.Length(), [&](double t) {
        phase += note.frequency * std::pow(2.0, sweep / 12 * std::exp(-t / sweepTime)) / kRate;
        const double p = kTwoPi * phase;
        double y = std::sin(p);
        if (ring > 0) {
            const double partials = 0.5 * std::sin(1.504 * p) + 0.35 * std::sin(1.742 * p) + 0.25 * std::sin(2.0 * p);
            y += ring * partials * std::exp(-kSixtyDb * t / (0.6 * env.decay));
        }
        click.Tick(note.random.Signed());
        return 0.8 * (y * env.At(t) + clickLevel * click.low * std::exp(-t / 0.004));
    });
}

// Snare and side drums: a short tone under a bright noise rattle.
void Snare(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.001, 0.22, 0, 0.2);
    const double snap = note.in.Param("snap", 0.8);
    Filter rattle;
    rattle.Set(1200 + 3000 * note.Bright(), 0.7);
    Filter soften;  // a drum heard across a field, not up close: no hiss above the rattle
    soften.Set(5000 + 5000 * note.Bright(), 0.7);
    double phase = 0;
    note.Each(env.Length(), [&](double t) {
        phase += note.frequency * (1 + 0.5 * std::exp(-t / 0.01)) / kRate;
        rattle.Tick(note.random.Signed());
        soften.Tick(rattle.high);
        const double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.04);
        return 0.7 * (0.6 * tone + 1.3 * snap * soften.low) * env.At(t);
    });
}

// Filtered noise whose cut-off glides from above to its pitch: whooshes, cracks, sparkle and wind.
void Noise(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.01, 0.3, 0, 0.2);
    const double sweep = note.in.Param("sweep", 0);
    const double sweepTime = note.in.Param("sweeptime", 0.2);
    const double q = note.in.Param("q", 0.8);
    const bool band = note.in.Param("band", 0) > 0;
    Filter filter;
    note.Each(env.Length(), [&](double t) {
        filter.Set(note.frequency * std::pow(2.0, sweep / 12 * std::exp(-t / sweepTime)), q);
        filter.Tick(note.random.Signed());
        return (band ? 1.5 * filter.band : filter.low) * env.At(t);
    });
}

// Cymbals: high noise and a cluster of metallic square tones.
void Cymbal(Note note) {
    const Envelope env = EnvelopeOf(note.in, note.held, 0.002, 1.6, 0, 1.0);
    static constexpr double kRatios[] = {1, 1.342, 1.643, 1.981, 2.439, 2.831};
    double phases[6] = {};
    Filter high;
    high.Set(4000 + 4000 * note.Bright(), 0.7);
    Filter air;
    air.Set(7000, 0.7);
    Filter soften;
    soften.Set(11000, 0.6);
    note.Each(env.Length(), [&](double t) {
        double metal = 0;
        for (int k = 0; k < 6; ++k) {
            phases[k] += note.frequency * kRatios[k] / kRate;
            metal += phases[k] - std::floor(phases[k]) < 0.5 ? 1 : -1;
        }
        high.Tick(metal / 6);
        air.Tick(note.random.Signed());
        soften.Tick(0.6 * high.high + 0.8 * air.high);
        return 0.6 * soften.low * env.At(t);
    });
}

using Model = void (*)(Note);
Model ModelOf(const std::string& name) {
    static const std::pair<const char*, Model> kModels[] = {
        {"bell", Bell},   {"pluck", Pluck}, {"pad", Pad},     {"breath", Breath}, {"brass", Brass},
        {"bass", Bass},   {"drum", Drum},   {"snare", Snare}, {"noise", Noise},   {"cymbal", Cymbal},
    };
    for (const auto& [key, model] : kModels) {
        if (name == key) {
            return model;
        }
    }
    return nullptr;
}

}  // namespace

void CheckModel(const Instrument& instrument) {
    if (ModelOf(instrument.model) == nullptr) {
        throw ScoreError("instrument " + instrument.name + ": no model " + instrument.model);
    }
}

std::size_t RenderNote(const Instrument& instrument, double pitch, double held, double velocity, Random& random,
                       std::vector<float>& out, std::size_t start) {
    std::size_t written = 0;
    ModelOf(instrument.model)(Note{instrument, Frequency(pitch), held, velocity, random, out, start, &written});
    return written;
}

}  // namespace synth
