// Music and sound effects across scenes. A missing reference is a scene fault: it is skipped
// rather than touched, so a switch pressed in a half-built scene does nothing instead of crashing.
#include "audio/soundsManager.h"

#include "engine/audio/AudioListener.h"

using namespace ks;

namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* g = object.get()) g->SetActive(active);
}

// Changes the volume of the source on the object and leaves the object's active state alone, so
// muting never alters which track is selected.
void SetMusicVolume(const Ref<GameObject>& object, float volume) {
    if (GameObject* g = object.get())
        if (auto* source = g->GetComponent<AudioSource>()) source->volume = volume;
}

// Switches just the listener component, so the object that carries it stays active.
void SetListenerEnabled(const Ref<GameObject>& object, bool enabled) {
    if (GameObject* g = object.get())
        if (auto* listener = g->GetComponent<AudioListener>()) listener->SetEnabled(enabled);
}

}  // namespace

void soundsManager::Awake() {
    if (!instance)
        instance = this;
    else
        Destroy(gameObject());
    GameObject::DontDestroyOnLoad(gameObject());
}

void soundsManager::OnDestroy() {
    // When a duplicate manager is destroyed, this comparison keeps it from clearing the reference
    // to the surviving one.
    if (instance.get() == this) instance.reset();
}

// Plays exactly the clip it is given, as a one-shot; nothing is picked at random.
void soundsManager::playRandomSound(std::shared_ptr<AudioClip> clip) {
    if (AudioSource* source = soundSource.get()) source->PlayOneShot(std::move(clip));
}

void soundsManager::playMainMenuSound() {
    SetActive(mainMenu, true);
}

void soundsManager::playMode1Sound() {
    SetActive(mainMenu, false);
    SetActive(mode1, true);
}

void soundsManager::playMode2Sound() {
    SetActive(mainMenu, false);
    SetActive(mode2, true);
}

void soundsManager::winpanelSound() {
    SetActive(mainMenu, false);
    SetActive(mode1, false);
    playRandomSound(winsound);
}

void soundsManager::FailpanelSound() {
    SetActive(mainMenu, false);
    SetActive(mode1, false);
    playRandomSound(failsound);
}

// Mutes through volume and listener, not by deactivating objects, so the chosen track stays
// chosen. Soundcontrolon then sets the volume to 1.0, not to any earlier level.
void soundsManager::Soundcontroloff() {
    SetMusicVolume(mainMenu, 0.0f);
    SetMusicVolume(mode1, 0.0f);
    SetListenerEnabled(maincamera, false);
}

void soundsManager::Soundcontrolon() {
    SetMusicVolume(mainMenu, 1.0f);
    SetMusicVolume(mode1, 1.0f);
    SetListenerEnabled(maincamera, true);
}

// Leaves the listener alone, which is the difference from Soundcontroloff.
void soundsManager::Musiccontroloff() {
    SetMusicVolume(mainMenu, 0.0f);
    SetMusicVolume(mode1, 0.0f);
}

// Does not enable the listener, so it cannot fully undo Soundcontroloff.
void soundsManager::Musiccontrolon() {
    SetMusicVolume(mainMenu, 1.0f);
    SetMusicVolume(mode1, 1.0f);
}
