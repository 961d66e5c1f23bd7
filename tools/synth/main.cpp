// quillmoor-synth: renders a score of assets/audio/ into a 16-bit stereo WAV file, and checks baked files.
//   quillmoor-synth SCORE OUT.wav [--levels]  render (and print each part's loudness)
//   quillmoor-synth --check [--loop] WAV...   print peak, loudness and length; fail on clipping, on mono, and
//                                             for loops on a seam that jumps or a loop shorter than 45 s

#include "Room.h"
#include "Score.h"
#include "Voices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace synth {
namespace {

// Two paths share these helpers: one turns a score into a WAV file, the other reads WAV files back
// and judges them. For a render, Render sums the parts into a dry stereo mix and a mono send, adds
// the room's output to the mix, and hands it on to Normalise and then WriteWav. That order
// matters, because the trimming threshold and the 16-bit conversion both expect samples already
// scaled to the final peak. Failures travel as exceptions up to main, while Check reports faults
// by printing them and returning false.
constexpr double kRingSeconds = 8;  // longest a note or the room may ring past the end of the piece

// Set once in Main before rendering starts. RenderParts and Render read it to decide whether to
// measure levels.
bool gReportLevels = false;

// Both channels are created with the same length, and Frames reads only the left one, so anything
// that resizes one must resize the other.
struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t Frames() const { return left.size(); }
};

// Mixes the text byte by byte, then folds in the index, so two parts with the same name still get
// different random streams. The same score and part order always give the same seed, which keeps
// renders repeatable.
std::uint64_t Seed(const std::string& text, std::size_t index) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h ^ (index * 0x9E3779B97F4A7C15ull);
}

struct PanGains {
    float left, right;
};

// Constant power: a centred sound is as loud as one at either side.
PanGains Pan(double pan, double gain) {
    // Maps pan -1..1 to an angle of 0..90 degrees; values outside are clamped first. The factor of
    // root two makes the centre neutral: pan 0 gives 45 degrees and 0.7071 * 1.4142 = 1 on both
    // sides, while pan -1 gives about 1.414 left and 0 right.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * 0.25 * 3.14159265358979;
    return {static_cast<float>(gain * std::cos(angle) * 1.41421356), static_cast<float>(gain * std::sin(angle) * 1.41421356)};
}

void ReportLevel(const Part& part, const std::vector<float>& left, const std::vector<float>& right) {
    double energy = 0;
    for (std::size_t n = 0; n < left.size(); ++n) {
        energy += (static_cast<double>(left[n]) * left[n] + static_cast<double>(right[n]) * right[n]) / 2;
    }
    // The floor of 1e-12 keeps the logarithm finite, so a silent part reads -120 dB.
    std::fprintf(stderr, "  %-12s RMS %6.1f dB (before the mix's peak level)\n", part.name.c_str(),
                 10 * std::log10(std::max(energy / static_cast<double>(left.size()), 1e-12)));
}

