// The player's profile panel: one avatar picked from a row and a user name, both remembered in the
// preference store and shown on the profile display. Cosmetic: nothing else in the game reads them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Profile : public ks::Component {
  public:
    std::string PlayerName;            // the name last confirmed since the panel was created
    ks::Ref<ks::GameObject> userName;  // its input field (or text) holds the name as typed
    // Entry k of each belongs to avatar k; the three have the same length.
    std::vector<ks::Ref<ks::Image>> SelectAvatarImage;        // plain picture in the selection row
    std::vector<ks::Ref<ks::Image>> DisplayAvatarImage;       // on the display: only the chosen one shows
    std::vector<ks::Ref<ks::Image>> SelectedGlowAvatarImage;  // highlighted picture in the row
    ks::Ref<ks::Text> DisplayText;                            // shows the stored user name
    ks::Ref<ks::GameObject> pre_active;                       // the panel handed to prev_panel

    // Opens on the stored choice: every glow off, then the display and the highlight updated.
    void Awake() override;

    void SelectAvater(int index);
    void ChooseBtn_pressed();
    void prev_panel(ks::GameObject* panel);

  private:
    void UpdateDisplay();
    void UpdateHighlight();
};
