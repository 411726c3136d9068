// Name tags over the riders near the camera: each rival's name floats over their helmet while
// they are within `range` metres, and the player's own bike carries a small marker in the accent
// colour so it stands out in a pack. One label per racer, made once and moved every frame; where
// two would overlap the nearer rider's shows.
#pragma once

#include <deque>
#include <vector>

#include <glm/glm.hpp>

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
    float range = 40.0f;    // metres from the camera; tags fade over the last quarter of it
    float height = 1.65f;   // above the bike's root: the top of the helmet; the tag sits just over it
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
        float width = 0.0f;  // of the label, measured once
        float distance = 0.0f;
        glm::vec2 at{0.0f};
        bool show = false;  // chosen this frame
    };
    Tag& TagFor(Racer& racer);

    GameObject* canvas_ = nullptr;
    std::deque<Tag> tags_;     // a deque: a tag made mid-frame must not move the ones in `shown_`
    std::vector<Tag*> shown_;  // this frame's, nearest first
};

}  // namespace ks::kit
