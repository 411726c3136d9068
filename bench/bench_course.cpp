// Building a course, as every level load does on a phone: the garage circuit with its grass
// setting, and the city loop with its blocks, from control points to meshes and built colliders.
#include <benchmark/benchmark.h>

#include "content/track/Course.h"
#include "content/track/CoursePresets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace {

using namespace ks;
using namespace ks::content;

void BuildEach(benchmark::State& state, CourseDesc (*preset)()) {
    Log::Init({.console = false});
    Engine engine;
    const CourseDesc desc = preset();
    for (auto _ : state) {
        GameObject& world = GameObject::Create("World");
        const Course course = BuildCourse(desc, world);
        // Colliders build their shapes lazily; the first query (or step) pays for it, as the first
        // frame of a race would.
        const glm::vec3 over = course.GridSlotAt(0).position + glm::vec3(0, 2, 0);
        benchmark::DoNotOptimize(Physics::Raycast({over, {0, -1, 0}}, 10.0f));
        state.PauseTiming();
        Object::Destroy(world);
        engine.Step(1.0 / 60);  // destroys land at the end of the frame
        state.ResumeTiming();
    }
}

void BM_BuildCircuitCourse(benchmark::State& state) {
    BuildEach(state, &CircuitCourse);
}
void BM_BuildCityCourse(benchmark::State& state) {
    BuildEach(state, &CityCourse);
}

BENCHMARK(BM_BuildCircuitCourse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCityCourse)->Unit(benchmark::kMillisecond);

}  // namespace
