// Where the game keeps its data (preferences), its state (the log) and the files a player may
// edit (its config folder), following the XDG rules.
#pragma once

#include <filesystem>

namespace ks {

class Paths {
  public:
    // $XDG_DATA_HOME/kickstand, or ~/.local/share/kickstand.
    static std::filesystem::path DefaultDataDir();
    // $XDG_STATE_HOME/kickstand, or ~/.local/state/kickstand.
    static std::filesystem::path DefaultStateDir();
    // $XDG_CONFIG_HOME, or ~/.config: the desktop's settings folder (user-dirs.dirs lives there).
    static std::filesystem::path ConfigHome();
    // $XDG_CONFIG_HOME/kickstand, or ~/.config/kickstand: files the player may edit by hand.
    static std::filesystem::path ConfigDir();
    // Creates the directory and its parents; the last one is made private (0700).
    // Returns false when it cannot be made.
    static bool EnsurePrivateDir(const std::filesystem::path& dir);
};

}  // namespace ks
