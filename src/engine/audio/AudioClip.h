#pragma once
// Sound held in memory, ready for the mixer: interleaved stereo float frames at the mixer's rate. A clip never
// changes once built, so the main thread and the audio callback share it without locks.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the audio layer reports what it could not do (a missing file or device); never an error.
using AudioWarning = std::function<void(std::string_view)>;

class AudioClip {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // A clip of generated samples: interleaved, one or two channels, at any rate (converted to the mixer's).
    // Throws std::invalid_argument for other channel counts, a rate of 0 or a partial last frame.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::span<const float> samples,
                                                        int channels = 1, int rate = kRate);

    // A WAV file, converted to the mixer's format; none, and a warning, when it is missing or unreadable.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path, const AudioWarning& warn);

    // The clip resource at `path`, without its extension ("Audio020/impact" is the baked Audio020/impact.wav).
    // None when there is no such resource, which is no fault: the source stays silent. A file that is there but
    // cannot be read is a warning in the log. Clips still in use are shared, not loaded twice.
    static std::shared_ptr<const AudioClip> Resource(std::string_view path);

    const std::string& Name() const { return name_; }
    std::size_t Frames() const { return samples_.size() / kChannels; }
    double Seconds() const { return static_cast<double>(Frames()) / kRate; }
    // Interleaved left and right samples, Frames() of each.
    std::span<const float> Samples() const { return samples_; }

    AudioClip(std::string name, std::vector<float> stereo);

private:
    std::string name_;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
