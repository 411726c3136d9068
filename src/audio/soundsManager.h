// The game's own music and sound effects: menu and mode music, the win and fail sounds, one-shot
// clips, and the sound and music switches of the settings. One manager lives for the whole run.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class soundsManager : public ks::Component {
  public:
    // The first manager created; later copies (a scene loaded again) remove their own object.
    static inline ks::Ref<soundsManager> instance;

    ks::Ref<ks::AudioSource> soundSource;  // one-shot clips
    ks::Ref<ks::GameObject> mainMenu;      // music objects: an AudioSource that plays while active
    ks::Ref<ks::GameObject> mode1;
    ks::Ref<ks::GameObject> mode2;
    std::shared_ptr<ks::AudioClip> winsound;
    std::shared_ptr<ks::AudioClip> failsound;
    // Further clip slots a scene may configure; no operation reads them.
    std::shared_ptr<ks::AudioClip> btnsound;
    std::shared_ptr<ks::AudioClip> nextsound;
    std::shared_ptr<ks::AudioClip> backsound;
    std::shared_ptr<ks::AudioClip> collectbulletsound;
    std::shared_ptr<ks::AudioClip> collecthealthsound;
    std::shared_ptr<ks::AudioClip> collectstarsound;
    std::shared_ptr<ks::AudioClip> CatAttack;
    std::shared_ptr<ks::AudioClip> Die;
    std::shared_ptr<ks::AudioClip> EnemyAttack;
    std::shared_ptr<ks::AudioClip> EnemyDie;
    ks::Ref<ks::GameObject> maincamera;  // carries the AudioListener

    void Awake() override;
    void OnDestroy() override;

    void playRandomSound(std::shared_ptr<ks::AudioClip> clip);
    void playMainMenuSound();
    void playMode1Sound();
    void playMode2Sound();
    void winpanelSound();
    void FailpanelSound();
    void Soundcontroloff();
    void Soundcontrolon();
    void Musiccontroloff();
    void Musiccontrolon();
};
