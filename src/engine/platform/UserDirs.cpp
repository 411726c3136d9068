// Reads user-dirs.dirs as xdg-user-dirs writes it: shell-style assignments, one a line.
#include "engine/platform/UserDirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Paths.h"

namespace ks {
namespace {

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The quoted value at the start of `s`, unescaped; nothing when it is not one quoted string.
std::optional<std::string> Quoted(std::string_view s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the value.
            out += s[++i];
        } else if (c == '"') {
            const std::string_view rest = TrimLeft(s.substr(i + 1));
            // After the closing quote only blanks, a comment or the carriage return of a CRLF line
            // may follow.
            if (!rest.empty() && rest.front() != '#' && rest.front() != '\r') return std::nullopt;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::filesystem::path> UserDirs::Parse(std::string_view text, std::string_view name,
                                                     const std::filesystem::path& home) {
    // The equals sign is part of the key, so a longer variable name that merely begins the same
    // way does not match.
    const std::string key = "XDG_" + std::string(name) + "_DIR=";
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::string_view l = TrimLeft(line);
        if (l.substr(0, key.size()) != key) continue;
        // Cleared before the value is checked: a later line for the same name that proves unusable
        // also cancels an earlier good one.
        found.reset();
        const auto value = Quoted(l.substr(key.size()));
        if (!value) continue;
        std::filesystem::path dir;
        // $HOME must be the whole value or be followed by a slash; "$HOMEX/a" falls through to the
        // last branch and is skipped.
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/')) {
            if (home.empty()) continue;
            const std::string under = value->substr(5);
            if (under.find_first_not_of('/') == std::string::npos) continue;  // $HOME itself: turned off
            // Joining a path that starts with a slash would replace home altogether, so the
            // leading slashes go first: "$HOME//Bilder" leaves "Bilder" to append.
            dir = home / under.substr(under.find_first_not_of('/'));
        } else if (!value->empty() && value->front() == '/') {
            dir = *value;
        } else {
            continue;  // relative paths are not allowed here
        }
        if (dir.lexically_normal() == home.lexically_normal()) continue;
        found = dir.lexically_normal();
    }
    return found;
}

std::optional<std::filesystem::path> UserDirs::Read(const std::filesystem::path& file, std::string_view name,
                                                    const std::filesystem::path& home) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), name, home);
}

std::optional<std::filesystem::path> UserDirs::Find(std::string_view name) {
    const char* home = std::getenv("HOME");
    // Without HOME an empty path is passed on: Parse then skips values that begin with $HOME but
    // still accepts absolute ones.
    return Read(Paths::ConfigHome() / "user-dirs.dirs", name, home && *home ? home : "");
}

}  // namespace ks
