// The HUD's number formats, written into a caller's buffer so a readout that changes every frame
// (the race clock) never allocates.
#pragma once

#include <cstddef>

namespace ks::kit::hud {

// "1:23.45" (minutes unpadded, seconds and hundredths padded); negative times show as 0.
void FormatRaceTime(char* out, std::size_t size, double seconds);
// Hundredths of a second in `seconds`, the unit the race clock changes by.
long Hundredths(double seconds);
// "1ST", "2ND", "3RD", "4TH", ... "11TH", "12TH", "13TH", "21ST".
const char* OrdinalSuffix(int place);

}  // namespace ks::kit::hud
