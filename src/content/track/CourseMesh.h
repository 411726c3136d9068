// Small pieces shared by the course builders: a random stream that gives the same setting on every
// platform, and quads, boxes and cones appended straight into one mesh per material.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace ks::content::course {

// xorshift32: the standard library's distributions differ between platforms, this does not.
class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Value() { return float(Next() >> 8) / float(1u << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    int Below(int n) { return n > 0 ? int(Next() % std::uint32_t(n)) : 0; }

  private:
    std::uint32_t state_;
};

// A quad a-b-c-d facing along (b-a)x(c-a), flat-shaded, one colour.
void AddQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour,
             glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
// A box with its own frame (columns of `axes` are its right, up and forward), centred on `centre`;
// `uvScale` metres per texture repeat on its sides (0: one repeat per face), top faces map to
// `roofUv` so a window texture shows no windows on a roof.
void AddBox(Mesh& mesh, glm::vec3 centre, glm::vec3 size, const glm::mat3& axes, glm::vec4 colour,
            float uvScale = 0.0f, glm::vec2 roofUv = {0.01f, 0.01f});
inline void AddBox(Mesh& mesh, glm::vec3 centre, glm::vec3 size, glm::vec4 colour) {
    AddBox(mesh, centre, size, glm::mat3(1.0f), colour);
}
// A cone standing on `base`, smooth-shaded round its side.
void AddCone(Mesh& mesh, glm::vec3 base, float radius, float height, int segments, glm::vec4 colour);
// A cylinder standing on `base` (axis along `axis`, unit), with caps unless they could never be seen
// (a trunk's foot is under the ground and its top inside the crown).
void AddCylinder(Mesh& mesh, glm::vec3 base, glm::vec3 axis, float radius, float length, int segments,
                 glm::vec4 colour, bool caps = true);
// A squashed low-poly ball (rocks, bushes, snow banks) centred on `centre`, jittered by `rng`.
void AddBlob(Mesh& mesh, glm::vec3 centre, glm::vec3 radii, float yaw, glm::vec4 colour, Random& rng,
             float jitter = 0.15f);

// The frame of something facing `forward` across flat ground: columns right, up, forward.
glm::mat3 FlatFrame(glm::vec3 forward);

}  // namespace ks::content::course
