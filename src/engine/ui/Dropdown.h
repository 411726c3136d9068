// A choice from a list (graphics quality). A click opens the list over everything on its canvas;
// choosing an item or clicking anywhere outside closes it. Items are 64 units tall for thumbs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace ks {

class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    UIEvent<int> onValueChanged;
    Ref<Text> captionText;  // shows the chosen option
    float itemHeight = 64.0f;
    int fontSize = 22;

    int value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // Call after changing `options` so the caption shows the right one.
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // An item of the open list ("Item 0", ...), or null when closed or out of range.
    GameObject* listItem(int index) const;

    void Awake() override { RefreshShownValue(); }
    void OnDisable() override;
    void OnPointerClick(glm::vec2) override;

    // One row of the open list.
    class Item : public PointerHandler {
      public:
        Ref<Dropdown> owner;
        int index = 0;
        void OnPointerClick(glm::vec2) override {
            if (Dropdown* d = owner.get()) d->Choose(index);
        }
    };
    // The invisible full-screen layer under the list that closes it on an outside click.
    class Blocker : public PointerHandler {
      public:
        Ref<Dropdown> owner;
        void OnPointerClick(glm::vec2) override {
            if (Dropdown* d = owner.get()) d->Hide();
        }
    };

  private:
    void Set(int index, bool notify);
    void Choose(int index);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<GameObject>> items_;
};

}  // namespace ks
