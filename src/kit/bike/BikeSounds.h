// What a bike sounds like: the engine's two layers (pulling and coasting), the tyres' squeal and
// the wind past the rider, as short loops made in code once per process and shared by every bike,
// and how loud and how high each is played for what the bike is doing.
//
// The engine note is a twin's firing pulse (the two cylinders not quite alike, so it thumps) with
// its exhaust ring and combustion rasp. Played at pitch 1 it fires kEngineFiringHz times a second;
// the source's pitch then follows the revs, so the note climbs through each gear and falls at an
// up-shift. Under load the pulses are rough and bright; off the throttle they are soft and muffled.
#pragma once

#include <memory>

namespace ks {
class AudioClip;
}

namespace ks::kit {

inline constexpr float kEngineFiringHz = 80.0f;  // firing rate of the engine clips at pitch 1
inline constexpr float kEngineIdleRevs = 0.15f;  // the bike's idle on its 0..1 rev scale

// Loops, one second or a few long, made on first use and shared after. Safe to call from any
// thread; never destroyed, so a worker still making or handing one out as the program exits
// never meets a destroyed clip.
std::shared_ptr<AudioClip> EngineOnLoadClip();
std::shared_ptr<AudioClip> EngineOffLoadClip();
std::shared_ptr<AudioClip> TyreSquealClip();
std::shared_ptr<AudioClip> WindClip();

struct EngineVoice {
    float pitch = 1.0f;    // both layers play at this pitch
    float onLoad = 0.0f;   // volume of the pulling layer
    float offLoad = 0.0f;  // volume of the coasting layer
};

// The engine at `revs` (0 idle .. 1 limiter) with `load` (0 coasting .. 1 pulling hard): the pitch
// is in step with the firing rate, a little compressed so the limiter is not shrill, and the two
// layers are crossfaded at equal power by the load; both grow louder with the revs.
EngineVoice EngineNote(float revs, float load);

// How hard the tyres squeal, 0..1: a slide (`slipDeg`, the angle between heading and travel) past
// a few degrees, or braking that asks more of the tyres than they give (`skid`, 0..1), fading out
// towards walking pace. Silent while they grip.
float TyreSqueal(float slipDeg, float skid, float speed);

struct WindVoice {
    float volume = 0.0f;
    float pitch = 1.0f;
};

// The wind at the rider's helmet at `speed` (m/s): silent at a crawl, growing faster than the
// speed (as the air's push does) and rising in pitch.
WindVoice Wind(float speed);

}  // namespace ks::kit
