// The results panel at the end of a race: a short finish moment (the race slowed down and easing
// back to speed), then the table sliding in with the heading for the player and a line per rider
// (place, name, bike, time or gap, and the race type's own figure), kept up to date while the
// others ride home, the coins the game paid for it, and RETRY, NEXT and CONTINUE. The race HUD
// builds it on its results panel and shows it.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "kit/hud/HudText.h"

namespace ks {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace ks

namespace ks::kit {

class RaceDirector;
class RaceHUD;
class Racer;

class RaceResults : public Component {
  public:
    static constexpr int kMaxRows = 8;  // the player and up to kMaxOpponents, with room to spare

    // Seconds of the finish moment once the player crosses the line, before the table slides in;
    // the race runs slowed down for it (from slowMotion of its speed back to full). 0 skips it.
    float finishMoment = 1.0f;
    float slowMotion = 0.3f;

    // The coins line under the table, hidden until the game shows it: the game pays for a race, and
    // may put a counter on coinsText, which is switched on once the table is in, so it counts there.
    GameObject* coinsRow = nullptr;
    Text* coinsText = nullptr;
    GameObject* retryButton = nullptr;  // shown while the HUD's retryRequested has a listener
    GameObject* nextButton = nullptr;   // likewise nextRequested

    // Builds the table and the buttons on this component's object; the buttons call `hud`.
    void Build(RaceHUD& hud);
    // Fills the table; `first` on the frame the results come up (which starts the finish moment),
    // later calls refresh it every half second of real time.
    void Show(const RaceDirector& director, const Racer* player, bool first);
    // The finish moment or the slide is still under way: the buttons are not yet where they stay.
    bool arriving() const { return age_ < moment_ + kSlideSeconds; }

    void Update() override;
    void OnDisable() override;

  private:
    static constexpr float kSlideSeconds = 0.35f;

    struct Row {
        GameObject* object = nullptr;
        Image* back = nullptr;
        Text* place = nullptr;
        Text* name = nullptr;
        Text* bike = nullptr;
        Text* result = nullptr;
        Text* detail = nullptr;
    };
    struct Sliding {
        RectTransform* rect = nullptr;
        glm::vec2 home{0.0f};
    };

    void Arrive();
    void ReleaseTime();

    RaceHUD* hud_ = nullptr;  // the HUD this panel is part of: it outlives the panel
    Image* shade_ = nullptr;
    GameObject* table_ = nullptr;
    Text* title_ = nullptr;
    Text* sub_ = nullptr;
    Text* detailCaption_ = nullptr;
    RectTransform* timeCaption_ = nullptr;  // moves left when the race type has a column of its own
    std::array<Row, kMaxRows> rows_{};
    std::array<Sliding, 4> sliding_{};  // the table and the three buttons
    float refresh_ = 0.0f;
    float age_ = 1e9f;       // real seconds since the results came up
    float moment_ = 0.0f;    // the finish moment of these results
    float written_ = -1.0f;  // the time scale last set by the finish moment; negative when it has let go
    hud::TextBuffer buffer_;
};

}  // namespace ks::kit
