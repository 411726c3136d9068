/*
 * Runs one level from set-up to outcome. Start publishes the instance, builds the environment,
 * settles the level number, places the bike and removes the other levels' objects. Play then ends
 * through failPanel or commpletefun; whichever comes first sets outcome_, which makes the later
 * one return early. Completion pays the level's coins at once, while the panel showing the balance
 * opens from a sequence three seconds later. Restart and next level both load the play scene
 * again, so the choice of level travels through save_data and not through this object.
 */
#include "play/GameManager.h"

#include "play/BodyTag.h"

#include <string>

#include "audio/soundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "kit/CurrencyStore.h"
#include "kit/SoundPlayer.h"
#include "kit/bike/BikeController.h"
#include "kit/hud/RaceHUD.h"
#include "play/LevelRaceRules.h"
#include "profile/NumberCounter.h"
#include "scenes/SceneNames.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

using ks::Log;
using ks::analytics::Analytics;

namespace {

void SetActive(const ks::Ref<ks::GameObject>& object, bool on) {
    if (auto* g = object.get()) g->SetActive(on);
}

// The audio source on an object, switched on or off; a missing object or source is skipped.
void SetSource(ks::GameObject* object, bool on) {
    if (!object) return;
    if (auto* source = object->GetComponent<ks::AudioSource>()) source->SetEnabled(on);
}
void SetSource(const ks::Ref<ks::AudioSource>& source, bool on) {
    if (auto* s = source.get()) s->SetEnabled(on);
}

void SetText(const ks::Ref<ks::Text>& text, int value) {
    if (auto* t = text.get()) t->text = std::to_string(value);
}

// A balance label with a NumberCounter counts to the new balance; a plain one shows it.
void ShowBalance(const ks::Ref<ks::Text>& text, int value, bool atOnce = false) {
    auto* t = text.get();
    if (!t) return;
    if (auto* counter = t->gameObject().GetComponent<NumberCounter>())
        atOnce ? counter->ShowAtOnce(value) : counter->SetValue(value);
    else
        t->text = std::to_string(value);
}

// The race's own sounds fall silent when a level ends: the bike's engine, the kit's sound player
// (effects, then music) and the race-start sound, in that order.
void SilenceRace(const ks::Ref<ks::GameObject>& raceStartSound) {
    if (auto* bike = ks::kit::BikeController::instance.get())
        SetSource(bike->engineSource, false);
    else
        Log::Info("No player bike: its engine sound is left alone");
    auto* player = ks::kit::SoundPlayer::instance.get();
    if (player) SetSource(player->effectsSource, false);
    SetSource(raceStartSound.get(), false);
    if (player)
        SetSource(player->musicSource, false);
    else
        Log::Info("No kit sound player: its sounds are left alone");
}

}  // namespace

int GameManager::CurrentLevelNumber() const {
    const int n = save_data::Instance.CurrentLevel;
    // The number must index both lists, because Complete and Reward use it on LevelsReward as
    // well: with 16 levels but 10 rewards, level 12 falls back to 0. When MyLevels is empty even 0
    // is out of range, so that case has to be ruled out before indexing.
    if (n >= 0 && n < static_cast<int>(MyLevels.size()) && n < static_cast<int>(LevelsReward.size()))
        return n;
    Log::Info("Level {} is not one of the {} levels: playing level 0", n, MyLevels.size());
    return 0;
}

// ---- set-up ---------------------------------------------------------------------------------

void GameManager::Start() {
    instance = this;
    // The complete panel's balance counts up from what the player had before the level.
    ShowBalance(Currency, ks::kit::CurrencyStore::balance, true);

    const int mode = save_data::Instance.mode();
    const std::string path = "Environments/env" + std::to_string(mode);
    // For mode 2 this loads "Environments/env2" and names the new object "env2", the part after
    // the slash.
    if (auto prefab = ks::Resources::Load<EnvironmentPrefab>(path)) {
        auto& environment = gameObject().scene().CreateObject(path.substr(path.find('/') + 1));
        environment.transform().SetPosition(prefab->position);
        if (prefab->build) prefab->build(environment);
    } else {
        Log::Info("No environment resource {}: the level keeps its own setting", path);
    }

    // Set-up ends here because CurrentLevelNumber would still return 0, which an empty list cannot
    // be indexed with.
    if (MyLevels.empty()) {
        Log::Error("The play scene has no levels");
        return;
    }
    // A level number without a record plays level 0, and the rest of the scene agrees on it.
    const int current = CurrentLevelNumber();
    save_data::Instance.CurrentLevel = current;
    const Level_Data& L = MyLevels[static_cast<std::size_t>(current)];

    // One index picks both the sky and its particles, but each list has its own bounds check, so a
    // negative or too large value leaves that part of the scene as it is.
    if (L.skybox >= 0 && L.skybox < static_cast<int>(skyboxes.size())) {
        if (auto* sky = gameObject().scene().Find("RenderSettings"))
            if (auto* settings = sky->GetComponent<ks::RenderSettings>())
                settings->skybox =
                    std::make_shared<ks::SkyMaterial>(skyboxes[static_cast<std::size_t>(L.skybox)]);
    }
    if (L.skybox >= 0 && L.skybox < static_cast<int>(particles.size()))
        SetActive(particles[static_cast<std::size_t>(L.skybox)], true);

    if (auto* sounds = soundsManager::instance.get())
        sounds->playMode1Sound();
    else
        Log::Info("No sound manager: the level plays without its music");

    setplayerPostion();
    activateLevel();
}

