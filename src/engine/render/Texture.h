// An image made in code: RGBA8, or a single coverage channel (Alpha8) for masks such as glyph
// atlases, drawn as white with that alpha. The pixels live here; the renderer uploads them when it
// first draws the texture and again whenever `version` changes. Textures are shared
// (std::shared_ptr): a material or a UI image holds one, and the GPU copy goes when the last
// holder lets go.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ks {

class Texture {
  public:
    enum class Filter { Nearest, Linear };
    enum class Wrap { Repeat, Clamp };
    enum class Format { RGBA8, Alpha8 };

    Texture(int width, int height, Format format = Format::RGBA8);  // transparent black
    Texture(int width, int height, std::vector<std::uint8_t> pixels, Format format = Format::RGBA8);
    static std::shared_ptr<Texture> Solid(glm::vec4 colour);

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    int channels() const { return format_ == Format::Alpha8 ? 1 : 4; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Out-of-range coordinates are ignored on write and read as transparent. An Alpha8 texture
    // keeps only the alpha of what is written and reads as white.
    void SetPixel(int x, int y, glm::vec4 colour);
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixels(std::vector<std::uint8_t> pixels);  // must be width*height*channels() bytes
    // Call after writing through SetPixel, so the renderer uploads again.
    void Apply() { ++version_; }

    // A texture nobody edits in parts need not keep its pixels once they are on the GPU: with
    // this set the renderer frees them after each upload. SetPixels still repaints it whole (and
    // is uploaded, then freed, again); SetPixel and GetPixel see no pixels, as if out of range.
    bool releaseAfterUpload = false;
    // Makes the freed pixels again (width*height*channels() bytes), for a renderer that has no
    // copy on its GPU yet: another window's, or one whose context was lost.
    std::function<std::vector<std::uint8_t>()> remakePixels;
    bool hasPixels() const { return !pixels_.empty(); }
    void ReleasePixels();
    // Brings freed pixels back through remakePixels, without counting as a change.
    bool RestorePixels();
    std::uint64_t version() const { return version_; }

    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;
    bool mipmaps = true;

  private:
    int width_;
    int height_;
    Format format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace ks
