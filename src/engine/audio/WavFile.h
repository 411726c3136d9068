// WAV files: reading the mix that OpenAL Soft's wave writer records (tests listen through it), and
// writing a clip out so a developer can hear what the synthesiser made.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace ks {

class WavFile {
  public:
    // 16-bit PCM or 32-bit float, plain or extensible header, mono or stereo. Anything else, or a
    // damaged file, throws std::runtime_error naming the file and what was wrong.
    static std::shared_ptr<AudioClip> Read(const std::filesystem::path& path);
    // 16-bit PCM; throws std::runtime_error when the file cannot be written.
    static void Write(const AudioClip& clip, const std::filesystem::path& path);
};

}  // namespace ks
