// Sources and the listener through the silent output: what plays, for how long, and how loud the
// player would hear it, as the game's switches, sliders and pauses change.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace ks {
namespace {

// Positions expected below come from frame counts: 6 frames are 0.1 s and 30 are 0.5 s, multiplied
// by the pitch where one is set.
constexpr double kFrame = 1.0 / 60.0;

// Each test starts with a fresh engine holding one listener and one speaker that has a one-second
// clip but is not yet playing. Tests change fields or call the source, run frames, then read
// time(), isPlaying() and audibleVolume(). The listener's volume and pause are static and outlive
// the engine, so they are reset on both sides of a test.
class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
        ears = &GameObject::Create("Camera").AddComponent<AudioListener>();
        source = &GameObject::Create("Speaker").AddComponent<AudioSource>();
        // AddComponent has already enabled the source, but with no clip nothing started. Clearing
        // the flag keeps a later re-enable from starting it as well, so playback begins only where
        // a test asks for it.
        source->playOnAwake = false;
        source->clip = ToneClip(1.0);
    }
    void TearDown() override {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }
    // Builds a mono clip whose length is exactly the seconds asked for: 1.0 gives 8000 samples at
    // this low rate. The tone's 0.5 amplitude does not enter audibleVolume(), which reports gain
    // and reads 1.0 for a source at full volume.
    static std::shared_ptr<AudioClip> ToneClip(double seconds) {
        Synth synth(8000);
        return synth.Clip("tone", synth.Tone(Waveform::Sine, 440.0f, seconds, 0.5f));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }

    // GameObject::Create takes no engine argument, so the engine has to exist before SetUp runs,
    // which being a member ensures. The two pointers below do not own their components and dangle
    // once the object is destroyed and a frame has ended.
    Engine engine;
    AudioListener* ears = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(Audio, APlayedClipRunsOnRealTimeAndEndsByItself) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::timeScale = 0.0f;  // a paused race: sound keeps its own time
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 1.0f);
    // The time scale is static and TearDown leaves it alone, so it is put back here. The next 30
    // frames bring the clip to its full 1.0 s, where it ends and its time returns to 0.
    Time::timeScale = 1.0f;
    Frames(30);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(source->audibleVolume(), 0.0f);
}

TEST_F(Audio, ALoopWrapsAndPitchSetsThePaceLikeEngineRevs) {
    source->loop = true;
    source->pitch = 2.0f;
    source->Play();
    Frames(45);  // 0.75 s at double speed is 1.5 s of clip
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    // A pitch change in mid-play alters only the pace from here on, not the place already reached:
    // 0.5 s plus 30 frames at half speed, 0.25 s, gives 0.75 s.
    source->pitch = 0.5f;
    Frames(30);
    EXPECT_NEAR(source->time(), 0.75, 1e-6);
}

