// Runs the real program the ways it draws without a screen (EGL offscreen, and X11 under Xvfb as
// players' windows do), has it photograph the Engine Test scene, and checks the sky, the ground
// and the model are where and what colour they should be. With no display at all it must say so
// and stop. A missing GL context fails these tests; it never skips them.
#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace ks {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Starts argv[0] with the current environment minus `unset`, plus `set`; no shell involved.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
                     const std::vector<std::string>& set, const fs::path& outputFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& u : unset) drop = drop || key == u;
        for (const auto& s : set) drop = drop || key == s.substr(0, s.find('='));
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult result;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        result.output = std::string("could not start ") + args[0] + ": " + std::strerror(err);
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(outputFile);
    std::stringstream ss;
    ss << in.rdbuf();
    result.output = ss.str();
    return result;
}

struct Rgb {
    int r, g, b;
};

Rgb At(const PixelImage& image, int x, int y) {
    const std::size_t i = (std::size_t(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// How many pixels of a box pass a colour test.
template <typename Pred>
int Count(const PixelImage& image, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(At(image, x, y)) ? 1 : 0;
    return n;
}

bool IsSkyBlue(Rgb c) {
    return c.b > 120 && c.b > c.r + 30 && c.b > c.g;
}
bool IsGrass(Rgb c) {
    return c.g > 70 && c.g > c.r + 20 && c.g > c.b + 20;
}
bool IsOrange(Rgb c) {
    return c.r > 140 && c.r > c.g + 35 && c.g > c.b + 35;
}
bool IsNavy(Rgb c) {
    return c.r < 70 && c.g < 80 && c.b < 120 && c.b > c.r + 20;
}
bool IsWhite(Rgb c) {
    return c.r > 220 && c.g > 220 && c.b > 220;
}
bool IsDark(Rgb c) {
    return c.r < 80 && c.g < 80 && c.b < 80;
}

// Pixels picked off a reviewed screenshot of the scene at 1280x720 (rows from the top).
void CheckEngineTestScene(const fs::path& png) {
    auto image = PngFile::Read(png);
    ASSERT_TRUE(image) << "no readable PNG at " << png;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    // Sky across the top, grass across the bottom.
    EXPECT_EQ(Count(*image, 200, 5, 1080, 25, IsSkyBlue), 880 * 20) << "sky";
    EXPECT_GT(Count(*image, 0, 690, 1280, 715, IsGrass), 1280 * 25 * 9 / 10) << "ground";
    // The bike's orange frame and tank, right of centre; it turns, so a box round it.
    EXPECT_GT(Count(*image, 700, 250, 1100, 600, IsOrange), 400) << "model";
    // The UI panel covers the left third, drawn over the scene: navy below its last row and the
    // orange PRESS button near its top.
    EXPECT_EQ(Count(*image, 40, 645, 400, 672, IsNavy), 360 * 27) << "panel";
    EXPECT_GT(Count(*image, 110, 175, 340, 235, IsOrange), 200 * 40) << "button";
    // Text lands on its plates, not under them: the white title on the panel, the dark label on
    // the button (plain plates and glyphs are drawn by programs of their own, in one order).
    EXPECT_GT(Count(*image, 110, 75, 340, 110, IsWhite), 1000) << "title";
    EXPECT_GT(Count(*image, 180, 190, 270, 216, IsDark), 300) << "button label";
}

class RenderScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(KS_TEST_OUTPUT_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::vector<std::string> Args(const fs::path& png) const {
        return {KS_KICKSTAND_PATH,
                "--scene",
                "Engine Test",
                "--screenshot",
                png.string(),
                "--screenshot-after",
                "1",
                "--data-dir",
                (dir / "data").string(),
                "--size",
                "1280x720"};
    }
    fs::path dir;
};

TEST_F(RenderScreenshot, OffscreenEglDrawsTheEngineTestScene) {
    const fs::path png = dir / "offscreen.png";
    const RunResult r = RunProgram(Args(png), {"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=offscreen"},
                                   dir / "output.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    CheckEngineTestScene(png);
}

TEST_F(RenderScreenshot, X11UnderXvfbDrawsTheEngineTestScene) {
    const fs::path png = dir / "x11.png";
    std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"};
    for (auto& a : Args(png)) args.push_back(a);
    const RunResult r = RunProgram(args, {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, {}, dir / "output.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("x11 video driver"), std::string::npos) << r.output;
    CheckEngineTestScene(png);
}

TEST_F(RenderScreenshot, NoDisplaySaysSoInOneSentenceAndFails) {
    const RunResult r = RunProgram({KS_KICKSTAND_PATH, "--data-dir", (dir / "data").string()},
                                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {}, dir / "output.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "No display found: set DISPLAY, run under xvfb-run, or use --headless.\n");
}

TEST_F(RenderScreenshot, AScreenshotThatCannotBeWrittenFails) {
    // A directory where the file should be: nothing can be written there.
    const fs::path png = dir / "taken.png";
    fs::create_directories(png);
    const RunResult r = RunProgram(Args(png), {"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=offscreen"},
                                   dir / "output.txt");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Could not write the screenshot"), std::string::npos) << r.output;
}

TEST(RenderPngFile, WritesAndReadsBackRowsTopFirst) {
    const fs::path path = fs::path(KS_TEST_OUTPUT_DIR) / "roundtrip" / "tiny.png";
    std::vector<std::uint8_t> rgba(6 * 4);
    for (std::size_t i = 0; i < 6; ++i) {
        rgba[i * 4] = std::uint8_t(i * 40);
        rgba[i * 4 + 1] = 7;
        rgba[i * 4 + 2] = 9;
        rgba[i * 4 + 3] = 255;
    }
    PixelImage image{2, 3, rgba};
    PixelImage flipped = image;
    PngFile::FlipRows(flipped);
    EXPECT_EQ(flipped.rgba[0], 160);  // the last row came first
    ASSERT_TRUE(PngFile::Write(path, flipped));
    auto back = PngFile::Read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, flipped.rgba);
    EXPECT_FALSE(PngFile::Write(path, PixelImage{2, 2, {1, 2, 3}}));  // too few bytes
}

}  // namespace
}  // namespace ks
