// The play scene's controller: builds the level that level selection chose in the environment of
// the stored mode, places the player's bike, serves pause, resume, restart, next level and main
// menu, and carries the level's outcome (fail panel, completion, complete panel, reward multipliers).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "play/Level_Data.h"

// What "Environments/env<mode>" holds: a scene piece made afresh each time it is placed.
struct EnvironmentPrefab {
    glm::vec3 position{0.0f};
    std::function<void(ks::GameObject& root)> build;  // fills the instance's root
};

class GameManager : public ks::Component {
  public:
    static inline ks::Ref<GameManager> instance;

    ks::Ref<ks::GameObject> player;    // inactive until set-up places it
    std::vector<Level_Data> MyLevels;  // indexed by the current level number
    std::vector<ks::SkyMaterial> skyboxes;
    std::vector<ks::Ref<ks::GameObject>> particles;  // parallel to skyboxes
    ks::Ref<ks::GameObject> PausePanel;
    ks::Ref<ks::GameObject> FailPanel;      // carries its own audio source
    ks::Ref<ks::GameObject> CompletePanel;  // carries its own audio source
    ks::Ref<ks::GameObject> loading;
    ks::Ref<ks::GameObject> RaceStartSound;
    ks::Ref<ks::GameObject> BGMusic;
    int enemiesdeath = 0;  // nothing counts defeated enemies yet
    int level = 15;        // the last level: completing it hides Nextbtn
    ks::Ref<ks::GameObject> Nextbtn;
    std::shared_ptr<ks::AsyncOperation> operation;
    bool success = false;
    ks::Ref<ks::Text> Currency;
    std::vector<int> LevelsReward;  // the reward the complete panel shows, per level
    ks::Ref<ks::Text> LevelRewardText;
    std::vector<ks::Ref<ks::GameObject>> LCBtns;
    ks::Ref<ks::GameObject> NoThank;
    ks::Ref<ks::GameObject> AudioListenerOnly;

    void Start() override;   // set-up
    void Update() override;  // success check
    void OnTriggerEnter(ks::Collider& other) override;
    void OnDestroy() override;

    // The current level number, or 0 (logged) when it has no record or no displayed reward.
    int CurrentLevelNumber() const;
    // True once the level was failed or completed: the other outcome is then refused.
    bool outcomeDone() const { return outcome_ != Outcome::None; }

    void setplayerPostion();
    void activateLevel();
    void PauseBtn();
    void PauseFunctio();
    void ResumeBtn();
    void Btn_Restart();
    void GamePlayLoading();
    void Btn_Next();
    void MainMenuBtn();
    ks::Sequence LoadAsyncScene();

    void failPanel();
    void commpletefun();
    void levelDone();
    ks::Sequence Complete();
    void NoThanksBtn();
    void NoThanks();
    void Reward2x();
    void Reward4x();
    void Reward6x();

  private:
    enum class Outcome { None, Failed, Completed };
    void Reward(int k);
    Outcome outcome_ = Outcome::None;
};
