#pragma once
// The platform's sound output: opens the default playback device and lets the mixer fill it from SDL's audio
// thread. A machine without sound gets a warning and a closed device; the mixer then goes on taking every call.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <cstdint>

namespace engine {

class AudioDevice {
public:
    // Opens the device and starts pulling from the mixer, which must outlive the device.
    AudioDevice(AudioMixer& mixer, AudioWarning warn);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return device_ != 0; }
    // Closes and opens the device again, for example after the output was unplugged; true when it opened.
    bool Reopen();

private:
    static void Callback(void* mixer, std::uint8_t* stream, int bytes);
    void Open();
    void Close();

    AudioMixer& mixer_;
    AudioWarning warn_;
    bool subsystem_ = false;
    std::uint32_t device_ = 0;
};

}  // namespace engine
