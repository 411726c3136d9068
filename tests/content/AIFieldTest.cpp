// AI riders on real bikes: each difficulty rides a lap of a flat oval in a sane time, quicker
// difficulties are quicker, and a mixed field gets round without ending in a heap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/models/Bikes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/OvalCourse.h"  // tests/kit/race
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

std::shared_ptr<RacePath> Oval() {
    return test::OvalCourse(14.0f);
}

// A flat ground under the oval and a race director over it, in an engine of its own.
struct Track {
    Track() {
        Log::Init({.console = false});
        // A flat height field: wheel rays against one huge box miss now and then.
        const int n = 65;
        auto& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({-98.0f, 0.0f, -78.0f});
        ground.AddComponent<HeightFieldCollider>(n, n, std::vector<float>(n * n, 0.0f), glm::vec2(4.0f));
        director = &GameObject::Create("Race").AddComponent<RaceDirector>();
        director->path = path;
        director->settings.laps = 1;
        director->countdownSeconds = 1.0f;
    }

    Racer& AddRider(int bike, AiDifficulty difficulty, float lateral, float back) {
        auto& root = GameObject::Create("Rider" + std::to_string(director->racers.size()));
        root.SetTag("Opponent");
        auto& model = root.AddChild("Model");
        content::BuildBike(bike, model);
        auto& controller = MakeRideable(root, model, BikeStats{});  // one machine: only the rider differs
        controller.Place(path->OffsetPoint(-back, lateral), path->TangentAt(-back));
        auto& racer = root.AddComponent<Racer>();
        racer.displayName = root.name();
        root.AddComponent<AIRider>().difficulty = difficulty;
        director->racers.emplace_back(&racer);
        return racer;
    }

    void RunUntil(double seconds, const std::function<bool()>& done) {
        for (int i = 0; i < seconds * 60 && !done(); ++i) engine.Step(1.0 / 60);
    }

    Engine engine;
    std::shared_ptr<RacePath> path = Oval();
    RaceDirector* director = nullptr;
};

double LoneLap(AiDifficulty difficulty) {
    Track track;
    Racer& racer = track.AddRider(0, difficulty, 0.0f, 4.0f);
    track.RunUntil(120.0, [&] { return racer.finished; });
    return racer.finished ? racer.finishTime : 1e9;
}

TEST(AIField, EachDifficultyRidesALapInASaneTimeInOrderOfPace) {
    const double easy = LoneLap(AiDifficulty::Easy);
    const double medium = LoneLap(AiDifficulty::Medium);
    const double hard = LoneLap(AiDifficulty::Hard);
    for (double t : {easy, medium, hard}) {
        EXPECT_GT(t, 10.0);  // 400 m: faster than 144 km/h on average would be no bike of ours
        EXPECT_LT(t, 45.0);  // slower than 32 km/h would be a rider lost on the road
    }
    EXPECT_GT(easy, medium);
    EXPECT_GT(medium, hard);
}

TEST(AIField, AMixedFieldGetsRoundTogether) {
    Track track;
    std::vector<Racer*> riders;
    for (int i = 0; i < 5; ++i)
        riders.push_back(&track.AddRider(i, i % 2 ? AiDifficulty::Hard : AiDifficulty::Medium,
                                         i % 2 ? 2.5f : -2.5f, 3.0f + 3.0f * static_cast<float>(i)));
    track.director->settings.laps = 2;
    track.RunUntil(150.0, [&] { return track.director->phase() == RacePhase::Finished; });
    for (Racer* r : riders) {
        EXPECT_TRUE(r->finished) << r->displayName;
        ASSERT_TRUE(r->bike);
        EXPECT_FALSE(r->bike->fallen()) << r->displayName;
    }
}

}  // namespace
}  // namespace ks::kit
