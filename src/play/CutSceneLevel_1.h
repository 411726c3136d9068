// The intro of the level numbered 1: three cameras in turn, then the player's camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CutSceneLevel_1 : public ks::Component {
  public:
    ks::Ref<ks::GameObject> CutSceneObject;
    ks::Ref<ks::GameObject> Camera1;
    ks::Ref<ks::GameObject> Camera2;
    ks::Ref<ks::GameObject> Camera3;
    ks::Ref<ks::GameObject> Playercamera;

    void PlayCutScene();
    ks::Sequence OneActivator();
    ks::Sequence TwoActivator();
    ks::Sequence ThreeActivator();
};
