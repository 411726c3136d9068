// Reading and writing PNG files of RGBA8 pixels, rows top to bottom: screenshots and the render
// tests that check them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ks {

// Pixels read from or written to a PNG (not the UI's Image component).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class PngFile {
  public:
    // Creates the parent directory when missing; false when the file could not be written.
    static bool Write(const std::filesystem::path& path, const PixelImage& image);
    static std::optional<PixelImage> Read(const std::filesystem::path& path);
    // Reverses the row order in place: GL reads rows bottom to top.
    static void FlipRows(PixelImage& image);
};

}  // namespace ks
