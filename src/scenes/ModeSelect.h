// The mode selection panel's controller: each mode button stores its environment mode and opens
// level selection behind the loading panel.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

class ModeSelect : public ks::Component {
  public:
    ks::Ref<ks::GameObject> loading;                // shown while level selection loads
    std::shared_ptr<ks::AsyncOperation> operation;  // empty until a mode is chosen

    // Mode buttons: grass (0), snow (1), city (2).
    void grassmode();
    void snowmode();
    void citymode();

    // Opens "LevelSelection"; the new scene replaces the menu when it has loaded.
    ks::Sequence LoadDogSelection();

  private:
    void Choose(int mode, const char* analyticsValue);
};
