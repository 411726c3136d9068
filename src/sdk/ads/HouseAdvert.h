// The full-screen advert both stand-ins show: the game's own poster (a bike drawn in code, a
// slogan), a countdown in real time, a skip button for skippable videos and a close button once
// the countdown has run out. The game's sound is paused while it is on screen.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace ks {
class Button;
}

namespace ks::ads {

class HouseAdvert : public Component {
  public:
    static constexpr const char* kObjectName = "HouseAdvert";

    // Builds the advert's canvas among the objects that survive scene loads, shown.
    static HouseAdvert& Create(const std::string& heading, double countdown, bool skippable, bool rewarded);

    double countdown = 5.0;  // seconds of real time before it counts as watched
    bool skippable = false;
    bool rewarded = true;  // counts down to a reward; otherwise to the close button
    std::function<void(bool watched)> closed;

    double elapsed() const { return elapsed_; }
    bool watched() const { return elapsed_ + 1e-6 >= countdown; }

    void Update() override;
    void OnDestroy() override;
    // The skip or close button: ends the advert, watched when the countdown has run out.
    void Close();

  private:
    void Refresh();
    double elapsed_ = 0.0;
    bool done_ = false;
    bool pausedBefore_ = false;
    Ref<Text> countdownText_;
    Ref<Button> skip_;
    Ref<Button> close_;
    friend class AdSandbox;
};

}  // namespace ks::ads
