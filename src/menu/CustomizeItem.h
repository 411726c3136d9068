// A paint or rim for sale in the garage: the id its button passes, its price and price label, and
// whether the current vehicle owns it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CustomizeItem {
  public:
    std::string name;  // a label for whoever reads the catalogue
    std::int32_t ID = 0;
    std::int32_t price = 0;
    ks::Ref<ks::Text> priceText;   // optional
    ks::Ref<ks::GameObject> ring;  // optional: shown round the chosen item's swatch
    bool unlocked = false;         // owned for the current vehicle
};
