// A number label that counts to each new value in even steps rather than jumping: the coin
// balances of the garage and of the complete panel.
#pragma once

#include <cstdint>
#include <locale>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

class NumberCounter : public ks::Component {
  public:
    ks::Ref<ks::Text> Text;           // found on its own object when not configured
    int CountFPS = 30;                // display steps per second
    float Duration = 1.0f;            // seconds a count should take
    std::string NumberFormat = "N0";  // "N<d>": digit groups and d decimals; anything else: plain digits
    std::locale locale = std::locale::classic();  // whose digit groups "N" uses

    void Awake() override;
    // A label hidden mid-count shows its value at once, and counts on from where it was when it
    // shows again; so does one whose value changed while it was hidden.
    void OnEnable() override;
    void OnDisable() override;

    std::int32_t Value() const { return _value; }
    // Stops a running count and counts from the last value set (not the one on screen) to `value`.
    void SetValue(std::int32_t value);
    // Stops a running count and shows `value` at once: for the first value a screen opens with.
    void ShowAtOnce(std::int32_t value);

    bool counting() const { return count_.running(); }
    std::string Format(std::int64_t value) const;

  private:
    ks::Sequence CountText(std::int64_t from, std::int32_t newValue);
    void Show(std::int64_t value);

    std::int32_t _value = 0;
    ks::SequenceHandle count_;
    std::int64_t shown_ = 0;                  // the number on screen
    std::optional<std::int64_t> resumeFrom_;  // where to count from when the label shows again
};
