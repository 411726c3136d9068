/*
 * Destruction has two stages: Destroy queues the object with the engine, and the destructor clears
 * the token that Refs watch.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ks {

Object::~Object() {
    *life_ = nullptr;
}

void Object::Destroy(Object& object) {
    if (object.destroying_) return;
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Destroy called with no engine running; ignored.");
        return;
    }
    engine->QueueDestroy(object);
}

}  // namespace ks
