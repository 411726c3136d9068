// Name tags over the riders near the camera: each rival's name floats over their helmet while
// they are within `range` metres, and the player's own bike carries their name in the accent
// colour so it stands out in a pack. One label per racer, made once and moved every frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks {
class GameObject;
class RectTransform;
class Text;
}  // namespace ks

namespace ks::kit {

class Racer;

class RiderTags : public Component {
  public:
    float range = 40.0f;   // metres from the camera; tags fade over the last quarter of it
    float height = 2.0f;   // above the bike's root: clear of the helmet
    int sortingOrder = -1;  // under the race HUD's readouts

    void Awake() override;
    void LateUpdate() override;

    // How strongly a tag at `distance` metres shows: 1 up close, fading to 0 at `range`, 0 beyond.
    float Opacity(float distance) const;

  private:
    struct Tag {
        Ref<Racer> racer;
        GameObject* node = nullptr;
        RectTransform* rect = nullptr;
        Text* label = nullptr;
    };
    Tag& TagFor(Racer& racer);

    GameObject* canvas_ = nullptr;
    std::vector<Tag> tags_;
};

}  // namespace ks::kit
