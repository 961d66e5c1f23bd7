/*
 * Checks how WAV files and generated samples become clips of stereo float frames at the mixer's
 * 44100 Hz. The tests build their files byte by byte in the temporary folder, load them by path or
 * as a resource under a root folder, and compare frames, length and peak with values worked out
 * from the input. A load that fails gives a null clip, and its warnings come back either through
 * the callback handed to the loader or through a log subscription.
 */
#include "engine/audio/AudioClip.h"

#include "base/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Appends the low bytes of the value with the least significant first, as WAV expects: 44100 is
// 0xAC44, so four bytes come out as 44 AC 00 00. The count must not exceed 4, since a shift by 32
// or more is undefined for a 32-bit value.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// A 16-bit PCM WAV file, written byte by byte.
fs::path WriteWav(const std::string& name, const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::string data;
    for (std::int16_t s : samples) {
        Put(data, static_cast<std::uint16_t>(s), 2);
    }
    std::string file = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // with its header and 8 for the data header make 36, plus the samples. 441 stereo frames hold
    // 1764 bytes, so 1800 is written.
    Put(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    Put(file, 16, 4);
    Put(file, 1, 2);
    Put(file, static_cast<std::uint32_t>(channels), 2);
    Put(file, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4. Both must
    // agree with the rate, channels and 16-bit depth written around them.
    Put(file, static_cast<std::uint32_t>(rate * channels * 2), 4);
    Put(file, static_cast<std::uint32_t>(channels * 2), 2);
    Put(file, 16, 2);
    file += "data";
    Put(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    // The process id keeps test runs that go on side by side from overwriting one another's files.
    // The caller has to remove or move the file.
    const fs::path path = fs::temp_directory_path() / ("quillmoor-audio-" + std::to_string(::getpid()) + name);
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // a caller opens the path.
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

TEST(AudioClip, LoadsStereoWavSampleForSample) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 441; ++i) {
        // The channels carry opposite signs, so a swap or a mix of the two would show. The largest
        // value is 440 * 50 = 22000, which still fits 16 bits.
        samples.push_back(static_cast<std::int16_t>(i * 50));
        samples.push_back(static_cast<std::int16_t>(-i * 50));
    }
    const fs::path path = WriteWav("stereo.wav", samples, 2, 44100);
    std::vector<std::string> warnings;
    const ClipPtr clip = AudioClip::LoadWav(path, [&](std::string_view w) { warnings.emplace_back(w); });
    // Removed before the first assertion, so a failing check leaves no file behind.
    fs::remove(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(clip->Frames(), 441u);
    EXPECT_NEAR(clip->Seconds(), 0.01, 1e-9);
    for (std::size_t i = 0; i < 441; ++i) {
        // A 16-bit sample is divided by 32768: the last left one, 22000, becomes about 0.671.
        ASSERT_NEAR(clip->Samples()[2 * i], i * 50 / 32768.0, 1e-6);
        ASSERT_NEAR(clip->Samples()[2 * i + 1], -(i * 50.0) / 32768.0, 1e-6);
    }
}

TEST(AudioClip, ConvertsMonoAndOtherRatesToTheMixersFormat) {
    std::vector<std::int16_t> tone;
    for (int i = 0; i < 22050; ++i) {
        tone.push_back(static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * 440 * i / 22050.0)));
    }
    const fs::path path = WriteWav("mono.wav", tone, 1, 22050);
    const ClipPtr clip = AudioClip::LoadWav(path, {});
    fs::remove(path);
    ASSERT_NE(clip, nullptr);
    // Doubling the rate doubles the 22050 frames to 44100. The margin of 64 frames leaves room for
    // what a resampler may add or drop at the ends.
    EXPECT_NEAR(static_cast<double>(clip->Frames()), 44100.0, 64.0) << "one second stays one second";
    float peak = 0;
    for (std::size_t f = 0; f < clip->Frames(); ++f) {
        ASSERT_EQ(clip->Samples()[2 * f], clip->Samples()[2 * f + 1]) << "mono goes to both sides";
        peak = std::max(peak, std::abs(clip->Samples()[2 * f]));
    }
    EXPECT_NEAR(peak, 16000 / 32768.0, 0.03);

    const std::vector<float> generated(4410, 0.25f);
    const ClipPtr slow = AudioClip::FromSamples("slow", generated, 1, 11025);
    // 4410 mono samples at 11025 Hz last 0.4 s, whatever number of frames the conversion makes of
    // them.
    EXPECT_NEAR(slow->Seconds(), 0.4, 0.01);
    EXPECT_EQ(slow->Name(), "slow");
    // 4410 samples divide evenly by three, so the channel count alone is the reason for this
    // refusal. In the next case stereo is accepted, but three samples leave half a frame over.
    EXPECT_THROW(AudioClip::FromSamples("odd", generated, 3), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromSamples("odd", std::vector<float>(3), 2), std::invalid_argument);
}

TEST(AudioClip, MissingOrBrokenFilesWarnAndGiveNoClip) {
    const fs::path broken = fs::temp_directory_path() / ("quillmoor-audio-" + std::to_string(::getpid()) + "x.wav");
    std::ofstream(broken, std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunk";
    for (const fs::path& path : {fs::path("/nonexistent/Audio020/impact.wav"), broken}) {
        std::vector<std::string> warnings;
        EXPECT_EQ(AudioClip::LoadWav(path, [&](std::string_view w) { warnings.emplace_back(w); }), nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(path.string()), std::string::npos) << warnings[0];
    }
    fs::remove(broken);
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent.wav", {}), nullptr) << "no warning sink is fine too";
}

TEST(AudioClip, ResourcesLoadByPathAndAMissingOneIsNoFault) {
    const fs::path root = fs::temp_directory_path() / ("quillmoor-audio-root-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio020");
    // 200 interleaved samples in two channels make the 100 frames expected below.
    const fs::path made = WriteWav("blow.wav", std::vector<std::int16_t>(200, 1000), 2, 44100);
    fs::rename(made, root / "Audio020" / "blow.wav");
    std::ofstream(root / "Audio020" / "broken.wav", std::ios::binary) << "not a sound";
    Resources::SetRoot(root);
    std::vector<std::string> warnings;
    base::Log::SetTerminal(false);
    // The handler holds a reference to the local list, so it has to be unsubscribed before the
    // test returns. The root and the terminal setting are shared by the whole process and are put
    // back at the end for the same reason.
    const int subscription = base::Log::Subscribe([&](const base::LogLine& line) {
        if (line.kind == base::LogKind::Warning) warnings.push_back(line.text);
    });

    // The resource name is the path below the root without ".wav".
    const ClipPtr blow = AudioClip::Resource("Audio020/blow");
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->Frames(), 100u);
    EXPECT_EQ(AudioClip::Resource("Audio020/blow"), blow) << "a clip in use is shared";
    EXPECT_EQ(AudioClip::Resource("Audio020/victory"), nullptr);
    EXPECT_TRUE(warnings.empty()) << "a missing clip leaves its source silent without a word";
    EXPECT_EQ(AudioClip::Resource("Audio020/broken"), nullptr);
    EXPECT_EQ(warnings.size(), 1u) << "a clip that is there but unreadable is worth a warning";

    base::Log::Unsubscribe(subscription);
    base::Log::SetTerminal(true);
    Resources::SetRoot({});
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
