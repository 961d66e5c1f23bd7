#pragma once
// The game's software mixer. The main thread drives sources (play, stop, volume, one-shots) and the audio
// callback mixes them; the two meet only through atomics and two single-producer rings, so neither ever waits
// for the other. With no device the mixer still takes every call and simply is not pulled.

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace engine {

class AudioMixer;

// A fixed-capacity ring between exactly one producer thread and one consumer thread.
template <class T, std::size_t N>
class SpscRing {
public:
    bool Push(T&& value) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == N) {
            return false;
        }
        slots_[tail % N] = std::move(value);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& out) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        out = std::move(slots_[head % N]);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

// One sound source of the mixer: a clip that it plays (looping or once), a live volume, and one-shots played over
// it. The volume scales everything the source plays, its one-shots included. Used from the main thread only.
class AudioSource {
public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Starts the clip from its beginning (again, when it already plays: the old run fades out as a stop does).
    // Without a clip nothing plays.
    void Play();
    // Stops the clip and every one-shot of this source: they fade out over kStopFrames (6 ms), so that stopping
    // makes no click, and a clip that is played again starts from its beginning.
    void Stop();
    // The clip plays: started, not stopped, and (when not looping) not yet at its end.
    bool IsPlaying() const;

    // Clamped to 0..1. While the source sounds, changes glide over kGlideFrames, so that a fade in small steps
    // makes no clicks; a silent source takes the new volume at once.
    void SetVolume(float volume);
    float Volume() const { return volume_.load(std::memory_order_relaxed); }

    // Plays a clip once over this source, at scale x the source's live volume; any number overlap, up to the
    // mixer's voices. False when it was dropped: no clip, or the mixer has too many sounds waiting.
    bool PlayOneShot(ClipPtr clip, float scale = 1.0f);

    const ClipPtr& Clip() const { return clip_; }
    bool Loops() const { return loop_; }

    static constexpr int kGlideFrames = 256;
    static constexpr int kStopFrames = 256;

private:
    friend class AudioMixer;
    AudioSource() = default;

    // Set once by the mixer before the source is published to the callback.
    AudioMixer* mixer_ = nullptr;
    std::uint32_t index_ = 0;
    ClipPtr clip_;
    bool loop_ = false;

    // Written by the main thread. transport_ = (commands << 1) | playing; stops_ counts Stop calls.
    std::atomic<float> volume_{0.0f};
    std::atomic<std::uint64_t> transport_{0};
    std::atomic<std::uint64_t> stops_{0};
    // Written by the callback: the command number whose unlooped clip reached its end.
    std::atomic<std::uint64_t> ended_{~std::uint64_t{0}};
};

class AudioMixer {
public:
    static constexpr std::size_t kMaxSources = 16;
    static constexpr std::size_t kVoices = 32;

    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A new source at volume 0, stopped; it lives as long as the mixer. Throws std::length_error beyond
    // kMaxSources.
    AudioSource& AddSource(ClipPtr clip, bool loop);
    // Stops every source and one-shot at once (focus lost, pause); playing again starts sources anew.
    void StopAll();
    // Releases clips that finished one-shots gave back; every source call does this too.
    void Collect();

    // The audio callback: fills interleaved stereo frames at AudioClip::kRate, summed and held within -1..1.
    void Mix(std::span<float> out);

private:
    friend class AudioSource;
    struct OneShot {
        ClipPtr clip;
        float scale = 0;
        std::uint32_t source = 0;
        std::uint64_t stops = 0;
    };
    // The callback's own state of a source.
    struct Track {
        std::uint64_t transport = 0;
        std::size_t position = 0;
        bool playing = false;
        bool quiet = true;  // nothing of the source sounded before this block
        float gain = 0;
        float glideFrom = 0;
        float glideTo = 0;
        int glideLeft = 0;
        std::size_t tailPosition = 0;
        int tailLeft = 0;  // frames left of the fade-out of a clip that was stopped or started again
    };
    struct Voice {
        ClipPtr clip;
        std::size_t position = 0;
        float scale = 0;
        std::uint32_t source = 0;
        std::uint64_t stops = 0;
        int fadeLeft = 0;  // frames left of its fade-out once its source was stopped; 0 while it plays on
    };
    static constexpr std::size_t kChunk = 256;

    bool Enqueue(OneShot shot);
    void SyncTrack(std::size_t index);
    void Gains(std::size_t index, std::size_t frames, float* gains);
    void MixTrack(std::size_t index, const float* gains, float* out, std::size_t frames);
    void MixTail(std::size_t index, const float* gains, float* out, std::size_t frames);
    void MixVoice(Voice& voice, const float* gains, float* out, std::size_t frames);
    void StartVoices();
    void Retire(ClipPtr& clip);

    std::array<std::unique_ptr<AudioSource>, kMaxSources> sources_;
    std::atomic<std::size_t> sourceCount_{0};
    SpscRing<OneShot, 64> pending_;
    SpscRing<ClipPtr, 64> released_;

    // Owned by the callback.
    std::array<Track, kMaxSources> tracks_{};
    std::array<Voice, kVoices> voices_{};
};

}  // namespace engine
