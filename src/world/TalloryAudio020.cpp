/*
 * Reads the clips on a worker thread, then steers three mixer sources: two looping tunes and one
 * for short effects. Every Update first tries to collect the clips, then picks a target volume for
 * each tune from the settings and the fight's phase, and moves the volumes towards them. Comparing
 * the fight's phase with the one remembered from the last Update reveals the end of a fight.
 * Effects all pass through Play, which holds the conditions for being heard, while `effects` being
 * null marks that the clips are not yet in.
 */
#include "world/TalloryAudio020.h"

#include "core/GameService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "world/BattleController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace world {

// The mixer belongs to the output made here. This relies on output_ being declared before mixer_
// in the class, since members are initialised in that order.
TalloryAudio020::TalloryAudio020()
    : output_(std::make_unique<engine::AudioOutput>()),
      settings_(engine::StoredSettings::Shared()),
      mixer_(output_->Mixer()) {}

// Both objects are borrowed and must outlive the component; output_ stays null.
TalloryAudio020::TalloryAudio020(engine::StoredSettings& settings, engine::AudioMixer& mixer)
    : settings_(settings), mixer_(mixer) {}

// Defined here, where AudioOutput is a complete type, as the unique_ptr needs. A future from
// std::async waits when destroyed, so closing during the load blocks until the clips are read.
TalloryAudio020::~TalloryAudio020() = default;

// Runs on the worker thread, so it is static and touches no member; the result travels back
// through the future.
TalloryAudio020::Clips TalloryAudio020::LoadClips() {
    const auto clip = [](std::string_view name) {
        return engine::AudioClip::Resource("Audio020/" + std::string(name));
    };
    return {.tallory = clip("moonlit-tallory"),
            .battle = clip("realm-battle"),
            .impact = clip("impact"),
            .spell = clip("spell"),
            .victory = clip("victory"),
            .defeat = clip("defeat")};
}

// Sources start silent, so a tune rises from zero when Fade first plays it.
engine::AudioSource& TalloryAudio020::Source(engine::ClipPtr clip, bool loop) {
    auto& source = mixer_.AddSource(std::move(clip), loop);
    source.SetVolume(0);
    return source;
}

void TalloryAudio020::Awake() {
    app = GetComponent<online::GameHost>();
    // The two tunes alone are some twenty megabytes to read and convert.
    loading_ = std::async(std::launch::async, &TalloryAudio020::LoadClips);
}

