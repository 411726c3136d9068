// What the bike sounds like as it is ridden: the engine note through the gears, the tyres, the wind.
//
// KS_ENGINE_WAV=/tmp/engine.wav writes the full-throttle run of the gears test as it would be
// heard (both engine layers at the pitch and volume the bike set each frame), to listen to or
// look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BikeFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "kit/bike/BikeSounds.h"

namespace ks::kit {
namespace {

using test::BikeWorld;
using test::kFrame;

struct Frame {
    int gear;
    float pitch, onLoad, offLoad;
};

// Plays the frames' pitch and volume through the two engine clips, as the output would.
std::vector<float> Render(const std::vector<Frame>& frames) {
    constexpr int kRate = 44100;
    const auto on = EngineOnLoadClip(), off = EngineOffLoadClip();
    const auto perFrame = static_cast<std::size_t>(kRate * kFrame);
    std::vector<float> out;
    double readOn = 0.0, readOff = 0.0;
    const auto read = [](const AudioClip& clip, double& at, float step) {
        const auto frames = static_cast<double>(clip.frames());
        const auto i = static_cast<std::size_t>(at);
        const float t = static_cast<float>(at - std::floor(at));
        const float v = clip.Sample(i) * (1.0f - t) + clip.Sample((i + 1) % clip.frames()) * t;
        at = std::fmod(at + step, frames);
        return v;
    };
    for (const Frame& f : frames)
        for (std::size_t i = 0; i < perFrame; ++i)
            out.push_back(read(*on, readOn, f.pitch) * f.onLoad + read(*off, readOff, f.pitch) * f.offLoad);
    return out;
}

TEST_F(BikeWorld, EngineNoteClimbsThroughEachGearFallsAtUpShiftsAndBlipsDown) {
    Ground();
    BikeController& bike = Bike();
    Run(0.5);
    ASSERT_TRUE(bike.engineSource && bike.coastSource);
    const float idle = bike.engineSource->pitch;
    std::vector<Frame> run;
    const auto ride = [&](double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) {
            engine.Step(kFrame);
            run.push_back(
                {bike.gear(), bike.engineSource->pitch, bike.engineSource->volume, bike.coastSource->volume});
        }
    };
    ride(0.5);
    bike.control.throttle = 1.0f;
    ride(30.0);
    const std::size_t braking = run.size();
    bike.control.throttle = 0.0f;
    bike.control.brake = 1.0f;
    ride(8.0);

    // Pulling away the clutch slips: the engine is well above idle at once.
    EXPECT_GT(run[30 + 20].pitch, idle * 2.0f);
    int shifts = 0;
    for (std::size_t i = 31; i < braking; ++i) {
        if (run[i].gear != run[i - 1].gear + 1) continue;
        ++shifts;
        SCOPED_TRACE(testing::Message() << "up into gear " << run[i].gear);
        const float before = run[i - 1].pitch;
        float after = before, coastMost = 0.0f;
        for (std::size_t k = i; k < i + 12; ++k) {
            after = std::min(after, run[k].pitch);
            coastMost = std::max(coastMost, run[k].offLoad);
        }
        EXPECT_LT(after, before * 0.93f);                  // the revs fall with the higher gear
        EXPECT_GT(coastMost, run[i - 1].offLoad + 0.15f);  // and the drive cuts for the shift
        // Then they climb again through the gear.
        std::size_t end = i;
        while (end + 1 < braking && run[end + 1].gear == run[i].gear) ++end;
        if (end + 1 < braking) {
            EXPECT_GT(run[end].pitch, after * 1.05f);
        }
    }
    EXPECT_GE(shifts, 4);
    float highest = 0.0f;
    for (const Frame& f : run) highest = std::max(highest, f.pitch);
    EXPECT_GT(highest, idle * 3.5f);  // the whole range, idle to near the limiter

    // Braking hard it changes down, the revs jumping up and the pulling layer stabbed for each.
    int downs = 0;
    for (std::size_t i = braking + 1; i < run.size(); ++i)
        if (run[i].gear == run[i - 1].gear - 1) {
            ++downs;
            float blip = 0.0f, pitch = 0.0f;
            for (std::size_t k = i; k < std::min(run.size(), i + 12); ++k) {
                blip = std::max(blip, run[k].onLoad);
                pitch = std::max(pitch, run[k].pitch);
            }
            EXPECT_GT(pitch, run[i - 1].pitch * 1.08f) << "down into gear " << run[i].gear;
            EXPECT_GT(blip, run[i - 1].onLoad + 0.2f) << "down into gear " << run[i].gear;
        }
    EXPECT_GE(downs, 3);

