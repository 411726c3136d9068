#include "engine/platform/Paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

namespace ks {
namespace {

// The XDG base folder itself: the variable when it holds an absolute path, else under $HOME.
std::filesystem::path XdgBase(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v && *v == '/') return v;
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? home : "/tmp";
    return base / fallbackUnderHome;
}

std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    return XdgBase(variable, fallbackUnderHome) / "kickstand";
}

}  // namespace

std::filesystem::path Paths::DefaultDataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path Paths::DefaultStateDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state");
}
std::filesystem::path Paths::ConfigHome() {
    return XdgBase("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path Paths::ConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

bool Paths::EnsurePrivateDir(const std::filesystem::path& dir) {
    std::error_code ec;
    bool existed = std::filesystem::is_directory(dir, ec);
    if (!existed) {
        std::filesystem::create_directories(dir.parent_path(), ec);
        if (::mkdir(dir.c_str(), 0700) != 0 && !std::filesystem::is_directory(dir, ec)) return false;
    }
    // Only a directory we made is tightened; a directory the player chose keeps its mode.
    if (!existed) ::chmod(dir.c_str(), 0700);
    return true;
}

}  // namespace ks
