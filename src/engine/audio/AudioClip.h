// A sound held whole in memory: mono or stereo PCM, 16-bit or float, at one sample rate.
// Clips are immutable once made and shared (std::shared_ptr) by every source that plays them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ks {

class AudioClip {
  public:
    enum class Format { Int16, Float32 };

    // Samples are interleaved (left, right, left, ...) for stereo. A bad shape (channels other
    // than 1 or 2, a rate below 1 Hz, a sample count that does not divide into frames) throws
    // std::invalid_argument: clips are made at start-up, where loud failures belong.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels, int sampleRate,
                                                std::vector<float> samples);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, int channels, int sampleRate,
                                                std::vector<std::int16_t> samples);
    // A clip of `frames` frames of silence that holds no samples: where nothing is heard (no
    // sound output at all) it stands in for a long one, keeping its length, for no memory.
    static std::shared_ptr<AudioClip> Silence(std::string name, int channels, int sampleRate,
                                              std::size_t frames);

    const std::string& name() const { return name_; }
    Format format() const { return format_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }
    double length() const { return static_cast<double>(frames_) / sampleRate_; }  // seconds

    // Exactly one of these holds the samples, according to format(); neither for a Silence clip.
    const std::vector<float>& floatSamples() const { return floats_; }
    const std::vector<std::int16_t>& int16Samples() const { return ints_; }

    // One sample as -1..1 whatever the format; 0 outside the clip.
    float Sample(std::size_t frame, int channel = 0) const;

  private:
    AudioClip(std::string name, Format format, int channels, int sampleRate, std::size_t sampleCount);

    std::string name_;
    Format format_;
    int channels_;
    int sampleRate_;
    std::size_t frames_;
    std::vector<float> floats_;
    std::vector<std::int16_t> ints_;
};

}  // namespace ks
