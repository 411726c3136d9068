// The player's own folders (Pictures, Music ...) as xdg-user-dirs writes them to
// ~/.config/user-dirs.dirs, in whatever language the desktop named them:
//     XDG_PICTURES_DIR="$HOME/Bilder"
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ks {

class UserDirs {
  public:
    // The folder XDG_<name>_DIR names in the text of a user-dirs.dirs file: a quoted "$HOME/..."
    // or absolute path (\" \\ \$ escaped), the last line for that name winning. Nothing when the
    // name is absent, the value is relative or unquoted, or it is $HOME itself (the desktop's way
    // of saying the folder is turned off).
    static std::optional<std::filesystem::path> Parse(std::string_view text, std::string_view name,
                                                      const std::filesystem::path& home);
    // The same from a file; nothing when it is missing or unreadable.
    static std::optional<std::filesystem::path> Read(const std::filesystem::path& file, std::string_view name,
                                                     const std::filesystem::path& home);
    // From $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), with $HOME.
    static std::optional<std::filesystem::path> Find(std::string_view name);
};

}  // namespace ks
