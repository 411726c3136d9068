#include "engine/app/ColliderView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugLines.h"

namespace ks {

void ColliderView::Toggle() {
    shown = !shown;
    Log::Info(shown ? "Collider outlines on (F3)." : "Collider outlines off (F3).");
}

void ColliderView::EndFrame() {
    // Read from input, so a drive script's "key F3" works as the player's does.
    if (Input::GetKeyDown(KeyCode::F3)) Toggle();
    DebugLines& lines = DebugLines::Frame();
    lines.Clear();
    if (!shown) return;
    // Only a world that exists is drawn: looking must not create one.
    PhysicsWorld* world = Engine::Current() ? Engine::Current()->GetModule<PhysicsWorld>() : nullptr;
    if (!world) return;
    world->DrawColliders([&lines](const glm::vec3& a, const glm::vec3& b, bool trigger) {
        lines.Add(a, b,
                  trigger ? glm::vec4(0.99f, 0.64f, 0.07f, 0.9f) : glm::vec4(0.18f, 0.77f, 0.71f, 0.9f));
    });
}

}  // namespace ks
