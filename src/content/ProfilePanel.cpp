/*
 * Builds the rider profile UI: a card on the main panel that shows the current avatar and name,
 * and a dialog for changing both. The widgets are created here and handed to one Profile component
 * through its public fields, and the button handlers call back into that component. A click on the
 * card passes the main panel to the Profile and shows the dialog, while CLOSE hides the dialog and
 * reactivates the panel held in pre_active. Handlers run long after the build functions return, so
 * they capture Ref handles and test the Profile before using it.
 */
#include "content/ProfilePanel.h"

#include <string>

#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "profile/Profile.h"

namespace ks::content {
namespace {

constexpr float kMargin = Theme::safeMargin;
constexpr float kBarHeight = 112.0f;  // the main panel's top bar, which the card sits under
constexpr glm::vec2 kCard{360.0f, 96.0f};
constexpr float kAvatarButton = 136.0f;
constexpr float kAvatarGap = 20.0f;
constexpr glm::vec2 kDialog{1000.0f, 540.0f};
constexpr int kNameLimit = 16;

Image& Picture(GameObject& parent, const std::string& name, int avatar, Spot spot) {
    GameObject& g = MakeNode(parent, name, spot);
    Image& image = AddFill(g, Theme::text, 0.0f, false);
    image.texture = AvatarTexture(avatar);
    return image;
}

// The profile display: every avatar stacked in one place (the chosen one shows) beside the name.
void BuildCard(GameObject& mainPanel, Profile& profile, Ref<GameObject> panel) {
    GameObject& card =
        MakeNode(mainPanel, "ProfileCard", {{0.0f, 1.0f}, kCard, {kMargin, -(kBarHeight + 16.0f)}});
    AddFill(card, Theme::control, Theme::cornerRadius);
    auto& open = card.AddComponent<Button>();
    // Pushed in avatar order, so entry k of DisplayAvatarImage is avatar k. All share one spot, so
    // more than one left visible would overlap.
    for (int k = 0; k < kAvatarCount; ++k)
        profile.DisplayAvatarImage.push_back(&Picture(card, "DisplayAvatarImage" + std::to_string(k), k,
                                                      {{0.0f, 0.5f}, {76.0f, 76.0f}, {12.0f, 0.0f}}));
    MakeLabel(card, "Caption", "RIDER PROFILE", {{0.0f, 0.5f}, {248.0f, 28.0f}, {100.0f, 16.0f}}, 18, true,
              TextAnchor::MiddleLeft, Theme::accent);
    // Starts empty and is reached later through DisplayText. With wrapping off, a long name stays
    // on one line instead of running into a second row of the small card.
    Text& name = MakeLabel(card, "DisplayText", "", {{0.0f, 0.5f}, {248.0f, 40.0f}, {100.0f, -14.0f}},
                           Theme::buttonSize, true, TextAnchor::MiddleLeft);
    name.wrap = false;
    profile.DisplayText = &name;
    open.onClick.AddPersistentListener(
        [target = Ref<Profile>(&profile), panel, main = Ref<GameObject>(&mainPanel)] {
            if (!target || !panel) return;
            // Hand over the main panel before showing the dialog, since CLOSE relies on pre_active
            // to find its way back.
            target->prev_panel(main.get());
            panel->SetActive(true);
        });
}

// One avatar button: the plain picture, and over it the glowing one shown while it is the choice.
void AvatarButton(GameObject& row, Profile& profile, int k) {
    const float step = kAvatarButton + kAvatarGap;
    // Centres the row on its middle: with four avatars, say, the step is 136 + 20 = 156 and x runs
    // -234, -78, 78, 234.
    const float x = (k - (kAvatarCount - 1) * 0.5f) * step;
    GameObject& button = MakeNode(row, "SelectAvater" + std::to_string(k),
                                  {{0.5f, 0.5f}, {kAvatarButton, kAvatarButton}, {x, 0.0f}});
    AddFill(button, Theme::clear);
    const glm::vec2 picture = glm::vec2(kAvatarButton * 0.8f);
    profile.SelectAvatarImage.push_back(
        &Picture(button, "SelectAvatarImage" + std::to_string(k), k, {{0.5f, 0.5f}, picture}));
    // The glow layer carries its own copy of the picture, so toggling this one object switches
    // ring and picture together. Only the ring's Image goes into the Profile's list, again at
    // index k.
    GameObject& glow = MakeLayer(button, "SelectedGlowAvatarImage" + std::to_string(k));
    Image& ring = AddFill(glow, Theme::accent, 0.0f, false);
    ring.texture = GlowRingTexture();
    Picture(glow, "Picture", k, {{0.5f, 0.5f}, picture});
    profile.SelectedGlowAvatarImage.push_back(&ring);
    button.AddComponent<Button>().onClick.AddPersistentListener([target = Ref<Profile>(&profile), k] {
        if (target) target->SelectAvater(k);
    });
}

}  // namespace

// The Profile must exist first because the steps below fill its fields, and the panel must exist
// before the card that opens it. Returns the dialog's panel, still hidden.
GameObject& BuildProfilePanel(Scene& scene, GameObject& canvas, GameObject& mainPanel) {
    // On an object of its own, always active, so the card shows the stored choice from the start.
    auto& profile = scene.CreateObject("Profile").AddComponent<Profile>();

    GameObject& panel = MakeLayer(canvas, "profilePanel");
    AddFill(panel, Theme::dim);
    GameObject& dialog = MakePanel(panel, "Dialog", {{0.5f, 0.5f}, kDialog, {0.0f, -20.0f}}, Theme::navy);
    MakeLabel(dialog, "Title", "RIDER PROFILE", {{0.5f, 1.0f}, {700.0f, 56.0f}, {0.0f, -24.0f}},
              Theme::titleSize, true);
    MakeLabel(dialog, "Body", "Pick a helmet and the name other riders will see on your profile.",
              {{0.5f, 1.0f}, {900.0f, 32.0f}, {0.0f, -80.0f}}, Theme::bodySize, false,
              TextAnchor::MiddleCenter, Theme::secondary);

    GameObject& row =
        MakeNode(dialog, "Avatars", {{0.5f, 0.5f}, {kDialog.x - 2 * kMargin, kAvatarButton}, {0.0f, 40.0f}});
    for (int k = 0; k < kAvatarCount; ++k) AvatarButton(row, profile, k);

    MakeLabel(dialog, "NameLabel", "NAME", {{0.0f, 0.0f}, {100.0f, 64.0f}, {kMargin, 116.0f}},
              Theme::buttonSize, true, TextAnchor::MiddleLeft);
    InputField& field =
        MakeInputField(dialog, "userName", "Your rider name",
                       {{0.0f, 0.0f}, {520.0f, 64.0f}, {kMargin + 110.0f, 116.0f}}, kNameLimit);
    // The Profile gets the field's GameObject, not the InputField component itself.
    profile.userName = &field.gameObject();
    MakeButton(dialog, "ChooseBtn_pressed", "SAVE", {{1.0f, 0.0f}, {220.0f, 72.0f}, {-kMargin, kMargin}},
               true)
        .onClick.AddPersistentListener([target = Ref<Profile>(&profile)] {
            if (target) target->ChooseBtn_pressed();
        });
    // Closing does not call ChooseBtn_pressed; that happens only through SAVE, which in turn
    // leaves hiding the panel out of its handler.
    MakeButton(dialog, "CloseProfile", "CLOSE", {{0.0f, 0.0f}, {200.0f, 72.0f}, {kMargin, kMargin}})
        .onClick.AddPersistentListener([target = Ref<Profile>(&profile), self = Ref<GameObject>(&panel)] {
            if (self) self->SetActive(false);
            if (target && target->pre_active) target->pre_active->SetActive(true);
        });

    BuildCard(mainPanel, profile, &panel);
    // Hidden only after everything is built; the card hangs under the main panel, so it is
    // unaffected.
    panel.SetActive(false);
    return panel;
}

}  // namespace ks::content