// Headless music: a clip of silence keeps a loop's timing, and reading it past its empty samples
// gives silence rather than a read out of bounds.
TEST_F(Audio, ASilenceClipLoopsLikeTheClipItStandsFor) {
    // 8000 frames at 8000 Hz make one second, so sample 4000 lies inside the clip's length
    // although no sample data backs it.
    source->clip = AudioClip::Silence("quiet", 1, 8000, 8000);
    EXPECT_DOUBLE_EQ(source->clip->length(), 1.0);
    EXPECT_EQ(source->clip->Sample(4000), 0.0f);
    source->loop = true;
    source->Play();
    // 90 frames are 1.5 s, so the one-second loop has wrapped once and stands at 0.5 s.
    Frames(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
}

TEST_F(Audio, StopRewindsAndPauseHoldsThePlace) {
    source->Play();
    Frames(12);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // The 12 frames before the pause reached 0.2 s and these 30 add nothing. The 6 after UnPause
    // continue from there to 0.3 s.
    Frames(30);
    EXPECT_NEAR(source->time(), 0.2, 1e-6);
    EXPECT_EQ(source->audibleVolume(), 0.0f);
    source->UnPause();
    Frames(6);
    EXPECT_NEAR(source->time(), 0.3, 1e-6);
    source->Stop();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    source->SetTime(0.75);  // a stopped source has nothing to seek
    source->Play();
    EXPECT_EQ(source->time(), 0.0);
}

TEST_F(Audio, DisablingTheSourceOrDeactivatingItsObjectStopsItAndPlayIsThenIgnored) {
    GameObject& parent = GameObject::Create("Bike");
    GameObject& child = parent.AddChild("Exhaust");
    auto& exhaust = child.AddComponent<AudioSource>();
    exhaust.clip = ToneClip(1.0);
    exhaust.playOnAwake = false;

    source->Play();
    // A one-shot alone makes isPlaying() true, so this source is busy although its main voice was
    // never started.
    exhaust.PlayOneShot(ToneClip(1.0));
    Frames(2);
    // Two ways of switching off are covered: disabling the component itself, and deactivating a
    // parent, which has to reach the source on the child.
    source->SetEnabled(false);
    parent.SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(exhaust.isPlaying());
    // Requests made while switched off are dropped, not queued. The exhaust therefore stays silent
    // when its parent comes back, as its playOnAwake is off too.
    source->Play();
    exhaust.PlayOneShot(ToneClip(1.0));
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(exhaust.isPlaying());
    parent.SetActive(true);
    Frames(1);
    EXPECT_FALSE(exhaust.isPlaying());  // coming back does not resume
}

TEST_F(Audio, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    GameObject& music = GameObject::Create("Music");
    // The object is made inactive before the component is added, so that clip and loop are in
    // place by the time the source is first enabled.
    music.SetActive(false);
    auto& s = music.AddComponent<AudioSource>();
    s.clip = ToneClip(2.0);
    s.loop = true;
    EXPECT_FALSE(s.isPlaying());
    music.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());  // a music object switched back on plays again

    auto& quiet = GameObject::Create("Quiet").AddComponent<AudioSource>();  // no clip yet: nothing, no fault
    Frames(1);
    EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(Audio, OneShotsOverlapOnAFewVoicesAndReuseTheOldest) {
    auto click = ToneClip(0.5);
    source->PlayOneShot(click);
    Frames(6);
    source->PlayOneShot(click, 0.5f);
    // A null clip takes no voice, so the count below stays at the two clicks, which started 0.1 s
    // apart and overlap.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->oneShotsPlaying(), 2u);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->audibleVolume(), 0.0f);  // the main voice is silent; one-shots are extra
    // More requests than there are voices: once all are busy each new click takes over the oldest
    // one, so the count stops at the limit.
    for (std::size_t i = 0; i < AudioSource::kOneShotVoices + 3; ++i) source->PlayOneShot(click);
    EXPECT_EQ(source->oneShotsPlaying(), AudioSource::kOneShotVoices);
    // The clicks last 30 frames, and the extra one carries them past their end.
    Frames(31);
    EXPECT_EQ(source->oneShotsPlaying(), 0u);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, TheListenerVolumeMuteAndSourceVolumeMakeWhatIsHeard) {
    source->loop = true;
    source->Play();
    struct Case {
        const char* what;
        float sourceVolume;
        float masterVolume;
        bool mute;
        bool listenerOn;
        float heard;
    };
    // What is heard is the source volume times the listener volume, 0.5 * 0.5 = 0.25 in the third
    // case. Muting or having no listener makes it 0, a negative master volume counts as 0 and not
    // as a negative gain, and NaN is silent. Each case sets all four inputs, so none depends on
    // the one before.
    for (const Case& c : {Case{"full", 1.0f, 1.0f, false, true, 1.0f},
                          Case{"settings slider", 1.0f, 0.25f, false, true, 0.25f},
                          Case{"both", 0.5f, 0.5f, false, true, 0.25f},
                          Case{"sound switched off", 1.0f, 1.0f, true, true, 0.0f},
                          Case{"no listener", 1.0f, 1.0f, false, false, 0.0f},
                          Case{"out of range", 7.0f, -2.0f, false, true, 0.0f},
                          Case{"not a number", NAN, 1.0f, false, true, 0.0f}}) {
        SCOPED_TRACE(c.what);
        source->volume = c.sourceVolume;
        source->mute = c.mute;
        AudioListener::volume = c.masterVolume;
        ears->SetEnabled(c.listenerOn);
        Frames(1);
        EXPECT_FLOAT_EQ(source->audibleVolume(), c.heard);
        EXPECT_TRUE(source->isPlaying());  // muted and unheard sources keep their place
    }
}

TEST_F(Audio, TheMostRecentlyEnabledListenerHearsAndADestroyedOneLeavesSilence) {
    auto* module = AudioModule::Of(&engine);
    // Enabling this listener takes over from the camera's, which stays enabled and is the one to
    // fall back on.
    auto& raceCamera = GameObject::Create("RaceCamera").AddComponent<AudioListener>();
    EXPECT_EQ(module->listener(), &raceCamera);
    Object::Destroy(raceCamera.gameObject());
    // Destruction is carried out at the end of a frame, so the module's listener is checked only
    // after a step.
    Frames(1);
    EXPECT_EQ(module->listener(), ears);
    Object::Destroy(ears->gameObject());
    source->Play();
    Frames(1);
    EXPECT_EQ(module->listener(), nullptr);
    EXPECT_EQ(module->listenerGain(), 0.0f);
    EXPECT_EQ(source->audibleVolume(), 0.0f);
}

TEST_F(Audio, TheGlobalPauseFreezesEverySoundAndResumesOnlyThoseThatWerePlaying) {
    auto& menuClick = GameObject::Create("MenuClick").AddComponent<AudioSource>();
    menuClick.clip = ToneClip(1.0);
    menuClick.ignoreListenerPause = true;
    auto& idle = GameObject::Create("Idle").AddComponent<AudioSource>();
    idle.clip = ToneClip(1.0);
    idle.playOnAwake = false;

    source->Play();
    menuClick.Play();
    Frames(6);
    AudioListener::pause = true;
    Frames(30);
    // Unlike the source's own Pause(), the global pause leaves isPlaying() true; only the time and
    // the sound stop. The source holds at 6 frames, 0.1 s, while the menu click runs through all
    // 36 to 0.6 s.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    EXPECT_EQ(source->audibleVolume(), 0.0f);
    EXPECT_NEAR(menuClick.time(), 0.6, 1e-6);
    EXPECT_FLOAT_EQ(menuClick.audibleVolume(), 1.0f);

    source->PlayOneShot(ToneClip(0.1));  // waits for the pause to end
    Frames(30);
    EXPECT_EQ(source->oneShotsPlaying(), 1u);

    AudioListener::pause = false;
    Frames(3);
    EXPECT_NEAR(source->time(), 0.15, 1e-6);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 1.0f);
    EXPECT_FALSE(idle.isPlaying());
    // Seven frames after the pause, about 0.117 s, the 0.1 s one-shot has run out. At three frames
    // it would still have been playing.
    Frames(4);
    EXPECT_EQ(source->oneShotsPlaying(), 0u);
}