void GameManager::setplayerPostion() {
    const Level_Data& L = MyLevels[static_cast<std::size_t>(CurrentLevelNumber())];
    auto* bike = player.get();
    auto* spawn = L.SpawnPoint.get();
    if (!bike || !spawn) {
        Log::Error("The player's bike or the level's spawn point is missing");
        return;
    }
    // The bike is moved before it is activated, so it wakes at the spawn point and not where the
    // scene left it.
    bike->transform().SetPosition(spawn->transform().position());
    bike->transform().SetRotation(spawn->transform().rotation());
    bike->SetActive(true);
}

void GameManager::activateLevel() {
    const int current = CurrentLevelNumber();
    for (int i = 0; i < static_cast<int>(MyLevels.size()); ++i) {
        auto* object = MyLevels[static_cast<std::size_t>(i)].LevelObject.get();
        if (!object) continue;
        // The other levels are destroyed, not hidden, so changing level means loading the scene
        // again.
        if (i == current)
            object->SetActive(true);
        else
            ks::Object::Destroy(*object);
    }
}

void GameManager::Update() {
    if (MyLevels.empty()) return;
    if (enemiesdeath >= MyLevels[static_cast<std::size_t>(CurrentLevelNumber())].numOfenemies && !success)
        success = true;
}

void GameManager::OnTriggerEnter(ks::Collider& other) {
    if (BodyTag(other) == "Player") commpletefun();
}

void GameManager::OnDestroy() {
    if (instance == this) instance.reset();
    // The play music ends with the scene, so the garage's own music plays alone.
    if (auto* sounds = soundsManager::instance.get(); sounds && sounds->mode1)
        sounds->mode1->SetActive(false);
}

// ---- pause and leaving ----------------------------------------------------------------------

void GameManager::PauseBtn() {
    PauseFunctio();
}

void GameManager::PauseFunctio() {
    // Slowed to a hundredth, not stopped: a real minute still advances scaled time by 0.6 s.
    // ResumeBtn, Btn_Restart and MainMenuBtn put it back to 1.
    ks::Time::timeScale = 0.01f;
    SetActive(PausePanel, true);
}

void GameManager::ResumeBtn() {
    ks::Time::timeScale = 1.0f;
    SetActive(PausePanel, false);
    if (auto* hud = ks::kit::RaceHUD::instance.get(); hud && hud->racePanel) hud->racePanel->SetActive(true);
}

void GameManager::Btn_Restart() {
    // Undoes the 0 left by the fail panel or the 0.01 left by pausing, since the time scale is
    // global and not part of this object.
    ks::Time::timeScale = 1.0f;
    SetActive(loading, true);
    StartSequence(LoadAsyncScene());
    ks::AudioListener::pause = false;
}

void GameManager::GamePlayLoading() {
    StartSequence(LoadAsyncScene());
}

void GameManager::Btn_Next() {
    // Start reads this number when the scene comes up again; one past the end of the lists falls
    // back to level 0 there.
    save_data::Instance.CurrentLevel += 1;
    StartSequence(LoadAsyncScene());
}

ks::Sequence GameManager::LoadAsyncScene() {
    // The sequence then checks the handle once a frame and ends when loading is done, or at once
    // if there is no handle.
    operation = ks::SceneManager::LoadSceneAsync(scenes::GamePlay);
    while (operation && !operation->isDone()) co_await ks::NextFrame{};
}

void GameManager::MainMenuBtn() {
    ks::Time::timeScale = 1.0f;
    operation = ks::SceneManager::LoadSceneAsync(scenes::MainMenu);
}

// ---- the outcome ----------------------------------------------------------------------------

