// The weather demo's control strip: rain or snow with its own group of sliders, and the H key
// showing and hiding the strip.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class UIController : public ks::Component {
  public:
    int type = 0;  // 0 rain, 1 snow
    ks::Ref<ks::GameObject> settingsBar;
    ks::Ref<ks::GameObject> rainObject;
    ks::Ref<ks::GameObject> rainSliders;
    ks::Ref<ks::GameObject> snowObject;
    ks::Ref<ks::GameObject> snowSliders;

    void Start() override;
    void Update() override;

    // 0 shows the rain and its sliders, 1 the snow and its sliders; any other number changes nothing
    // but `type`.
    void ChangeType(int t);
};
