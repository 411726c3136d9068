// Scene changes (immediate and asynchronous), survivors, the registry's errors, resources,
// events and the end-of-frame preference commit.
#include "Recorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

namespace ks::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        for (const char* name : {"Menu", "Play"})
            engine.RegisterScene(name, [this, name](Scene& s) {
                s.CreateObject(std::string(name) + "Root").AddComponent<Recorder>(journal);
            });
        engine.SetBuildList({"Menu", "Play"});
        SceneManager::LoadScene(0);
        engine.Step(kFrame);
        engine.Step(kFrame);
    }
    Recorder* RecorderOf(const char* name) {
        GameObject* g = GameObject::Find(name);
        return g ? g->GetComponent<Recorder>() : nullptr;
    }

    Journal journal;  // outlives the engine, whose shutdown still records
    Engine engine;
};

TEST_F(Scenes, AnAsyncLoadKeepsTheOldSceneRunningUntilItReplacesIt) {
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    Recorder* menu = RecorderOf("MenuRoot");
    auto op = SceneManager::LoadSceneAsync("Play");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    std::vector<float> progress;
    int oldUpdates = menu->updates;
    while (!op->isDone()) {
        engine.Step(kFrame);
        progress.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_GT(menu->updates, oldUpdates++) << "the old scene keeps running";
        }
    }
    // Asked between frames: built at the end of the first, held through the second, switched at the third.
    EXPECT_EQ(progress, (std::vector<float>{0.9f, 0.9f, 1.0f}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Play");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
    EXPECT_NE(GameObject::Find("PlayRoot"), nullptr);
}

// A loading screen's bar: reads the load's progress each frame, as the garage's race start does.
class Loader : public Component {
  public:
    float shown = 0.0f;
    void Start() override { StartSequence(Load()); }
    Sequence Load() {
        const auto op = SceneManager::LoadSceneAsync("Play");
        while (!op->isDone()) {
            shown = op->progress();
            co_await NextFrame{};
        }
    }
};

TEST_F(Scenes, AFrameShowingTheAsyncLoadsProgressIsDrawnBeforeTheSwitch) {
    const Ref<Loader> loader = &GameObject::Create("Loader").AddComponent<Loader>();
    // What each frame ends with, as the renderer then draws it: the scene, and the loader's bar.
    std::vector<std::pair<std::string, float>> drawn;
    while (loader && drawn.size() < 5) {
        engine.Step(kFrame);
        drawn.emplace_back(SceneManager::GetActiveScene().name(), loader ? loader->shown : -1.0f);
    }
    // Asked in the first frame and switched at the end of the third, as fast as before, with the bar
    // at 0.9 on the screen while the switch runs.
    const std::vector<std::pair<std::string, float>> want{{"Menu", 0.0f}, {"Menu", 0.9f}, {"Play", -1.0f}};
    EXPECT_EQ(drawn, want);
}

TEST_F(Scenes, SurvivorsKeepRunningAcrossALoad) {
    GameObject& music = GameObject::Create("Music");
    auto& rec = music.AddComponent<Recorder>(journal);
    GameObject::DontDestroyOnLoad(music);
    engine.Step(kFrame);
    SceneManager::LoadScene("Play");
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Play");
    EXPECT_EQ(GameObject::Find("DontDestroyOnLoad/Music"), &music);
    EXPECT_EQ(GameObject::Find("Music"), &music);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Music.OnDestroy"), 0);
    EXPECT_GE(rec.updates, 3);
}

TEST_F(Scenes, UnknownScenesAreLoggedAndChangeNothing) {
    Log::ClearRecent();
    SceneManager::LoadScene("Nowhere");
    SceneManager::LoadScene(7);
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(Log::Contains("error: Scene 'Nowhere' is not registered"));
    EXPECT_TRUE(Log::Contains("error: There is no scene 7 in the build list"));
}

TEST_F(Scenes, ALoadRequestedFromAButtonTakesEffectAtTheEndOfTheFrame) {
    journal.clear();
    SceneManager::LoadScene("Play");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    engine.Step(kFrame);
    EXPECT_EQ(journal,
              (Journal{"MenuRoot.OnDisable", "MenuRoot.OnDestroy", "PlayRoot.Awake", "PlayRoot.OnEnable"}));
}

TEST_F(Scenes, FindTellsPathsFromNames) {
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& play = canvas.AddChild("MainPanel").AddChild("Play");
    EXPECT_EQ(GameObject::Find("Canvas/MainPanel/Play"), &play);
    EXPECT_EQ(GameObject::Find("Play"), &play);
    EXPECT_EQ(play.path(), "Canvas/MainPanel/Play");
    canvas.FindChild("MainPanel")->SetActive(false);
    EXPECT_EQ(GameObject::Find("Play"), nullptr);  // only active objects are found
    EXPECT_EQ(canvas.FindChild("MainPanel/Play"), &play);
}

TEST(EventTest, ChangesMadeWhileFiringApplyFromTheNextInvoke) {
    Event<int> e;
    std::vector<std::string> calls;
    Event<int>::ListenerId second = 0;
    e.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
        e.RemoveListener(second);
    });
    second = e.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
}

TEST(ResourcesTest, UnknownPathsAndOtherTypesGiveNothing) {
    Resources::RegisterData<std::string>("Ad ids", "abc");
    EXPECT_EQ(*Resources::Load<std::string>("Ad ids"), "abc");
    EXPECT_EQ(Resources::Load<int>("Ad ids"), nullptr);
    EXPECT_EQ(Resources::Load<std::string>("Environments/env9"), nullptr);
}

// Writes one preference a frame.
class Writer : public Component {
  public:
    void Update() override { PlayerPrefs::SetInt("frames", ++frames); }
    int frames = 0;
};

TEST(EnginePrefsTest, WritesOfAFrameAreCommittedTogetherAtItsEnd) {
    MemoryPrefs store;
    PlayerPrefs::Use(&store);
    {
        Engine engine;
        engine.activeScene().CreateObject("W").AddComponent<Writer>();
        engine.Step(kFrame);
        PlayerPrefs::SetString("a", "1");
        PlayerPrefs::SetString("b", "2");
        EXPECT_EQ(store.PendingCount(), 2u);  // "frames" of the first frame is already committed
        EXPECT_EQ(store.commits, 1);
        engine.Step(kFrame);
        EXPECT_EQ(store.PendingCount(), 0u);
        EXPECT_EQ(store.commits, 2);
        EXPECT_EQ(PlayerPrefs::GetInt("frames"), 2);
    }
    PlayerPrefs::Use(nullptr);
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

TEST(EnginePrefsTest, AnUnchangedValueIsNotWrittenAgain) {
    MemoryPrefs store;
    store.SetFloat("MasterVolume", 0.5f);
    store.Commit();
    store.SetFloat("MasterVolume", 0.5f);  // a slider repeating itself
    store.SetInt("MasterVolume", 0);       // another type is a change
    EXPECT_EQ(store.PendingCount(), 1u);
    store.SetFloat("zero", 0.0f);
    store.Commit();
    store.SetFloat("zero", -0.0f);  // a different bit pattern is written
    EXPECT_EQ(store.PendingCount(), 1u);
}

}  // namespace
}  // namespace ks::test
