/*
 * Turns the race director's countdown ticks into one-shot sounds on a source made in Awake. Update
 * compares the live director with the bound one and calls Bind when they differ, which moves the
 * listener across. The tick's value then picks one of two clips, and a tick without a clip stays
 * silent.
 */
#include "kit/hud/CountdownBeeps.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "kit/race/RaceDirector.h"

namespace ks::kit {
namespace {

std::shared_ptr<AudioClip> Beep(const char* name, float frequency, double held) {
    Synth synth(44100, 7);
    const Instrument tone{Waveform::Square, {0.004f, 0.03f, 0.7f, 0.06f}, 0.6f, 3200.0f, 0.5f};
    auto samples = synth.Play(tone, frequency, held);
    Synth::Normalize(samples, 0.8f);
    return synth.Clip(name, std::move(samples));
}

}  // namespace

std::shared_ptr<AudioClip> CountdownBeeps::BeepFor(int tick) {
    // Both clips are synthesised on the first call, whatever the tick, and shared by later calls.
    static const std::shared_ptr<AudioClip> count = Beep("Countdown Beep", 880.0f, 0.12);
    static const std::shared_ptr<AudioClip> go = Beep("Countdown Go", 1760.0f, 0.45);
    if (tick == 0) return go;
    if (tick >= 1 && tick <= 3) return count;
    return nullptr;
}

void CountdownBeeps::Awake() {
    auto& source = gameObject().AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 0.0f;
    source_ = &source;
}

void CountdownBeeps::Update() {
    RaceDirector* director = RaceDirector::instance.get();
    if (director != director_.get()) Bind(director);
}

void CountdownBeeps::Bind(RaceDirector* director) {
    // The lambda captures this, so it must come off the old director before director_ and
    // listener_ are overwritten.
    if (RaceDirector* old = director_.get()) old->countdownTick.RemoveListener(listener_);
    director_ = director;
    listener_ = 0;
    if (!director) return;
    listener_ = director->countdownTick.AddListener([this](int tick) { Play(tick); });
    // A countdown that began before we were listening still beeps from where it is.
    if (director->phase() == RacePhase::Countdown) Play(director->countdownValue());
}

void CountdownBeeps::Play(int tick) {
    AudioSource* source = source_.get();
    auto clip = BeepFor(tick);
    if (!source || !clip) return;
    source->PlayOneShot(std::move(clip), volume);
    ++beeps_;
}

// Without this, a director that outlives the component would call into a destroyed object.
void CountdownBeeps::OnDestroy() {
    Bind(nullptr);
}

}  // namespace ks::kit
