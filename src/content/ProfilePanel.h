// The garage's player profile: the rider card on the main panel (the profile display, which opens
// the panel) and the profile panel over it, with the row of avatars, the name field and SAVE.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace ks::content {

// Builds the card into `mainPanel` and the panel into `canvas` (hidden), with the scene object
// "Profile" that drives them. Returns the panel, which the back key closes.
GameObject& BuildProfilePanel(Scene& scene, GameObject& canvas, GameObject& mainPanel);

}  // namespace ks::content
