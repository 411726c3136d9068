// Text entry from the keyboard (SDL text input events arrive through Input::inputString).
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"

namespace ks {
namespace {

// Cuts by code point, so a multi-byte UTF-8 character is never split; a limit of 0 or less leaves
// the text whole.
std::u32string Limited(std::u32string s, int limit) {
    if (limit > 0 && static_cast<int>(s.size()) > limit) s.resize(static_cast<std::size_t>(limit));
    return s;
}

}  // namespace

void InputField::Set(const std::string& text, bool notify) {
    const std::string limited = EncodeUtf8(Limited(DecodeUtf8(text), characterLimit));
    // Compared after the cut: with a limit of 3 and "abc" held, setting "abcd" changes nothing and
    // raises no event.
    const bool changed = limited != text_;
    text_ = limited;
    caret_ = std::min(caret_, static_cast<int>(DecodeUtf8(text_).size()));
    Refresh();
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(DecodeUtf8(text_).size()));
    Refresh();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    caret_ = static_cast<int>(DecodeUtf8(text_).size());
    InputModule::StartTextInput();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a listener that ends the edit again returns at the check
    // above and the event is not repeated.
    focused_ = false;
    InputModule::StopTextInput();
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field disabled in mid-edit still stops text input and reports its text through onEndEdit.
    DeactivateInputField();
}

void InputField::OnUpdateSelected() {
    if (!focused_) return;
    // Edits work on decoded code points, so one Backspace removes "é" whole although it takes two
    // bytes in text_.
    std::u32string chars = DecodeUtf8(text_);
    bool changed = false;
    auto caret = static_cast<std::size_t>(std::clamp(caret_, 0, static_cast<int>(chars.size())));
    if (Input::GetKeyRepeat(KeyCode::Backspace) && caret > 0) {
        chars.erase(caret - 1, 1);
        --caret;
        changed = true;
    }
    if (Input::GetKeyRepeat(KeyCode::Delete) && caret < chars.size()) {
        chars.erase(caret, 1);
        changed = true;
    }
    if (Input::GetKeyRepeat(KeyCode::LeftArrow) && caret > 0) --caret;
    if (Input::GetKeyRepeat(KeyCode::RightArrow) && caret < chars.size()) ++caret;
    if (Input::GetKeyDown(KeyCode::Home)) caret = 0;
    if (Input::GetKeyDown(KeyCode::End)) caret = chars.size();
    for (char32_t c : DecodeUtf8(Input::inputString())) {
        if (c < 0x20 || c == 0x7F) continue;  // control characters never belong in a name
        // At the limit the rest of this frame's input is dropped; text already longer, after
        // characterLimit was lowered, is not cut here.
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        chars.insert(caret, 1, c);
        ++caret;
        changed = true;
    }
    // Stored before the event, so a listener that sets a shorter text has its clamped caret kept.
    caret_ = static_cast<int>(caret);
    if (changed) {
        text_ = EncodeUtf8(chars);
        onValueChanged.Invoke(text_);
    }
    Refresh();
    // Handled last, so characters typed in the same frame are already in the text that onEndEdit
    // receives.
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    // The caret blinks twice a second while focused.
    if (Text* t = textComponent.get())
        t->caretIndex = focused_ && std::fmod(Time::unscaledTime, 1.0) < 0.5 ? caret_ : -1;
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->caretIndex = focused_ ? caret_ : -1;
    }
    if (GameObject* p = placeholder.get())
        if (p->activeSelf() != text_.empty()) p->SetActive(text_.empty());
}

}  // namespace ks
