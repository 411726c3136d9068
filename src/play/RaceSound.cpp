/*
 * Registers itself in two slots when constructed; Sound() destroys the component, and OnDestroy
 * clears the slots still holding it.
 */
#include "play/RaceSound.h"

RaceSound::RaceSound() {
    instance = this;
    ks::kit::CountdownSound::instance = this;
}

void RaceSound::Sound() {
    ks::Object::Destroy(*this);
}

void RaceSound::OnDestroy() {
    if (instance == this) instance.reset();
    if (ks::kit::CountdownSound::instance == this) ks::kit::CountdownSound::instance.reset();
}
