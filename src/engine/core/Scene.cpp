/*
 * Keeps a scene's root objects and finds an object by its slash-separated path, matching the first
 * name to a root here and leaving the rest to that root.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace ks {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name) {
    roots_.push_back(std::make_unique<GameObject>(std::move(name), *this));
    return *roots_.back();
}

GameObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->destroying() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss goes on to the next root: of two roots called A, the second can still supply A/B.
        if (GameObject* g = r->FindChild(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

std::unique_ptr<GameObject> Scene::Take(GameObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &root; });
    // Null tells the caller that the object is no root of this scene.
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> root) {
    roots_.push_back(std::move(root));
}

}  // namespace ks
