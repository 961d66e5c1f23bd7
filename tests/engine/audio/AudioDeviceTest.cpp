/*
 * Runs the output against SDL's own audio driver setting, once with the dummy driver and once with
 * a name that matches no driver. The variable has to be set before a device is opened, as opening
 * is when SDL picks its driver. Mixing happens on the device's thread while the test thread goes
 * on starting sounds.
 */
#include "engine/audio/AudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;

TEST(AudioDevice, PlaysThroughTheDummyDriverOnItsOwnThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> warnings;
    // The warning list is declared first and so outlives the output whose callback writes to it.
    AudioOutput output([&](std::string_view w) { warnings.emplace_back(w); });
    AudioMixer& mixer = output.Mixer();
    AudioDevice& device = output.Device();
    ASSERT_TRUE(device.IsOpen()) << (warnings.empty() ? "" : warnings[0]);

    AudioSource& sting = mixer.AddSource(AudioClip::FromSamples("sting", std::vector<float>(2205, 0.5f)), false);
    AudioSource& effects = mixer.AddSource(nullptr, false);
    sting.SetVolume(1.0f);
    effects.SetVolume(1.0f);
    sting.Play();
    const ClipPtr blow = AudioClip::FromSamples("blow", std::vector<float>(441, 0.1f));
    // The 2205 frames last 50 ms. The limit of 5 s turns a device that pulls nothing into a failed
    // check instead of an endless loop.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (sting.IsPlaying() && std::chrono::steady_clock::now() < until) {
        effects.PlayOneShot(blow);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(sting.IsPlaying()) << "the device's thread mixed the 50 ms sting to its end";
    mixer.StopAll();
    EXPECT_TRUE(device.Reopen());
    EXPECT_TRUE(warnings.empty());
}

TEST(AudioDevice, AMissingDeviceIsAWarningAndTheMixerGoesOn) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The mixer stands outside the inner block because the device refers to it and has to go
    // first.
    AudioMixer mixer;
    std::vector<std::string> warnings;
    {
        AudioDevice device(mixer, [&](std::string_view w) { warnings.emplace_back(w); });
        EXPECT_FALSE(device.IsOpen());
        AudioSource& home = mixer.AddSource(AudioClip::FromSamples("home", std::vector<float>(100, 0.1f)), true);
        home.SetVolume(0.3f);
        home.Play();
        // Playing is a state of the source that is set by the call, so it holds even though nobody
        // mixes.
        EXPECT_TRUE(home.IsPlaying());
        EXPECT_TRUE(home.PlayOneShot(AudioClip::FromSamples("blow", std::vector<float>(10, 0.1f))));
        mixer.StopAll();
        EXPECT_FALSE(device.Reopen());
    }
    ASSERT_EQ(warnings.size(), 2u) << "one warning for each attempt";
    EXPECT_NE(warnings[0].find("No sound"), std::string::npos) << warnings[0];
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace engine
