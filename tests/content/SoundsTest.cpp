// The synthesized sounds: made once, the same every run, music that loops without a click and
// sits at a moderate level under the effects.
#include <gtest/gtest.h>

#include <cmath>

#include "content/Sounds.h"

namespace {

using namespace ks;
namespace sounds = ks::content::sounds;

float Rms(const AudioClip& c) {
    double sum = 0.0;
    for (std::size_t i = 0; i < c.frames(); ++i) sum += double(c.Sample(i)) * c.Sample(i);
    return static_cast<float>(std::sqrt(sum / double(c.frames())));
}

TEST(SynthesizedSounds, MusicLoopsSeamlesslyAtAModerateLevel) {
    for (auto make : {sounds::MenuMusic, sounds::RaceMusic, sounds::RaceMusicAlt}) {
        auto clip = make();
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(make().get(), clip.get());                  // built once per process
        EXPECT_EQ(clip->format(), AudioClip::Format::Int16);  // the longest clips, at half the memory
        EXPECT_GT(clip->length(), 6.0);                       // a few bars, not a jingle on repeat
        // The jump from the last sample back to the first is no bigger than the music's own
        // steps from one sample to the next.
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < clip->frames(); ++i)
            largestStep = std::max(largestStep, std::abs(clip->Sample(i) - clip->Sample(i - 1)));
        EXPECT_LE(std::abs(clip->Sample(0) - clip->Sample(clip->frames() - 1)), largestStep);
        const float rms = Rms(*clip);
        EXPECT_GT(rms, 0.05f);
        EXPECT_LT(rms, 0.25f);
    }
}

// Starting the workers after the clips were made (or twice) must not make them again: sources
// already holding a clip and the sound manager must keep sharing one.
TEST(SynthesizedSounds, StartingTheMusicLateChangesNoClip) {
    auto menu = sounds::MenuMusic();
    sounds::StartMusic();
    sounds::StartMusic();
    EXPECT_EQ(sounds::MenuMusic().get(), menu.get());
    EXPECT_EQ(sounds::RaceMusic().get(), sounds::RaceMusic().get());
    EXPECT_EQ(sounds::RaceMusic()->name(), "RaceMusic");
}

TEST(SynthesizedSounds, EffectsAreShortAndCarryTheNamesTheScenesPlay) {
    struct Case {
        std::shared_ptr<AudioClip> (*make)();
        const char* name;
        double maxSeconds;
    } cases[] = {{sounds::Button, "Button", 0.2},   {sounds::Next, "Next", 0.3}, {sounds::Back, "Back", 0.3},
                 {sounds::Collect, "Collect", 0.4}, {sounds::Hit, "Hit", 0.5},   {sounds::Win, "Win", 2.0},
                 {sounds::Fail, "Fail", 2.0}};
    for (const Case& c : cases) {
        auto clip = c.make();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_LE(clip->length(), c.maxSeconds);
        EXPECT_GT(Rms(*clip), 0.01f);
    }
}

}  // namespace
