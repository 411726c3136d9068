// A paint or rim with one texture per vehicle, indexed like the vehicle catalogue.
#pragma once

#include <vector>

#include "menu/BodyColorAndRims.h"
#include "menu/CustomizeItem.h"

class VisualUpgrade : public CustomizeItem {
  public:
    std::vector<BodyColorAndRims> visualUpgrade;
};
