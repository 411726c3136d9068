/*
 * Starts three timed sequences in the same call, so their delays count from the start of the scene
 * and not from one another: the second camera comes on at 1.5 s, the third at 3 s and the player's
 * at 5 s.
 */
#include "play/CutSceneLevel_1.h"

namespace {
void SetActive(const ks::Ref<ks::GameObject>& object, bool on) {
    if (auto* g = object.get()) g->SetActive(on);
}
}  // namespace

void CutSceneLevel_1::PlayCutScene() {
    SetActive(CutSceneObject, true);
    SetActive(Camera1, true);
    SetActive(Playercamera, false);
    StartSequence(OneActivator());
    StartSequence(TwoActivator());
    StartSequence(ThreeActivator());
}

ks::Sequence CutSceneLevel_1::OneActivator() {
    co_await ks::WaitForSeconds{1.5f};
    SetActive(Camera1, false);
    SetActive(Camera2, true);
}

ks::Sequence CutSceneLevel_1::TwoActivator() {
    co_await ks::WaitForSeconds{3.0f};
    SetActive(Camera2, false);
    SetActive(Camera3, true);
}

ks::Sequence CutSceneLevel_1::ThreeActivator() {
    co_await ks::WaitForSeconds{5.0f};
    SetActive(CutSceneObject, false);
    SetActive(Playercamera, true);
}
