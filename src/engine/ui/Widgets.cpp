/*
 * Builds small trees of game objects, already painted in theme colours and wired. The usual path
 * is a fresh child, its RectTransform, the images and texts that show it and, for a control, the
 * behaviour component last, pointed at the parts just made. MakeCanvas starts a tree from the
 * scene; the other Make functions hang their object under a parent, while AddFill and AddText
 * paint an object that exists. No state is kept here between calls, and the returned reference is
 * the caller's way to adjust the result.
 */
#include "engine/ui/Widgets.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"

namespace ks {
namespace {

// Expects a fresh object: it adds the RectTransform and does not look for one already there.
RectTransform& Placed(GameObject& g, const Spot& spot) {
    return g.AddComponent<RectTransform>().Place(spot.anchor, spot.size, spot.offset);
}

// Keeps AddFill's default of taking presses, so a part that is only decoration must switch
// raycastTarget off on the image returned.
Image& Rounded(GameObject& g, glm::vec4 colour, float radius = Theme::cornerRadius) {
    return AddFill(g, colour, radius);
}

// A text child that fills its parent, inset so it never touches a rounded edge.
Text& Caption(GameObject& parent, const std::string& text, int fontSize, bool bold, glm::vec4 colour,
              TextAnchor alignment = TextAnchor::MiddleCenter, float inset = 12.0f) {
    GameObject& g = parent.AddChild("Label");
    // Stretched rather than sized, so the text area follows the parent: in a 200x64 button an
    // inset of 12 leaves 176x40.
    g.AddComponent<RectTransform>().Stretch(inset);
    return AddText(g, text, fontSize, bold, alignment, colour);
}

}  // namespace

GameObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& g = scene.CreateObject(name);
    g.AddComponent<Canvas>().sortingOrder = sortingOrder;
    g.AddComponent<RectTransform>();
    return g;
}

// With no graphic of its own the node is never what the pointer hits; its children still can be.
GameObject& MakeNode(GameObject& parent, const std::string& name, Spot spot) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    return g;
}

GameObject& MakeLayer(GameObject& parent, const std::string& name, float inset) {
    GameObject& g = parent.AddChild(name);
    g.AddComponent<RectTransform>().Stretch(inset);
    return g;
}

Image& AddFill(GameObject& g, glm::vec4 colour, float cornerRadius, bool raycastTarget) {
    auto& image = g.AddComponent<Image>();
    image.colour = colour;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = raycastTarget;
    return image;
}

Text& AddText(GameObject& g, const std::string& text, int fontSize, bool bold, TextAnchor alignment,
              glm::vec4 colour) {
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.alignment = alignment;
    t.colour = colour;
    return t;
}

// The fill is a raycast target, so a press on bare panel stops here and does not reach widgets
// drawn beneath it.
GameObject& MakePanel(GameObject& parent, const std::string& name, Spot spot, glm::vec4 colour) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    Rounded(g, colour);
    return g;
}

Text& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, Spot spot, int fontSize,
                bool bold, TextAnchor alignment, glm::vec4 colour) {
    // The text sits on the placed object itself, with no child or inset, so the alignment works
    // within the whole of spot.size.
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    return AddText(g, text, fontSize, bold, alignment, colour);
}

Text& MakeOutlinedLabel(GameObject& parent, const std::string& name, const std::string& text, Spot spot,
                        int fontSize, bool bold, TextAnchor alignment, glm::vec4 colour) {
    Text& t = MakeLabel(parent, name, text, spot, fontSize, bold, alignment, colour);
    t.wrap = false;
    t.effect = Text::Effect::Outline;
    t.effectColour = Theme::outline;
    return t;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                   bool accent) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    Rounded(g, accent ? Theme::accent : Theme::secondary);
    // Navy serves both fills, so `accent` changes only the colour behind the label.
    Caption(g, label, Theme::buttonSize, true, Theme::navy);
    return g.AddComponent<Button>();
}

