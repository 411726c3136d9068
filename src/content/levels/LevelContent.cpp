// A first cut of the levels: every level races one lap of the environment's ready-made loop, so
// the play scene has content while the real courses are designed.
#include "content/levels/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>

#include "content/track/CoursePresets.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ks::content {
namespace {

CourseDesc DescFor(Environment environment) {
    switch (environment) {
        case Environment::Snow: return SnowCourse();
        case Environment::City: return CityCourse();
        case Environment::Grass: break;
    }
    return CircuitCourse();
}

// Builds the level's content the first time its object is switched on.
class LevelBuilder : public Component {
  public:
    int number = 0;
    Environment environment = Environment::Grass;
    std::function<void(LevelSite&)> built;

    void Awake() override {
        LevelSite site;
        site.course = BuildCourse(DescFor(environment), gameObject());
        site.finishGate = site.course.finishLine;
        const int opponents = LevelPlans()[static_cast<std::size_t>(number)].opponents;
        for (int i = 0; i < opponents; ++i) site.opponentGrid.push_back(site.course.GridSlotAt(i));
        if (built) built(site);
    }
};

}  // namespace

const std::vector<LevelPlan>& LevelPlans() {
    static const std::vector<LevelPlan> plans = [] {
        std::vector<LevelPlan> out;
        for (int n = 0; n < kLevelCount; ++n) {
            LevelPlan plan;
            plan.number = n;
            plan.name = "Level " + std::to_string(n + 1);
            plan.opponents = std::min(3 + n / 4, kit::kMaxOpponents);
            plan.coinReward = 500 + 250 * n;
            plan.levelsReward = plan.coinReward;
            plan.twoPassGate = n == 5 || n == 6;
            out.push_back(plan);
        }
        return out;
    }();
    return plans;
}

GameObject& CreateLevelObject(GameObject& parent, int number, Environment environment,
                              std::function<void(LevelSite&)> built) {
    number = std::clamp(number, 0, kLevelCount - 1);
    auto& level = parent.AddChild("Level" + std::to_string(number));
    level.SetActive(false);

    // The spawn point comes from the path alone, so it is known before anything is built.
    const CourseDesc desc = DescFor(environment);
    Course layout;
    layout.path = std::make_shared<kit::RacePath>(desc.points, desc.width, desc.closed);
    layout.startDistance = layout.path->closed() ? layout.path->Wrap(desc.startDistance) : desc.startDistance;
    const GridSlot slot = layout.GridSlotAt(LevelPlans()[static_cast<std::size_t>(number)].opponents);
    auto& spawn = level.AddChild("SpawnPoint");
    spawn.transform().SetPosition(slot.position);
    spawn.transform().SetRotation(glm::angleAxis(std::atan2(slot.forward.x, slot.forward.z), glm::vec3(0.0f, 1.0f, 0.0f)));

    auto& builder = level.AddComponent<LevelBuilder>();
    builder.number = number;
    builder.environment = environment;
    builder.built = std::move(built);
    return level;
}

}  // namespace ks::content
