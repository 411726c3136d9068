// A seeded monkey: random but valid player input written as a drive script, so a run can be read,
// saved and replayed. Taps anywhere, drags, keys (Escape, the arrows, F3, F11 and others, pressed
// or held), the window's focus lost and regained, and loads of every scene named. The same seed,
// length and scenes give the same script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ks {

// A script of about `seconds` of game-loop time that ends with `quit`. Its first line is a
// comment naming the seed. Two loads in three open a scene of `flow` (the game's own order), the
// others any of `scenes`.
std::string MonkeyScript(std::uint64_t seed, double seconds, const std::vector<std::string>& scenes,
                         const std::vector<std::string>& flow = {});

}  // namespace ks
