/*
 * Mixes looping or single clips and overlapping one-shots into one stereo stream. Source calls on
 * the main thread store a new transport word, stop count or volume, and queue one-shots in
 * pending_. For each block, Mix first brings its own tracks and voices in line with those values,
 * then admits the queued shots, and finally adds everything up in chunks. Clip references that the
 * callback is done with travel back through released_ to Collect. Stopped sounds fade over
 * kStopFrames, and volume changes on a sounding source glide.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// The low bit of a transport word says playing and the rest numbers the command: 7 is command 3,
// playing, and 4 is command 2, stopped.
constexpr std::uint64_t Command(std::uint64_t transport) { return transport >> 1; }
constexpr bool Playing(std::uint64_t transport) { return (transport & 1) != 0; }

}  // namespace

// ---- AudioSource: main thread ----

void AudioSource::Play() {
    mixer_->Collect();
    // A relaxed load is enough because only this thread writes transport_. The number grows even
    // when the source already plays, which is how the callback notices a restart.
    const std::uint64_t next = Command(transport_.load(std::memory_order_relaxed)) + 1;
    transport_.store(next << 1 | 1, std::memory_order_release);
}

void AudioSource::Stop() {
    mixer_->Collect();
    // Raised before the transport is stored: a callback that sees the new transport word then also
    // sees the new stop count, so the clip and the one-shots begin fading in the same block.
    stops_.fetch_add(1, std::memory_order_release);
    const std::uint64_t next = Command(transport_.load(std::memory_order_relaxed)) + 1;
    transport_.store(next << 1, std::memory_order_release);
}

bool AudioSource::IsPlaying() const {
    const std::uint64_t transport = transport_.load(std::memory_order_acquire);
    if (!Playing(transport) || clip_ == nullptr || clip_->Frames() == 0) {
        return false;
    }
    // Comparing command numbers keeps the end of an earlier run from counting against a newer one:
    // if command 1 ended and Play issued command 2, the source still counts as playing. The
    // initial ended_ has all bits set, which no command number can equal, as the shift leaves its
    // top bit clear.
    return loop_ || ended_.load(std::memory_order_acquire) != Command(transport);
}

void AudioSource::SetVolume(float volume) {
    volume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

bool AudioSource::PlayOneShot(ClipPtr clip, float scale) {
    mixer_->Collect();
    if (clip == nullptr || clip->Frames() == 0) {
        return false;
    }
    // The shot carries the current stop count, so a Stop that comes before the callback picks it
    // up cancels it. If nothing pulls the mixer, the ring fills after 64 shots and further calls
    // return false.
    return mixer_->Enqueue({std::move(clip), scale, index_, stops_.load(std::memory_order_acquire)});
}

// ---- AudioMixer: main thread ----

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

AudioSource& AudioMixer::AddSource(ClipPtr clip, bool loop) {
    const std::size_t index = sourceCount_.load(std::memory_order_relaxed);
    if (index == kMaxSources) {
        throw std::length_error("the audio mixer has no room for another source");
    }
    // The constructor is private and open to the mixer only as a friend, so std::make_unique could
    // not call it.
    sources_[index].reset(new AudioSource());
    AudioSource& source = *sources_[index];
    source.mixer_ = this;
    source.index_ = static_cast<std::uint32_t>(index);
    source.clip_ = std::move(clip);
    source.loop_ = loop;
    // Publishing the count last, with release order, means that a callback which sees the new
    // count also sees the source's finished fields.
    sourceCount_.store(index + 1, std::memory_order_release);
    return source;
}

void AudioMixer::StopAll() {
    const std::size_t count = sourceCount_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        sources_[i]->Stop();
    }
}

void AudioMixer::Collect() {
    ClipPtr clip;
    // Only the main thread may call this, since the ring allows a single consumer. Dropping the
    // last reference here frees the samples.
    while (released_.Pop(clip)) {
        clip.reset();
    }
}

bool AudioMixer::Enqueue(OneShot shot) { return pending_.Push(std::move(shot)); }

// ---- AudioMixer: audio callback ----

void AudioMixer::Retire(ClipPtr& clip) {
    // The main thread frees clips, so that the callback never runs a deallocation; only when the main thread has
    // not collected for a long while does the reference drop here.
    if (!released_.Push(std::move(clip))) {
        // A full ring leaves the clip unmoved, so it is cleared here; a successful push has
        // already emptied it. Either way the caller's clip ends up null, which marks a voice as
        // free.
        clip.reset();
    }
}

void AudioMixer::SyncTrack(std::size_t index) {
    AudioSource& source = *sources_[index];
    Track& track = tracks_[index];
    const std::uint64_t transport = source.transport_.load(std::memory_order_acquire);
    // Only the latest command counts. After Stop and Play between two blocks, a track at 3 goes
    // straight to 7: the old run moves to the tail and the new one starts at frame 0.
    if (transport != track.transport) {
        // The old position must be saved before it is reset below. A track at zero gain leaves no
        // tail, as it was not heard.
        if (track.playing && track.gain > 0) {
            track.tailPosition = track.position;
            track.tailLeft = AudioSource::kStopFrames;
        }
        track.transport = transport;
        track.position = 0;
        track.playing = Playing(transport) && source.clip_ != nullptr && source.clip_->Frames() > 0;
        if (track.playing) {
            // A fresh start takes the current volume at once instead of gliding from a stale one.
            track.gain = track.glideTo = source.Volume();
            track.glideLeft = 0;
        }
    }
    const std::uint64_t stops = source.stops_.load(std::memory_order_acquire);
    for (Voice& voice : voices_) {
        // The voice keeps its old stop count, so the counts still differ in later blocks; without
        // the fadeLeft test the fade would start over each time and never finish.
        if (voice.clip != nullptr && voice.source == index && voice.stops != stops && voice.fadeLeft == 0) {
            voice.fadeLeft = AudioSource::kStopFrames;
        }
    }
}

void AudioMixer::StartVoices() {
    OneShot shot;
    while (pending_.Pop(shot)) {
        const AudioSource& source = *sources_[shot.source];
        const auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.clip; });
        // A shot is dropped if its source was stopped after it was queued or if all kVoices slots
        // are taken; a sounding voice is never cut off for a new one.
        if (shot.stops != source.stops_.load(std::memory_order_acquire) || free == voices_.end()) {
            Retire(shot.clip);
            continue;
        }
        *free = Voice{std::move(shot.clip), 0, shot.scale, shot.source, shot.stops};
    }
}

void AudioMixer::Gains(std::size_t index, std::size_t frames, float* gains) {
    Track& track = tracks_[index];
    const float target = sources_[index]->Volume();
    // Nothing was sounding, so the gain can jump without a click.
    if (track.quiet) {
        track.gain = track.glideTo = target;
        track.glideLeft = 0;
    } else if (target != track.glideTo) {
        // Starts from the gain reached so far, so a new target in the middle of a glide causes no
        // step.
        track.glideFrom = track.gain;
        track.glideTo = target;
        track.glideLeft = AudioSource::kGlideFrames;
    }
    for (std::size_t f = 0; f < frames; ++f) {
        if (track.glideLeft > 0) {
            --track.glideLeft;
            // The count drops first, so a glide from 1 to 0 begins at 255/256 and its last frame
            // lands exactly on the target.
            const float left = static_cast<float>(track.glideLeft) / AudioSource::kGlideFrames;
            track.gain = track.glideTo + (track.glideFrom - track.glideTo) * left;
        }
        gains[f] = track.gain;
    }
}

void AudioMixer::MixTail(std::size_t index, const float* gains, float* out, std::size_t frames) {
    Track& track = tracks_[index];
    const AudioSource& source = *sources_[index];
    // No null check is needed: a tail is set only for a track that was playing, which requires a
    // clip with frames.
    const std::span<const float> samples = source.clip_->Samples();
    const std::size_t length = source.clip_->Frames();
    for (std::size_t f = 0; f < frames && track.tailLeft > 0; ++f, --track.tailLeft) {
        if (track.tailPosition == length) {
            if (!source.loop_) {
                track.tailLeft = 0;
                return;
            }
            track.tailPosition = 0;
        }
        // Falls from 256/256 on the first frame to 1/256 on the last, on top of the source's live
        // gain. tailLeft persists between calls, so the fade can span blocks.
        const float gain = gains[f] * static_cast<float>(track.tailLeft) / AudioSource::kStopFrames;
        out[2 * f] += samples[2 * track.tailPosition] * gain;
        out[2 * f + 1] += samples[2 * track.tailPosition + 1] * gain;
        ++track.tailPosition;
    }
}

void AudioMixer::MixTrack(std::size_t index, const float* gains, float* out, std::size_t frames) {
    Track& track = tracks_[index];
    // Comes before the playing check because a stopped source still has its fade-out to deliver,
    // and a restarted one sounds its tail and its new run together.
    if (track.tailLeft > 0) {
        MixTail(index, gains, out, frames);
    }
    if (!track.playing) {
        return;
    }
    const AudioSource& source = *sources_[index];
    const std::span<const float> samples = source.clip_->Samples();
    const std::size_t length = source.clip_->Frames();
    for (std::size_t f = 0; f < frames; ++f) {
        if (track.position == length) {
            if (!source.loop_) {
                track.playing = false;
                // Reports the command this track was following, not the latest one, which the main
                // thread may have moved on in the meantime.
                sources_[index]->ended_.store(Command(track.transport), std::memory_order_release);
                return;
            }
            track.position = 0;
        }
        out[2 * f] += samples[2 * track.position] * gains[f];
        out[2 * f + 1] += samples[2 * track.position + 1] * gains[f];
        ++track.position;
    }
    // A clip that ends exactly with the block is over now, not one block later.
    if (!source.loop_ && track.position == length) {
        track.playing = false;
        sources_[index]->ended_.store(Command(track.transport), std::memory_order_release);
    }
}

void AudioMixer::MixVoice(Voice& voice, const float* gains, float* out, std::size_t frames) {
    const std::span<const float> samples = voice.clip->Samples();
    // Stops at the end of the clip: a 300-frame shot gives 256 frames in one full chunk and 44 in
    // the next, then retires.
    std::size_t count = std::min(frames, voice.clip->Frames() - voice.position);
    const bool fading = voice.fadeLeft > 0;
    if (fading) {
        count = std::min(count, static_cast<std::size_t>(voice.fadeLeft));
    }
    for (std::size_t f = 0; f < count; ++f) {
        float gain = gains[f] * voice.scale;
        if (fading) {
            gain *= static_cast<float>(voice.fadeLeft - static_cast<int>(f)) / AudioSource::kStopFrames;
        }
        out[2 * f] += samples[2 * (voice.position + f)] * gain;
        out[2 * f + 1] += samples[2 * (voice.position + f) + 1] * gain;
    }
    voice.position += count;
    if (fading) {
        voice.fadeLeft -= static_cast<int>(count);
    }
    // A fadeLeft of 0 also describes a voice that plays normally, so it means finished only if the
    // fade was running when this call began.
    if (voice.position == voice.clip->Frames() || (fading && voice.fadeLeft == 0)) {
        Retire(voice.clip);
    }
}

void AudioMixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t count = sourceCount_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i) {
        // Taken before SyncTrack and StartVoices, so that it tells whether the source was silent
        // up to now, not whether it is about to start.
        tracks_[i].quiet = !tracks_[i].playing && tracks_[i].tailLeft == 0;
    }
    for (const Voice& voice : voices_) {
        if (voice.clip != nullptr) {
            tracks_[voice.source].quiet = false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        SyncTrack(i);
    }
    StartVoices();

    const std::size_t frames = out.size() / AudioClip::kChannels;
    // One row of gains per source, shared by its track and its one-shots so that both follow the
    // same glide. The fixed size keeps the callback free of allocation; a 1024-frame block takes
    // four passes of kChunk.
    std::array<std::array<float, kChunk>, kMaxSources> gains;
    for (std::size_t start = 0; start < frames; start += kChunk) {
        const std::size_t n = std::min(kChunk, frames - start);
        float* chunk = out.data() + start * AudioClip::kChannels;
        for (std::size_t i = 0; i < count; ++i) {
            Gains(i, n, gains[i].data());
            // Only the first chunk may jump to a new volume; by the second the source may be
            // sounding and has to glide.
            tracks_[i].quiet = false;
            MixTrack(i, gains[i].data(), chunk, n);
        }
        for (Voice& voice : voices_) {
            if (voice.clip != nullptr) {
                MixVoice(voice, gains[voice.source].data(), chunk, n);
            }
        }
    }
    // Clamped only after everything is summed: two sounds at 0.8 make 1.6 and come out as 1, while
    // a third at -0.8 would bring them back to 0.8 unclipped.
    for (float& sample : out) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

}  // namespace engine
