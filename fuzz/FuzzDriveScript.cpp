// Any bytes as a drive script: parsing either refuses them with a DriveScriptError or gives
// commands whose numbers are all finite, so running them can never fail on a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/drive/DriveScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ks::DriveScript script = ks::DriveScript::FromString(text, "fuzz.drive");
        for (const ks::DriveCommand& c : script.commands()) {
            if (c.words.empty() || c.values.size() != c.words.size()) __builtin_trap();
            for (double v : c.values)
                if (!std::isfinite(v)) __builtin_trap();
        }
    } catch (const ks::DriveScriptError&) {
    }
    return 0;
}
