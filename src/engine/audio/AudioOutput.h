#pragma once
// The game's sound as one piece: the mixer and the device that plays it, the device closed before the mixer goes.

#include "base/Log.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <utility>

namespace engine {

class AudioOutput {
public:
    // A missing device is a warning in the log.
    AudioOutput() : AudioOutput([](std::string_view warning) { base::Log::Warning(warning); }) {}
    explicit AudioOutput(AudioWarning warn) : device_(mixer_, std::move(warn)) {}

    AudioMixer& Mixer() { return mixer_; }
    AudioDevice& Device() { return device_; }

private:
    AudioMixer mixer_;
    AudioDevice device_;  // after the mixer, so that it is destroyed first
};

}  // namespace engine
