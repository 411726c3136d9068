// The start-up scene's controller: sets the frame rate the game aims for and moves on to the
// splash. Something in the start-up scene (its title card's clip) calls LoadScene.
#pragma once

#include "engine/core/Component.h"

class MainScene : public ks::Component {
  public:
    void Awake() override;

    // Opens the scene at build index 1 (the splash), replacing this one.
    void LoadScene();
};
