// One scene: its root objects, built by the scene's builder, live once the engine has loaded it.
#pragma once

#include "engine/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Position in the build list, or -1 for a scene that is not in it.
    int buildIndex() const { return buildIndex_; }
    // True once the engine has loaded it: its objects are awake and ticking.
    bool isLoaded() const { return loaded_; }

    GameObject& CreateObject(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // An object by path from a root ("Canvas/MainPanel"), active or not.
    GameObject* Find(std::string_view path) const;

  private:
    friend class Engine;
    friend class GameObject;

    std::unique_ptr<GameObject> Take(GameObject& root);
    void Adopt(std::unique_ptr<GameObject> root);

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace ks
