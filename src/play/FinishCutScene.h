// The finish shot: its own camera on a bike model in the player's paint, with particles, a fade
// coming up after 1.5 s and the rig closing at 3 s, when the complete panel opens.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FinishCutScene : public ks::Component {
  public:
    static inline ks::Ref<FinishCutScene> instance;

    ks::Ref<ks::GameObject> CutSceneObject;
    ks::Ref<ks::GameObject> Camera1;
    ks::Ref<ks::GameObject> Bike;
    ks::Ref<ks::GameObject> Particles;
    ks::Ref<ks::GameObject> FAdeinout;

    void Start() override;
    void OnDestroy() override;

    void FinishPlayCutScene();
    ks::Sequence OneActivator();
    ks::Sequence TwoActivator();
};
