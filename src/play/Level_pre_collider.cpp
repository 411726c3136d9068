/*
 * Logs every entry, but only a body tagged Player switches on the configured objects; unset ones
 * are skipped.
 */
#include "play/Level_pre_collider.h"

#include "play/BodyTag.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

using ks::Log;

void Level_pre_collider::OnTriggerEnter(ks::Collider& other) {
    Log::Info("pre_collioder");
    if (BodyTag(other) != "Player") return;
    Log::Info("pre");
    for (const auto* object : {&FinalCube, &FinishLine, &FireCollider})
        if (auto* g = object->get()) g->SetActive(true);
}
