// A toast at the top of every screen that tells the player, once, when their progress cannot be
// saved and why, and again briefly when it is saved after all. It lives among the objects kept
// across scene loads, so no scene has to carry it.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ks {
class Engine;
}

namespace ks::content {

class SaveProblemBanner : public Component {
  public:
    static constexpr float kProblemSeconds = 8.0f;
    static constexpr float kSavedSeconds = 3.0f;
    static constexpr const char* kSavedAgain = "Your progress is saved again.";

    // Real time, so a paused race (time scale 0) still lets the toast go.
    void Update() override;

    Ref<GameObject> toast;
    Ref<Text> label;
    Ref<Image> stripe;  // red while saving fails, green once it works again

  private:
    std::uint32_t seen_ = 0;
    float left_ = 0.0f;
};

// Builds the toast, hidden, among the engine's objects kept across scene loads.
SaveProblemBanner& AddSaveProblemBanner(Engine& engine);

}  // namespace ks::content
