/*
 * Enabled components push themselves onto one shared stack of unowned pointers, whose top is in
 * force.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <vector>

namespace ks {
namespace {
std::vector<RenderSettings*>& Stack() {
    static std::vector<RenderSettings*> stack;
    return stack;
}
}  // namespace

const RenderSettings& RenderSettings::Active() {
    static const RenderSettings defaults;
    return Stack().empty() ? defaults : *Stack().back();
}

void RenderSettings::OnEnable() {
    Stack().push_back(this);
}
void RenderSettings::OnDisable() {
    // Removes it wherever it sits: disabling A beneath B leaves B active.
    std::erase(Stack(), this);
}

}  // namespace ks
