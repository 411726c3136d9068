// The plain race: the set laps, first across the line after the last of them wins. Everything it
// does is what every race type does unless it says otherwise.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class CircuitRules final : public RaceRules {};

}  // namespace ks::kit