TEST_F(Audio, ThreeDSoundsFadeWithDistanceFromTheEarsAndTwoDSoundsDoNot) {
    ears->transform().SetPosition({10, 0, 0});
    ears->transform().SetEulerAngles({0, 90, 0});  // turning the head changes where, not how loud
    source->loop = true;
    source->minDistance = 2.0f;
    source->maxDistance = 20.0f;
    source->Play();
    struct Case {
        float blend;
        AudioRolloff rolloff;
        float distance;
        float heard;
    };
    // Logarithmic gain is minDistance / distance: 2 / 8 = 0.25, held at 1 inside minDistance and
    // at 2 / 20 = 0.1 beyond maxDistance. Linear gain is (20 - 11) / (20 - 2) = 0.5 and reaches 0
    // past maxDistance. The blend mixes that with an unfaded 1: half of 1 plus half of 0.25 is
    // 0.625.
    for (const Case& c :
         {Case{1, AudioRolloff::Logarithmic, 1, 1.0f}, Case{1, AudioRolloff::Logarithmic, 8, 0.25f},
          Case{1, AudioRolloff::Logarithmic, 40, 0.1f}, Case{1, AudioRolloff::Linear, 11, 0.5f},
          Case{1, AudioRolloff::Linear, 25, 0.0f}, Case{0, AudioRolloff::Linear, 25, 1.0f},
          Case{0.5f, AudioRolloff::Logarithmic, 8, 0.625f}}) {
        SCOPED_TRACE(testing::Message() << c.blend << " at " << c.distance);
        source->spatialBlend = c.blend;
        source->rolloff = c.rolloff;
        // Placed relative to the ears at x = 10, so a distance measured from the world's origin
        // would give other results.
        source->transform().SetPosition({10, 0, -c.distance});
        Frames(1);
        EXPECT_NEAR(source->audibleVolume(), c.heard, 1e-5f);
    }
}

TEST_F(Audio, DestroyingASourceUnregistersItAndAnEngineWithoutSoundSaysNothingWentWrong) {
    auto* module = AudioModule::Of(&engine);
    EXPECT_FALSE(module->hasDevice());
    // Only the difference matters: the source goes with both its voices playing, yet the count
    // must fall by exactly one.
    const std::size_t before = module->sourceCount();
    source->Play();
    source->PlayOneShot(ToneClip(0.2));
    Object::Destroy(source->gameObject());
    Frames(1);
    EXPECT_EQ(module->sourceCount(), before - 1);
    EXPECT_TRUE(Log::Recent().empty());
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

// Losing the window's focus fades everything out over half a second of real time (the game itself
// may be paused), and back in on return; with the fade turned off nothing changes.
TEST_F(Audio, TheSoundFadesOutInTheBackgroundAndBackOnReturn) {
    auto* module = AudioModule::Of(&engine);
    // The test runs 105 frames, 1.75 s, so the usual one-second clip would end before the last
    // volume check.
    source->clip = ToneClip(4.0);
    source->Play();
    Time::timeScale = 0.0f;
    Application::SetFocused(false);
    Frames(15);
    // 15 of the fade's 30 frames leave half the volume. The tolerance is less than one frame's
    // step of 1/30.
    EXPECT_NEAR(source->audibleVolume(), 0.5f, 0.02f);
    Frames(30);
    EXPECT_EQ(module->listenerGain(), 0.0f);
    Application::SetFocused(true);
    Frames(30);
    EXPECT_FLOAT_EQ(module->listenerGain(), 1.0f);

    module->fadeInBackground = false;
    Application::SetFocused(false);
    Frames(30);
    EXPECT_FLOAT_EQ(source->audibleVolume(), 1.0f);
    // Focus and time scale are static, so both are restored for the tests that follow.
    Application::SetFocused(true);
    module->fadeInBackground = true;
    Time::timeScale = 1.0f;
}

}  // namespace
}  // namespace ks