Slider& MakeSlider(GameObject& parent, const std::string& name, Spot spot, float value) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    // The whole height is the touch target; the track is a thin bar through its middle.
    g.AddComponent<Image>().colour = Theme::clear;
    // Track, fill and handle all leave the raycast, so a press anywhere on the row hits the root's
    // clear image.
    GameObject& track = g.AddChild("Track");
    track.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {spot.size.x, 12.0f});
    Rounded(track, Theme::control, 6.0f).raycastTarget = false;
    GameObject& fill = track.AddChild("Fill");
    auto& fillRect = fill.AddComponent<RectTransform>();
    // Both anchors at x = 0 with no added size make a bar of zero width and full track height. The
    // left pivot keeps that edge fixed when the bar widens.
    fillRect.anchorMin = {0.0f, 0.0f};
    fillRect.anchorMax = {0.0f, 1.0f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.sizeDelta = {0.0f, 0.0f};
    Rounded(fill, Theme::accent, 6.0f).raycastTarget = false;
    // A child of the row, not of the track, and added later so it draws on top. Both are
    // spot.size.x wide when built, so one horizontal fraction means the same place on each: 0.5 of
    // 200 is 100 on both.
    GameObject& handle = g.AddChild("Handle");
    auto& handleRect = handle.AddComponent<RectTransform>();
    handleRect.anchorMin = handleRect.anchorMax = {0.0f, 0.5f};
    handleRect.sizeDelta = {36.0f, 36.0f};
    Rounded(handle, Theme::text, 18.0f).raycastTarget = false;

    auto& slider = g.AddComponent<Slider>();
    slider.fillRect = &fillRect;
    slider.handleRect = &handleRect;
    // Comes after the two rects are assigned, so the value has a fill and a handle to show it.
    slider.SetValueWithoutNotify(value);
    return slider;
}

Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                   bool isOn) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    g.AddComponent<Image>().colour = Theme::clear;  // the label is part of the target
    GameObject& box = g.AddChild("Box");
    box.AddComponent<RectTransform>().Place({0.0f, 0.5f}, {44.0f, 44.0f}, {10.0f, 0.0f});
    Rounded(box, Theme::control, 8.0f).raycastTarget = false;
    GameObject& check = box.AddChild("Check");
    // An inset of 9 in the 44 unit box leaves a 26 unit mark.
    check.AddComponent<RectTransform>().Stretch(9.0f);
    auto& mark = Rounded(check, Theme::success, 5.0f);
    mark.raycastTarget = false;
    GameObject& text = g.AddChild("Label");
    auto& textRect = text.AddComponent<RectTransform>().Stretch();
    // Keeps the text clear of the box. With a central pivot, 66 less width and a shift of half
    // that move the left edge in by 66 and leave the right edge where it was.
    textRect.anchoredPosition = {33.0f, 0.0f};
    textRect.sizeDelta = {-66.0f, 0.0f};
    AddText(text, label, Theme::bodySize, false, TextAnchor::MiddleLeft, Theme::text);

    auto& toggle = g.AddComponent<Toggle>();
    // The root's own image is clear, so the visible box is named as the target graphic.
    toggle.targetGraphic = box.GetComponent<Image>();
    toggle.graphic = &mark;
    toggle.SetIsOnWithoutNotify(isOn);
    // The toggle woke before it had a mark to show or hide, and an unchanged value leaves the mark
    // alone: a toggle built off would show its tick.
    mark.SetEnabled(toggle.isOn());
    return toggle;
}

Dropdown& MakeDropdown(GameObject& parent, const std::string& name, std::vector<std::string> options,
                       Spot spot) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    Rounded(g, Theme::control);
    auto& caption = Caption(g, "", Theme::bodySize, false, Theme::text, TextAnchor::MiddleLeft, 16.0f);
    MakeLabel(g, "Arrow", Arrow::down, {{1.0f, 0.5f}, {40.0f, spot.size.y}, {-4.0f, 0.0f}}, Theme::bodySize,
              true, TextAnchor::MiddleCenter, Theme::accent);
    auto& dropdown = g.AddComponent<Dropdown>();
    dropdown.options = std::move(options);
    dropdown.captionText = &caption;
    // Needs both the options and the caption in place, as the caption was created empty.
    dropdown.RefreshShownValue();
    return dropdown;
}

InputField& MakeInputField(GameObject& parent, const std::string& name, const std::string& placeholder,
                           Spot spot, int characterLimit) {
    GameObject& g = parent.AddChild(name);
    Placed(g, spot);
    Rounded(g, Theme::text);
    auto& shown = Caption(g, "", Theme::bodySize, false, Theme::navy, TextAnchor::MiddleLeft, 16.0f);
    shown.wrap = false;
    // Same inset and alignment as the typed text, so both start at the same point.
    auto& hint = Caption(g, placeholder, Theme::bodySize, false, WithAlpha(Theme::navy, 0.45f),
                         TextAnchor::MiddleLeft, 16.0f);
    // Caption names every text "Label"; the new name tells the two children apart.
    hint.gameObject().SetName("Placeholder");
    auto& field = g.AddComponent<InputField>();
    field.characterLimit = characterLimit;
    field.textComponent = &shown;
    field.placeholder = &hint.gameObject();
    return field;
}

}  // namespace ks
