// The dropdown and the list it builds on its canvas while open.
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"

namespace ks {
namespace {

// A click opens two objects under the outermost canvas: a full-screen blocker and, over it, a list
// with one item per option. A click on an item goes through Choose() to Hide() and Set(), while
// one on the blocker only hides. The list_ reference doubles as the open state, so Show() and
// Hide() must keep it, blocker_ and items_ in step.
GameObject* RootCanvasObject(GameObject& from) {
    GameObject* found = nullptr;
    for (GameObject* g = &from; g; g = g->parent())
        if (g->GetComponent<Canvas>()) found = g;
    return found;
}

}  // namespace

// The options can be replaced without value_ changing, so an index now out of range shows an empty
// caption.
void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                      ? options[static_cast<std::size_t>(value_)]
                      : "";
}

// Clamps out-of-range indices: with three options, 7 selects 2 and -1 selects 0. Choosing the
// current value again raises no event, but still refreshes the caption in case the option's text
// changed.
void Dropdown::Set(int index, bool notify) {
    if (options.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    if (index == value_) {
        RefreshShownValue();
        return;
    }
    value_ = index;
    RefreshShownValue();
    // Comes last, so handlers find the new value and caption in place.
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::Choose(int index) {
    // Closing first means onValueChanged handlers see the dropdown already closed, and the list
    // goes away even when the current item is picked again.
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerClick(glm::vec2) {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    if (list_ && !list_->destroying()) Hide();
}

void Dropdown::Show() {
    if (isExpanded() || options.empty()) return;
    GameObject* canvas = RootCanvasObject(gameObject());
    auto* own = gameObject().GetComponent<RectTransform>();
    if (!canvas || !own) return;
    const UIRect r = own->canvasRect();

    // Added before the list, so that hierarchy order puts the list on top and its items get their
    // clicks first.
    GameObject& blocker = canvas->AddChild(name() + " Blocker");
    blocker.AddComponent<RectTransform>().Stretch();
    blocker.AddComponent<Image>().colour = Theme::clear;
    blocker.AddComponent<Blocker>().owner = this;
    blocker_ = &blocker;

    GameObject& list = canvas->AddChild(name() + " List");
    auto& lr = list.AddComponent<RectTransform>();
    const float height = itemHeight * static_cast<float>(options.size());
    // Below the dropdown when it fits, else above it.
    const bool below = r.min.y - height >= 0.0f;
    lr.anchorMin = lr.anchorMax = {0.0f, 0.0f};
    // The pivot is the list edge that meets the dropdown: three 64-unit items need 192, so with
    // r.min.y at 150 the list opens upwards from r.max.y.
    lr.pivot = {0.0f, below ? 1.0f : 0.0f};
    lr.anchoredPosition = {r.min.x, below ? r.min.y : r.max.y};
    lr.sizeDelta = {r.width(), height};
    auto& back = list.AddComponent<Image>();
    // Opaque: the list covers the controls under it, whose captions would otherwise show through.
    back.colour = {Theme::panel.r, Theme::panel.g, Theme::panel.b, 1.0f};
    back.cornerRadius = Theme::cornerRadius;
    list_ = &list;

    items_.clear();
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject& item = list.AddChild("Item " + std::to_string(i));
        auto& ir = item.AddComponent<RectTransform>();
        ir.anchorMin = {0.0f, 1.0f};
        ir.anchorMax = {1.0f, 1.0f};
        ir.pivot = {0.5f, 1.0f};
        ir.sizeDelta = {0.0f, itemHeight};
        // Offsets run down from the list's top, y being up: item 2 sits at -128 with 64-unit rows.
        ir.anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        auto& img = item.AddComponent<Image>();
        img.colour = static_cast<int>(i) == value_ ? Theme::accent : Theme::clear;
        img.cornerRadius = Theme::cornerRadius;
        auto& handler = item.AddComponent<Item>();
        handler.owner = this;
        handler.index = static_cast<int>(i);
        GameObject& label = item.AddChild("Label");
        label.AddComponent<RectTransform>().Stretch(12.0f);
        auto& t = label.AddComponent<Text>();
        t.text = options[i];
        t.fontSize = fontSize;
        t.alignment = TextAnchor::MiddleLeft;
        t.colour = Theme::text;
        items_.push_back(&item);
    }
}

void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Object::Destroy(l);
    if (GameObject* b = blocker_.get()) Object::Destroy(b);
    // Clearing the references here makes isExpanded() false at once, whenever the destroyed
    // objects actually go.
    list_.reset();
    blocker_.reset();
    items_.clear();
}

GameObject* Dropdown::listItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

}  // namespace ks
