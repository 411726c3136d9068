// Builds the sound objects scenes share: the game's sound manager with its music, effects and
// listener, and the racing kit's sound player with its clips.
#pragma once

#include "engine/core/Scene.h"
#include "kit/SoundPlayer.h"

namespace ks::content {

// A root "soundsManager" object: children "mainMenu" (menu music, active), "mode1" and "mode2"
// (race music, inactive until a level starts), "soundSource" (one-shots) and "maincamera" (the
// listener). In a scene loaded again after the first manager lives, the copy removes itself.
void AddSoundsManager(Scene& scene);

// A root "SoundPlayer" object with the kit's player, its "effectsSource" and "musicSource"
// children, and the clips "Button", "Next", "Back", "Collect", "Hit", "Win" and "Fail".
kit::SoundPlayer& AddKitSoundPlayer(Scene& scene);

}  // namespace ks::content
