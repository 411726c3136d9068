// The course's textures are painted once for their arguments and shared: a level's painted ahead on
// a worker is the one its course is built with, textures asked for alike are one object, and
// textures asked for differently are never mistaken for each other.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "content/track/Course.h"
#include "content/track/CoursePresets.h"
#include "content/track/CourseTextures.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

using namespace ks;
using namespace ks::content;

namespace {

TEST(CourseTexturesTest, AlikeAreSharedAndDifferentArgumentsPaintDifferentTextures) {
    const glm::vec3 base(0.3f, 0.5f, 0.2f), variation(0.05f);
    auto asphalt = course::AsphaltTexture(11);
    const auto ground = course::GroundTexture(base, variation, 11);
    EXPECT_EQ(course::AsphaltTexture(11), asphalt);
    EXPECT_EQ(course::GroundTexture(base, variation, 11), ground);

    // Each argument is part of what is painted.
    for (const auto& other : {course::AsphaltTexture(12), course::GroundTexture(base, variation, 12),
                              course::GroundTexture(base + glm::vec3(0.1f, 0, 0), variation, 11),
                              course::GroundTexture(base, variation * 2.0f, 11),
                              course::PavingTexture(base, 4, 11), course::PavingTexture(base, 8, 11)}) {
        EXPECT_NE(other, asphalt);
        EXPECT_NE(other, ground);
    }
    EXPECT_NE(course::GroundTexture(base, variation, 12)->pixels(), ground->pixels());
    EXPECT_NE(course::PavingTexture(base, 4, 11)->pixels(), course::PavingTexture(base, 8, 11)->pixels());

    // Once nothing holds it, a texture is painted again the same.
    const std::vector<std::uint8_t> pixels = asphalt->pixels();
    std::weak_ptr<Texture> gone = asphalt;
    course::HoldPainted({});
    asphalt.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(course::AsphaltTexture(11)->pixels(), pixels);
}

TEST(CourseTexturesTest, ManyThreadsAskingAtOnceGetOneTexture) {
    std::vector<std::future<std::shared_ptr<Texture>>> asks;
    for (int i = 0; i < 6; ++i)
        asks.push_back(std::async(std::launch::async, [] { return course::WindowTexture(77); }));
    const auto first = asks.front().get();
    for (std::size_t i = 1; i < asks.size(); ++i) EXPECT_EQ(asks[i].get(), first);
}

TEST(CourseTexturesTest, ACoursePaintedAheadIsBuiltWithWhatWasPainted) {
    Log::Init({.console = false});
    for (const Environment environment : {Environment::Grass, Environment::City}) {
        CourseDesc desc = CircuitCourse();
        desc.environment = environment;
        desc.seed = 4242;
        PaintCourseAhead(desc).get();
        const auto asphalt = course::AsphaltTexture(desc.seed);
        std::weak_ptr<Texture> painted = asphalt;

        Engine engine;
        auto& root = engine.activeScene().CreateObject("Root");
        BuildCourse(desc, root);
        bool roadUsesIt = false;
        for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
            if (auto m = r->material(); m && m->mainTexture == asphalt) roadUsesIt = true;
        EXPECT_TRUE(roadUsesIt) << "environment " << int(environment);
        EXPECT_EQ(painted.lock(), asphalt);
    }
}

}  // namespace
