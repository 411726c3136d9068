// The hash and value noise the procedural textures are made from. Fixed integer arithmetic, so a
// texture comes out the same on every run and every machine: change nothing here without meaning
// to repaint the game.
#pragma once

#include <cstdint>

namespace ks {

class Noise {
  public:
    // A well-mixed 32-bit hash of a lattice point and a seed.
    static std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed = 0);
    // The low 16 bits of Hash as 0..1.
    static float Hash01(int x, int y, std::uint32_t seed = 0);
    // Smooth value noise in 0..1 over a lattice of unit cells that repeats every `period` cells
    // (so a texture of a whole number of periods tiles); a period of 0 or less never repeats.
    static float Value(float x, float y, int period, std::uint32_t seed = 0);
};

}  // namespace ks
