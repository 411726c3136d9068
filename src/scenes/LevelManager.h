// Level selection's controller: shows the chosen mode's level panel, opens or locks the level
// buttons by the stored progress counter, flips each panel's two pages, and opens the play scene.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"

class LevelManager : public ks::Component {
  public:
    // The live controller; the unlock-next-level reward re-applies the gating through it, so a
    // caller tests it first.
    static inline ks::Ref<LevelManager> instance;

    // Position i starts level index i. Each button's first child is its lock overlay.
    std::vector<ks::Ref<ks::Button>> mode1LevelButtons;
    int PlayableLevels = 15;  // the open configuration: how many buttons from 0 are playable
    bool Locked = true;       // true: buttons 0 to 9 open by the progress counter
    std::vector<ks::Ref<ks::GameObject>> modelevels;     // one level panel per mode number
    std::vector<ks::Ref<ks::GameObject>> levelrewarded;  // one marker per level position
    ks::Ref<ks::GameObject> grass_1, grass_2, snow_1, snow_2, city_1, city_2;
    ks::Ref<ks::GameObject> grassLeft, snowLeft, cityLeft;
    ks::Ref<ks::GameObject> grassright, snowright, cityright;
    ks::Ref<ks::GameObject> loading;
    std::shared_ptr<ks::AsyncOperation> operation;  // the load of the play scene

    // How many of the first positions the progress counter opens in the gated configuration.
    static constexpr int kGatedLevels = 10;

    void Awake() override;
    void Start() override;

    void LevelsInit();
    void LoadCurrentActivity(int a);
    void GamePlayLoading();
    void Btn_Restart();

    void OnLeftClickgrass();
    void OnRightClickgrass();
    void OnLeftClicksnow();
    void OnRightClicksnow();
    void OnLeftClickcity();
    void OnRightClickcity();

    ks::Sequence LoadAsyncScene();

    // The panel a stored mode shows: the mode itself when it has a panel, else the grass panel,
    // so a hand-edited or damaged store still shows levels.
    static int PanelFor(int mode, std::size_t panelCount);

  private:
    void SetOpen(std::size_t position, bool open);
    void SetMarker(std::size_t position, bool shown);
    static void ShowPage(const ks::Ref<ks::GameObject>& first, const ks::Ref<ks::GameObject>& second,
                         const ks::Ref<ks::GameObject>& left, const ks::Ref<ks::GameObject>& right,
                         bool showFirst);
};