// The sources are made by the calling thread, not by the loader. Before Awake there is no future
// to wait for, so even a waiting call returns false.
bool TalloryAudio020::TakeClips(bool wait) {
    if (effects) return true;
    if (!loading_.valid()) return false;
    // A wait of zero seconds only asks whether the load is done, so a frame never stalls on it.
    if (!wait && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // get rethrows an exception from the loader and empties the future, so it can be called just
    // once.
    Clips clips = loading_.get();
    tallory = &Source(std::move(clips.tallory), true);
    battle = &Source(std::move(clips.battle), true);
    // The impact clip is copied here and moved into `hit` only on the next line; the other order
    // would hand the source an empty pointer.
    effects = &Source(clips.impact, false);
    hit = std::move(clips.impact);
    spell = std::move(clips.spell);
    victory = std::move(clips.victory);
    defeat = std::move(clips.defeat);
    return true;
}

void TalloryAudio020::AwaitClips() { TakeClips(true); }

// ---- settings -------------------------------------------------------------------------------------------------------

bool TalloryAudio020::Sound() const { return app && app->Game && app->Game->S && app->Game->S->sound; }

// Until a choice has been stored, music follows the sound switch.
bool TalloryAudio020::Music() const { return settings_.GetInt(kMusicKey, Sound() ? 1 : 0) == 1; }
float TalloryAudio020::MusicVolume() const { return settings_.GetFloat(kMusicVolumeKey, kDefaultMusic); }
float TalloryAudio020::EffectVolume() const { return settings_.GetFloat(kEffectsVolumeKey, kDefaultEffects); }

void TalloryAudio020::SetMusic(bool enabled) { settings_.SetInt(kMusicKey, enabled ? 1 : 0); }

void TalloryAudio020::SetVolume(bool music, float value) {
    settings_.SetFloat(music ? kMusicVolumeKey : kEffectsVolumeKey, std::clamp(value, 0.0f, 1.0f));
}

// ---- the mix --------------------------------------------------------------------------------------------------------

bool TalloryAudio020::Playing() const { return !paused && app && app->LoggedIn(); }

void TalloryAudio020::Update() {
    if (!TakeClips(false)) return;
    const auto* fight = app ? app->Find<BattleController>() : nullptr;
    const bool active = fight && fight->Active();
    const int p = active ? fight->Phase : -1;
    if (!Playing()) {
        Fade(*tallory, 0);
        Fade(*battle, 0);
        effects->SetVolume(0);
        // The phase is followed even in silence, so a fight that ends meanwhile sets off no late
        // sting when playing resumes.
        phase = p;
        return;
    }
    const bool fighting = active && p == BattleController::Fighting;
    const bool music = Music();
    // At most one of the two targets is above zero, which makes the cross-fade. With the default
    // volume the battle tune aims at 0.85 * 0.22 = 0.187.
    Fade(*tallory, music && !fighting ? MusicVolume() : 0);
    Fade(*battle, music && fighting ? 0.85f * MusicVolume() : 0);
    effects->SetVolume(Sound() ? EffectVolume() : 0);
    // Compares with the phase of the last Update, so the sting plays once, and it must come before
    // `phase` is overwritten.
    if (phase == BattleController::Fighting && (p == BattleController::Won || p == BattleController::Lost))
        Play(p == BattleController::Won ? victory : defeat, 0.8f);
    phase = p;
}

// Moves the volume by at most 0.4 a second: from 0.22 to silence takes 0.55 s. Within one step of
// the target it lands exactly there, so it never swings around it. A tune is stopped only once it
// has reached zero, and started again whenever it is wanted but not playing.
void TalloryAudio020::Fade(engine::AudioSource& source, float target) const {
    const float step = kFadePerSecond * engine::Time::UnscaledDelta();
    const float volume = source.Volume();
    const float next = std::abs(volume - target) <= step ? target : volume + (target > volume ? step : -step);
    source.SetVolume(next);
    if (target > 0 && !source.IsPlaying()) source.Play();
    if (target <= 0 && next <= 0 && source.IsPlaying()) source.Stop();
}

void TalloryAudio020::Play(const engine::ClipPtr& clip, float volume) {
    if (!effects || !Playing() || !Sound() || !clip) return;
    effects->PlayOneShot(clip, volume);
}

void TalloryAudio020::Impact(bool special) {
    const double now = engine::Time::Unscaled();
    if (now < nextImpact) return;
    // The interval is claimed even if Play then stays silent. A special impact at 10.0 blocks
    // others until 10.16.
    nextImpact = now + (special ? 0.16 : 0.095);
    Play(special ? spell : hit, special ? 0.45f : 0.32f);
}

void TalloryAudio020::Notice(const engine::ClipPtr& clip) {
    if (!effects) return;
    // Sets the volume at once, as Update may have left it at zero or at an older setting.
    effects->SetVolume(Sound() ? EffectVolume() : 0);
    Play(clip, 0.5f);
}

void TalloryAudio020::SetPaused(bool pause) {
    paused = pause;
    // Cuts everything off without a fade. Resuming starts nothing by itself: Fade restarts the
    // wanted tune in the next Update that may play.
    if (pause) mixer_.StopAll();
}

// Minimising pauses the mix; on a desktop, losing focus to another window does not.
void TalloryAudio020::OnPause(bool pause) { SetPaused(pause); }

}  // namespace world
