#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace ks {
namespace {
// Tuned for Mesa's software renderer at the bottom and a phone GPU at the top: multisampling and
// render scale are what cost most fill rate, then the blob shadows and particles blended over it.
// Only the lowest level draws the 3D view below the window's resolution.
const std::vector<QualityLevel>& Levels() {
    static const std::vector<QualityLevel> levels = {
        {"Low", 0, 0.75f, 0.0f, 0.25f, 150.0f},
        {"Medium", 0, 1.0f, 40.0f, 0.5f, 300.0f},
        {"High", 2, 1.0f, 120.0f, 1.0f, 600.0f},
        {"Ultra", 4, 1.0f, 400.0f, 1.0f, 1200.0f},
    };
    return levels;
}
}  // namespace

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : Levels()) out.push_back(l.name);
    return out;
}

int QualitySettings::count() {
    return static_cast<int>(Levels().size());
}

const QualityLevel& QualitySettings::level(int index) {
    return Levels()[std::clamp(index, 0, count() - 1)];
}

const QualityLevel& QualitySettings::current() {
    return level(current_);
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    const int clamped = std::clamp(index, 0, count() - 1);
    if (clamped != index)
        Log::Warn("There is no quality level {} (0 to {}); using \"{}\".", index, count() - 1,
                  level(clamped).name);
    chosen_ = true;
    if (clamped == current_) return;
    current_ = clamped;
    if (applyExpensiveChanges) ++targetsVersion_;
    Log::Info("Quality level: {}", level(clamped).name);
    onChanged.Invoke(clamped);
}

int QualitySettings::SamplesFor(int asked, const std::vector<int>& offered) {
    int best = 0;
    for (int n : offered)
        if (n > best && n <= asked) best = n;
    return best;
}

bool QualitySettings::IsSoftwareRenderer(std::string_view glRenderer) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(soft) != std::string_view::npos) return true;
    return false;
}

int QualitySettings::DefaultLevelFor(bool softwareRenderer, int usableCores) {
    if (!softwareRenderer) return kDefaultLevel;
    return usableCores <= kFewCores ? kFewCoresSoftwareLevel : kSoftwareDefaultLevel;
}

bool QualitySettings::SetDefaultLevel(int index) {
    if (chosen_) return false;
    const int clamped = std::clamp(index, 0, count() - 1);
    if (clamped != current_) {
        current_ = clamped;
        ++targetsVersion_;
        onChanged.Invoke(clamped);
    }
    return true;
}

}  // namespace ks
