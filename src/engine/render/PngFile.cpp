#include "engine/render/PngFile.h"

// Debian's libstb carries the implementations; only the declarations are included here.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <system_error>

namespace ks {

bool PngFile::Write(const std::filesystem::path& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // No per-row filter: trying all five on every row took half the encode, and this game's flat
    // shaded pictures come out about as small without (a 1280x720 race frame smaller still).
    stbi_write_force_png_filter = 0;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

std::optional<PixelImage> PngFile::Read(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    PixelImage image{w, h, std::vector<std::uint8_t>(data, data + std::size_t(w) * h * 4)};
    stbi_image_free(data);
    return image;
}

void PngFile::FlipRows(PixelImage& image) {
    const std::size_t row = std::size_t(image.width) * 4;
    if (image.rgba.size() < row * image.height) return;
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.rgba.begin() + top * row, image.rgba.begin() + (top + 1) * row,
                         image.rgba.begin() + bottom * row);
}

}  // namespace ks