// Every part into the dry mix and the room's send. Notes are rendered one by one into a scratch line and
// panned by their pitch when the part spreads.
void RenderParts(const Score& score, Stereo& dry, std::vector<float>& send) {
    // Shared by all notes and must be all zero before each one, because RenderNote adds to what is
    // there.
    std::vector<float> scratch(dry.Frames(), 0.0f);
    for (std::size_t p = 0; p < score.parts.size(); ++p) {
        const Part& part = score.parts[p];
        // When levels are reported, a part is collected here by itself so it can be measured, then
        // added to the dry mix. Otherwise this stays empty and notes go straight into the mix.
        Stereo mine(gReportLevels ? dry.Frames() : 0);
        Stereo& into = gReportLevels ? mine : dry;
        // One stream serves the whole part, for timing, velocity and the noise inside the notes,
        // so adding or removing an event changes the random details of the later ones in that
        // part.
        Random random(Seed(score.name + part.name, p));
        const auto sendGain = static_cast<float>(part.gain * part.room);
        for (const Event& event : part.events) {
            const double shift = score.humanizeTime * random.Signed();
            const double velocity = event.velocity * (1 + score.humanizeVelocity * random.Signed());
            // Events on beat 0 are not shifted, and the lower bound stops an early shift from
            // giving a negative time, which could not become a frame index. All pitches of an
            // event share this start and velocity.
            const double at = std::max(0.0, score.Seconds(event.beat) + (event.beat > 0 ? shift : 0));
            const auto start = static_cast<std::size_t>(at * kRate);
            for (double pitch : event.pitches) {
                const std::size_t frames =
                    RenderNote(*part.instrument, pitch, score.Seconds(event.beats), velocity, random, scratch, start);
                // Pitch 60 sits at the part's own pan and each 24 semitones move it by one spread:
                // with pan 0 and spread 0.5, pitch 72 lands at 0.25.
                const PanGains gains = Pan(part.pan + part.spread * (pitch - 60) / 24, part.gain);
                for (std::size_t n = start; n < start + frames; ++n) {
                    into.left[n] += scratch[n] * gains.left;
                    into.right[n] += scratch[n] * gains.right;
                    send[n] += scratch[n] * sendGain;
                    // Clears exactly the frames the note reached, which is cheaper than wiping the
                    // whole buffer. It relies on RenderNote returning a count that covers every
                    // frame it wrote.
                    scratch[n] = 0;
                }
            }
        }
        if (gReportLevels) {
            ReportLevel(part, mine.left, mine.right);
            for (std::size_t n = 0; n < dry.Frames(); ++n) {
                dry.left[n] += mine.left[n];
                dry.right[n] += mine.right[n];
            }
        }
    }
}

// What rings past the end of a loop sounds again over its start, as it does when the loop plays round.
void FoldInto(std::vector<float>& samples, std::size_t length) {
    // The modulo lets a tail longer than the loop wrap several times: with a 3 s loop and 8 s of
    // ring, the sounds at 3 s and 6 s both land on the start.
    for (std::size_t n = length; n < samples.size(); ++n) {
        samples[n % length] += samples[n];
    }
    samples.resize(length);
}

Stereo Render(const Score& score) {
    for (const Instrument& instrument : score.instruments) {
        // Must come before RenderParts, since RenderNote calls the model it looks up without
        // testing for null.
        CheckModel(instrument);
    }
    const auto length = static_cast<std::size_t>(std::llround(score.Seconds(score.beats) * kRate));
    const std::size_t ring = static_cast<std::size_t>(kRingSeconds * kRate);
    Stereo dry(length + ring);
    std::vector<float> send(length + ring, 0.0f);
    RenderParts(score, dry, send);

    RoomReverb room(score.room);
    if (score.loop) {
        FoldInto(dry.left, length);
        FoldInto(dry.right, length);
        FoldInto(send, length);
        // The room hears the loop twice and is kept from the second time round, so its tail at the end runs on
        // into its start.
        Stereo warmUp(length);
        room.Process(send, warmUp.left, warmUp.right);
    }
    // Sized from the send, which has been folded along with the dry channels for a loop, so wet
    // and dry have equal lengths in both cases.
    Stereo wet(send.size());
    room.Process(send, wet.left, wet.right);
    double energy = 0;
    for (std::size_t n = 0; n < wet.Frames(); ++n) {
        dry.left[n] += wet.left[n];
        dry.right[n] += wet.right[n];
        energy += static_cast<double>(wet.left[n]) * wet.left[n] + static_cast<double>(wet.right[n]) * wet.right[n];
    }
    if (gReportLevels) {
        std::fprintf(stderr, "  %-12s RMS %6.1f dB\n", "(room)", 10 * std::log10(std::max(energy / (2.0 * length), 1e-12)));
    }
    return dry;
}

