// The monkey's script. Its own generator and arithmetic (not <random>'s distributions, which
// differ between standard libraries), so a seed names the same run everywhere.
#include "engine/drive/Monkey.h"

#include <cstdio>

namespace ks {
namespace {

// SplitMix64: small, fast, and every seed (0 too) gives a good stream.
class Stream {
  public:
    explicit Stream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state only steps by a constant, wrapping at 64 bits, which is well defined for
        // unsigned integers; the lines below scramble a copy and leave the state alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From 0 up to `n`, not including it.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    // From `lo` to `hi`, in thousandths, so what is written is exactly what is run.
    double Between(double lo, double hi) {
        // Both ends can come up: from 0 to 1 gives 1000 steps and a draw modulo 1001, so 0.000 and
        // 1.000 are both possible. The viewport check in the parser accepts both.
        const auto steps = static_cast<std::uint64_t>((hi - lo) * 1000.0);
        return lo + static_cast<double>(Next() % (steps + 1)) / 1000.0;
    }

  private:
    std::uint64_t state_;
};

// Three decimals match the thousandths Between draws in.
std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The inverse of DriveScript::Split for one word: it escapes just the two characters Split
// unescapes, so scene names with spaces or quotes come back unchanged.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// An assumed frame length, used only to estimate how long the script will take; it is never
// written into the script.
constexpr double kFrame = 1.0 / 60.0;

}  // namespace

// Appends random commands until their estimated time reaches seconds, so the last one may
// overshoot, and with 0 seconds only the header and quit remain. Adding, removing or reordering a
// draw changes the script that a given seed produces.
std::string MonkeyScript(std::uint64_t seed, double seconds, const std::vector<std::string>& scenes,
                         const std::vector<std::string>& flow) {
    // Escape is listed twice to double its odds, 2 in 14. Each name must be known to
    // KeyCodeFromName, or the parser rejects the whole script.
    static const char* const kKeys[] = {"Escape", "Escape", "Left",  "Right",     "Up",  "Down", "F3",
                                        "F11",    "Enter",  "Space", "Backspace", "Tab", "a",    "1"};
    static const char* const kHeld[] = {"Up", "Down", "Left", "Right", "Space"};
    Stream rng(seed);
    std::string script = "# monkey seed " + std::to_string(seed) + ", " + Fixed(seconds) + " s\n";
    double elapsed = 0.0;
    auto line = [&](const std::string& text, double takes) {
        script += text + "\n";
        elapsed += takes;
    };
    while (elapsed < seconds) {
        // The limits below are cumulative percentages: under 40 is a tap (40%), 40 to 49 a drag
        // (10%), and so on.
        const std::size_t roll = rng.Below(100);
        if (roll < 40) {
            line("tap " + Fixed(rng.Between(0, 1)) + " " + Fixed(rng.Between(0, 1)), 2 * kFrame);
        } else if (roll < 50) {
            const double d = rng.Between(0.05, 0.6);
            line("drag " + Fixed(rng.Between(0, 1)) + " " + Fixed(rng.Between(0, 1)) + " " +
                     Fixed(rng.Between(0, 1)) + " " + Fixed(rng.Between(0, 1)) + " " + Fixed(d),
                 d + 2 * kFrame);
        } else if (roll < 70) {
            line(std::string("key ") + kKeys[rng.Below(std::size(kKeys))], 2 * kFrame);
        } else if (roll < 78) {
            // Drawn once and reused, so the keyup releases the same key that the keydown pressed.
            const char* key = kHeld[rng.Below(std::size(kHeld))];
            const double hold = rng.Between(0.1, 2.0);
            line(std::string("keydown ") + key, kFrame);
            line("wait " + Fixed(hold), hold);
            line(std::string("keyup ") + key, kFrame);
        } else if (roll < 81 && !scenes.empty()) {
            // With a flow, two loads in three come from it and the rest from all scenes. Without
            // scenes, rolls 78 to 80 fall through to the focus branch.
            const auto& from = !flow.empty() && rng.Below(3) < 2 ? flow : scenes;
            line("load " + Quoted(from[rng.Below(from.size())]), kFrame);
        } else if (roll < 82) {
            line("focus lost", kFrame);
            // Charged at 0.25, the middle of the range, not at the value drawn.
            line("wait " + Fixed(rng.Between(0, 0.5)), 0.25);
            line("focus gained", kFrame);
        } else if (roll < 92) {
            line("wait-frames " + std::to_string(1 + rng.Below(10)), 5 * kFrame);
        } else {
            const double w = rng.Between(0.05, 1.5);
            line("wait " + Fixed(w), w);
        }
    }
    return script + "quit\n";
}

}  // namespace ks
