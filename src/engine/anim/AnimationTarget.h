// Where a player's poses land: resolves clip paths to objects under the animated one, remembers
// each object's rest pose (what a blend falls back to for channels a clip leaves alone), and writes
// local position, rotation and scale.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationPose.h"
#include "engine/core/Ref.h"

namespace ks {

class GameObject;

class AnimationTarget {
  public:
    explicit AnimationTarget(GameObject& root) : root_(&root) {}

    // The object's local pose as it was before the first write through this target.
    const AnimationPose::Entry& Rest(const std::string& path);
    // Writes every channel present in the pose; paths that name no object are skipped (logged once).
    void Apply(const AnimationPose& pose);
    // Blends poses by weight (summing to 1); a channel missing from a pose counts as its rest value.
    void Blend(const std::vector<const AnimationPose*>& poses, const std::vector<float>& weights,
               AnimationPose& out);

  private:
    struct Bound {
        std::string path;
        Ref<GameObject> object;
        bool missing = false;
        AnimationPose::Entry rest;
    };
    Bound& Bind(const std::string& path);

    GameObject* root_;
    std::vector<Bound> bound_;
};

}  // namespace ks
