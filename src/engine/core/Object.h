// The base of everything that lives in a scene (objects and components): a name, and a life token
// that weak handles (Ref) watch, so a destroyed thing is never touched through an old handle.
#pragma once

#include <memory>
#include <string>

namespace ks {

class GameObject;
class Component;

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Marks the object (a GameObject with its children and components, or one component) for
    // destruction at the end of this frame. Calling it twice is harmless.
    static void Destroy(Object& object);
    static void Destroy(Object* object) {
        if (object) Destroy(*object);
    }

    // True from Destroy() until the object is gone at the end of the frame.
    bool destroying() const { return destroying_; }

  private:
    template <typename T>
    friend class Ref;
    friend class GameObject;
    friend class Component;
    friend class Engine;

    // Points at this object while it lives; cleared when it is destroyed.
    std::shared_ptr<Object*> life_ = std::make_shared<Object*>(this);
    bool destroying_ = false;
};

}  // namespace ks
