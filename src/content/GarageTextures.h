// Paint and rim textures made in code, one per bike: most paints are tinted by the bike's own
// colour, so stripes on the red sport bike are red and white and on the green café racer green.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace ks::content {

const std::vector<std::string>& PaintPatterns();
const std::vector<std::string>& RimPatterns();

// `factory` is the texture the bike came with. An unknown pattern gives null. Each pattern is painted
// once per process in each colour and shared after that (nobody edits these textures); the calls
// are safe from any thread.
std::shared_ptr<Texture> MakePaint(const std::string& pattern, glm::vec4 bikeColour,
                                   const std::shared_ptr<Texture>& factory);
std::shared_ptr<Texture> MakeRim(const std::string& pattern, glm::vec4 bikeColour,
                                 const std::shared_ptr<Texture>& factory);

}  // namespace ks::content
