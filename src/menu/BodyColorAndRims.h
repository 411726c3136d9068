// What one paint or rim gives one vehicle: found by its position in the item's list, never by name.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

class BodyColorAndRims {
  public:
    std::string vehicle_name;  // a label for whoever reads the catalogue
    std::shared_ptr<ks::Texture> texture;
};
