// How a surface looks: base colour, main texture, lit or unlit, alpha blended or opaque. Materials
// are shared objects (std::shared_ptr): every renderer holding one changes with it.
#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace ks {

class Material {
  public:
    explicit Material(glm::vec4 colour = glm::vec4(1.0f), std::shared_ptr<Texture> texture = nullptr)
        : color(colour), mainTexture(std::move(texture)) {}
    static std::shared_ptr<Material> Create(glm::vec4 colour = glm::vec4(1.0f),
                                            std::shared_ptr<Texture> texture = nullptr) {
        return std::make_shared<Material>(colour, std::move(texture));
    }

    std::string name;
    glm::vec4 color{1.0f};                 // multiplies the texture and the vertex colours
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    glm::vec2 textureScale{1.0f};
    bool lit = true;           // false: colour as is, no lights, still fogged
    bool transparent = false;  // alpha blended, drawn after opaque surfaces, back to front
    float specular = 0.25f;    // strength of the highlight on lit surfaces
    bool fog = true;

    // A number of its own, in the order materials were made (a copy gets a new one): the
    // renderer sorts by it so that draw order does not follow memory addresses.
    std::uint64_t id() const { return id_.value; }

  private:
    struct Id {
        std::uint64_t value = Next();
        Id() = default;
        Id(const Id&) : value(Next()) {}
        Id& operator=(const Id&) { return *this; }
        static std::uint64_t Next() {
            static std::atomic<std::uint64_t> next{1};
            return next++;
        }
    } id_;
};

}  // namespace ks
