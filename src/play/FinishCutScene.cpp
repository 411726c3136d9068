/*
 * Switches the finish rig on and runs two independent timers from that same call, with unset
 * objects skipped.
 */
#include "play/FinishCutScene.h"

namespace {
void SetActive(const ks::Ref<ks::GameObject>& object, bool on) {
    if (auto* g = object.get()) g->SetActive(on);
}
}  // namespace

void FinishCutScene::Start() {
    instance = this;
}

void FinishCutScene::OnDestroy() {
    // The check keeps a newer instance registered when an older one is destroyed after it has
    // started.
    if (instance == this) instance.reset();
}

void FinishCutScene::FinishPlayCutScene() {
    SetActive(CutSceneObject, true);
    SetActive(Camera1, true);
    SetActive(Bike, true);
    SetActive(Particles, true);
    StartSequence(OneActivator());
    StartSequence(TwoActivator());
}

ks::Sequence FinishCutScene::OneActivator() {
    co_await ks::WaitForSeconds{1.5f};
    SetActive(FAdeinout, true);
}

ks::Sequence FinishCutScene::TwoActivator() {
    co_await ks::WaitForSeconds{3.0f};
    SetActive(CutSceneObject, false);
}
