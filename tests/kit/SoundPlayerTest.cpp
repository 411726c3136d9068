// The kit sound player: named clips on its effects source, 2D or 3D, one live player, and the
// stored master volume.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"
#include "kit/SoundPlayer.h"

namespace ks::kit {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The tests match on a clip's name, not its sound, so the same tone at a low sample rate will do.
std::shared_ptr<AudioClip> Clip(const char* name) {
    Synth s(8000);
    return s.Clip(name, s.Tone(Waveform::Sine, 440.0f, 0.5, 0.5f));
}

class Player : public ::testing::Test {
  protected:
    // The store goes in before a test creates a player, because a player applies the stored volume
    // as it is created. The listener's volume is static and outlives the test, so it is set to
    // full here and again in TearDown.
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        AudioListener::volume = 1.0f;
        engine.AddModule<AudioModule>();
        GameObject::Create("Camera").AddComponent<AudioListener>();
    }
    void TearDown() override {
        // The store is a member of this fixture, so the prefs must let go of it before the fixture
        // is destroyed.
        PlayerPrefs::Use(nullptr);
        AudioListener::volume = 1.0f;
    }
    SoundPlayer& Make(const char* name = "SoundPlayer") {
        GameObject& g = GameObject::Create(name);
        auto& fx = g.AddChild("effectsSource").AddComponent<AudioSource>();
        fx.playOnAwake = false;
        auto& player = g.AddComponent<SoundPlayer>();
        player.effectsSource = &fx;
        return player;
    }

    MemoryPrefs store;
    Engine engine;
};

TEST_F(Player, PlayStartsEveryClipOfThatNameAndSetsTheBlend) {
    SoundPlayer& player = Make();
    player.clips = {Clip("Button"), Clip("Crash"), Clip("Button"), nullptr};
    // Neither 0 nor 1, so both blend checks below fail unless Play writes the value itself.
    player.effectsSource->spatialBlend = 0.5f;

    player.Play("Button", true);
    EXPECT_EQ(player.effectsSource->spatialBlend, 0.0f);
    EXPECT_EQ(player.effectsSource->oneShotsPlaying(), 2u);

    // No frame passes between the calls, so the sounds add up: two Buttons and one Crash make 3,
    // and an unknown name leaves it at 3.
    player.Play("Crash", false);
    EXPECT_EQ(player.effectsSource->spatialBlend, 1.0f);
    EXPECT_EQ(player.effectsSource->oneShotsPlaying(), 3u);

    player.Play("Nothing by that name", true);
    EXPECT_EQ(player.effectsSource->oneShotsPlaying(), 3u);
}

TEST_F(Player, PlayWithoutAnEffectsSourceIsSkipped) {
    SoundPlayer& player = Make();
    player.clips = {Clip("Button")};
    Object::Destroy(player.effectsSource.get());
    // The frame lets the destruction finish, after which the player's handle to the source tests
    // false.
    engine.Step(kFrame);
    player.Play("Button", true);  // must not touch the dead source
    EXPECT_FALSE(player.effectsSource);
}

TEST_F(Player, TheMasterVolumeIsTheStoredOneOrFull) {
    AudioListener::volume = 0.3f;
    SoundPlayer& player = Make();  // created on a store without a volume
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);

    store.SetFloat(keys::MasterVolume, 0.25f);
    player.ApplyVolume();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);

    // A damaged store cannot make it louder than full, nor hand the listener a NaN.
    const struct {
        // Numbers and infinities are clamped to 0..1. NaN compares false with both ends, so it
        // needs a result of its own: full volume, as for an empty store.
        float stored, applied;
    } damaged[] = {{7.0f, 1.0f}, {-0.5f, 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}, {NAN, 1.0f}};
    for (const auto& c : damaged) {
        store.SetFloat(keys::MasterVolume, c.stored);
        player.ApplyVolume();
        EXPECT_FLOAT_EQ(AudioListener::volume, c.applied) << c.stored;
    }
}

TEST_F(Player, ASecondPlayerRemovesItselfAndTheFirstStaysLive) {
    SoundPlayer& first = Make("First");
    EXPECT_EQ(SoundPlayer::instance.get(), &first);
    Make("Second");
    // The second player takes its whole GameObject with it, and that is gone from Find once a
    // frame has run.
    engine.Step(kFrame);
    EXPECT_EQ(SoundPlayer::instance.get(), &first);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);

    Object::Destroy(first.gameObject());
    engine.Step(kFrame);
    EXPECT_FALSE(SoundPlayer::instance);
    SoundPlayer& third = Make("Third");  // the menu opened again: its player takes over
    EXPECT_EQ(SoundPlayer::instance.get(), &third);
}

}  // namespace
}  // namespace ks::kit
