// The game's sounds and music, synthesized at start-up (deterministic, no audio files in the
// repository). Each clip is made once per process and shared by every source that plays it.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace ks::content::sounds {

// Starts making the music loops, and after them the race's bike and crowd loops, on worker
// threads, so the scene that first plays them need not wait. Call once, early at start-up; the
// clips are the same whether it was called or not.
void StartMusic();
// Where nothing is heard (no sound output at all: the headless run), the music loops and the
// race's bike and crowd loops are silence of their lengths and nothing is synthesized for them
// (Synth::silent). Call before StartMusic() or any loop.
void SilenceMusic();

// Music loops: each ends where it begins, so a looping source plays them without a seam.
std::shared_ptr<AudioClip> MenuMusic();     // "MenuMusic": relaxed, 100 bpm, C major
std::shared_ptr<AudioClip> RaceMusic();     // "RaceMusic": driving, 128 bpm, A minor
std::shared_ptr<AudioClip> RaceMusicAlt();  // "RaceMusicAlt": the race loop's sibling in D minor

std::shared_ptr<AudioClip> Win();      // "Win": a rising major jingle
std::shared_ptr<AudioClip> Fail();     // "Fail": a falling minor sting
std::shared_ptr<AudioClip> Button();   // "Button": the menu click
std::shared_ptr<AudioClip> Next();     // "Next": an upward blip
std::shared_ptr<AudioClip> Back();     // "Back": a downward blip
std::shared_ptr<AudioClip> Collect();  // "Collect": a bright double blip for pick-ups
std::shared_ptr<AudioClip> Hit();      // "Hit": a short thud for knocks and falls

}  // namespace ks::content::sounds
