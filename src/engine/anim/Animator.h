// Plays named states on its object and children: a state is one clip, a 1D blend of clips by one
// float parameter, or a direct blend that lays parameter-weighted clips over a base clip (a rider
// leaning by "Left" and "Right" over a centre pose). Time runs on scaled time in Update; a disabled
// animator leaves the pose alone.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationTarget.h"
#include "engine/core/Component.h"

namespace ks {

class Animator : public Component {
  public:
    struct Motion {
        AnimationClipPtr clip;
        float threshold = 0.0f;  // 1D blends: the parameter value where this clip is whole
        std::string parameter;   // direct blends: the parameter that weights this clip (0..1)
    };
    struct State {
        enum class Kind { Single, Blend1D, Direct };
        std::string name;
        Kind kind = Kind::Single;
        std::string parameter;        // 1D blends
        std::vector<Motion> motions;  // direct blends: the base clip first
        float speed = 1.0f;
    };

    // The first state added plays when the animator starts, unless Play picked one already.
    State& AddState(const std::string& name, AnimationClipPtr clip);
    // Clips by threshold; between two thresholds the two neighbours blend, beyond the ends the end clip
    // holds.
    State& AddBlend1D(const std::string& name, const std::string& parameter,
                      std::vector<std::pair<float, AnimationClipPtr>> clips);
    // Each layered clip weighs its parameter (clamped to 0..1); the base takes what is left, and
    // weights over 1 in total are scaled down.
    State& AddDirectBlend(const std::string& name, AnimationClipPtr base,
                          std::vector<std::pair<std::string, AnimationClipPtr>> layered);
    bool HasState(const std::string& name) const;

    // Starts the state from the given point (0..1 of its length); an unknown name is logged and ignored.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& currentState() const { return current_; }
    // Seconds played in the current state (not wrapped).
    double stateTime() const { return time_; }
    float normalizedTime() const;

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    // 0 for a parameter never set.
    float GetFloat(const std::string& name) const;

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    // Whether the pose is written while nobody watches the frames (Engine::watched, off headless):
    // leave it on where the game reads the pose (a barrier that bikes hit); turn it off for looks
    // alone (a rider's lean), whose time, parameters and events still move on unseen.
    bool animateUnseen = true;

    // Samples and writes the current pose without moving time.
    void Evaluate();

    void Start() override;
    void Update() override;

  private:
    const State* Find(const std::string& name) const;
    std::vector<float> Weights(const State& s) const;
    float StateLength(const State& s) const;
    void Advance(float dt);
    void WritePose();  // Evaluate, unless nobody watches a pose that is only for the eye

    std::deque<State> states_;  // references handed out by Add* stay valid
    std::map<std::string, float, std::less<>> floats_;
    std::string current_;
    double time_ = 0.0;
    bool firstFrame_ = true;  // events at the state's start fire on its first update
    std::uint64_t playSerial_ = 0;
    float speed_ = 1.0f;
    std::unique_ptr<AnimationTarget> target_;
    std::vector<AnimationPose> scratch_;
    AnimationPose blended_;
};

}  // namespace ks