void GameManager::failPanel() {
    if (outcome_ != Outcome::None) {
        Log::Info("The level is already over: no fail panel");
        return;
    }
    // Set before anything else, so a finish trigger entered afterwards cannot also complete the
    // level.
    outcome_ = Outcome::Failed;
    SetActive(FailPanel, true);
    SetSource(FailPanel.get(), true);
    SilenceRace(RaceStartSound);
    SetSource(BGMusic.get(), false);
    ks::Time::timeScale = 0.0f;
    const int n = save_data::Instance.Level() - 1;
    Analytics::LogEvent("Level_Failed", "Level_No ", n);
    Log::Info("Level Failed No: {}", n);
    LevelRaceRules::EndRace();
}

void GameManager::commpletefun() {
    if (outcome_ != Outcome::None) {
        Log::Info("The level is already over: no second completion");
        return;
    }
    // Recorded first because the trigger can fire more than once, for instance for several
    // colliders of one bike. Later calls stop at the check above, so the coins are paid and the
    // stored level is raised once.
    outcome_ = Outcome::Completed;
    save_data::Instance.Level(save_data::Instance.Level() + 1);
    levelDone();
    StartSequence(Complete());
    LevelRaceRules::EndRace();  // decided: the field brakes to a stop behind the finish shot
}

void GameManager::levelDone() {
    if (MyLevels.empty()) return;
    const Level_Data& L = MyLevels[static_cast<std::size_t>(CurrentLevelNumber())];
    // Pays coinReward from the level's record, and only when the record is flagged for it. The
    // figure on the complete panel comes from LevelsReward, so the two are set separately.
    if (L.isRewardBase) ks::kit::CurrencyStore::Add(L.coinReward);
}

ks::Sequence GameManager::Complete() {
    co_await ks::WaitForSeconds{3.0f};
    auto* live = instance.get();
    if (!live) {
        Log::Info("No level controller: no complete panel");
        co_return;
    }
    SetActive(live->CompletePanel, true);
    // Start gave this label the balance from before the level, so a counter runs from there to the
    // total that now includes what levelDone paid.
    ShowBalance(Currency, ks::kit::CurrencyStore::balance);
    SetSource(CompletePanel.get(), true);
    SilenceRace(RaceStartSound);
    const int current = CurrentLevelNumber();
    Log::Info("{}", current);
    // Level numbers start at 0, so with level at 15 this is the sixteenth entry.
    if (current == level) {
        Log::Info("Next");
        SetActive(Nextbtn, false);
    }
    // CurrentLevelNumber keeps the index inside LevelsReward except when that list is empty, the
    // case handled here by showing 0.
    SetText(LevelRewardText, LevelsReward.empty() ? 0 : LevelsReward[static_cast<std::size_t>(current)]);
    // NoThank appears three seconds after the panel, which is six seconds of waiting after
    // completion.
    Invoke([this] { NoThanksBtn(); }, 3.0f, "NoThanksBtn");
    // commpletefun has already stored Level() + 1, so subtracting one gives the number held
    // before: 4 became 5 and is reported as 4.
    const int n = save_data::Instance.Level() - 1;
    Analytics::LogEvent("Level Complete", "Level No. ", n);
    Analytics::LogEvent(Analytics::EventLevelUp, {{Analytics::ParameterLevel, n}});
    Log::Info("Level Completed No: {}", n);
    if (n >= 1 && n <= 6) Analytics::LogEvent("Level_" + std::to_string(n) + "_Complete");
}

void GameManager::NoThanksBtn() {
    SetActive(NoThank, true);
}

void GameManager::NoThanks() {
    for (const auto& button : LCBtns) SetActive(button, true);
    SetActive(NoThank, false);
}

void GameManager::Reward2x() {
    Reward(2);
}
void GameManager::Reward4x() {
    Reward(4);
}
void GameManager::Reward6x() {
    Reward(6);
}

void GameManager::Reward(int k) {
    auto* live = instance.get();
    if (!live || live->LevelsReward.empty()) {
        Log::Info("No level controller: no multiplied reward");
        return;
    }
    // The multiplied amount comes on top of anything levelDone paid: a reward of 100 with k at 4
    // adds another 400. The index is in range because an empty list was turned away above.
    const int v = live->LevelsReward[static_cast<std::size_t>(live->CurrentLevelNumber())] * k;
    SetText(LevelRewardText, v);
    ks::kit::CurrencyStore::balance += v;
    keys::Set(keys::Currency, ks::kit::CurrencyStore::balance);
    ShowBalance(Currency, keys::Get(keys::Currency));
}
