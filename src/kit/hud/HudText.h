// The HUD's number formats, written with fmt into a caller's kept buffer so a readout that changes
// every frame (the race clock) never allocates.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace ks::kit::hud {

// A line of HUD text, formatted again in place each time its value changes.
using TextBuffer = fmt::basic_memory_buffer<char, 64>;

// Formats into `buffer`, replacing what it held, and returns the text.
template <typename... Args>
std::string_view Format(TextBuffer& buffer, fmt::format_string<Args...> format, Args&&... args) {
    buffer.clear();
    fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
    return {buffer.data(), buffer.size()};
}

// Hundredths of a second in `seconds`, the unit the race clock changes by.
long Hundredths(double seconds);
// "1:23.45" (minutes unpadded, seconds and hundredths padded); negative times show as 0.
template <typename OutputIt>
OutputIt FormatRaceTime(OutputIt out, double seconds) {
    const long cs = Hundredths(seconds);
    return fmt::format_to(out, "{}:{:02}.{:02}", cs / 6000, (cs / 100) % 60, cs % 100);
}
// The same into a fixed array of `size` bytes, cut short to fit and always terminated.
void FormatRaceTime(char* out, std::size_t size, double seconds);
// `text` as it fits in `width` canvas units at `size` in the game's face: whole, or cut at a
// character and ended with "…". Unmeasurable without the fonts loaded, it comes back whole.
std::string FitWidth(std::string_view text, float width, int size, bool bold);
// How large a countdown figure is drawn `age` seconds after it appeared: it punches in at well over
// its size, dips a little under it and settles within 0.4 s; GO then swells slowly while it holds.
float CountdownZoom(float age, bool go);
// "1ST", "2ND", "3RD", "4TH", ... "11TH", "12TH", "13TH", "21ST".
const char* OrdinalSuffix(int place);

}  // namespace ks::kit::hud
