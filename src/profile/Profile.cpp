#include "profile/Profile.h"

#include "engine/ui/InputField.h"
#include "state/Keys.h"

using namespace ks;

namespace {

void ShowImage(const Ref<Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

// Entry k of an array, or null past its end: the arrays are configured, so they may differ in length.
Ref<Image> At(const std::vector<Ref<Image>>& images, std::size_t k) {
    return k < images.size() ? images[k] : Ref<Image>{};
}

}  // namespace

void Profile::Awake() {
    for (const Ref<Image>& glow : SelectedGlowAvatarImage) ShowImage(glow, false);
    UpdateDisplay();
    UpdateHighlight();
    // The field opens on the stored name, so the player edits it rather than typing it again.
    if (userName)
        if (InputField* field = userName->GetComponent<InputField>(); field && field->text().empty())
            field->SetTextWithoutNotify(keys::Get(keys::username));
}

void Profile::SelectAvater(int index) {
    keys::Set(keys::setavater, index);
    UpdateHighlight();
}

void Profile::ChooseBtn_pressed() {
    std::string typed;
    if (userName) {
        if (const InputField* field = userName->GetComponent<InputField>())
            typed = field->text();
        else if (const Text* text = userName->GetComponent<Text>())
            typed = text->text;
    }
    PlayerName = typed;
    keys::Set(keys::username, PlayerName);
    UpdateDisplay();
    keys::Set(keys::openusername_Panel, 1);
}

void Profile::prev_panel(GameObject* panel) {
    pre_active = panel;
}

// A stored number outside the row matches no entry, so nothing is shown rather than anything
// indexed out of range.
void Profile::UpdateDisplay() {
    if (DisplayText) DisplayText->text = keys::Get(keys::username);
    for (std::size_t k = 0; k < DisplayAvatarImage.size(); ++k)
        ShowImage(DisplayAvatarImage[k], static_cast<int>(k) == keys::Get(keys::setavater));
}

void Profile::UpdateHighlight() {
    for (std::size_t k = 0; k < SelectedGlowAvatarImage.size(); ++k) {
        const bool chosen = static_cast<int>(k) == keys::Get(keys::setavater);
        ShowImage(At(SelectAvatarImage, k), !chosen);
        ShowImage(SelectedGlowAvatarImage[k], chosen);
    }
}
