// The per-frame work of the audio: listener, gains, 3D placement, and keeping time when silent.
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace ks {
namespace {

// Game code writes these fields freely; a NaN or a wild value must not reach the output.
float Clamp01(float v) {
    // std::clamp would hand a NaN straight back, hence the finite test. Infinity gives 0 as well,
    // not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.01f, 8.0f) : 1.0f;
}

float Attenuation(float distance, const AudioSource& s) {
    // near ends up at least 0.001 and far at least near, which keeps the divisions below away from
    // zero. With distances 2 and 10, a sound at 6 gets 1 - 4/8 = 0.5 linear or 2/6 = 0.33
    // logarithmic; beyond 10 these hold at 0 and 0.2.
    const float near = std::isfinite(s.minDistance) ? std::max(s.minDistance, 0.001f) : 1.0f;
    const float far = std::isfinite(s.maxDistance) ? std::max(s.maxDistance, near) : near;
    if (distance <= near) return 1.0f;
    if (s.rolloff == AudioRolloff::Linear)
        return far > near ? std::clamp(1.0f - (distance - near) / (far - near), 0.0f, 1.0f) : 0.0f;
    return near / std::min(distance, far);
}

// Moves a voice on by `step` seconds of clip where no output keeps its time.
void Advance(AudioVoice& v, double step) {
    // Both flags are requests to an output. Here `time` already holds the wanted position, so they
    // are just dropped.
    v.restart = false;
    v.seek = false;
    if (!v.sounding()) return;
    const double length = v.clip ? v.clip->length() : 0.0;
    v.time += step;
    // A loop keeps its overshoot: 2.9 s into a 3 s clip, a step of 0.2 lands at 0.1. A clip
    // without length stops even when looping, which also spares fmod a zero divisor.
    if (length <= 0.0 || v.time >= length) {
        if (v.loop && length > 0.0) {
            v.time = std::fmod(v.time, length);
        } else {
            v.state = AudioVoice::State::Stopped;
            v.time = 0.0;
        }
    }
}

}  // namespace

AudioModule::AudioModule(AudioSettings settings) : settings_(std::move(settings)) {
    if (settings_.output == AudioOutput::Silent) return;
    Opened failed;
    OpenALOutput::Plan plan;
    if (!OpenALOutput::Prepare(settings_, plan, failed.whyNot)) {
        TakeOutput(std::move(failed));
        return;
    }
    // The worker has its own copy of the plan and touches no member; its result reaches the module
    // only when the future is collected.
    opening_ = std::async(std::launch::async, [plan] {
        Opened opened;
        opened.output = OpenALOutput::Connect(plan, opened.whyNot);
        return opened;
    });
}

void AudioModule::WaitForOutput() {
    // get() leaves the future invalid, so opening() turns false and a second call does nothing.
    if (opening_.valid()) TakeOutput(opening_.get());
}

void AudioModule::TakeOutput(Opened opened) {
    output_ = std::move(opened.output);
    if (output_) {
        deviceName_ = output_->deviceName();
        Log::Info("Sound output: {}.", deviceName_);
    } else if (settings_.output == AudioOutput::WaveFile) {
        Log::Error("Could not record the sound to {}: {}; the game runs silent.", settings_.waveFile.string(),
                   opened.whyNot);
    } else {
        Log::Warn("No sound device; the game runs silent.");
    }
}

AudioModule::~AudioModule() {
    if (opening_.valid()) output_ = opening_.get().output;  // closed below with its voices
    // Voices are released while output_ still exists, and clearing module_ stops a source that
    // outlives the module from unregistering with it later.
    for (AudioSource* s : sources_) {
        if (output_) {
            output_->Release(s->main_);
            for (auto& v : s->shots_) output_->Release(v);
        }
        s->module_ = nullptr;
    }
}

AudioModule* AudioModule::Of(Engine* engine) {
    if (!engine) return nullptr;
    if (auto* m = engine->GetModule<AudioModule>()) return m;
    return &engine->AddModule<AudioModule>();
}

AudioListener* AudioModule::listener() const {
    // Searching from the newest back lets an older listener take over when a newer one is gone or
    // inactive.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioModule::Register(AudioSource& source) {
    // A source listed twice would be updated twice a frame, and its silent clock would run at
    // double speed.
    if (source.module_ == this) return;
    sources_.push_back(&source);
    source.module_ = this;
}

void AudioModule::Unregister(AudioSource& source) {
    if (source.module_ != this) return;
    Release(source.main_);
    for (auto& v : source.shots_) Release(v);
    std::erase(sources_, &source);
    source.module_ = nullptr;
}

void AudioModule::Release(AudioVoice& voice) {
    if (output_) output_->Release(voice);
    // The output's Release returns early for a voice without a handle, and there may be no output,
    // so the voice is reset here too.
    voice.applied = AudioVoice::State::Stopped;
    voice.bound.reset();
}

void AudioModule::ListenerEnabled(AudioListener& listener) {
    // Erasing before appending moves a listener enabled again to the end, with one entry, and
    // clears out dead references.
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &listener; });
    listeners_.emplace_back(listener);
}