void Normalise(const Score& score, Stereo& sound) {
    float peak = 0;
    for (std::size_t n = 0; n < sound.Frames(); ++n) {
        peak = std::max({peak, std::abs(sound.left[n]), std::abs(sound.right[n])});
    }
    // Silence has no peak to scale to and would divide by zero below.
    if (peak == 0) {
        throw ScoreError(score.name + " is silent");
    }
    // The target is in decibels relative to full scale: a peak setting of -6 gives about 0.501, so
    // a mix peaking at 2.0 is multiplied by about 0.25.
    const auto gain = static_cast<float>(std::pow(10.0, score.peak / 20) / peak);
    for (std::size_t n = 0; n < sound.Frames(); ++n) {
        sound.left[n] *= gain;
        sound.right[n] *= gain;
    }
    // A loop must keep its exact length and its level at both ends, or the seam would break.
    if (score.loop) {
        return;
    }
    // A one-shot ends where it falls below -72 dB, with a short fade.
    std::size_t end = sound.Frames();
    while (end > 0 && std::max(std::abs(sound.left[end - 1]), std::abs(sound.right[end - 1])) < 2.5e-4f) {
        --end;
    }
    sound.left.resize(end);
    sound.right.resize(end);
    // The fade lasts at least 5 ms, or 220 frames, but never more than the sound itself. It is
    // counted from the end, so the last frame becomes exactly zero.
    const auto fade = std::min(end, static_cast<std::size_t>(std::max(score.fadeOut, 0.005) * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        sound.left[end - 1 - i] *= g;
        sound.right[end - 1 - i] *= g;
    }
}

// Appends the lowest byte first, as WAV requires: the value 16 in 4 bytes becomes 16, 0, 0, 0.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void WriteWav(const Stereo& sound, const std::string& path) {
    std::string data;
    data.reserve(sound.Frames() * 4);
    // The fixed seed makes the same sound give the same bytes each time.
    Random dither(7);
    for (std::size_t n = 0; n < sound.Frames(); ++n) {
        for (float sample : {sound.left[n], sound.right[n]}) {
            const double noise = (dither.Uniform() - dither.Uniform()) * 0.5;  // triangular, half a step wide
            // Clamping comes after the dither, so the noise cannot push a loud sample past the
            // 16-bit range and wrap its sign. Check counts samples at these limits as clipped.
            const double value = std::clamp(std::round(sample * 32767.0 + noise), -32767.0, 32767.0);
            Put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
        }
    }
    std::string file = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, hence 36 plus the
    // data.
    Put(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    Put(file, 16, 4);
    Put(file, 1, 2);  // PCM
    Put(file, 2, 2);
    Put(file, static_cast<std::uint32_t>(kRate), 4);
    Put(file, static_cast<std::uint32_t>(kRate * 4), 4);
    Put(file, 4, 2);
    Put(file, 16, 2);
    file += "data";
    Put(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    const std::string temporary = path + ".tmp";
    // The stream is a temporary object, so it is flushed and closed at the end of this statement,
    // before the rename.
    std::ofstream(temporary, std::ios::binary) << file;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw ScoreError("cannot write " + path);
    }
}

// ---- checking a baked file ----

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
};

// The reverse of Put. The checked access throws if the bytes run past the end of the file, and
// main reports that as an error.
std::uint32_t Get(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    }
    return v;
}

Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
        throw ScoreError(path + " is no WAV file");
    }
    Wav wav;
    // Walks the chunks that follow the 12-byte RIFF header; those with other names are skipped.
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const std::uint32_t size = Get(s, at + 4, 4);
        if (id == "fmt ") {
            if (Get(s, at + 8, 2) != 1 || Get(s, at + 22, 2) != 16) {
                throw ScoreError(path + " is not 16-bit PCM");
            }
            wav.channels = static_cast<int>(Get(s, at + 10, 2));
            wav.rate = static_cast<int>(Get(s, at + 12, 4));
        } else if (id == "data") {
            // Stops at the end of the chunk or of the file, whichever comes first, and reads only
            // whole samples.
            for (std::size_t i = 0; i + 1 < size && at + 9 + i < s.size(); i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(Get(s, at + 8 + i, 2)));
            }
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (wav.channels == 0 || wav.samples.empty()) {
        throw ScoreError(path + " has no sound");
    }
    return wav;
}

