// A one-line text entry (the player's name). A press focuses it; typed text is inserted at the
// caret up to characterLimit code points; Enter, or the focus moving elsewhere, ends the edit.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace ks {

class InputField : public Selectable {
  public:
    int characterLimit = 0;       // code points; 0 for no limit
    Ref<Text> textComponent;      // shows the text and the caret
    Ref<GameObject> placeholder;  // shown while the text is empty
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& text) { Set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
    void SetValueWithoutNotify(const std::string& text) { Set(text, false); }  // the name every widget shares
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }  // in code points
    void SetCaretPosition(int position);

    void ActivateInputField();
    // Ends the edit (onEndEdit) if it was focused.
    void DeactivateInputField();

    void Awake() override { Refresh(); }
    void Update() override;
    void OnDisable() override;
    bool WantsFocus() const override { return IsInteractable(); }
    void OnSelect() override { ActivateInputField(); }
    void OnDeselect() override { DeactivateInputField(); }
    void OnUpdateSelected() override;

  private:
    void Set(const std::string& text, bool notify);
    void Refresh();

    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace ks
