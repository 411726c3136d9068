/*
 * One trigger handler ends the level either way. A counted rider is first placed in the race, then
 * the manager is told the outcome, the matching sound is played, and the gate's box is disabled.
 * The manager, sounds and cut scene are each optional, so a scene lacking one still gets the rest.
 */
#include "play/Level_Complete_Collider.h"

#include "play/BodyTag.h"

#include "audio/soundsManager.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "play/FinishCutScene.h"
#include "play/GameManager.h"
#include "play/LevelRaceRules.h"

using ks::Log;

void Level_Complete_Collider::OnTriggerEnter(ks::Collider& other) {
    const std::string& tag = BodyTag(other);
    if (tag == "Opponent") {
        Log::Info("0011");
        ++Bikecheck;
        LevelRaceRules::FinishThrough(other);
        // Entries one and two leave here with the gate still on; the third goes on to fail the
        // level.
        if (Bikecheck != 3) return;
        Log::Info("0001");
        if (auto* manager = GameManager::instance.get())
            manager->failPanel();
        else
            Log::Info("No level controller: no fail panel");
        if (auto* sounds = soundsManager::instance.get()) {
            sounds->playRandomSound(sounds->failsound);
            sounds->FailpanelSound();
        } else {
            Log::Info("No sound manager: no fail sound");
        }
        SwitchOff();
    } else if (tag == "Player") {
        auto* manager = GameManager::instance.get();
        // A level that already failed (a stale entry in the same step) is not completed as well.
        if (manager && manager->outcomeDone()) {
            SwitchOff();
            return;
        }
        // Placed before the outcome is asked for, since FinishThrough does nothing once the race
        // has left its Racing phase.
        LevelRaceRules::FinishThrough(other);
        if (auto* camera = ks::Camera::main()) camera->gameObject().SetActive(false);
        if (manager) {
            if (auto* listener = manager->AudioListenerOnly.get()) listener->SetActive(true);
        }
        if (auto* cutScene = FinishCutScene::instance.get())
            cutScene->FinishPlayCutScene();
        else
            Log::Info("No finish cut scene: the finish is not shown");
        Log::Info("Bike");
        if (manager)
            manager->commpletefun();
        else
            Log::Info("No level controller: the level is not completed");
        if (auto* sounds = soundsManager::instance.get()) {
            sounds->playRandomSound(sounds->winsound);
            sounds->winpanelSound();
        } else {
            Log::Info("No sound manager: no win sound");
        }
        SwitchOff();
    }
}

void Level_Complete_Collider::SwitchOff() {
    // Disables just the collider, so this component and its object stay active.
    if (auto* box = gameObject().GetComponent<ks::BoxCollider>()) box->SetEnabled(false);
}
