// The play scene "Game Play". Objects are named after the level controller's fields and buttons
// after the operation they call:
//
//   GameManager                  the controller, with "RaceSound" beside it
//   Levels/Level0..15            one per level, inactive; the chosen one is built when switched on,
//                                its gates renamed Level_Complete_Collider (or Level_5_6_Complete),
//                                Level_pre_collider and FireCollider
//   player                       the player's bike (tag "Player"): the ten models chr0..9
//   Main Camera                  the chase camera; AudioListenerOnly holds a listener alone
//   RaceStartSound, BGMusic      the race's own sound objects
//   FinishCutScene/FinishRig     the finish shot: Camera1, Bike, Particles, FadeCanvas/FAdeinout
//   RaceHUD/canvas/racePanel/PauseBtn  the kit HUD's pause button, named for what it calls here
//   PlayCanvas/CutoffStanding    the win rule's readout: the place that wins, the gap to it
//   PlayCanvas/PausePanel        ResumeBtn, Btn_Restart, MainMenuBtn
//   PlayCanvas/FailPanel         Btn_Restart, MainMenuBtn
//   PlayCanvas/CompletePanel     Currency, LevelRewardText, SpinWheel (spinWheel, Reward2xbtn/spinAd,
//                                SpinBtn/uiSpinButton/uiSpinButtonText), NoThank/NoThanks,
//                                LCBtns0/Nextbtn/Btn_Next, LCBtns1/Btn_Restart, LCBtns2/MainMenuBtn
//   PlayCanvas/loading           the loading panel of a restart
#include "content/PlayScene.h"

