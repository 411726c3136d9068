/*
 * Binds clip paths to objects on first use and keeps each one's rest pose beside the binding.
 * Apply writes a pose straight to the objects, while Blend only mixes several poses into another
 * one, which must then be applied. Both go through Bind, so a path's rest values are taken before
 * this target first writes to it.
 */
#include "engine/anim/AnimationTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {

AnimationTarget::Bound& AnimationTarget::Bind(const std::string& path) {
    // A missing path keeps its entry too, so it is neither searched for nor logged again. The
    // returned reference holds only until the next Bind, which may move the entries.
    for (Bound& b : bound_)
        if (b.path == path && (b.missing || b.object.alive())) return b;
    // New, or its object died and the path may now name another.
    std::erase_if(bound_, [&](const Bound& b) { return b.path == path; });
    GameObject* g = path.empty() ? root_ : root_->FindChild(path);
    Bound b{path, Ref<GameObject>(g), g == nullptr, {path}};
    if (g) {
        b.rest.position = g->transform().localPosition();
        b.rest.rotation = g->transform().localRotation();
        b.rest.scale = g->transform().localScale();
        b.rest.channels = AnimationPose::kPosition | AnimationPose::kRotation | AnimationPose::kScale;
    } else {
        Log::Error("Animation on '{}' names '{}', which is not there.", root_->path(), path);
    }
    bound_.push_back(std::move(b));
    return bound_.back();
}

const AnimationPose::Entry& AnimationTarget::Rest(const std::string& path) {
    return Bind(path).rest;
}

void AnimationTarget::Apply(const AnimationPose& pose) {
    for (const AnimationPose::Entry& e : pose.entries()) {
        Bound& b = Bind(e.path);
        GameObject* g = b.object.get();
        if (!g) continue;
        Transform& t = g->transform();
        if (e.channels & AnimationPose::kPosition) t.SetLocalPosition(e.position);
        if (e.channels & AnimationPose::kRotation) t.SetLocalRotation(e.rotation);
        if (e.channels & AnimationPose::kScale) t.SetLocalScale(e.scale);
    }
}

void AnimationTarget::Blend(const std::vector<const AnimationPose*>& poses, const std::vector<float>& weights,
                            AnimationPose& out) {
    // `out` must not be one of `poses`, since it is emptied before they are read.
    out.Clear();
    for (std::size_t p = 0; p < poses.size(); ++p) {
        for (const AnimationPose::Entry& e : poses[p]->entries()) {
            if (out.Find(e.path)) continue;  // done from an earlier pose
            const AnimationPose::Entry& rest = Rest(e.path);
            unsigned channels = 0;
            // Gathers the channels that at least one pose sets; the others are not written to
            // `out`.
            for (const AnimationPose* q : poses)
                if (const AnimationPose::Entry* f = q->Find(e.path)) channels |= f->channels;
            glm::vec3 position(0.0f), scale(0.0f);
            glm::quat rotation(0.0f, 0.0f, 0.0f, 0.0f);
            for (std::size_t i = 0; i < poses.size(); ++i) {
                const float w = i < weights.size() ? weights[i] : 0.0f;
                const AnimationPose::Entry* f = poses[i]->Find(e.path);
                auto has = [&](unsigned c) { return f && (f->channels & c); };
                // With weights 0.25 and 0.75, an x of 4 in the first pose, none in the second and
                // a rest of 0 give 1.
                position += w * (has(AnimationPose::kPosition) ? f->position : rest.position);
                scale += w * (has(AnimationPose::kScale) ? f->scale : rest.scale);
                glm::quat q = has(AnimationPose::kRotation) ? f->rotation : rest.rotation;
                // q and -q are the same rotation, but opposite signs would cancel in the sum. The
                // first pose meets a zero sum and is never flipped.
                if (glm::dot(q, rotation) < 0.0f) q = -q;  // the short way round
                rotation += w * q;
            }
            if (channels & AnimationPose::kPosition) out.SetPosition(e.path, position);
            // A sum near zero, as when all weights are 0, has no direction to normalize, so the
            // rest rotation stands in.
            if (channels & AnimationPose::kRotation)
                out.SetRotation(e.path,
                                glm::length(rotation) > 1e-6f ? glm::normalize(rotation) : rest.rotation);
            if (channels & AnimationPose::kScale) out.SetScale(e.path, scale);
        }
    }
}

}  // namespace ks
