// Where the game keeps its data (preferences) and its state (the log), following the XDG rules.
#pragma once

#include <filesystem>

namespace ks {

class Paths {
public:
    // $XDG_DATA_HOME/kickstand, or ~/.local/share/kickstand.
    static std::filesystem::path DefaultDataDir();
    // $XDG_STATE_HOME/kickstand, or ~/.local/state/kickstand.
    static std::filesystem::path DefaultStateDir();
    // Creates the directory and its parents; the last one is made private (0700).
    // Returns false when it cannot be made.
    static bool EnsurePrivateDir(const std::filesystem::path& dir);
};

}  // namespace ks
