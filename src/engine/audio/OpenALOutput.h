// The OpenAL Soft side of the audio module: one device and context, a buffer per clip in use, a
// source per voice. Kept apart so nothing else sees AL types and the silent path needs none.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioVoice.h"

namespace ks {

struct AudioSettings;

class OpenALOutput {
  public:
    struct VoiceParams {
        float gain;
        float pitch;
        glm::vec3 position;  // relative to the ears, in OpenAL's axes (-Z ahead)
        bool loop;
    };

    // Opening is two steps. Prepare touches the process (environment, a configuration file) and
    // so runs on the thread that owns it; it is false, with the reason in `whyNot`, when the output
    // asked for cannot be had in this run. Connect opens the device, which may take a while, and
    // touches nothing but OpenAL, so it can run on any thread; null, with the reason, when no
    // device can be opened.
    struct Plan {
        int sampleRate = 44100;
        std::string config;  // a private configuration file Connect removes once read
    };
    static bool Prepare(const AudioSettings& settings, Plan& plan, std::string& whyNot);
    static std::unique_ptr<OpenALOutput> Connect(const Plan& plan, std::string& whyNot);
    ~OpenALOutput();
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    const std::string& deviceName() const { return deviceName_; }
    void SetListenerGain(float gain);
    // Brings the output in line with the voice and reads back where it is (time, natural end).
    // False when the voice has no output source (none could be made): the caller keeps time.
    bool Sync(AudioVoice& voice, const VoiceParams& params);
    void Release(AudioVoice& voice);
    // Frees the buffers of clips no voice holds any more.
    void Collect();

  private:
    OpenALOutput() = default;
    void MakeCurrent();
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Unbind(AudioVoice& voice);

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned name = 0;
    };
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string deviceName_;
    bool float32_ = false;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace ks
