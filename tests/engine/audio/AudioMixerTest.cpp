/*
 * Tests the mixer without a device: the test itself pulls the frames, so time moves on just when
 * it mixes. Sources get clips computed from a formula, which lets the expected output be worked
 * out frame by frame. Play, stop and volume calls made between two pulls take effect in the next
 * one, and the tests compare the joined output across block borders, where a lost frame or a click
 * would show.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {
namespace {

// A mono clip whose sample i is f(i), copied exactly into both channels.
template <class F>
ClipPtr Generated(std::size_t frames, F f) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<float>(f(i));
    }
    return AudioClip::FromSamples("generated", samples);
}

ClipPtr Constant(std::size_t frames, float value) {
    return Generated(frames, [&](std::size_t) { return value; });
}

// Mixes `frames` frames in blocks of `block` and returns the left channel.
std::vector<float> Left(AudioMixer& mixer, std::size_t frames, std::size_t block = 512) {
    std::vector<float> left;
    std::vector<float> buffer;
    while (left.size() < frames) {
        // The buffer is interleaved, two floats to a frame, and the last block is cut to what is
        // left: 3000 frames in blocks of 512 are five full ones and one of 440.
        buffer.assign(2 * std::min(block, frames - left.size()), 0.0f);
        mixer.Mix(buffer);
        for (std::size_t f = 0; f < buffer.size(); f += 2) {
            EXPECT_EQ(buffer[f], buffer[f + 1]) << "mono clips sound the same on both sides";
            left.push_back(buffer[f]);
        }
    }
    return left;
}

TEST(AudioMixer, SumsSourcesAtTheirVolumesAndHoldsTheSumWithinRange) {
    AudioMixer mixer;
    AudioSource& home = mixer.AddSource(Constant(1000, 0.5f), true);
    AudioSource& battle = mixer.AddSource(Constant(1000, -0.25f), true);
    EXPECT_EQ(home.Volume(), 0.0f) << "a new source is silent";
    EXPECT_FALSE(home.IsPlaying());

    home.SetVolume(0.4f);
    battle.SetVolume(0.8f);
    home.Play();
    battle.Play();
    EXPECT_TRUE(home.IsPlaying());
    // The two sources cancel out: 0.5 * 0.4 is 0.2 and -0.25 * 0.8 is -0.2. 3000 frames take both
    // clips through three rounds, so a loop of the wrong length in one of them would break the
    // balance.
    for (float sample : Left(mixer, 3000)) {
        ASSERT_FLOAT_EQ(sample, 0.5f * 0.4f - 0.25f * 0.8f + 0.0f);
    }

    battle.Stop();
    home.SetVolume(7.0f);
    EXPECT_EQ(home.Volume(), 1.0f) << "volumes are clamped to 0..1";
    home.SetVolume(-1.0f);
    EXPECT_EQ(home.Volume(), 0.0f);

    AudioMixer loud;
    for (int i = 0; i < 3; ++i) {
        AudioSource& source = loud.AddSource(Constant(100, 0.6f), true);
        source.SetVolume(1.0f);
        source.Play();
    }
    // The plain sum would be 1.8, beyond full scale.
    for (float sample : Left(loud, 500)) {
        ASSERT_EQ(sample, 1.0f) << "three sources at 0.6 are held at full scale";
    }
}

TEST(AudioMixer, LoopsWithoutASeamWhateverTheBlockSize) {
    // A ramp that jumps from its top back to 0 at the seam: any dropped or repeated frame shows.
    constexpr std::size_t kLength = 1000;
    // The sizes cover a single frame, blocks that do not divide the clip, one that matches it and
    // one of 4096 that crosses the seam several times within a single call.
    for (std::size_t block : {1u, 77u, 256u, 1000u, 4096u}) {
        AudioMixer mixer;
        // Dividing by 1024 gives values a float holds exactly, so the frames can be compared for
        // equality. As the ramp has to be right from its first frames on, a volume set before Play
        // must apply at once, without a glide.
        AudioSource& tune = mixer.AddSource(Generated(kLength, [](std::size_t i) { return i / 1024.0; }), true);
        tune.SetVolume(1.0f);
        tune.Play();
        const std::vector<float> left = Left(mixer, 5 * kLength + 123, block);
        for (std::size_t f = 0; f < left.size(); ++f) {
            ASSERT_EQ(left[f], static_cast<float>((f % kLength) / 1024.0)) << "frame " << f << ", block " << block;
        }
        EXPECT_TRUE(tune.IsPlaying());
    }
}

TEST(AudioMixer, UnloopedClipEndsAndPlayRestartsItFromTheBeginning) {
    AudioMixer mixer;
    AudioSource& sting = mixer.AddSource(Generated(300, [](std::size_t i) { return i / 512.0; }), false);
    sting.SetVolume(1.0f);
    sting.Play();
    std::vector<float> left = Left(mixer, 500, 100);
    // Frame 299 is the clip's last. The silence after it lies inside the block of frames 300 to
    // 399, so the source must end mid-block without running past its samples.
    EXPECT_EQ(left[299], 299 / 512.0f);
    EXPECT_EQ(left[300], 0.0f);
    EXPECT_FALSE(sting.IsPlaying()) << "an unlooped clip stops at its end";

    sting.Play();
    Left(mixer, 150);
    sting.Play();  // playing again mid-way starts over, while the old run fades out until the clip's end
    left = Left(mixer, 200);
    // The new run starts with sample 0, which is zero, so this first frame is the old run alone,
    // still at its full level. From frame 150 on the old run has passed the clip's 300 frames, and
    // the new one is heard by itself.
    EXPECT_FLOAT_EQ(left[0], 150 / 512.0f);
    for (std::size_t f = 150; f < left.size(); ++f) {
        ASSERT_EQ(left[f], f / 512.0f) << "frame " << f;
    }
    EXPECT_TRUE(sting.IsPlaying());

    AudioSource& empty = mixer.AddSource(nullptr, true);
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying()) << "a source without a clip stays silent";
    EXPECT_FALSE(empty.PlayOneShot(nullptr));
}

TEST(AudioMixer, OneShotsOverlapAndAddUp) {
    // Blows 0.095 s apart, each 0.25 s long: up to three ring at once.
    constexpr std::size_t kBlow = 11025;
    constexpr std::size_t kGap = 4190;
    const auto blow = [](std::size_t i) { return 0.3 * std::sin(2 * std::numbers::pi * 180.0 * i / 44100) * (1 - i / 11025.0); };
    AudioMixer mixer;
    AudioSource& effects = mixer.AddSource(nullptr, false);
    effects.SetVolume(0.5f);
    const ClipPtr hit = Generated(kBlow, blow);

    std::vector<float> heard;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(effects.PlayOneShot(hit, 0.32f));
        const std::vector<float> part = Left(mixer, kGap, 1024);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    // The last blow starts at frame 12570 and ends at 23595, while 27785 frames are collected, so
    // the recording closes with 4190 frames of silence.
    const std::vector<float> tail = Left(mixer, kBlow);
    heard.insert(heard.end(), tail.begin(), tail.end());

    for (std::size_t f = 0; f < heard.size(); ++f) {
        double expected = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // The order matters: the indices are unsigned, and without the first test the
            // subtraction would wrap round for a blow that has not begun. The gain is the source's
            // volume times the one-shot's own, 0.5 * 0.32 = 0.16.
            if (f >= k * kGap && f - k * kGap < kBlow) {
                expected += static_cast<float>(blow(f - k * kGap)) * (0.5f * 0.32f);
            }
        }
        ASSERT_NEAR(heard[f], expected, 1e-6) << "frame " << f;
    }
    EXPECT_EQ(heard.back(), 0.0f) << "every blow has died away";
}

TEST(AudioMixer, VolumeChangesGlideAndScaleOneShotsLive) {
    AudioMixer mixer;
    AudioSource& effects = mixer.AddSource(nullptr, false);
    effects.SetVolume(1.0f);
    ASSERT_TRUE(effects.PlayOneShot(Constant(44100, 0.5f), 1.0f));
    EXPECT_FLOAT_EQ(Left(mixer, 100).back(), 0.5f);

    effects.SetVolume(0.2f);
    // Two glide lengths are mixed, so the first half holds the fall from 0.5 to 0.1 and the second
    // has to stay level. Small blocks make the glide carry its progress from one call to the next.
    const std::vector<float> glide = Left(mixer, 2 * AudioSource::kGlideFrames, 100);
    for (std::size_t f = 1; f < glide.size(); ++f) {
        ASSERT_LE(glide[f], glide[f - 1]) << "the glide only falls";
        // An even glide drops 0.4 / kGlideFrames a frame, and the bound adds a little for
        // rounding.
        ASSERT_LT(glide[f - 1] - glide[f], 0.5f * 0.8f / AudioSource::kGlideFrames + 1e-6) << "no jump at " << f;
    }
    EXPECT_GT(glide.front(), 0.1f);
    EXPECT_FLOAT_EQ(glide[AudioSource::kGlideFrames - 1], 0.1f) << "the one-shot follows the source's volume";
    EXPECT_FLOAT_EQ(glide.back(), 0.1f);

    effects.SetVolume(0.0f);
    EXPECT_EQ(Left(mixer, 1000).back(), 0.0f);
}

TEST(AudioMixer, StopSilencesAtOnceAndPlayingAgainStartsAnew) {
    AudioMixer mixer;
    AudioSource& home = mixer.AddSource(Generated(5000, [](std::size_t i) { return 0.1 + i / 10000.0; }), true);
    AudioSource& effects = mixer.AddSource(nullptr, false);
    home.SetVolume(1.0f);
    effects.SetVolume(1.0f);
    home.Play();
    effects.PlayOneShot(Constant(44100, 0.25f));
    Left(mixer, 2000);

    mixer.StopAll();
    // The state changes with the call, while the sound itself still fades in the blocks mixed
    // afterwards.
    EXPECT_FALSE(home.IsPlaying());
    const std::vector<float> stopping = Left(mixer, 600, 100);
    // After 2000 frames the tune stands at 0.1 + 0.2 = 0.3, and the one-shot adds 0.25, so the
    // fade sets out from about 0.55. The 0.6 in the step limit below lies just above that level.
    EXPECT_NEAR(stopping[0], 0.1f + 2000 / 10000.0f + 0.25f, 0.01f) << "no cut: the sound fades out";
    for (std::size_t f = 1; f < stopping.size(); ++f) {
        ASSERT_LE(stopping[f], stopping[f - 1]) << "the fade-out only falls, at " << f;
        ASSERT_LT(stopping[f - 1] - stopping[f], 0.6f / AudioSource::kStopFrames + 1e-4f) << "no click at " << f;
        if (f >= static_cast<std::size_t>(AudioSource::kStopFrames)) {
            ASSERT_EQ(stopping[f], 0.0f) << "the tune and the ringing one-shot are silent after the fade";
        }
    }
    EXPECT_TRUE(effects.PlayOneShot(Constant(100, 0.25f)));
    effects.Stop();  // a one-shot that the callback has not yet started is dropped by a stop as well
    for (float sample : Left(mixer, 200)) {
        ASSERT_EQ(sample, 0.0f);
    }

    home.Play();
    const std::vector<float> again = Left(mixer, 3);
    EXPECT_FLOAT_EQ(again[0], 0.1f) << "a restarted tune begins at its start";
    EXPECT_TRUE(effects.PlayOneShot(Constant(100, 0.25f)));
    // Three frames of the tune have been mixed, so it is at sample 3 when the one-shot joins in.
    EXPECT_NEAR(Left(mixer, 1)[0], 0.1f + 3 / 10000.0f + 0.25f, 1e-6) << "one-shots sound again after the stop";
}

TEST(AudioMixer, TakesEveryCallWhenNothingPullsAndDropsTheSurplus) {
    AudioMixer mixer;
    AudioSource& effects = mixer.AddSource(nullptr, false);
    const ClipPtr hit = Constant(10, 1.0f);
    int taken = 0;
    for (int i = 0; i < 1000; ++i) {
        // With no call to Mix the waiting one-shots pile up until there is no room, and from then
        // on a call returns false instead of blocking.
        taken += effects.PlayOneShot(hit) ? 1 : 0;
    }
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 1000) << "one-shots nobody mixes are dropped, not hoarded";
    // Counting starts at 1 because the effects source already fills one of the kMaxSources places.
    // The loop takes the rest, so the next request must throw.
    for (std::size_t i = 1; i < AudioMixer::kMaxSources; ++i) {
        mixer.AddSource(nullptr, false);
    }
    EXPECT_THROW(mixer.AddSource(nullptr, false), std::length_error);
}

}  // namespace
}  // namespace engine
