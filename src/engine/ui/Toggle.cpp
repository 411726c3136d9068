// Toggles and their groups.
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace ks {

// Holds an on/off state and keeps grouped toggles exclusive. A toggle turning on tells its group,
// which turns the others off through SetIsOn; turning off never calls the group, so the exchange
// ends there. Joining a group while on has the same effect on its members.
void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(glm::vec2) {
    if (!IsInteractable()) return;
    // Only a click is refused here; code can still turn the last one off.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // Stored before the group or listeners hear of it, so they read the new state and a repeated
    // call returns at once.
    isOn_ = on;
    UpdateGraphic();
    if (on)
        if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [&](const Ref<Toggle>& t) { return t.get() == &toggle; }))
        toggles_.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // toggles() returns a separate list, so a listener may join or leave the group without
    // disturbing this loop.
    for (Toggle* t : toggles())
        if (t != &on && t->isOn()) t->SetIsOn(false);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (Toggle* p = t.get()) out.push_back(p);
    return out;
}

}  // namespace ks
