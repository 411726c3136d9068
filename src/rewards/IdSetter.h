// Stores its button's reward id on the live reward manager, before the advert is asked for.
#pragma once

#include "engine/core/Component.h"

class IdSetter : public ks::Component {
  public:
    int ID = 0;
    void GetId();
};
