// Reading and writing PNG files of RGBA8 pixels, rows top to bottom: screenshots and the render
// tests that check them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ks {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class PngFile {
public:
    // Creates the parent directory when missing; false when the file could not be written.
    static bool Write(const std::filesystem::path& path, const Image& image);
    static std::optional<Image> Read(const std::filesystem::path& path);
    // Reverses the row order in place: GL reads rows bottom to top.
    static void FlipRows(Image& image);
};

}  // namespace ks
