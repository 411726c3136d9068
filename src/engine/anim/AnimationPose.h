// Local position, rotation and scale values for objects named by path from the animated object
// ("" is the object itself); a clip samples into one and the animator blends several.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class AnimationPose {
  public:
    enum Channel : unsigned { kPosition = 1, kRotation = 2, kScale = 4 };

    struct Entry {
        std::string path;
        unsigned channels = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    void SetPosition(std::string_view path, const glm::vec3& p) {
        Entry& e = At(path);
        e.position = p;
        e.channels |= kPosition;
    }
    void SetRotation(std::string_view path, const glm::quat& q) {
        Entry& e = At(path);
        e.rotation = q;
        e.channels |= kRotation;
    }
    void SetScale(std::string_view path, const glm::vec3& s) {
        Entry& e = At(path);
        e.scale = s;
        e.channels |= kScale;
    }
    const Entry* Find(std::string_view path) const {
        for (const Entry& e : entries_)
            if (e.path == path) return &e;
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

  private:
    Entry& At(std::string_view path) {
        for (Entry& e : entries_)
            if (e.path == path) return e;
        entries_.push_back({std::string(path)});
        return entries_.back();
    }

    std::vector<Entry> entries_;
};

}  // namespace ks
