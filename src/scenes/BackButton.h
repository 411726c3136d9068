// Level selection's back button: returns to the garage menu and asks it to reopen the mode
// selection panel, a request that level selection clears again each time it opens.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

class BackButton : public ks::Component {
  public:
    ks::Ref<ks::GameObject> loading;                // shown while the menu loads
    std::shared_ptr<ks::AsyncOperation> operation;  // the load of the menu, once pressed

    // Clears the request, so a menu reached any other way opens on its main panel.
    void Start() override;

    void Back();
    ks::Sequence LoadAsyncSceneBike();
};
