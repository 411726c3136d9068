/*
 * Keeps an image's bytes in one row-by-row array and converts single pixels to and from float
 * colours. ReleasePixels drops the array and RestorePixels refills it through remakePixels; in
 * between, GetPixel returns zeros and SetPixel does nothing. SetPixels replaces the whole array
 * and raises version_.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <stdexcept>

namespace ks {
namespace {
std::uint8_t Byte(float v) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, Format format)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      pixels_(std::size_t(width_) * height_ * channels(), 0) {}

// Delegates first, so SetPixels checks the byte count against the clamped size.
Texture::Texture(int width, int height, std::vector<std::uint8_t> pixels, Format format)
    : Texture(width, height, format) {
    SetPixels(std::move(pixels));
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 colour) {
    auto t = std::make_shared<Texture>(1, 1);
    t->SetPixel(0, 0, colour);
    t->mipmaps = false;
    return t;
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    if (format_ == Format::Alpha8) {
        pixels_[std::size_t(y) * width_ + x] = Byte(c.a);
        return;
    }
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return glm::vec4(0.0f);
    // Alpha8 stores coverage only, so it reads back as white.
    if (format_ == Format::Alpha8)
        return glm::vec4(1.0f, 1.0f, 1.0f, pixels_[std::size_t(y) * width_ + x] / 255.0f);
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixels(std::vector<std::uint8_t> pixels) {
    // Throws before anything changes, so the old pixels survive.
    if (pixels.size() != std::size_t(width_) * height_ * channels())
        throw std::invalid_argument("Texture::SetPixels: expected width*height*channels bytes");
    pixels_ = std::move(pixels);
    ++version_;
}

bool Texture::RestorePixels() {
    if (!pixels_.empty()) return true;
    if (!remakePixels) return false;
    std::vector<std::uint8_t> made = remakePixels();
    // A result of the wrong size is discarded, leaving the array empty and returning false.
    if (made.size() == std::size_t(width_) * height_ * channels()) pixels_ = std::move(made);
    return !pixels_.empty();
}

void Texture::ReleasePixels() {
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
}

}  // namespace ks