void AudioModule::ListenerDisabled(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &listener; });
}

void AudioModule::EndFrame() {
    if (opening_.valid()) {
        // The zero wait polls without blocking. Returning early leaves every voice's time and
        // `restart` flag as they are until the output is settled.
        if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        TakeOutput(opening_.get());
    }
    AudioListener* ears = listener();
    const float dt = std::isfinite(Time::unscaledDeltaTime) ? std::max(Time::unscaledDeltaTime, 0.0f) : 0.0f;
    // Unscaled time: the game pauses in the background, the fade must not.
    const float focusWant = Application::isFocused || !fadeInBackground ? 1.0f : 0.0f;
    const float focusStep = dt / kBackgroundFadeSeconds;
    // With a fade of 0.5 s, a frame of 0.1 s moves the gain by 0.2; min and max stop it exactly at
    // the target.
    focusGain_ = focusGain_ < focusWant ? std::min(focusGain_ + focusStep, focusWant)
                                        : std::max(focusGain_ - focusStep, focusWant);
    // Set before the sources are updated, because each one multiplies its audible_ by it.
    listenerGain_ = ears ? Clamp01(AudioListener::volume) * focusGain_ : 0.0f;
    if (output_) output_->SetListenerGain(listenerGain_);
    for (std::size_t i = 0; i < sources_.size(); ++i) UpdateSource(*sources_[i], ears, dt);
    // Runs after the sources, which have by then let go of the clips of finished one-shots.
    if (output_ && ++framesSinceCollect_ >= 120) {
        framesSinceCollect_ = 0;
        output_->Collect();
    }
}

void AudioModule::UpdateSource(AudioSource& s, AudioListener* ears, float dt) {
    // A voice the game has stopped stays busy until `applied` is Stopped too; otherwise the stop
    // would never reach the output.
    bool busy = !s.main_.idle();
    for (auto& v : s.shots_) busy = busy || !v.idle();
    if (!busy) {
        s.audible_ = 0.0f;
        return;
    }

    // Where the source is for the ears: their local frame (+Z ahead) turned into OpenAL's (-Z ahead).
    glm::vec3 local(0.0f, 0.0f, 1.0f);
    float distance = 0.0f;
    if (ears) {
        const Transform& e = ears->transform();
        // Only the rotation is undone, not any scale, so the distance stays in world units.
        local = glm::inverse(e.rotation()) * (s.transform().position() - e.position());
        distance = glm::length(local);
    } else {
        local = s.transform().position();
        distance = glm::length(local);
    }
    const float blend = Clamp01(s.spatialBlend);
    // Which way the sound comes from matters only to a device; silent, the gains are all kept.
    const glm::vec3 ahead(0.0f, 0.0f, -1.0f);
    glm::vec3 placed = ahead;
    if (output_) {
        const glm::vec3 direction =
            distance > 1e-4f ? glm::vec3(local.x, local.y, -local.z) / distance : ahead;
        placed = ahead + (direction - ahead) * blend;
        // Halfway between 2D and 3D, a sound straight behind blends to a zero vector, which cannot
        // be normalised; it is placed ahead instead.
        placed = glm::length(placed) > 1e-4f ? glm::normalize(placed) : ahead;
    }

    // At blend 0 distance has no effect. An attenuation of 0.2 at blend 0.5 gives 1 - 0.8 * 0.5 =
    // 0.6.
    const float distanceGain = 1.0f + (Attenuation(distance, s) - 1.0f) * blend;
    const float base = s.mute ? 0.0f : Clamp01(s.volume) * distanceGain;
    const bool held = AudioListener::pause && !s.ignoreListenerPause;
    const float pitch = ClampPitch(s.pitch);
    s.main_.loop = s.loop;

    auto update = [&](AudioVoice& v) {
        if (v.idle()) return;
        v.held = held;
        v.gain = Clamp01(base * Clamp01(v.volumeScale));
        const OpenALOutput::VoiceParams params{v.gain, pitch, placed, v.loop};
        // Sync returns false when it cannot get a source or buffer; the voice then keeps silent
        // time. At pitch 2 a frame of 0.02 s moves it 0.04 s through the clip.
        if (!output_ || !output_->Sync(v, params)) Advance(v, static_cast<double>(dt) * pitch);
    };
    update(s.main_);
    for (auto& v : s.shots_) {
        update(v);
        if (v.idle()) v.clip.reset();  // a finished one-shot holds no clip alive
    }
    // Read after the update, so a clip that ended in this frame already counts as silent.
    s.audible_ = s.main_.sounding() ? s.main_.gain * listenerGain_ : 0.0f;
}

}  // namespace ks
