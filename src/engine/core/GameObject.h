// A scene object: name, tag, active flag, a place in the hierarchy, a Transform and components.
// Objects are made by a Scene (roots) or by their parent (children), and owned by them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class Scene;

class GameObject : public Object {
  public:
    GameObject(std::string name, Scene& scene);
    ~GameObject() override;

    // A new root object in the active scene (at runtime; scene builders use Scene::CreateObject).
    static GameObject& Create(std::string name);
    GameObject& AddChild(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    // In a scene that has been loaded (builders fill a scene before it is).
    bool isLive() const;

    GameObject* parent() const { return parent_; }
    GameObject* root();
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Moves this object under newParent (nullptr: to the root of its scene), keeping its world
    // position and rotation when asked.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // Counts every SetParent that moved an object, so a cache of what lies above an object (the
    // body a collider belongs to) can tell that the hierarchy is as it was.
    static std::uint64_t parentChanges() { return parentChanges_; }
    // A descendant by relative path ("Panel/Buttons/Play"); inactive objects are found too.
    GameObject* FindChild(std::string_view path) const;
    // The path from the scene root, e.g. "Canvas/MainPanel/Play".
    std::string path() const;

    // Hands `message` to every enabled component of this object; one without a receiver is fine.
    void SendMessage(const std::string& message);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        static_cast<Component&>(c).ticks_ = Component::TicksOf<T>();
        Attach(std::move(owned));
        return c;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // An active object anywhere in the loaded scenes: by path from a scene root when `pathOrName`
    // holds a '/', otherwise the first object with that name.
    static GameObject* Find(std::string_view pathOrName);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Keeps the object (moved to a root of the survivors' scene) when scenes change.
    static void DontDestroyOnLoad(GameObject& object);

  private:
    friend class Engine;
    friend class Scene;

    static inline std::uint64_t parentChanges_ = 0;

    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive, std::vector<GameObject*>& turnedOn,
                       std::vector<GameObject*>& turnedOff);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_)
            for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_;
    GameObject* parent_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ks
