// Themed UI building blocks for scene builders and the race HUD: canvases, containers, panels,
// labels, buttons, sliders, toggles, drop-downs and input fields that look like one game (palette,
// corners and type of Theme). Positions are in reference units (1280x720, y up) relative to an
// anchor of the parent; what goes where stays with the screen that builds it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Toggle.h"

namespace ks {

// Where an element sits in its parent: the anchor point (0..1, y up), its size and an offset.
struct Spot {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 size{200.0f, 64.0f};
    glm::vec2 offset{0.0f, 0.0f};
};

GameObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
// An element that draws nothing by itself: a container, or the base of a widget built by hand.
GameObject& MakeNode(GameObject& parent, const std::string& name, Spot spot);
// The same, filling its parent inside `inset` on every side.
GameObject& MakeLayer(GameObject& parent, const std::string& name, float inset = 0.0f);
// Paints `g` one colour, with rounded corners when `cornerRadius` is set. Pass `raycastTarget`
// false for a backdrop that must not take presses meant for what lies under it.
Image& AddFill(GameObject& g, glm::vec4 colour, float cornerRadius = 0.0f, bool raycastTarget = true);
// Gives `g` a text in its rect, for a label that fills a widget built by hand.
Text& AddText(GameObject& g, const std::string& text, int fontSize, bool bold, TextAnchor alignment,
              glm::vec4 colour);
// A rounded navy panel (or any colour).
GameObject& MakePanel(GameObject& parent, const std::string& name, Spot spot,
                      glm::vec4 colour = Theme::panel);
Text& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, Spot spot,
                int fontSize = Theme::bodySize, bool bold = false,
                TextAnchor alignment = TextAnchor::MiddleCenter, glm::vec4 colour = Theme::text);
// A label over the moving 3D scene (HUD figures and captions): one line, with the theme's dark
// outline so it reads on sky, grass and snow alike.
Text& MakeOutlinedLabel(GameObject& parent, const std::string& name, const std::string& text, Spot spot,
                        int fontSize, bool bold, TextAnchor alignment, glm::vec4 colour = Theme::text);
// `accent` marks the one action that matters on a screen (orange); others are light.
Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                   bool accent = false);
Slider& MakeSlider(GameObject& parent, const std::string& name, Spot spot, float value = 0.0f);
Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                   bool isOn = false);
Dropdown& MakeDropdown(GameObject& parent, const std::string& name, std::vector<std::string> options,
                       Spot spot);
InputField& MakeInputField(GameObject& parent, const std::string& name, const std::string& placeholder,
                           Spot spot, int characterLimit = 0);

}  // namespace ks
