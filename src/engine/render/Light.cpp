/*
 * Keeps one shared list of the enabled lights, in the order they were enabled, which All() returns
 * by reference.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace ks {
namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

const std::vector<Light*>& Light::All() {
    return Registry();
}
void Light::OnEnable() {
    Registry().push_back(this);
}
void Light::OnDisable() {
    std::erase(Registry(), this);
}

}  // namespace ks
