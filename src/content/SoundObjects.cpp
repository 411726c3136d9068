// The sound manager's and the kit sound player's objects, with the clips chosen for them.
#include "content/SoundObjects.h"

#include "audio/soundsManager.h"
#include "content/Sounds.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace ks::content {
namespace {

GameObject& Music(GameObject& parent, const char* name, std::shared_ptr<AudioClip> track, bool active) {
    GameObject& g = parent.AddChild(name);
    auto& source = g.AddComponent<AudioSource>();
    source.clip = std::move(track);
    source.loop = true;
    source.playOnAwake = true;
    source.volume = 1.0f;  // the switches set 0 or 1, so "on" is where it starts
    g.SetActive(active);
    return g;
}

}  // namespace

void AddSoundsManager(Scene& scene) {
    GameObject& root = scene.CreateObject("soundsManager");
    auto& manager = root.AddComponent<soundsManager>();

    GameObject& effects = root.AddChild("soundSource");
    auto& source = effects.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.ignoreListenerPause = true;  // the win and fail sounds play over a paused race
    manager.soundSource = &source;

    manager.mainMenu = &Music(root, "mainMenu", sounds::MenuMusic(), true);
    manager.mode1 = &Music(root, "mode1", sounds::RaceMusic(), false);
    manager.mode2 = &Music(root, "mode2", sounds::RaceMusicAlt(), false);

    manager.winsound = sounds::Win();
    manager.failsound = sounds::Fail();
    manager.btnsound = sounds::Button();
    manager.nextsound = sounds::Next();
    manager.backsound = sounds::Back();
    manager.collectbulletsound = sounds::Collect();
    manager.collecthealthsound = sounds::Collect();
    manager.collectstarsound = sounds::Collect();
    manager.CatAttack = sounds::Hit();
    manager.Die = sounds::Hit();
    manager.EnemyAttack = sounds::Hit();
    manager.EnemyDie = sounds::Hit();

    GameObject& ears = root.AddChild("maincamera");
    ears.AddComponent<AudioListener>();
    manager.maincamera = &ears;
}

kit::SoundPlayer& AddKitSoundPlayer(Scene& scene) {
    GameObject& root = scene.CreateObject("SoundPlayer");
    auto& player = root.AddComponent<kit::SoundPlayer>();

    GameObject& effects = root.AddChild("effectsSource");
    auto& fx = effects.AddComponent<AudioSource>();
    fx.playOnAwake = false;
    fx.ignoreListenerPause = true;  // menu clicks are heard while the game is paused
    player.effectsSource = &fx;

    // The game's own music comes from the sound manager; the kit's music source stays quiet until
    // the kit is given a track of its own.
    GameObject& music = root.AddChild("musicSource");
    auto& bgm = music.AddComponent<AudioSource>();
    bgm.playOnAwake = false;
    bgm.loop = true;
    player.musicSource = &bgm;

    player.clips = {sounds::Button(), sounds::Next(), sounds::Back(), sounds::Collect(),
                    sounds::Hit(),    sounds::Win(),  sounds::Fail()};
    return player;
}

}  // namespace ks::content
