// Small helpers the menu controller's source files share; private to src/menu.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

namespace menu {

inline void Show(const ks::Ref<ks::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

inline void ShowButton(const ks::Ref<ks::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

inline bool StoredFlag(const std::string& key) {
    return ks::PlayerPrefs::GetInt(key, 0) == 1;
}

}  // namespace menu