    if (const char* path = std::getenv("KS_ENGINE_WAV"))
        WavFile::Write(*Synth(44100).Clip("Engine Run", Render(run)), path);
}

TEST_F(BikeWorld, HeldFlatOutOnTheGridItBouncesOffTheLimiter) {
    Ground();
    BikeController& bike = Bike();
    bike.held = true;
    bike.control.throttle = 1.0f;
    Run(3.0);
    float low = 1.0f, high = 0.0f, leastLoad = 1.0f;
    for (int i = 0; i < 60; ++i) {
        engine.Step(kFrame);
        low = std::min(low, bike.revs());
        high = std::max(high, bike.revs());
        leastLoad = std::min(leastLoad, bike.engineLoad());
    }
    EXPECT_GT(high, 0.98f);
    EXPECT_LT(low, 0.96f);  // cut and caught again, not one held note
    EXPECT_GT(low, 0.85f);
    EXPECT_LT(leastLoad, 0.7f);
}

TEST(BikeSounds, TyreSquealIsSilentWhileGrippingAndGrowsWithTheSlide) {
    struct Case {
        float slip, skid, speed, from, to;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 30.0f, 0.0f, 0.0f},                                      // riding straight
        {3.0f, 0.0f, 30.0f, 0.0f, 0.0f},                                      // a hard bend on good grip
        {-10.0f, 0.0f, 30.0f, 0.2f, 0.6f},                                    // sliding either way
        {10.0f, 0.0f, 30.0f, 0.2f, 0.6f},  {40.0f, 0.0f, 30.0f, 1.0f, 1.0f},  // sideways
        {0.0f, 0.6f, 30.0f, 0.6f, 0.6f},                                      // skidding under the brakes
        {40.0f, 1.0f, 1.5f, 0.0f, 0.0f},  // at walking pace nothing squeals
        {NAN, 0.0f, 30.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const float squeal = TyreSqueal(c.slip, c.skid, c.speed);
        EXPECT_GE(squeal, c.from - 1e-4f) << c.slip << "° skid " << c.skid << " at " << c.speed;
        EXPECT_LE(squeal, c.to + 1e-4f) << c.slip << "° skid " << c.skid << " at " << c.speed;
    }
    EXPECT_GT(TyreSqueal(20.0f, 0.0f, 30.0f), TyreSqueal(12.0f, 0.0f, 30.0f));
}

TEST_F(BikeWorld, TyresSquealThroughASlideAndAHardStopThenFallSilent) {
    Ground();
    BikeStats stats;
    stats.handling = 0.5f;
    BikeController& bike = Bike(stats);
    ASSERT_TRUE(bike.squealSource);
    Run(0.5);
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.speed() > 25.0f; }, 15.0);
    EXPECT_EQ(bike.tyreSqueal(), 0.0f);  // fast and straight: the tyres grip in silence
    EXPECT_FALSE(bike.squealSource->isPlaying());

    bike.gripScale = 0.3f;
    bike.control.steer = 1.0f;
    float loudest = 0.0f, slipAtLoudest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        engine.Step(kFrame);
        if (bike.squealSource->volume > loudest) {
            loudest = bike.squealSource->volume;
            slipAtLoudest = std::abs(bike.slipAngle());
        }
    }
    EXPECT_GT(slipAtLoudest, 10.0f);
    EXPECT_GT(loudest, 0.3f);
    EXPECT_TRUE(bike.squealSource->isPlaying());
    EXPECT_TRUE(bike.squealSource->loop);  // one sound that swells and fades, not repeats

    // Grip back and straight: it fades, then stops.
    bike.gripScale = 1.0f;
    bike.control.steer = 0.0f;
    bike.control.throttle = 0.0f;
    const float sliding = bike.squealSource->volume;
    Run(0.1);
    EXPECT_LT(bike.squealSource->volume, sliding);
    EXPECT_GT(bike.squealSource->volume, 0.0f);
    Run(2.0);
    EXPECT_FALSE(bike.squealSource->isPlaying());

    // Full brakes from speed skid; gentle ones do not.
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.speed() > 25.0f; }, 15.0);
    bike.control.throttle = 0.0f;
    bike.control.brake = 0.4f;
    Run(0.5);
    EXPECT_EQ(bike.tyreSqueal(), 0.0f);
    bike.control.brake = 1.0f;
    Run(0.5);
    EXPECT_GT(bike.tyreSqueal(), 0.2f);
    EXPECT_TRUE(bike.squealSource->isPlaying());
}

TEST_F(BikeWorld, WindGrowsWithThePlayersSpeedAndOnlyThePlayerHearsIt) {
    Ground();
    BikeController& player = Bike({}, glm::vec3(0.0f), "Player");
    BikeController& rival = Bike({}, glm::vec3(6.0f, 0.0f, 0.0f), "Opponent");
    ASSERT_TRUE(player.windSource && rival.windSource);
    EXPECT_EQ(player.windSource->spatialBlend, 0.0f);  // in the helmet, not out in the world
    Run(0.5);
    EXPECT_FALSE(player.windSource->isPlaying());  // standing still
    player.control.throttle = rival.control.throttle = 1.0f;
    float last = 0.0f;
    for (const float speed : {12.0f, 24.0f, 36.0f}) {
        RunUntil([&] { return player.speed() > speed; }, 30.0);
        SCOPED_TRACE(testing::Message() << speed << " m/s");
        EXPECT_TRUE(player.windSource->isPlaying());
        EXPECT_GT(player.windSource->volume, last + 0.05f);
        last = player.windSource->volume;
    }
    EXPECT_FALSE(rival.windSource->isPlaying());
}

TEST_F(BikeWorld, ADisabledEngineSourceSilencesTheWholeBike) {
    Ground();
    BikeController& bike = Bike({}, glm::vec3(0.0f), "Player");
    Run(0.5);
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.speed() > 20.0f; }, 15.0);
    ASSERT_TRUE(bike.engineSource->isPlaying() && bike.windSource->isPlaying());
    bike.engineSource->SetEnabled(false);  // as a level's end does
    bike.gripScale = 0.3f;
    bike.control.steer = 1.0f;
    Run(0.5);
    for (const AudioSource* s :
         {bike.engineSource.get(), bike.coastSource.get(), bike.squealSource.get(), bike.windSource.get()})
        EXPECT_FALSE(s->isPlaying()) << s->gameObject().name();
}

}  // namespace
}  // namespace ks::kit
