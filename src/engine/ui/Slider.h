// A horizontal slider (volume): press or drag anywhere along it to set the value. The fill and the
// handle, when given, follow the value through their anchors.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace ks {

class Slider : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;    // anchorMax.x follows the value
    Ref<RectTransform> handleRect;  // anchors' x follow the value

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void Awake() override { UpdateVisuals(); }
    void OnPointerDown(glm::vec2 position) override { FollowPointer(position); }
    void OnDrag(glm::vec2 position) override { FollowPointer(position); }

  private:
    void Set(float v, bool notify);
    void FollowPointer(glm::vec2 position);
    void UpdateVisuals();

    float value_ = 0.0f;
};

}  // namespace ks
