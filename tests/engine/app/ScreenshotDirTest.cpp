// Where F12 screenshots go: the desktop's Pictures folder, in whatever language it is named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/app/WindowBackend.h"

namespace ks {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, since the pointer getenv returns may not survive the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    // Empty means the variable was unset, so the destructor unsets it again instead of leaving an
    // empty string.
    std::optional<std::string> old_;
};

TEST(ScreenshotDir, ThePicturesFolderOfUserDirsThenPicturesUnderHomeThenTheFallback) {
    const auto config = std::filesystem::temp_directory_path() / ("ks-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    // The temporary stream closes at the end of this statement, so the line is on disk before
    // ScreenshotDir looks for it.
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    ScopedEnv home("HOME", "/home/ana"), xdgConfig("XDG_CONFIG_HOME", config.c_str()),
        pictures("XDG_PICTURES_DIR", nullptr);

    EXPECT_EQ(WindowBackend::ScreenshotDir("/data"), "/home/ana/Bilder/Kickstand");
    {
        // Outranks the Bilder entry while in scope; the closing brace unsets it again for the
        // checks below.
        ScopedEnv chosen("XDG_PICTURES_DIR", "/srv/shots");
        EXPECT_EQ(WindowBackend::ScreenshotDir("/data"), "/srv/shots/Kickstand");
    }
    std::filesystem::remove_all(config);
    EXPECT_EQ(WindowBackend::ScreenshotDir("/data"), "/home/ana/Pictures/Kickstand");
    // Destroyed before `home`, so HOME goes back to /home/ana first and then to its value from
    // before the test.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(WindowBackend::ScreenshotDir("/data"), "/data");
}

}  // namespace
}  // namespace ks
