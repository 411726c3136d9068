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

    // Null, with the reason in `whyNot`, when no device can be opened.
    static std::unique_ptr<OpenALOutput> Open(const AudioSettings& settings, std::string& whyNot);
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