double Decibels(double value) { return 20 * std::log10(std::max(value, 1e-9)); }

bool Check(const std::string& path, bool loop) {
    const Wav wav = ReadWav(path);
    const auto channels = static_cast<std::size_t>(wav.channels);
    const std::size_t frames = wav.samples.size() / channels;
    double peak = 0, energy = 0;
    std::size_t clipped = 0;
    std::vector<int> steps;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        const int v = wav.samples[i];
        peak = std::max(peak, std::abs(v) / 32768.0);
        energy += (v / 32768.0) * (v / 32768.0);
        clipped += (v >= 32767 || v <= -32767) ? 1 : 0;
        // Steps compare a sample with the previous one of the same channel, since the channels are
        // interleaved.
        if (i >= channels) {
            steps.push_back(std::abs(v - wav.samples[i - channels]));
        }
    }
    std::sort(steps.begin(), steps.end());
    // The step that 99.9% do not exceed: of 100000 sorted steps, the one at index 99900. It sets
    // the scale for the seam, so a lively loop may have a larger jump there than a quiet one.
    const int usual = steps[steps.size() * 999 / 1000];
    int seam = 0;
    for (std::size_t c = 0; c < channels; ++c) {
        // The jump from the last frame back to the first, taking the worst channel.
        seam = std::max(seam, std::abs(wav.samples[c] - wav.samples[(frames - 1) * channels + c]));
    }
    const double seconds = static_cast<double>(frames) / wav.rate;
    std::printf("%s: %.2f s, %d channels, %d Hz, peak %.2f dBFS, RMS %.2f dBFS, seam step %d (99.9%% of steps <= %d)\n",
                path.c_str(), seconds, wav.channels, wav.rate, Decibels(peak),
                Decibels(std::sqrt(energy / static_cast<double>(wav.samples.size()))), seam, usual);
    bool good = true;
    const auto fault = [&](const std::string& what) {
        std::printf("  FAULT: %s\n", what.c_str());
        good = false;
    };
    if (clipped > 0) fault(std::to_string(clipped) + " samples at full scale");
    if (wav.channels != 2) fault("not stereo");
    if (wav.rate != 44100) fault("not 44100 Hz");
    if (loop && seconds < 45) fault("a loop shorter than 45 s");
    if (loop && seam > usual) fault("the loop's seam jumps");
    if (!loop && (std::abs(wav.samples.back()) > 64 || std::abs(wav.samples.front()) > 2048)) fault("starts or ends with a click");
    return good;
}

int Main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--check") {
        bool good = true;
        bool loop = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--loop") {
                loop = true;
            } else if (args[i] == "--once") {
                loop = false;
            } else {
                // Check stands before the && so that later files are still examined after one has
                // failed. The loop setting applies to the files that follow it.
                good = Check(args[i], loop) && good;
            }
        }
        return good ? 0 : 1;
    }
    gReportLevels = args.size() == 3 && args[2] == "--levels";
    if (args.size() != 2 && !gReportLevels) {
        std::cerr << "usage: quillmoor-synth SCORE OUT.wav [--levels] | --check [--loop|--once] WAV...\n";
        return 2;
    }
    std::ifstream in(args[0]);
    if (!in) {
        throw ScoreError("cannot read " + args[0]);
    }
    std::ostringstream text;
    text << in.rdbuf();
    const Score score = ParseScore(text.str());
    Stereo sound = Render(score);
    Normalise(score, sound);
    WriteWav(sound, args[1]);
    return 0;
}

}  // namespace
}  // namespace synth

int main(int argc, char** argv) {
    try {
        return synth::Main(argc, argv);
    } catch (const std::exception& e) {
        // Names the first argument, which is the score's path when rendering. Exceptions and
        // failed checks exit with 1, wrong usage with 2.
        std::cerr << "quillmoor-synth: " << (argc > 1 ? argv[1] : "") << ": " << e.what() << "\n";
        return 1;
    }
}
