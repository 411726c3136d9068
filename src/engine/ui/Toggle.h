// An on/off setting (auto-acceleration). Its graphic, a tick or a knob, is shown while it is on.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace ks {

class Toggle : public Selectable {
  public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // enabled while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetValueWithoutNotify(bool on) { Set(on, false); }  // the name every widget shares
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void Awake() override { UpdateGraphic(); }
    void OnDestroy() override { SetGroup(nullptr); }
    void OnPointerClick(glm::vec2) override;

  private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace ks
