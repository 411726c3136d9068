/*
 * Turns named states and float parameters into poses on the object. Play sets the current state
 * and its clock; Update then moves the clock through Advance, which fires the clips' events for
 * the span just passed and ends in WritePose. Evaluate weighs the state's clips with Weights,
 * samples those above zero and applies the single pose or their blend. Clips of unequal length
 * share one phase, so the clock counts seconds of the length StateLength gives and is rescaled for
 * each clip.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ks {

Animator::State& Animator::AddState(const std::string& name, AnimationClipPtr clip) {
    State s;
    s.name = name;
    s.motions.push_back({std::move(clip)});
    states_.push_back(std::move(s));
    return states_.back();
}

Animator::State& Animator::AddBlend1D(const std::string& name, const std::string& parameter,
                                      std::vector<std::pair<float, AnimationClipPtr>> clips) {
    // Weights looks for the first pair of neighbours around the value, so thresholds must ascend.
    // The stable sort keeps clips with equal thresholds in the order given.
    std::stable_sort(clips.begin(), clips.end(), [](auto& a, auto& b) { return a.first < b.first; });
    State s;
    s.name = name;
    s.kind = State::Kind::Blend1D;
    s.parameter = parameter;
    for (auto& [threshold, clip] : clips) s.motions.push_back({std::move(clip), threshold});
    states_.push_back(std::move(s));
    return states_.back();
}

Animator::State& Animator::AddDirectBlend(const std::string& name, AnimationClipPtr base,
                                          std::vector<std::pair<std::string, AnimationClipPtr>> layered) {
    State s;
    s.name = name;
    s.kind = State::Kind::Direct;
    // The base must sit at index 0: Weights gives that slot the remainder and reads parameters
    // from index 1 on.
    s.motions.push_back({std::move(base)});
    for (auto& [parameter, clip] : layered) s.motions.push_back({std::move(clip), 0.0f, parameter});
    states_.push_back(std::move(s));
    return states_.back();
}

bool Animator::HasState(const std::string& name) const {
    return Find(name) != nullptr;
}

const Animator::State* Animator::Find(const std::string& name) const {
    // With a repeated name the state added first wins.
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const State* s = Find(state);
    if (!s) {
        Log::Error("Animator on '{}' has no state '{}'.", gameObject().path(), state);
        return;
    }
    current_ = state;
    // Half of a 2 s state starts at 1 s. No pose is written here; it follows with the next Advance
    // or Evaluate.
    time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * StateLength(*s);
    firstFrame_ = true;
    // Counts restarts of the same state too, which comparing names would miss; Advance uses it to
    // notice a handler's Play.
    ++playSerial_;
}

float Animator::StateLength(const State& s) const {
    // The first clip present sets the length: the lowest threshold in a 1D blend, normally the
    // base in a direct one. It does not shift with the weights, so a changing parameter cannot
    // make the phase jump.
    for (const Motion& m : s.motions)
        if (m.clip) return m.clip->length();
    return 0.0f;
}

float Animator::normalizedTime() const {
    const State* s = Find(current_);
    const float len = s ? StateLength(*s) : 0.0f;
    // Goes past 1 as the state plays on: 3 s into a 2 s state gives 1.5.
    return len > 0.0f ? static_cast<float>(time_ / len) : 0.0f;
}

std::vector<float> Animator::Weights(const State& s) const {
    std::vector<float> w(s.motions.size(), 0.0f);
    if (w.empty()) return w;
    switch (s.kind) {
        case State::Kind::Single:
            w[0] = 1.0f;
            break;
        case State::Kind::Blend1D: {
            const float v = GetFloat(s.parameter);
            const std::size_t n = s.motions.size();
            if (v <= s.motions.front().threshold) {
                w.front() = 1.0f;
            } else if (v >= s.motions.back().threshold) {
                w.back() = 1.0f;
            } else {
                for (std::size_t i = 0; i + 1 < n; ++i) {
                    const float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
                    if (v >= a && v <= b) {
                        // Thresholds 0 and 10 with a value of 2.5 give f = 0.25, so weights 0.75
                        // and 0.25. A value exactly on an inner threshold matches the lower pair
                        // first, with f = 1.
                        const float f = b > a ? (v - a) / (b - a) : 0.0f;
                        w[i] = 1.0f - f;
                        w[i + 1] = f;
                        break;
                    }
                }
            }
            break;
        }
        case State::Kind::Direct: {
            float sum = 0.0f;
            for (std::size_t i = 1; i < s.motions.size(); ++i) {
                const float v = GetFloat(s.motions[i].parameter);
                // A NaN would pass through clamp and spread by way of the sum to the other
                // weights, so a non-finite parameter counts as 0.
                w[i] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
                sum += w[i];
            }
            // Layers of 0.8 and 0.6 sum to 1.4 and become about 0.57 and 0.43, leaving the base 0;
            // a lone layer of 0.3 leaves it 0.7.
            if (sum > 1.0f)
                for (std::size_t i = 1; i < w.size(); ++i) w[i] /= sum;
            w[0] = std::max(0.0f, 1.0f - sum);
            break;
        }
    }
    return w;
}

void Animator::Evaluate() {
    const State* s = Find(current_);
    if (!s) return;
    if (!target_) target_ = std::make_unique<AnimationTarget>(gameObject());
    const std::vector<float> weights = Weights(*s);
    const float len = StateLength(*s);
    const double norm = len > 0.0f ? time_ / len : 0.0;
    // Sized before the loop because poses keeps pointers into it, which a later resize could leave
    // dangling.
    scratch_.resize(s->motions.size());
    std::vector<const AnimationPose*> poses;
    std::vector<float> used;
    for (std::size_t i = 0; i < s->motions.size(); ++i) {
        const AnimationClip* clip = s->motions[i].clip.get();
        if (!clip || weights[i] <= 0.0f) continue;
        scratch_[i].Clear();
        // The phase is stretched to this clip's own length: at 0.5 a 2 s clip is sampled at 1 s
        // and a 3 s clip at 1.5 s.
        clip->Sample(clip->LocalTime(norm * clip->length()), scratch_[i]);
        poses.push_back(&scratch_[i]);
        used.push_back(weights[i]);
    }
    if (poses.empty()) return;
    if (poses.size() == 1) {
        target_->Apply(*poses.front());
        return;
    }
    target_->Blend(poses, used, blended_);
    target_->Apply(blended_);
}

void Animator::Start() {
    if (current_.empty() && !states_.empty()) Play(states_.front().name);
}

void Animator::Update() {
    Advance(Time::deltaTime);
}

void Animator::Advance(float dt) {
    const State* s = Find(current_);
    if (!s) return;
    const double before = time_;
    time_ += static_cast<double>(dt) * speed_ * s->speed;
    // Events at time 0 belong to the first update of a state.
    const double from = firstFrame_ ? before - 1e-9 : before;
    firstFrame_ = false;

    // Most states have no events (a rider's lean): nothing to fire, nothing a handler could change.
    const bool anyEvents = std::any_of(s->motions.begin(), s->motions.end(),
                                       [](const Motion& m) { return m.clip && !m.clip->events().empty(); });
    if (!anyEvents) {
        WritePose();
        return;
    }
    // Weighed once before firing, so a handler that sets a parameter does not change which clips
    // fire in this update. The pose does follow it, since Evaluate weighs again.
    const std::vector<float> weights = Weights(*s);
    const float len = StateLength(*s);
    const std::uint64_t serial = playSerial_;
    Ref<Component> self(this);
    // A handler may play another state, switch the animator off or destroy it: stop firing then.
    auto keepGoing = [&] { return self.alive() && isActiveAndEnabled() && playSerial_ == serial; };
    // Copied so that the log names the state whose event failed, even if the handler played
    // another before throwing.
    const std::string state = current_;
    for (std::size_t i = 0; i < s->motions.size() && keepGoing(); ++i) {
        const AnimationClip* clip = s->motions[i].clip.get();
        if (!clip || weights[i] <= 0.0f || clip->events().empty() || len <= 0.0f) continue;
        // Converts state seconds to clip seconds: in a state of 1 s, a 2 s clip has scale 2, so
        // the span 0.4 to 0.5 becomes 0.8 to 1.0.
        const double scale = clip->length() / len;
        try {
            clip->FireEvents(from * scale, time_ * scale, keepGoing);
        } catch (const std::exception& e) {
            Log::Error("An animation event on '{}' ({}) failed: {}", gameObject().path(), state, e.what());
        } catch (...) {
            Log::Error("An animation event on '{}' ({}) failed.", gameObject().path(), state);
        }
        s = Find(current_);  // states_ is not changed by Play, but stay safe
        if (!s) return;
    }
    if (keepGoing()) WritePose();
}

void Animator::WritePose() {
    // Without a current engine the pose is written. A direct call to Evaluate bypasses this test.
    if (const Engine* engine = Engine::Current(); !animateUnseen && engine && !engine->watched()) return;
    Evaluate();
}

}  // namespace ks
