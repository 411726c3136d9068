// One playing sound of a source: what the game asked for (state, clip, position in it) and what
// the output was last told, so the audio module can bring the two together once per frame.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace ks {

struct AudioVoice {
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<const AudioClip> clip;
    State state = State::Stopped;
    double time = 0.0;         // seconds into the clip
    float volumeScale = 1.0f;  // a one-shot's own scale; 1 for the main voice
    bool loop = false;
    bool restart = false;  // the output has to start it afresh from `time`
    bool seek = false;     // `time` was set while it played

    // Written by the module each frame.
    bool held = false;  // frozen by the global pause
    float gain = 0.0f;  // the source's loudness at the ears, before the listener's volume

    // The output's side: its source name (0 when it has none) and the clip bound to it.
    unsigned handle = 0;
    State applied = State::Stopped;
    std::shared_ptr<const AudioClip> bound;

    bool sounding() const { return state == State::Playing && !held; }
    // Nothing to do for the module: stopped here and at the output.
    bool idle() const { return state == State::Stopped && applied == State::Stopped && !restart; }
};

}  // namespace ks
