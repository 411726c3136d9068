// Number formats of the race HUD.
#include "kit/hud/HudText.h"

#include <cmath>

namespace ks::kit::hud {

long Hundredths(double seconds) {
    if (!(seconds > 0.0)) return 0;    // also NaN
    if (seconds > 1e7) seconds = 1e7;  // keeps the cast defined
    return static_cast<long>(std::floor(seconds * 100.0 + 1e-6));
}

void FormatRaceTime(char* out, std::size_t size, double seconds) {
    if (size == 0) return;
    const long cs = Hundredths(seconds);
    const auto end = fmt::format_to_n(out, size - 1, "{}:{:02}.{:02}", cs / 6000, (cs / 100) % 60, cs % 100);
    *end.out = '\0';
}

const char* OrdinalSuffix(int place) {
    const int tens = place % 100;
    if (tens >= 11 && tens <= 13) return "TH";
    switch (place % 10) {
        case 1:
            return "ST";
        case 2:
            return "ND";
        case 3:
            return "RD";
        default:
            return "TH";
    }
}

}  // namespace ks::kit::hud
