#pragma once
// The game's sound as one piece: the mixer and the device that plays it, the device closed before the mixer goes.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <utility>

namespace engine {

class AudioOutput {
public:
    explicit AudioOutput(AudioWarning warn) : device_(mixer_, std::move(warn)) {}

    AudioMixer& Mixer() { return mixer_; }
    AudioDevice& Device() { return device_; }

private:
    AudioMixer mixer_;
    AudioDevice device_;  // after the mixer, so that it is destroyed first
};

}  // namespace engine
