// The engine's audio: opens the sound output once, and at the end of every frame brings each
// source's voices up to date (state, gain, pitch, place relative to the ears). Without a sound
// device it runs silent with the same state: clips play, time moves on, clips end.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace ks {

class AudioListener;
class AudioSource;
class OpenALOutput;
struct AudioVoice;

enum class AudioOutput {
    Silent,    // no device at all: the headless backend and tests
    Device,    // the default sound device; silent (and said once in the log) when there is none
    WaveFile,  // OpenAL Soft's mix written to `waveFile` in real time, for tests of what is heard
};

struct AudioSettings {
    AudioOutput output = AudioOutput::Silent;
    std::filesystem::path waveFile;  // for AudioOutput::WaveFile
    int sampleRate = 44100;
};

class AudioModule : public EngineModule {
  public:
    // OpenAL Soft reads its configuration once per process, so the first module that opens a
    // device fixes the output (device or wave file) for the rest of the run.
    explicit AudioModule(AudioSettings settings = {});
    ~AudioModule() override;

    // The engine's audio module, added (silent) when it has none; null without an engine.
    static AudioModule* Of(Engine* engine);

    // The output opens on a worker (finding no sound card can take a tenth of a second), so the
    // first frames are not held up. Sounds asked for meanwhile wait, with their time held, and
    // start when it is open; without a device they then go on silently.
    bool opening() const { return opening_.valid(); }
    // Waits for the output to open or fail (at once when it already has).
    void WaitForOutput();
    bool hasDevice() const { return output_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }
    // The listener in use (most recently enabled, still active and enabled), or null.
    AudioListener* listener() const;
    // AudioListener::volume while a listener is enabled, 0 otherwise, as of the last frame; faded
    // down while the app is in the background (Application::isFocused false).
    float listenerGain() const { return listenerGain_; }
    // Whether the sound fades out while the app is in the background, and how fast (seconds).
    bool fadeInBackground = true;
    static constexpr float kBackgroundFadeSeconds = 0.5f;
    std::size_t sourceCount() const { return sources_.size(); }

    void EndFrame() override;

  private:
    friend class AudioSource;
    friend class AudioListener;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Release(AudioVoice& voice);
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);
    void UpdateSource(AudioSource& source, AudioListener* ears, float dt);
    struct Opened {
        std::unique_ptr<OpenALOutput> output;
        std::string whyNot;
    };
    void TakeOutput(Opened opened);

    AudioSettings settings_;
    std::future<Opened> opening_;
    std::unique_ptr<OpenALOutput> output_;
    std::string deviceName_;
    std::vector<AudioSource*> sources_;  // each unregisters when it goes; cleared of us if we go first
    std::vector<Ref<AudioListener>> listeners_;  // in enable order
    float listenerGain_ = 0.0f;
    float focusGain_ = 1.0f;  // 1 in the foreground, easing to 0 in the background
    unsigned framesSinceCollect_ = 0;
};

}  // namespace ks
