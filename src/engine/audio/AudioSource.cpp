// Source state changes; the audio module carries them to the output at the end of the frame.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"

namespace ks {
namespace {

// Game calls change only the voices' fields here; the module reads them when it updates its
// sources. A start links the source first, then fills a voice and raises `restart`. Stopping
// leaves the source registered, so the module can still pass the stop on, and only destruction
// unlinks it.
void StartVoice(AudioVoice& v, std::shared_ptr<const AudioClip> clip, bool loop, float volumeScale) {
    v.clip = std::move(clip);
    v.state = AudioVoice::State::Playing;
    v.time = 0.0;
    v.loop = loop;
    v.volumeScale = volumeScale;
    v.restart = true;
    v.seek = false;
}

}  // namespace

AudioSource::~AudioSource() {
    // The module keeps a raw pointer to this source, so it must be off the list by now; after
    // OnDestroy this does nothing.
    Unlink();
}

void AudioSource::Link() {
    if (module_) return;
    if (AudioModule* m = AudioModule::Of(Engine::Current())) m->Register(*this);
}

void AudioSource::Unlink() {
    if (module_) module_->Unregister(*this);
}

void AudioSource::OnEnable() {
    Link();
    // Every enable, not just the first: a music object switched back on plays its track again.
    if (playOnAwake && clip) StartVoice(main_, clip, loop, 1.0f);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    Unlink();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        // Playing with no clip still silences the source, one-shots included.
        Stop();
        return;
    }
    Link();
    StartVoice(main_, clip, loop, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    Link();
    AudioVoice* pick = nullptr;
    for (auto& v : shots_) {
        // A paused voice counts as busy, so it can be the one replaced.
        if (v.state == AudioVoice::State::Stopped) {
            pick = &v;
            break;
        }
        if (!pick || v.time > pick->time) pick = &v;  // the oldest sound is the least missed
    }
    StartVoice(*pick, std::move(oneShot), false, std::isfinite(volumeScale) ? volumeScale : 0.0f);
}

void AudioSource::Stop() {
    auto halt = [](AudioVoice& v) {
        // `applied` is left alone: its difference from `state` is what tells the module to stop
        // the output.
        v.state = AudioVoice::State::Stopped;
        v.time = 0.0;
        v.restart = false;
        v.seek = false;
    };
    halt(main_);
    for (auto& v : shots_) halt(v);
}

void AudioSource::Pause() {
    // Only a playing voice may pause, or UnPause would revive stopped ones.
    if (main_.state == AudioVoice::State::Playing) main_.state = AudioVoice::State::Paused;
    for (auto& v : shots_)
        if (v.state == AudioVoice::State::Playing) v.state = AudioVoice::State::Paused;
}

void AudioSource::UnPause() {
    if (main_.state == AudioVoice::State::Paused) main_.state = AudioVoice::State::Playing;
    for (auto& v : shots_)
        if (v.state == AudioVoice::State::Paused) v.state = AudioVoice::State::Playing;
}

bool AudioSource::isPlaying() const {
    if (main_.state == AudioVoice::State::Playing) return true;
    for (auto& v : shots_)
        if (v.state == AudioVoice::State::Playing) return true;
    return false;
}

std::size_t AudioSource::oneShotsPlaying() const {
    std::size_t n = 0;
    for (auto& v : shots_) n += v.state == AudioVoice::State::Playing ? 1 : 0;
    return n;
}

void AudioSource::SetTime(double seconds) {
    if (!main_.clip || !std::isfinite(seconds)) return;
    // Seeking to 5 s in a 3 s clip gives 2.999999, just short of the end. The inner max keeps the
    // upper bound from going negative for an empty clip.
    main_.time = std::clamp(seconds, 0.0, std::max(0.0, main_.clip->length() - 1e-6));
    // A stopped voice needs no seek, since Play starts again from 0.
    if (main_.state != AudioVoice::State::Stopped) main_.seek = true;
}

}  // namespace ks
