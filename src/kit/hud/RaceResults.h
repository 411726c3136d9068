// The results panel at the end of a race: the heading for the player and a line per rider, kept up
// to date while the others ride home. The race HUD builds it on its results panel and shows it.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "kit/hud/HudText.h"

namespace ks {
class GameObject;
class Image;
class Text;
}  // namespace ks

namespace ks::kit {

class RaceDirector;
class RaceHUD;
class Racer;

class RaceResults : public Component {
  public:
    static constexpr int kMaxRows = 8;  // the player and up to kMaxOpponents, with room to spare

    // Builds the table and the buttons on this component's object; the buttons call `hud`.
    void Build(RaceHUD& hud);
    // Fills the table; `first` on the frame the results come up, later calls refresh it every
    // half second of real time.
    void Show(const RaceDirector& director, const Racer* player, bool first);

  private:
    struct Row {
        GameObject* object = nullptr;
        Image* back = nullptr;
        Text* place = nullptr;
        Text* name = nullptr;
        Text* result = nullptr;
    };

    GameObject* table_ = nullptr;
    Text* title_ = nullptr;
    Text* sub_ = nullptr;
    std::array<Row, kMaxRows> rows_{};
    float refresh_ = 0.0f;
    hud::TextBuffer buffer_;
};

}  // namespace ks::kit