#include "content/RewardsContent.h"
#include "rewards/Demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "audio/soundsManager.h"
#include "content/RaceField.h"
#include "content/SoundObjects.h"
#include "content/Sounds.h"
#include "engine/ui/Widgets.h"
#include "content/levels/LevelContent.h"
#include "content/track/Environments.h"
#include "content/models/Bikes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "content/FrameRateReadout.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
#include "kit/bike/RiderEars.h"
#include "kit/hud/CountdownBeeps.h"
#include "kit/hud/RaceHUD.h"
#include "kit/hud/RiderTags.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/RaceSettings.h"
#include "play/Animationtriger.h"
#include "play/CharacterAnimator.h"
#include "play/CutSceneLevel_1.h"
#include "play/CutoffStanding.h"
#include "play/FinishCutScene.h"
#include "play/FireCollider.h"
#include "play/GameManager.h"
#include "play/Level_5_6_Complete.h"
#include "play/Level_Complete_Collider.h"
#include "play/LevelRaceRules.h"
#include "play/Level_pre_collider.h"
#include "play/PlayerPositionSet.h"
#include "menu/MenuManager.h"
#include "play/RaceSound.h"
#include "profile/NumberCounter.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace ks::content {
namespace {

constexpr int kModels = 10;
constexpr int kIntroLevel = 1;
constexpr int kGateLevel = 6;
constexpr float kIntroCountdownAt = 2.0f;  // the intro's last shot ends as the countdown says GO
constexpr glm::vec4 kDim = Rgb(0x000000, 0.55f);
constexpr glm::vec4 kCard = WithAlpha(Theme::navy, 0.94f);

Environment EnvironmentOf(int mode) {
    switch (mode) {
        case 0:
            return Environment::Grass;
        case 1:
            return Environment::Snow;
        case 2:
            return Environment::City;
        default:
            break;
    }
    Log::Info("Mode {} is no environment: the level plays on grass", mode);
    return Environment::Grass;
}

glm::vec3 Forward(const GameObject& g) {
    return g.transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

// ---- small scene behaviours ------------------------------------------------------------------

// Under the autopilot no control is pressed: the rider's lean follows the steering instead.
class SteerToLean : public Component {
  public:
    Ref<kit::BikeController> bike;
    Ref<CharacterAnimator> lean;

    void Update() override {
        auto* b = bike.get();
        auto* a = lean.get();
        if (!b || !a) return;
        const bool left = b->control.steer<-0.33f, right = b->control.steer> 0.33f;
        if (left != a->turnL) left ? a->LefttTurnDown() : a->LefttTurnUp();
        if (right != a->turnR) right ? a->RightTurnDown() : a->RightTurnUp();
    }
};

// The finish shot's fade: from clear to the panel colour over its time, each time it is switched on.
class FadeIn : public Component {
  public:
    Ref<Image> image;
    float seconds = 1.5f;
    glm::vec4 colour = Theme::navy;

    void OnEnable() override {
        age_ = 0.0f;
        Apply();
    }
    void Update() override {
        age_ += Time::deltaTime;
        Apply();
    }

  private:
    void Apply() {
        if (auto* i = image.get())
            i->colour = {colour.r, colour.g, colour.b, colour.a * std::clamp(age_ / seconds, 0.0f, 1.0f)};
    }
    float age_ = 0.0f;
};

// ---- building --------------------------------------------------------------------------------

struct Parts {
    Ref<GameManager> manager;
    Ref<GameObject> player;
    Ref<kit::Racer> playerRacer;
    Ref<GameObject> mainCamera;
    Ref<FinishCutScene> finish;
    kit::RaceSettings settings;
    int chosen = 0;
    std::future<void> painting;  // the chosen level's textures, painted while the scene wakes
};

GameObject& Camera3D(GameObject& parent, const std::string& name, glm::vec3 at, glm::vec3 lookAt,
                     float depth) {
    auto& g = parent.AddChild(name);
    g.transform().SetPosition(at);
    g.transform().LookAt(lookAt);
    g.AddComponent<Camera>().depth = depth;
    g.SetActive(false);
    return g;
}

// The player's bike: the ten garage models under one physics root, the chosen one ridden.
void BuildPlayer(Scene& scene, Parts& parts) {
    auto& root = scene.CreateObject("player");
    root.SetTag("Player");
    root.SetActive(false);  // set-up places it
    auto& models = root.AddComponent<PlayerPositionSet>();
    std::array<BikeModel, kModels> built{};
    for (int i = 0; i < kModels; ++i) {
        built[static_cast<std::size_t>(i)] = BuildBike(i, root);
        GameObject* model = built[static_cast<std::size_t>(i)].root;
        if (!model) continue;
        model->SetName("chr" + std::to_string(i));
        PaintAsInTheGarage(built[static_cast<std::size_t>(i)], i);
        for (Collider* c : model->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
        model->SetActive(i == parts.chosen);
        models.chr[static_cast<std::size_t>(i)] = model;
    }
    GameObject* ridden = built[static_cast<std::size_t>(parts.chosen)].root;
    auto& bike = kit::MakeRideable(root, *ridden, StatsOf(parts.chosen));
    bike.driveRiderLean = false;  // the rider's lean is ours
    auto& racer = root.AddComponent<kit::Racer>();
    racer.displayName = parts.settings.playerName;
    racer.isPlayer = true;
    parts.playerRacer = &racer;
    auto& lean = root.AddComponent<CharacterAnimator>();
    if (TrackAutopilot()) {
        auto& ai = root.AddComponent<kit::AIRider>();
        ai.difficulty = kit::AiDifficulty::Hard;
        ai.catchUp = false;
        auto& follow = root.AddComponent<SteerToLean>();
        follow.bike = &bike;
        follow.lean = &lean;
    } else {
        auto& input = root.AddComponent<kit::PlayerInput>();
        input.controlType = parts.settings.controlType;
        input.autoAcceleration = parts.settings.autoAcceleration;
        input.assist.enabled = parts.settings.steeringAssist;
        Ref<CharacterAnimator> leanRef(&lean);
        input.leftTurnDown.AddListener([leanRef] {
            if (auto* l = leanRef.get()) l->LefttTurnDown();
        });
        input.leftTurnUp.AddListener([leanRef] {
            if (auto* l = leanRef.get()) l->LefttTurnUp();
        });
        input.rightTurnDown.AddListener([leanRef] {
            if (auto* l = leanRef.get()) l->RightTurnDown();
        });
        input.rightTurnUp.AddListener([leanRef] {
            if (auto* l = leanRef.get()) l->RightTurnUp();
        });
    }
    parts.player = &root;
}

// The finish shot: a camera on the player's bike as it was painted in the garage, confetti, and a
// fade over the last part, all placed at the finish gate once the level is built.
FinishCutScene& BuildFinishRig(Scene& scene, Parts& parts) {
    auto& root = scene.CreateObject("FinishCutScene");
    auto& cut = root.AddComponent<FinishCutScene>();
    auto& rig = root.AddChild("FinishRig");
    rig.SetActive(false);
    auto& camera = Camera3D(rig, "Camera1", {3.2f, 1.5f, 8.5f}, {0.0f, 0.9f, 2.0f}, 10.0f);
    auto& bikeSpot = rig.AddChild("Bike");
    bikeSpot.SetActive(false);
    bikeSpot.transform().SetLocalPosition({0.0f, 0.0f, 2.5f});
    bikeSpot.transform().SetLocalRotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    const BikeModel bike = BuildBike(parts.chosen, bikeSpot);
    PaintAsInTheGarage(bike, parts.chosen);
    if (bike.root)
        for (Collider* c : bike.root->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    auto& particles = rig.AddChild("Particles");
    particles.SetActive(false);
    particles.transform().SetLocalPosition({0.0f, 4.5f, 2.5f});
    auto& confetti = particles.AddComponent<ParticleSystem>();
    confetti.emissionRate = 160.0f;
    confetti.lifetime = 2.5f;
    confetti.startVelocity = {0.0f, 2.0f, 0.0f};
    confetti.velocitySpread = {3.0f, 1.5f, 3.0f};
    confetti.emitBox = {6.0f, 0.5f, 3.0f};
    confetti.gravity = {0.0f, -2.5f, 0.0f};
    confetti.startSize = confetti.endSize = 0.12f;
    confetti.startColor = Theme::accent;
    confetti.endColor = {Theme::success.r, Theme::success.g, Theme::success.b, 0.0f};

    auto& fadeCanvas = MakeCanvas(scene, "FadeCanvas", 5);
    fadeCanvas.SetParent(&rig, false);
    auto& fade = fadeCanvas.AddChild("FAdeinout");
    fade.AddComponent<RectTransform>().Stretch();
    auto& fadeImage = fade.AddComponent<Image>();
    fadeImage.raycastTarget = false;
    fade.SetActive(false);
    auto& fader = fade.AddComponent<FadeIn>();
    fader.image = &fadeImage;
    fader.colour = WithAlpha(Theme::navy, 0.85f);

    cut.CutSceneObject = &rig;
    cut.Camera1 = &camera;
    cut.Bike = &bikeSpot;
    cut.Particles = &particles;
    cut.FAdeinout = &fade;
    parts.finish = &cut;
    return cut;
}

// The level 1 intro: three views of the start, each held a moment, then the chase camera.
void BuildIntro(GameObject& level, const LevelSite& site, Parts& parts) {
    auto& rig = level.AddChild("CutSceneLevel_1");
    auto& intro = rig.AddComponent<CutSceneLevel_1>();
    auto& object = rig.AddChild("CutSceneObject");
    object.SetActive(false);
    GameObject* spawn = level.FindChild("SpawnPoint");
    const glm::vec3 at = spawn ? spawn->transform().position() : glm::vec3(0.0f);
    const glm::vec3 ahead = spawn ? Forward(*spawn) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 right = glm::normalize(glm::cross(ahead, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 grid = at + ahead * 6.0f;  // the middle of the field
    // A wide shot from high ahead, a low pass along the grid, and one over the player's shoulder.
    glm::vec3 far = grid + ahead * 40.0f;
    if (site.course.path && !site.course.path->empty())
        far = site.course.path->PointAt(site.course.startDistance + 60.0f);
    auto& c1 =
        Camera3D(object, "Camera1", grid + ahead * 22.0f + right * 10.0f + glm::vec3(0, 9, 0), grid, 20.0f);
    auto& c2 =
        Camera3D(object, "Camera2", grid + right * 6.0f + glm::vec3(0, 1.2f, 0), grid + ahead * 4.0f, 20.0f);
    auto& c3 =
        Camera3D(object, "Camera3", at - ahead * 5.0f - right * 2.0f + glm::vec3(0, 2.4f, 0), far, 20.0f);
    intro.CutSceneObject = &object;
    intro.Camera1 = &c1;
    intro.Camera2 = &c2;
    intro.Camera3 = &c3;
    intro.Playercamera = parts.mainCamera;
    intro.PlayCutScene();
}

// The gate of level 6: an arch whose bar rises as the player rides through.
void BuildAnimatedGate(GameObject& level, const LevelSite& site) {
    GameObject* near = site.preGate ? site.preGate : site.finishGate;
    if (!near && (!site.course.path || site.course.path->empty())) return;
    auto& gate = level.AddChild("Animationtriger");
    if (near) {
        gate.transform().SetPosition(near->transform().position());
        gate.transform().SetRotation(near->transform().rotation());
    }
    const float width = site.course.path ? site.course.path->width() + 2.0f : 14.0f;
    auto material = Material::Create(Theme::accent);
    auto post = Mesh::Box({0.5f, 5.0f, 0.5f});
    for (float side : {-0.5f, 0.5f}) {
        auto& p = gate.AddChild(side < 0 ? "PostL" : "PostR");
        p.transform().SetLocalPosition({side * width, 2.5f, 0.0f});
        p.AddComponent<MeshRenderer>(post, material);
    }
    auto& bar = gate.AddChild("Bar");
    bar.transform().SetLocalPosition({0.0f, 3.0f, 0.0f});  // over the riders' heads
    bar.AddComponent<MeshRenderer>(Mesh::Box({width, 0.6f, 0.4f}), Material::Create(Rgb(0xE5E5E5)));
    auto clip = std::make_shared<AnimationClip>("gate_animation_levl6");
    clip->AddPositionKey("Bar", 0.0f, {0.0f, 3.0f, 0.0f});
    clip->AddPositionKey("Bar", 0.8f, {0.0f, 4.9f, 0.0f});
    auto& animator = gate.AddComponent<Animator>();
    animator.AddState("gate_animation_levl6", clip);
    animator.SetEnabled(false);
    auto& trigger = gate.AddComponent<BoxCollider>(glm::vec3(width, 4.0f, 2.0f));
    trigger.SetCenter({0.0f, 2.0f, -6.0f});
    trigger.SetTrigger(true);
    gate.AddComponent<Animationtriger>().gate = &animator;
}

// The level has just been built: race it. The director runs the countdown, the places and the
// field by the level's rules, under which the finish gate finishes the riders and ends the race.
void RaceTheLevel(GameObject& level, LevelSite& site, const LevelPlan& plan, Parts& parts) {
    Scene& scene = level.scene();
    auto* manager = parts.manager.get();
    auto& directorObject = scene.CreateObject("RaceDirector");
    auto& director = directorObject.AddComponent<kit::RaceDirector>();
    director.settings = parts.settings;
    director.settings.raceType = kit::RaceType::Circuit;
    director.settings.opponents = plan.opponents;
    director.settings.aiDifficulty = plan.difficulty;
    director.settings.laps = std::max(1, plan.laps);
    director.path = site.course.path;
    director.checkpoints = site.course.checkpoints;
    director.startDistance = site.course.startDistance;
    AddHazards(site, director);
    director.SetRules(std::make_unique<LevelRaceRules>());  // the finish gate decides

    const int opponents = std::min(plan.opponents, static_cast<int>(site.opponentGrid.size()));
    for (int i = 0; i < opponents; ++i) {
        const int bike = LevelOpponentBike(plan.number, i);
        auto& racer = AddRider(scene, "Opponent" + std::to_string(i),
                               site.opponentGrid[static_cast<std::size_t>(i)], bike, RiderName(i), false, i);
        AddOpponentAI(racer, i, plan.difficulty);
        director.racers.emplace_back(&racer);
    }
    if (auto* player = parts.player.get()) {
        if (auto* bike = player->GetComponent<kit::BikeController>())
            bike->Place(player->transform().position(), Forward(*player));
        // A player who never chose rides with the assist on the first levels only.
        if (auto* input = player->GetComponent<kit::PlayerInput>(); input && !keys::Has(keys::SteeringAssist))
            input->assist.enabled = plan.number <= 2;
    }
    if (auto* racer = parts.playerRacer.get()) director.racers.emplace_back(racer);
    // The player's race done, the camera stops chasing and watches the bike ride on.
    if (GameObject* camera = parts.mainCamera.get())
        if (auto* chase = camera->GetComponent<kit::ChaseCamera>()) {
            director.racerFinished.AddListener([chaseRef = Ref<kit::ChaseCamera>(chase)](kit::Racer& racer) {
                if (auto* c = chaseRef.get(); c && racer.isPlayer) c->Settle();
            });
        }

    // The trigger objects go by the name of the component that judges them.
    if (GameObject* gate = site.finishGate) {
        gate->SetName(plan.twoPassGate ? "Level_5_6_Complete" : "Level_Complete_Collider");
        if (plan.twoPassGate)
            gate->AddComponent<Level_5_6_Complete>();
        else
            gate->AddComponent<Level_Complete_Collider>();
        if (auto* finish = parts.finish.get()) {
            auto& rig = finish->gameObject();
            rig.transform().SetPosition(gate->transform().position());
            rig.transform().SetRotation(gate->transform().rotation());
        }
    } else {
        Log::Error("Level {} has no finish gate: it cannot be won or lost", plan.number);
    }
    if (GameObject* pre = site.preGate) {
        pre->SetName("Level_pre_collider");
        auto& trigger = pre->AddComponent<Level_pre_collider>();
        trigger.FinalCube = pre->FindChild("FinalCube");
        trigger.FinishLine = pre->FindChild("FinishLine");
        trigger.FireCollider = site.fireGate;
    }
    if (GameObject* fire = site.fireGate) {
        fire->SetName("FireCollider");
        auto& trigger = fire->AddComponent<FireCollider>();
        trigger.Fireparticle = site.fireParticle;
        trigger.Particles = site.sparks;
        trigger.StartEndPole = fire->FindChild("StartEndPole");
    }
    if (plan.number == kGateLevel) BuildAnimatedGate(level, site);
    if (plan.number == kIntroLevel) {
        BuildIntro(level, site, parts);
        director.startOnStart = false;
        if (manager)
            manager->Invoke(
                [] {
                    if (auto* d = kit::RaceDirector::instance.get()) d->StartCountdown();
                },
                kIntroCountdownAt, "IntroCountdown");
    }
    Log::Info("Level {} \"{}\": {} opponents ({}), laps {}", plan.number, plan.name, opponents,
              kit::AiDifficultyName(plan.difficulty), director.totalLaps());
}

// ---- panels ----------------------------------------------------------------------------------

GameObject& FullScreen(GameObject& parent, const std::string& name, glm::vec4 colour) {
    auto& g = parent.AddChild(name);
    g.AddComponent<RectTransform>().Stretch();
    g.AddComponent<Image>().colour = colour;
    return g;
}

// A named holder the size of its button, so a field and the operation it calls each have a name.
Button& HeldButton(GameObject& parent, const std::string& holder, const std::string& name,
                   const std::string& label, Spot spot, bool accent, GameObject** holderOut = nullptr) {
    auto& slot = MakePanel(parent, holder, spot, Theme::clear);
    slot.GetComponent<Image>()->raycastTarget = false;
    if (holderOut) *holderOut = &slot;
    return MakeButton(slot, name, label, {{0.5f, 0.5f}, spot.size, {0.0f, 0.0f}}, accent);
}

using Handler = void (GameManager::*)();
void Bind(Button& button, GameManager& manager, Handler handler) {
    Ref<GameManager> ref(&manager);
    button.onClick.AddListener([ref, handler] {
        if (auto* m = ref.get()) (m->*handler)();
    });
}

AudioSource& PanelMusic(GameObject& panel, std::shared_ptr<AudioClip> clip) {
    auto& source = panel.AddComponent<AudioSource>();
    source.clip = std::move(clip);
    source.playOnAwake = true;
    source.SetEnabled(false);  // switched on with the outcome
    return source;
}

// The wheel in the complete panel's room, the advert button that opens it (reward 5) and the spin
// button that stays hidden until that advert has paid.
void BuildSpinWheel(GameObject& room) {
    MakeLabel(room, "Hint", "SPIN FOR x2  x4  x6", {{0.0f, 1.0f}, {256.0f, 32.0f}, {2.0f, -8.0f}}, 18, true,
              TextAnchor::MiddleCenter, Theme::secondary);
    GameObject& wheelSpot = room.AddChild("WheelSpot");
    wheelSpot.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {236.0f, 236.0f}, {12.0f, 16.0f});
    auto& spinWheel = spinwheel::SpinWheel::Build(wheelSpot, "spinWheel", RewardsData::Game().wheel, 232.0f);
    const Spot side{{1.0f, 0.5f}, {176.0f, 72.0f}, {-12.0f, -12.0f}};
    GameObject& reward2x = room.AddChild("Reward2xbtn");
    reward2x.AddComponent<RectTransform>().Place(side.anchor, side.size, side.offset);
    MakeRewardButton(reward2x, "spinAd", "WATCH AD", {{0.5f, 0.5f}, side.size, {0.0f, 0.0f}}, 5, true);
    GameObject& spinBtn = room.AddChild("SpinBtn");
    spinBtn.AddComponent<RectTransform>().Place(side.anchor, side.size, side.offset);
    Button& spin = MakeButton(spinBtn, "uiSpinButton", "Spin", {{0.5f, 0.5f}, side.size, {0.0f, 0.0f}}, true);
    GameObject& label = *spin.gameObject().FindChild("Label");
    label.SetName("uiSpinButtonText");
    spinBtn.SetActive(false);
    auto& demo = room.AddComponent<Demo>();
    demo.uiSpinButton = &spin;
    demo.uiSpinButtonText = label.GetComponent<Text>();
    demo.spinWheel = &spinWheel;
}

void BuildPanels(Scene& scene, GameManager& gm) {
    auto& canvas = MakeCanvas(scene, "PlayCanvas", 20);
    constexpr float m = Theme::safeMargin;
    constexpr glm::vec2 kButtonSize{280.0f, 76.0f};

    AddFrameRateReadout(scene);
    // The win rule: top centre, between the HUD's place and standings and its clock.
    auto& cutoff = canvas.AddChild("CutoffStanding");
    cutoff.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {250.0f, 96.0f}, {0.0f, -m});
    auto& standing = cutoff.AddComponent<CutoffStanding>();
    // On the same plate as the race HUD's readouts beside it.
    auto& block = MakePanel(cutoff, "Block", {{0.5f, 0.5f}, {250.0f, 96.0f}, {0.0f, 0.0f}}, Theme::panel);
    block.GetComponent<Image>()->raycastTarget = false;
    auto& marker = MakePanel(block, "Marker", {{0.0f, 0.5f}, {8.0f, 80.0f}, {8.0f, 0.0f}}, Theme::success);
    marker.GetComponent<Image>()->raycastTarget = false;
    standing.block = &block;
    standing.marker = marker.GetComponent<Image>();
    standing.caption =
        &MakeLabel(block, "Caption", "TOP 3 WINS", {{0.0f, 1.0f}, {220.0f, 26.0f}, {26.0f, -8.0f}}, 18, true,
                   TextAnchor::MiddleLeft, Theme::secondary);
    standing.gap = &MakeLabel(block, "Gap", "-", {{0.0f, 0.5f}, {220.0f, 40.0f}, {26.0f, -2.0f}}, 34, true,
                              TextAnchor::MiddleLeft);
    standing.sub = &MakeLabel(block, "Sub", "", {{0.0f, 0.0f}, {220.0f, 24.0f}, {26.0f, 6.0f}},
                              Theme::captionSize, false, TextAnchor::MiddleLeft, Theme::secondary);
    block.SetActive(false);

    // Pause: the race goes on at a hundredth of its speed behind it.
    auto& pausePanel = FullScreen(canvas, "PausePanel", kDim);
    auto& pauseCard = MakePanel(pausePanel, "Card", {{0.5f, 0.5f}, {440.0f, 400.0f}, {0.0f, 0.0f}}, kCard);
    MakeLabel(pauseCard, "Title", "PAUSED", {{0.5f, 1.0f}, {400.0f, 60.0f}, {0.0f, -28.0f}}, Theme::titleSize,
              true);
    Bind(MakeButton(pauseCard, "ResumeBtn", "RESUME", {{0.5f, 1.0f}, kButtonSize, {0.0f, -112.0f}}, true), gm,
         &GameManager::ResumeBtn);
    Bind(MakeButton(pauseCard, "Btn_Restart", "RESTART", {{0.5f, 1.0f}, kButtonSize, {0.0f, -204.0f}}), gm,
         &GameManager::Btn_Restart);
    Bind(MakeButton(pauseCard, "MainMenuBtn", "MAIN MENU", {{0.5f, 1.0f}, kButtonSize, {0.0f, -296.0f}}), gm,
         &GameManager::MainMenuBtn);
    pausePanel.SetActive(false);

    // Fail: the race frozen behind it (time scale 0).
    auto& failPanel = FullScreen(canvas, "FailPanel", kDim);
    PanelMusic(failPanel, sounds::Fail());
    auto& failCard = MakePanel(failPanel, "Card", {{0.5f, 0.5f}, {560.0f, 380.0f}, {0.0f, 0.0f}}, kCard);
    MakeLabel(failCard, "Title", "LEVEL FAILED", {{0.5f, 1.0f}, {520.0f, 60.0f}, {0.0f, -28.0f}},
              Theme::titleSize, true, TextAnchor::MiddleCenter, Theme::fail);
    MakeLabel(failCard, "Reason", "Three riders reached the finish first.",
              {{0.5f, 1.0f}, {520.0f, 40.0f}, {0.0f, -96.0f}}, Theme::bodySize, false,
              TextAnchor::MiddleCenter, Theme::secondary);
    Bind(MakeButton(failCard, "Btn_Restart", "TRY AGAIN", {{0.5f, 1.0f}, kButtonSize, {0.0f, -172.0f}}, true),
         gm, &GameManager::Btn_Restart);
    Bind(MakeButton(failCard, "MainMenuBtn", "MAIN MENU", {{0.5f, 1.0f}, kButtonSize, {0.0f, -264.0f}}), gm,
         &GameManager::MainMenuBtn);
    failPanel.SetActive(false);

    // Complete: the balance and the reward on the left, the spin wheel's place on the right, the
    // decline button under the wheel, then the way on.
    // Nothing is drawn behind it once the finish shot closes: it has a backdrop of its own.
    auto& completePanel = FullScreen(canvas, "CompletePanel", Rgb(0x0B1426));
    PanelMusic(completePanel, sounds::Win());
    auto& card = MakePanel(completePanel, "Card", {{0.5f, 0.5f}, {1000.0f, 560.0f}, {0.0f, 0.0f}}, kCard);
    MakeLabel(card, "Title", "LEVEL COMPLETE", {{0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -24.0f}},
              Theme::titleSize, true, TextAnchor::MiddleCenter, Theme::accent);
    auto& info =
        MakePanel(card, "Info", {{0.0f, 1.0f}, {420.0f, 300.0f}, {40.0f, -104.0f}}, Rgb(0x000000, 0.25f));
    MakeLabel(info, "RewardCaption", "REWARD", {{0.0f, 1.0f}, {380.0f, 32.0f}, {24.0f, -20.0f}}, 18, true,
              TextAnchor::MiddleLeft, Theme::secondary);
    auto& reward = MakeLabel(info, "LevelRewardText", "0", {{0.0f, 1.0f}, {380.0f, 64.0f}, {24.0f, -52.0f}},
                             56, true, TextAnchor::MiddleLeft, Theme::accent);
    MakeLabel(info, "BalanceCaption", "BALANCE", {{0.0f, 1.0f}, {380.0f, 32.0f}, {24.0f, -150.0f}}, 18, true,
              TextAnchor::MiddleLeft, Theme::secondary);
    auto& balance = MakeLabel(info, "Currency", "0", {{0.0f, 1.0f}, {380.0f, 56.0f}, {24.0f, -182.0f}}, 44,
                              true, TextAnchor::MiddleLeft);
    balance.gameObject().AddComponent<NumberCounter>().locale = MenuManager::PlayerLocale();
    // The spin wheel, which multiplies the reward by 2, 4 or 6: an advert opens the spin.
    auto& wheel = MakePanel(card, "SpinWheel", {{1.0f, 1.0f}, {440.0f, 300.0f}, {-40.0f, -104.0f}},
                            Rgb(0x000000, 0.25f));
    BuildSpinWheel(wheel);
    GameObject* noThank = nullptr;
    Bind(HeldButton(card, "NoThank", "NoThanks", "NO, THANKS", {{0.5f, 0.0f}, kButtonSize, {0.0f, 40.0f}},
                    false, &noThank),
         gm, &GameManager::NoThanks);
    noThank->SetActive(false);
    std::array<GameObject*, 3> lc{};
    GameObject* next = nullptr;
    // LCBtns0 holds Nextbtn, hidden on the last level; the other two are always there.
    auto& slot0 = MakePanel(card, "LCBtns0", {{0.5f, 0.0f}, kButtonSize, {300.0f, 40.0f}}, Theme::clear);
    slot0.GetComponent<Image>()->raycastTarget = false;
    Bind(HeldButton(slot0, "Nextbtn", "Btn_Next", "NEXT LEVEL", {{0.5f, 0.5f}, kButtonSize, {0.0f, 0.0f}},
                    true, &next),
         gm, &GameManager::Btn_Next);
    lc[0] = &slot0;
    Bind(HeldButton(card, "LCBtns1", "Btn_Restart", "RESTART", {{0.5f, 0.0f}, kButtonSize, {0.0f, 40.0f}},
                    false, &lc[1]),
         gm, &GameManager::Btn_Restart);
    Bind(HeldButton(card, "LCBtns2", "MainMenuBtn", "MAIN MENU",
                    {{0.5f, 0.0f}, kButtonSize, {-300.0f, 40.0f}}, false, &lc[2]),
         gm, &GameManager::MainMenuBtn);
    for (GameObject* g : lc) g->SetActive(false);
    completePanel.SetActive(false);

    auto& loading = FullScreen(canvas, "loading", Theme::navy);
    MakeLabel(loading, "Text", "LOADING...", {{0.5f, 0.5f}, {600.0f, 60.0f}, {0.0f, 0.0f}}, Theme::titleSize,
              true);
    loading.SetActive(false);

    gm.PausePanel = &pausePanel;
    gm.FailPanel = &failPanel;
    gm.CompletePanel = &completePanel;
    gm.loading = &loading;
    gm.Nextbtn = next;
    gm.Currency = &balance;
    gm.LevelRewardText = &reward;
    gm.NoThank = noThank;
    for (GameObject* g : lc) gm.LCBtns.emplace_back(g);

    EnsureAdsManager();
    RewardManager& rewards = AddRewardManager(scene);
    rewards.playerCurrency = &balance;
    rewards.Reward2xbtn = wheel.FindChild("Reward2xbtn");
    rewards.SpinBtn = wheel.FindChild("SpinBtn");
}

}  // namespace

void RegisterPlayScene(Engine& engine) {
    engine.RegisterScene(scenes::GamePlay, [](Scene& scene) {
        AddSoundsManager(scene);
        AddKitSoundPlayer(scene);
        auto parts = std::make_shared<Parts>();
        parts->settings = kit::RaceSettings::Load();
        // A stored bike outside the garage's ten rides the first; the models stay as the scene has them.
        parts->chosen = keys::Get(keys::SelectedVehicle);
        if (parts->chosen < 0 || parts->chosen >= std::min(kModels, BikeCount())) parts->chosen = 0;

        auto& managerObject = scene.CreateObject("GameManager");
        auto& gm = managerObject.AddComponent<GameManager>();
        parts->manager = &gm;
        auto& raceSound = scene.CreateObject("RaceSound");
        raceSound.AddComponent<RaceSound>().idleEngineSound = &raceSound;

        BuildPlayer(scene, *parts);
        gm.player = parts->player;

        auto& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>();
        cameraObject.AddComponent<kit::ChaseCamera>().target =
            Ref<kit::BikeController>(parts->player->GetComponent<kit::BikeController>());
        auto& ears = scene.CreateObject("RiderEars");
        ears.AddComponent<AudioListener>();
        ears.AddComponent<kit::RiderEars>().target =
            Ref<kit::BikeController>(parts->player->GetComponent<kit::BikeController>());
        parts->mainCamera = &cameraObject;
        auto& listenerOnly = scene.CreateObject("AudioListenerOnly");
        listenerOnly.AddComponent<AudioListener>();
        listenerOnly.SetActive(false);
        gm.AudioListenerOnly = &listenerOnly;
        auto& startSound = scene.CreateObject("RaceStartSound");
        startSound.AddComponent<AudioSource>().playOnAwake = false;
        gm.RaceStartSound = &startSound;
        auto& music = scene.CreateObject("BGMusic");
        music.AddComponent<AudioSource>().playOnAwake = false;
        gm.BGMusic = &music;

        BuildFinishRig(scene, *parts);

        // Every level of the run, in the environment of the chosen mode.
        const Environment environment = EnvironmentOf(save_data::Instance.mode());
        // The environment's skies and their weather, indexed by a level's sky.
        const EnvironmentResource& look = EnvironmentOf(environment);
        for (int i = 0; i < static_cast<int>(look.skies.size()); ++i) gm.skyboxes.push_back(*look.Skybox(i));
        for (GameObject* weather : look.AddWeather(scene)) gm.particles.emplace_back(weather);
        auto& levels = scene.CreateObject("Levels");
        const auto& plans = LevelPlans();
        for (const LevelPlan& plan : plans) {
            auto levelObject = std::make_shared<Ref<GameObject>>();
            auto& level = CreateLevelObject(levels, plan.number, environment,
                                            [parts, plan, levelObject](LevelSite& site) {
                                                if (auto* g = levelObject->get())
                                                    RaceTheLevel(*g, site, plan, *parts);
                                            });
            *levelObject = &level;
            Level_Data data;
            data.LevelObject = &level;
            data.SpawnPoint = level.FindChild("SpawnPoint");
            data.isRewardBase = plan.isRewardBase;
            data.coinReward = plan.coinReward;
            data.numOfenemies = plan.numOfenemies;
            data.skybox = plan.skybox;
            gm.MyLevels.push_back(std::move(data));
            gm.LevelsReward.push_back(plan.levelsReward);
        }
        gm.level = static_cast<int>(plans.size()) - 1;
        // The level is built on the frame after this one: its textures are painted meanwhile, and
        // the physics world its riders need is made now rather than on that frame.
        const int upcoming = save_data::Instance.CurrentLevel;
        const bool known = upcoming >= 0 && upcoming < static_cast<int>(plans.size());
        if (!plans.empty())
            parts->painting = PaintLevelAhead(plans[known ? std::size_t(upcoming) : 0].number, environment);
        PhysicsWorld::Get();

        scene.CreateObject("RiderTags").AddComponent<kit::RiderTags>();
        scene.CreateObject("CountdownBeeps").AddComponent<kit::CountdownBeeps>();
        auto& hud = scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
        hud.controlType = parts->settings.controlType;
        hud.showResults = false;  // the level's own panels tell the outcome
        hud.pauseButtonName = "PauseBtn";
        Ref<GameManager> manager(&gm);
        hud.pauseRequested.AddListener([manager] {
            if (auto* m = manager.get()) m->PauseBtn();
        });
        BuildPanels(scene, gm);
    });
}

}  // namespace ks::content
