// Makes its toggles exclusive (touch vs tilt steering): turning one on turns the others off.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks {

class Toggle;

class ToggleGroup : public Component {
  public:
    // Whether the player may turn the one that is on off again, leaving none on.
    bool allowSwitchOff = false;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Turns every other member off (notifying each).
    void NotifyToggleOn(Toggle& on);
    std::vector<Toggle*> toggles() const;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace ks
