/*
 * Connects the mixer to SDL's default playback device. Open starts the audio subsystem, opens the
 * device in the mixer's format and unpauses it, after which SDL calls Callback with the mixer as
 * user data. Close undoes whichever of these steps succeeded, so it also suits a half-finished
 * Open and can be repeated; the destructor and Reopen both rely on that.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <span>
#include <string>
#include <utility>

namespace engine {

AudioDevice::AudioDevice(AudioMixer& mixer, AudioWarning warn) : mixer_(mixer), warn_(std::move(warn)) { Open(); }

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Reopen() {
    Close();
    Open();
    return IsOpen();
}

void AudioDevice::Callback(void* mixer, std::uint8_t* stream, int bytes) {
    // SDL gives the size in bytes: 1024 stereo float frames arrive as 8192 bytes and become a span
    // of 2048 samples.
    static_cast<AudioMixer*>(mixer)->Mix(
        std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

void AudioDevice::Open() {
    const auto complain = [&](std::string_view what) {
        if (warn_) {
            warn_("No sound: " + std::string(what) + ": " + SDL_GetError());
        }
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        complain("the audio system did not start");
        return;
    }
    // Set before the device is tried, so that Close still balances SDL_InitSubSystem when no
    // device opens.
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;  // 23 ms: short enough for blows to land with their sparks
    want.callback = &AudioDevice::Callback;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always runs at its own format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        complain("no playback device opened");
        return;
    }
    // SDL opens devices paused; without this call the callback would never run.
    SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::Close() {
    if (device_ != 0) {
        // The device goes before the subsystem. Once this returns, the callback no longer runs, so
        // the mixer may then be destroyed.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace engine
