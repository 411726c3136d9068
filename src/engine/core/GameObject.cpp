/*
 * Keeps the tree of scene objects and tells the running engine when parts of it switch on or off.
 * Each object has one owner, its parent's children_ or its scene's roots, and reparenting moves
 * that pointer between them. SetActive and SetParent both finish with RefreshActive, which renews
 * the cached activeInHierarchy_ down the subtree and collects the objects that changed. The static
 * lookups share one walk over the active scene, then the survivors.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace ks {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

// Implicit member destruction would run in reverse order of declaration, components_ before
// children_, hence the explicit clears. The life token is cleared later still, in ~Object, so a
// Ref to this object still resolves meanwhile.
GameObject::~GameObject() {
    // Children and components go first, while this object is still whole for them.
    children_.clear();
    components_.clear();
}

GameObject& GameObject::Create(std::string name) {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("GameObject::Create needs a running engine");
    return e->activeScene().CreateObject(std::move(name));
}

GameObject& GameObject::AddChild(std::string name) {
    auto child = std::make_unique<GameObject>(std::move(name), *scene_);
    child->parent_ = this;
    // A new child has activeSelf_ true, so its effective state equals its parent's. Left at the
    // default true under an inactive parent, it would miss its turn-on report later.
    child->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return *children_.back();
}

bool GameObject::isLive() const {
    return scene_->isLoaded();
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// Lists only objects whose effective state flips, parents before children. When a parent goes off,
// a child whose own flag was already false is not listed.
void GameObject::RefreshActive(bool parentActive, std::vector<GameObject*>& turnedOn,
                               std::vector<GameObject*>& turnedOff) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) (now ? turnedOn : turnedOff).push_back(this);
    activeInHierarchy_ = now;
    for (auto& c : children_) c->RefreshActive(now, turnedOn, turnedOff);
}

void GameObject::SendMessage(const std::string& message) {
    // A receiver may add components: walk the ones there when the message was sent.
    std::vector<Component*> receivers;
    // Raw pointers survive a reallocation of components_, and the checks below run just before
    // each call, so a component disabled by an earlier receiver is skipped.
    for (auto& c : components_) receivers.push_back(c.get());
    for (Component* c : receivers)
        if (c->enabled() && !c->destroying()) c->OnMessage(message);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    std::vector<GameObject*> on, off;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true, on, off);
    Engine* e = Engine::Current();
    // Outside a loaded scene the flags are still updated, but no one is notified.
    if (!e || !isLive()) return;
    if (!off.empty()) e->Deactivated(off);
    if (!on.empty()) e->Activated(on);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before Attached() so the engine sees a component that already knows its object.
    c.owner_ = this;
    components_.push_back(std::move(component));
    if (Engine* e = Engine::Current(); e && isLive() && activeInHierarchy_ && !destroying()) e->Attached(c);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so parenting an object to itself is refused too. A cycle would
    // make the parent walks endless.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("Cannot put '{}' under its own child '{}'.", path(), newParent->path());
            return;
        }
    // Read while the old parent still applies; the same local pose gives another world pose under
    // the new one.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();

    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = scene_->Take(*this);
    }
    parent_ = newParent;
    ++parentChanges_;
    transform_.Touch();  // world poses below this object change even when local ones stay
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->Adopt(std::move(self));
    }
    if (newParent && newParent->scene_ != scene_) {
        // Moving between scenes (only into the survivors' scene in practice) moves the subtree.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Must precede the isLive() check below, which reads scene_.
            g->scene_ = newParent->scene_;
            for (auto& c : g->children_) stack.push_back(c.get());
        }
    }
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
    }
    std::vector<GameObject*> on, off;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true, on, off);
    if (Engine* e = Engine::Current(); e && isLive()) {
        if (!off.empty()) e->Deactivated(off);
        if (!on.empty()) e->Activated(on);
    }
}

// The first sibling with a matching name is taken, with no return to a later namesake if the rest
// of the path fails. An empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* g = this;
    while (g && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : g->children_)
            if (!c->destroying() && c->name_ == part) {
                next = c.get();
                break;
            }
        g = next;
        // "Panel/Play" looks for "Panel" and leaves "Play"; the next pass finds no slash, leaves
        // an empty path and ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(g == this ? nullptr : g);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

namespace {

// Depth-first, parents before children, until visit returns true. Pushing in reverse makes the
// first sibling pop first. An object being destroyed hides its whole subtree; inactive ones are
// visited, so callers filter them.
template <typename Visit>
bool VisitLoaded(Visit&& visit) {
    Engine* e = Engine::Current();
    if (!e) return false;
    for (Scene* s : {&e->activeScene(), &e->survivors()}) {
        std::vector<GameObject*> stack;
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (g->destroying()) continue;
            if (visit(*g)) return true;
            for (auto it = g->children().rbegin(); it != g->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return false;
}

}  // namespace

GameObject* GameObject::Find(std::string_view pathOrName) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (pathOrName.find('/') != std::string_view::npos) {
        // "DontDestroyOnLoad/Music/Intro" looks up "Music/Intro" among the survivors; other paths
        // search the active scene alone.
        std::string_view survivorsPrefix = "DontDestroyOnLoad/";
        GameObject* g = nullptr;
        if (pathOrName.substr(0, survivorsPrefix.size()) == survivorsPrefix)
            g = e->survivors().Find(pathOrName.substr(survivorsPrefix.size()));
        else
            g = e->activeScene().Find(pathOrName);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    GameObject* found = nullptr;
    VisitLoaded([&](GameObject& g) {
        if (g.activeInHierarchy() && g.name() == pathOrName) found = &g;
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    VisitLoaded([&](GameObject& g) {
        if (g.activeInHierarchy() && g.tag() == tag) found = &g;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    VisitLoaded([&](GameObject& g) {
        if (g.activeInHierarchy() && g.tag() == tag) out.push_back(&g);
        // Never stops the walk, so matches from both scenes are gathered.
        return false;
    });
    return out;
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
    Engine* e = Engine::Current();
    if (!e || object.scene_ == &e->survivors()) return;
    // Detaching first makes it a root, which the scene can then hand over through Take.
    if (object.parent_) object.SetParent(nullptr, true);
    auto owned = object.scene_->Take(object);
    if (!owned) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = &e->survivors();
        for (auto& c : g->children_) stack.push_back(c.get());
    }
    e->survivors().Adopt(std::move(owned));
}

}  // namespace ks
