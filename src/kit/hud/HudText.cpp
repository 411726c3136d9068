// Number formats of the race HUD.
#include "kit/hud/HudText.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"

namespace ks::kit::hud {

long Hundredths(double seconds) {
    if (!(seconds > 0.0)) return 0;    // also NaN
    if (seconds > 1e7) seconds = 1e7;  // keeps the cast defined
    return static_cast<long>(std::floor(seconds * 100.0 + 1e-6));
}

float CountdownZoom(float age, bool go) {
    constexpr float kPunch = 0.4f;  // seconds to settle
    constexpr float kFrom = 1.8f;   // times its size as it appears
    if (!(age > 0.0f)) age = 0.0f;  // also NaN
    if (age < kPunch) {
        // A damped swing: down through 1 at a third of the way, a dip of about 7 %, back to 1.
        const float t = age / kPunch, rest = 1.0f - t;
        return 1.0f + (kFrom - 1.0f) * rest * rest * rest * std::cos(1.5f * 3.14159265f * t);
    }
    return go ? 1.0f + 0.06f * std::min((age - kPunch) / 0.6f, 1.0f) : 1.0f;
}

void FormatRaceTime(char* out, std::size_t size, double seconds) {
    if (size == 0) return;
    const long cs = Hundredths(seconds);
    const auto end = fmt::format_to_n(out, size - 1, "{}:{:02}.{:02}", cs / 6000, (cs / 100) % 60, cs % 100);
    *end.out = '\0';
}

std::string FitWidth(std::string_view text, float width, int size, bool bold) {
    std::string whole(text);
    if (Text::MeasureLine(whole, size, bold) <= width) return whole;
    static constexpr char32_t kEllipsis = U'\u2026';
    std::u32string chars = DecodeUtf8(whole);
    // Drop characters from the end until the rest and the ellipsis fit.
    while (!chars.empty()) {
        chars.pop_back();
        while (!chars.empty() && chars.back() == U' ') chars.pop_back();  // no "Long …"
        std::u32string cut = chars;
        cut.push_back(kEllipsis);
        std::string out = EncodeUtf8(cut);
        if (Text::MeasureLine(out, size, bold) <= width) return out;
    }
    return EncodeUtf8(std::u32string(1, kEllipsis));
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
