// The game's sound manager as the menu scene builds it: one manager across scene loads, music that
// follows the callers, and switches that leave the second mode track alone.
#include <gtest/gtest.h>

#include <functional>

#include "audio/soundsManager.h"
#include "content/SoundObjects.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

AudioSource& SourceOf(const Ref<GameObject>& g) {
    return *g->GetComponent<AudioSource>();
}

class Sounds : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        AudioListener::volume = 1.0f;
        engine.AddModule<AudioModule>();
        engine.RegisterScene("Main Menu", [](Scene& s) { content::AddSoundsManager(s); });
        engine.LoadScene("Main Menu");
        engine.Step(kFrame);
        ASSERT_TRUE(soundsManager::instance);
        sm = soundsManager::instance.get();
    }

    soundsManager* sm = nullptr;
};

TEST_F(Sounds, ASecondManagerGoesInTheFrameItIsCreatedAndTheFirstPlaysOn) {
    EXPECT_TRUE(sm->gameObject().scene().name() == "DontDestroyOnLoad");
    EXPECT_TRUE(SourceOf(sm->mainMenu).isPlaying());
    const double before = SourceOf(sm->mainMenu).time();

    engine.LoadScene("Main Menu");  // the menu again, with its own copy of the manager
    engine.Step(kFrame);
    EXPECT_EQ(soundsManager::instance.get(), sm);
    int managers = 0;
    for (const auto& root : engine.survivors().roots())
        managers += root->GetComponent<soundsManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(engine.activeScene().Find("soundsManager"), nullptr);

    // The first one's music and ears came through the load with it.
    ASSERT_TRUE(sm->mainMenu && sm->mode1 && sm->mode2 && sm->soundSource && sm->maincamera);
    EXPECT_TRUE(SourceOf(sm->mainMenu).isPlaying());
    EXPECT_GT(SourceOf(sm->mainMenu).time(), before);
    EXPECT_GT(AudioModule::Of(&engine)->listenerGain(), 0.0f);
}

TEST_F(Sounds, MusicFollowsTheMenuTheLevelAndItsEnd) {
    EXPECT_TRUE(sm->mainMenu->activeSelf());
    EXPECT_FALSE(sm->mode1->activeSelf());

    sm->playMode1Sound();  // a level starts
    engine.Step(kFrame);
    EXPECT_FALSE(sm->mainMenu->activeSelf());
    EXPECT_TRUE(SourceOf(sm->mode1).isPlaying());

    sm->playRandomSound(sm->winsound);  // as the finish trigger calls them
    sm->winpanelSound();
    EXPECT_FALSE(sm->mode1->activeSelf());
    EXPECT_EQ(sm->soundSource->oneShotsPlaying(), 2u);  // overlapping, not restarted

    sm->playMainMenuSound();
    engine.Step(kFrame);
    EXPECT_TRUE(SourceOf(sm->mainMenu).isPlaying());
}

TEST_F(Sounds, TheResultSoundsLeaveTheSecondModeTrackPlaying) {
    const std::function<void(soundsManager&)> results[] = {[](soundsManager& m) { m.winpanelSound(); },
                                                           [](soundsManager& m) { m.FailpanelSound(); }};
    for (const auto& result : results) {
        sm->playMode2Sound();
        result(*sm);
        EXPECT_TRUE(sm->mode2->activeSelf());
        EXPECT_FALSE(sm->mainMenu->activeSelf());
        EXPECT_FALSE(sm->mode1->activeSelf());
    }
}

TEST_F(Sounds, TheSwitchesSetTheMenuAndFirstModeTracksAndNeverTheSecond) {
    SourceOf(sm->mode2).volume = 0.4f;
    auto* ears = sm->maincamera->GetComponent<AudioListener>();
    struct Case {
        std::function<void(soundsManager&)> operation;
        float volume;
        bool listener;
    } cases[] = {
        {[](soundsManager& m) { m.Soundcontroloff(); }, 0.0f, false},
        {[](soundsManager& m) { m.Soundcontrolon(); }, 1.0f, true},
        {[](soundsManager& m) { m.Musiccontroloff(); }, 0.0f, true},  // music alone: the ears stay on
        {[](soundsManager& m) { m.Musiccontrolon(); }, 1.0f, true},
    };
    for (const Case& c : cases) {
        c.operation(*sm);
        EXPECT_EQ(SourceOf(sm->mainMenu).volume, c.volume);
        EXPECT_EQ(SourceOf(sm->mode1).volume, c.volume);
        EXPECT_EQ(SourceOf(sm->mode2).volume, 0.4f);
        EXPECT_EQ(ears->enabled(), c.listener);
    }
}

TEST_F(Sounds, SilencedMusicStaysSilentWhenItsObjectComesBack) {
    sm->Musiccontroloff();
    sm->playMode1Sound();     // the menu track's object goes off ...
    sm->playMainMenuSound();  // ... and on again
    engine.Step(kFrame);
    EXPECT_EQ(SourceOf(sm->mainMenu).volume, 0.0f);
    EXPECT_EQ(SourceOf(sm->mainMenu).audibleVolume(), 0.0f);

    sm->Musiccontrolon();
    engine.Step(kFrame);
    EXPECT_GT(SourceOf(sm->mainMenu).audibleVolume(), 0.0f);
}

TEST_F(Sounds, AManagerWithMissingPiecesIgnoresThem) {
    GameObject& bare = GameObject::Create("bare");
    auto& other = bare.AddComponent<soundsManager>();  // not the instance, and it removes itself
    EXPECT_EQ(soundsManager::instance.get(), sm);
    // None of its references are set: every operation must be a no-op, not a crash.
    other.playRandomSound(nullptr);
    other.playMode1Sound();
    other.winpanelSound();
    other.Soundcontroloff();
    other.Musiccontrolon();
    engine.Step(kFrame);
    EXPECT_EQ(GameObject::Find("bare"), nullptr);
}

}  // namespace
