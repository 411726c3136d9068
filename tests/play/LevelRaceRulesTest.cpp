// A level's race as the finish gate decides it: a field of four on a straight 300 m road, the
// gates fed a rider's entries in order, and the director's finishers, standings and end checked
// against the level's outcome. The line at the road's end finishes nobody.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/CurrencyStore.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/RacePath.h"
#include "kit/race/Racer.h"
#include "play/GameManager.h"
#include "play/LevelRaceRules.h"
#include "play/Level_5_6_Complete.h"
#include "play/Level_Complete_Collider.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace {

using namespace ks;
using kit::RaceDirector;
using kit::RacePhase;
using kit::Racer;

// Runs a level's finish through the race director without anybody riding: Build lays out the road,
// four racers and both kinds of gate, and a test hands a gate the riders' colliders one by one.
// The gate's count decides the outcome, and the director, working under LevelRaceRules, is then
// asked for its finishers, standings and phase. Preferences, currency, the current level and the
// time scale are static, so SetUp sets them before the scene opens. The countdown has to be over
// before a gate is fed.
constexpr double kFrame = 1.0 / 50.0;
constexpr float kRoad = 300.0f;

class LevelRace : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&prefs);
        analytics::Analytics::ClearForTests();
        kit::CurrencyStore::balance = 0;
        save_data::Instance.CurrentLevel = 0;
        Time::timeScale = 1.0f;
        engine.RegisterScene("LevelRace", [this](Scene& scene) { Build(scene); });
        Open();
    }
    // Loads the scene anew, which runs Build again and repoints director, the gates and riders at
    // the new objects; pointers taken from them earlier must not be kept.
    void Open() {
        engine.LoadScene("LevelRace");
        engine.Step(kFrame);
        engine.RunFor(3.1);  // the countdown, then GO
    }
    void TearDown() override {
        // The preferences would otherwise keep pointing at prefs, which is destroyed with the
        // fixture after this.
        PlayerPrefs::Use(nullptr);
        Time::timeScale = 1.0f;
    }

    void Build(Scene& scene) {
        auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
        auto& level = scene.CreateObject("Level0");
        level.SetActive(false);
        Level_Data data;
        data.LevelObject = &level;
        data.SpawnPoint = &level.AddChild("SpawnPoint");
        gm.MyLevels.push_back(data);
        gm.LevelsReward.push_back(100);
        for (auto* panel : {&gm.FailPanel, &gm.CompletePanel}) {
            auto& g = scene.CreateObject("Panel");
            g.AddComponent<AudioSource>().SetEnabled(false);
            g.SetActive(false);
            *panel = &g;
        }
        single = &scene.CreateObject("Gate").AddComponent<Level_Complete_Collider>();
        twoPass = &scene.CreateObject("TwoPassGate").AddComponent<Level_5_6_Complete>();

        auto& d = scene.CreateObject("RaceDirector").AddComponent<RaceDirector>();
        d.path =
            std::make_shared<kit::RacePath>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, kRoad}}, 12.0f, false);
        d.SetRules(std::make_unique<LevelRaceRules>());
        // The player last on the grid; opponent 2 stands past the road's end, over the line.
        const struct {
            const char* name;
            float at;
        } field[] = {{"P", 10.0f}, {"0", 40.0f}, {"1", 30.0f}, {"2", kRoad + 5.0f}};
        // By distance along the road the order is 2 at 305, 0 at 40, 1 at 30 and P at 10, which is
        // the 201P expected before anybody finishes.
        for (const auto& f : field) {
            auto& body = scene.CreateObject(f.name);
            body.SetTag(f.name[0] == 'P' ? "Player" : "Opponent");
            body.transform().SetPosition({0.0f, 0.0f, f.at});
            body.AddComponent<Rigidbody>();
            auto& racer = body.AddComponent<Racer>();
            racer.displayName = f.name;
            racer.isPlayer = f.name[0] == 'P';
            d.racers.emplace_back(&racer);
            // The collider sits on a child while the tag and the Racer are on its parent, so a
            // gate given this collider has to find the rider from the part that touched it.
            riders[f.name[0]] = &body.AddChild("ChassisCollider").AddComponent<BoxCollider>(glm::vec3(1.0f));
        }
        director = &d;
    }

    std::string Names(const std::vector<Racer*>& racers) const {
        std::string out;
        for (const Racer* r : racers) out += r->displayName;
        return out;
    }

    MemoryPrefs prefs;
    Engine engine;
    RaceDirector* director = nullptr;
    Level_Complete_Collider* single = nullptr;
    Level_5_6_Complete* twoPass = nullptr;
    std::map<char, Collider*> riders;
};

TEST_F(LevelRace, TheLineFinishesNobodyAndTheRaceRunsUntilTheGateDecides) {
    ASSERT_EQ(director->phase(), RacePhase::Racing);
    // Rider 2 already stands 5 m past the road's end, so a rule that finished riders at the line
    // would show within these 30 seconds.
    engine.RunFor(30.0);
    EXPECT_EQ(director->phase(), RacePhase::Racing);
    for (const auto& r : director->racers) EXPECT_TRUE(r->racing()) << r->displayName << " over the line";
    EXPECT_EQ(Names(director->Standings()), "201P") << "by progress while nobody is through the gate";
}

TEST_F(LevelRace, RidersFinishInTheOrderTheGateCountsThemAndTheOutcomeEndsTheRace) {
    struct Case {
        bool twoPass;
        const char* entries;  // P the player, 0..2 an opponent
        const char *finishers, *standings;
        bool failed, completed;
    };
    // Expected standings are the finishers in gate order, then the rest by progress: 01P leaves
    // only 2, giving 01P2, and 000 finishes 0 alone, followed by 2, 1 and P. Three opponent
    // entries before the player's finish fail the level. In the two-pass rows only the player
    // needs two entries, so P012P has already failed when the last P comes.
    const Case cases[] = {
        {false, "01P", "01P", "01P2", false, true},
        {false, "010", "01", "012P", true, false},  // entries counted, not riders: the third fails
        {false, "000", "0", "021P", true, false},
        {false, "P0", "P", "P201", false, true},     // the gate is off after the player
        {true, "P01P", "01P", "01P2", false, true},  // the pursuit start's first pass is no finish
        {true, "P012P", "012", "012P", true, false},
        {true, "PP01", "P", "P201", false, true},  // opponents after the completion are not placed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.twoPass ? "two-pass " : "") + c.entries);
        // Completing the level raises the stored level from 1 to 2, so each row needs an empty
        // store.
        MemoryPrefs fresh;
        PlayerPrefs::Use(&fresh);
        // Set before Open so that the countdown runs at normal speed whatever the row before left
        // behind.
        Time::timeScale = 1.0f;
        Open();
        for (const char* e = c.entries; *e; ++e) {
            if (c.twoPass)
                twoPass->OnTriggerEnter(*riders[*e]);
            else
                single->OnTriggerEnter(*riders[*e]);
        }
        EXPECT_EQ(Names(director->finishers()), c.finishers);
        EXPECT_EQ(Names(director->Standings()), c.standings);
        EXPECT_EQ(GameManager::instance->outcomeDone(), c.failed || c.completed);
        EXPECT_EQ(keys::Get(keys::Level), c.completed ? 2 : 1);
        EXPECT_EQ(director->phase(), RacePhase::Finished) << "the outcome ends the race";
        // The local store dies at the end of this pass, so the preferences must be pointed
        // elsewhere first.
        PlayerPrefs::Use(&prefs);
    }
}

}  // namespace
