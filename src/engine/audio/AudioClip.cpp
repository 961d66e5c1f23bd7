/*
 * Turns WAV files and generated samples into immutable clips in the one format that the mixer
 * reads, stereo floats at kRate. A file passes through SDL's loader, then ToFloat for the sample
 * format and, unless it already fits, ToMixer for channels and rate; generated samples need only
 * ToMixer. Both paths end in the constructor, which refuses a partial frame. Resource adds a cache
 * shared by the whole process on top of LoadWav, holding weak references so that it keeps no clip
 * alive by itself.
 */
#include "engine/audio/AudioClip.h"

#include "base/Log.h"
#include "engine/core/Resources.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// Interleaved float samples of one or two channels at `rate` as the mixer's stereo at its rate. The rate is
// changed by cubic Hermite interpolation, which keeps the clip's length to the frame.
std::vector<float> ToMixer(std::span<const float> samples, int channels, int rate) {
    const std::size_t step = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / step;
    std::vector<float> stereo;
    if (frames == 0) {
        return stereo;
    }
    // Reads outside the clip repeat its first or last frame, since the interpolation looks one
    // frame back and two ahead. For mono input, step - 1 is 0, so both sides read the same sample.
    const auto at = [&](std::ptrdiff_t frame, std::size_t side) {
        const std::size_t clamped = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(frame, 0, static_cast<std::ptrdiff_t>(frames) - 1));
        return samples[clamped * step + std::min(side, step - 1)];
    };
    if (rate == AudioClip::kRate) {
        // Same rate: copied exactly, so generated tones keep their sample values.
        stereo.reserve(frames * AudioClip::kChannels);
        for (std::size_t f = 0; f < frames; ++f) {
            stereo.push_back(at(static_cast<std::ptrdiff_t>(f), 0));
            stereo.push_back(at(static_cast<std::ptrdiff_t>(f), 1));
        }
        return stereo;
    }
    // Source frames per output frame: at a rate of 22050 it is 0.5, so 100 frames become 200, and
    // output frame 3 lies at position 1.5, halfway between source frames 1 and 2.
    const double ratio = static_cast<double>(rate) / AudioClip::kRate;
    const auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / ratio));
    stereo.reserve(outFrames * AudioClip::kChannels);
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double position = static_cast<double>(f) * ratio;
        const auto i = static_cast<std::ptrdiff_t>(position);
        const double t = position - static_cast<double>(i);
        for (std::size_t side = 0; side < AudioClip::kChannels; ++side) {
            const double p0 = at(i - 1, side);
            const double p1 = at(i, side);
            const double p2 = at(i + 1, side);
            const double p3 = at(i + 2, side);
            // The curve passes through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping the
            // slopes. At t = 0.5 it yields (-p0 + 9 * p1 + 9 * p2 - p3) / 16. It can overshoot its
            // inputs, so a converted clip may slightly exceed -1..1; the mixer clamps the final
            // sum.
            const double a = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
            const double b = p0 - 2.5 * p1 + 2 * p2 - 0.5 * p3;
            const double c = -0.5 * p0 + 0.5 * p2;
            stereo.push_back(static_cast<float>(((a * t + b) * t + c) * t + p1));
        }
    }
    return stereo;
}

// Samples of any SDL format as floats, with their channels and rate unchanged; empty when SDL cannot read them.
std::vector<float> ToFloat(const Uint8* data, Uint32 bytes, SDL_AudioFormat format, int channels, int rate) {
    SDL_AudioStream* stream =
        SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
    if (stream == nullptr) {
        return {};
    }
    std::vector<float> out;
    // The flush makes SDL release samples it may still hold back for conversion; without it the
    // end of the sound could be missing.
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
        out.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(float) : 0);
    }
    SDL_FreeAudioStream(stream);
    // Drops the samples of an incomplete last frame, because ToMixer and the clip constructor
    // count in whole frames.
    out.resize(out.size() - out.size() % static_cast<std::size_t>(channels));
    return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> stereo) : name_(std::move(name)), samples_(std::move(stereo)) {
    // The mixer reads samples in pairs by frame index, so an odd count would leave a left sample
    // without its right one.
    if (samples_.size() % kChannels != 0) {
        throw std::invalid_argument("audio clip " + name_ + ": partial stereo frame");
    }
}

ClipPtr AudioClip::FromSamples(std::string name, std::span<const float> samples, int channels, int rate) {
    // The channel test comes first, so the remainder is never taken by zero. A rate of 0 or less
    // has to be refused because ToMixer divides by a ratio derived from it.
    if ((channels != 1 && channels != 2) || rate <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio clip " + name + ": needs whole frames of one or two channels at a rate");
    }
    return std::make_shared<const AudioClip>(std::move(name), ToMixer(samples, channels, rate));
}

ClipPtr AudioClip::LoadWav(const std::filesystem::path& path, const AudioWarning& warn) {
    const auto complain = [&](std::string_view why) {
        if (warn) {
            warn("Sound " + path.string() + " not loaded: " + std::string(why));
        }
    };
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes) == nullptr) {
        complain(SDL_GetError());
        return nullptr;
    }
    std::vector<float> samples = ToFloat(buffer, bytes, spec.format, spec.channels, spec.freq);
    SDL_FreeWAV(buffer);
    if (samples.empty()) {
        complain(bytes == 0 ? "no samples" : SDL_GetError());
        return nullptr;
    }
    // ToMixer would read only the first two channels of a wider file and silently lose the rest,
    // so such files are turned down before it.
    if (spec.channels != 1 && spec.channels != 2) {
        complain("only mono and stereo sounds are played");
        return nullptr;
    }
    if (spec.channels == kChannels && spec.freq == kRate) {  // already the mixer's format
        return std::make_shared<const AudioClip>(path.stem().string(), std::move(samples));
    }
    return std::make_shared<const AudioClip>(path.stem().string(), ToMixer(samples, spec.channels, spec.freq));
}

ClipPtr AudioClip::Resource(std::string_view path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> loaded;
    // Held through the load as well, so two threads asking for the same path cannot both read the
    // file; the second waits and then finds the clip in the map.
    const std::lock_guard lock(mutex);
    const auto known = loaded.find(path);
    if (known != loaded.end()) {
        // An entry whose clip has been freed fails to lock; the code then loads the file again and
        // overwrites the entry.
        if (ClipPtr clip = known->second.lock()) {
            return clip;
        }
    }
    const auto file = Resources::Locate(path, {".wav"});
    if (!file) {
        return nullptr;
    }
    ClipPtr clip = LoadWav(*file, [](std::string_view warning) { base::Log::Warning(warning); });
    // Failures are not remembered: the next request tries the file again, and warns again if it
    // still cannot be read.
    if (clip != nullptr) {
        loaded[std::string(path)] = clip;
    }
    return clip;
}

}  // namespace engine
