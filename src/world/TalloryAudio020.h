#pragma once
// The game's music and effects: a looping home tune while the player is in the settlement, cross-faded to a
// looping battle tune while a fight runs, a sting when a fight ends, rate-limited impact sounds and the notice
// chime. The music switch and the two volumes are stored settings; the master switch of effects is the saved
// `GameState.sound`. All timing is unscaled, so the mix never follows the battle's speed.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <future>
#include <memory>
#include <string_view>

namespace engine {
class AudioMixer;
class AudioOutput;
class AudioSource;
class StoredSettings;
}  // namespace engine

namespace online {
class GameHost;
}

namespace world {

class TalloryAudio020 final : public engine::Component {
public:
    static constexpr std::string_view kMusicKey = "quillmoor.music020.enabled";
    static constexpr std::string_view kMusicVolumeKey = "quillmoor.music020.volume";
    static constexpr std::string_view kEffectsVolumeKey = "quillmoor.effects020.volume";
    static constexpr float kDefaultMusic = 0.22f, kDefaultEffects = 0.4f;
    static constexpr float kFadePerSecond = 0.4f;

    // Plays through the machine's sound device; a test passes a mixer that nobody pulls.
    TalloryAudio020();
    TalloryAudio020(engine::StoredSettings& settings, engine::AudioMixer& mixer);
    ~TalloryAudio020() override;

    // Starts reading the clips beside the first frames: the mix stays silent until they are in, which no one hears
    // behind the sign-in screen.
    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;
    // Waits for the clips and makes the sources now (a test that follows the mix from its first frame).
    void AwaitClips();

    bool Music() const;
    float MusicVolume() const;
    float EffectVolume() const;
    void SetMusic(bool enabled);
    void SetVolume(bool music, float value);
    // The battle impact sound: at most one every 0.095 s (0.16 s after a special); one too soon is dropped.
    void Impact(bool special);
    // The chime of a player notice.
    void Notice(const engine::ClipPtr& clip);

    // The sources, for whoever needs to see the mix (tests, the settings page); none until the clips are in.
    engine::AudioSource* tallory = nullptr;
    engine::AudioSource* battle = nullptr;
    engine::AudioSource* effects = nullptr;
    engine::ClipPtr hit, spell, victory, defeat;
    bool paused = false;
    int phase = -1;
    double nextImpact = 0;

private:
    struct Clips {
        engine::ClipPtr tallory, battle, impact, spell, victory, defeat;
    };
    static Clips LoadClips();
    // Makes the sources once the clips are read, waiting for them or not; whether they are there.
    bool TakeClips(bool wait);
    engine::AudioSource& Source(engine::ClipPtr clip, bool loop);
    void Fade(engine::AudioSource& source, float target) const;
    void Play(const engine::ClipPtr& clip, float volume);
    bool Sound() const;
    bool Playing() const;
    void SetPaused(bool pause);

    online::GameHost* app = nullptr;
    std::unique_ptr<engine::AudioOutput> output_;
    engine::StoredSettings& settings_;
    engine::AudioMixer& mixer_;
    std::future<Clips> loading_;
};

}  // namespace world
