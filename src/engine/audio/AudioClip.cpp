// Shape checks and sample access for in-memory clips.
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace ks {

// Each factory goes through the private constructor first, so a bad shape throws before any
// samples are stored. The constructor turns the sample count into frames; the factory then moves
// the samples into the vector that matches the format or, for silence, sets the frame count alone.
// Sample relies on at most one vector being filled when it reads them back.
AudioClip::AudioClip(std::string name, Format format, int channels, int sampleRate, std::size_t sampleCount)
    : name_(std::move(name)), format_(format), channels_(channels), sampleRate_(sampleRate), frames_(0) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip '" + name_ + "': channels must be 1 or 2, not " +
                                    std::to_string(channels));
    if (sampleRate < 1)
        throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive, not " +
                                    std::to_string(sampleRate));
    // The channel check has to come first, as it keeps this from dividing by zero. Seven stereo
    // samples leave 1 over and throw; eight make 4 frames.
    if (sampleCount % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(sampleCount) +
                                    " samples do not make whole stereo frames");
    frames_ = sampleCount / static_cast<std::size_t>(channels);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, int sampleRate,
                                                std::vector<float> samples) {
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), Format::Float32, channels, sampleRate, samples.size()));
    clip->floats_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                                std::vector<std::int16_t> samples) {
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), Format::Int16, channels, sampleRate, samples.size()));
    clip->ints_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, int channels, int sampleRate,
                                              std::size_t frames) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), Format::Float32, channels, sampleRate, 0));
    clip->frames_ = frames;
    return clip;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    // Frame 3, channel 1 of a stereo clip is index 3 * 2 + 1 = 7.
    const std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (i >= floats_.size() + ints_.size()) return 0.0f;  // a Silence clip
    // -32768 becomes exactly -1 and 32767 just under 1; floats come back as stored, even outside
    // that range.
    return format_ == Format::Float32 ? floats_[i] : static_cast<float>(ints_[i]) / 32768.0f;
}

}  // namespace ks
