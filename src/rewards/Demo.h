// The spin wheel on the level-complete panel: the spin button turns the wheel once, and where it
// lands picks the level reward's multiplier.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/spinwheel/SpinWheel.h"

class Demo : public ks::Component {
  public:
    ks::Ref<ks::Button> uiSpinButton;
    ks::Ref<ks::Text> uiSpinButtonText;
    ks::Ref<ks::spinwheel::SpinWheel> spinWheel;

    void Start() override;

    void Spin();
    void Landed(const ks::spinwheel::WheelPiece& piece);
};
