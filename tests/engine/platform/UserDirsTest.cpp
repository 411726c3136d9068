// Reading the player's Pictures folder from user-dirs.dirs as xdg-user-dirs writes it, and the
// screenshot folder chosen from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/UserDirs.h"

namespace ks {
namespace {

// A fixed home passed in by hand, so the results don't depend on the account running the tests.
const std::filesystem::path kHome = "/home/ana";

TEST(UserDirs, TheFileAsXdgUserDirsWritesItAndTheFormsItMustRefuse) {
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> pictures;
    };
    // A value must be quoted and absolute, or start with $HOME as a whole name: $HOMEWORK is
    // refused, not read as $HOME plus WORK. An escaped quote becomes a plain one, and a folder
    // that comes out as the home itself counts as none.
    const Case cases[] = {
        {"# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
         "/home/ana/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Mes images\"\n", "/home/ana/Mes images"},  // spaces, translated
        {"  XDG_PICTURES_DIR=\"/srv/photos\"  # a comment\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/say \\\"cheese\\\"\"\n", "/home/ana/say \"cheese\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ana/b"},  // the last wins
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\r\n", "/home/ana/Pictures"},  // written on Windows
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},                    // the home folder: turned off
        {"XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},      // relative
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},    // unquoted
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},  // unclosed
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UserDirs::Parse(c.text, "PICTURES", kHome), c.pictures);
    }
    // The same line that succeeds with a home gives nothing when the home is empty, rather than a
    // path of /Pictures.
    EXPECT_EQ(UserDirs::Parse("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "PICTURES", ""),
              std::nullopt);  // no $HOME
}

TEST(UserDirs, AFileIsReadAndAMissingOneGivesNothing) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("ks-user-dirs-" + std::to_string(::getpid()));
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before Read opens it.
    std::ofstream(file) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(UserDirs::Read(file, "PICTURES", kHome), std::filesystem::path("/home/ana/Bilder"));
    // Cleans up and also sets up the second half: the same path, now missing, must give nothing.
    std::filesystem::remove(file);
    EXPECT_EQ(UserDirs::Read(file, "PICTURES", kHome), std::nullopt);
}

}  // namespace
}  // namespace ks
