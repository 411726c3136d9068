// Dressing a rider in other colours reshapes nothing and leaves the lean working; anything that is
// not a rider is refused.
#include "content/models/Rider.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace ks::content {
namespace {

bool Wears(GameObject& part, glm::vec4 colour) {
    const auto& colours = part.GetComponent<MeshRenderer>()->mesh->colors;
    return std::ranges::any_of(colours, [&](glm::vec4 c) { return glm::distance(c, colour) < 1e-4f; });
}

TEST(RiderLook, ADressedRiderWearsTheNewColoursOnTheSameShape) {
    Log::Init({.console = false});
    Engine engine;
    GameObject& bike = GameObject::Create("Bike");
    GameObject& rider = BuildRider(bike, RiderFit{});
    GameObject* head = rider.FindChild("Torso/Head");
    ASSERT_TRUE(head);
    const std::size_t vertices = head->GetComponent<MeshRenderer>()->mesh->vertices.size();

    RiderLook red;
    red.suit = {0.5f, 0.0f, 0.0f, 1.0f};
    red.stripe = {0.1f, 0.1f, 0.1f, 1.0f};
    red.helmet = {0.9f, 0.1f, 0.1f, 1.0f};
    ASSERT_TRUE(DressRider(rider, red));
    EXPECT_TRUE(Wears(*head, red.helmet));
    EXPECT_FALSE(Wears(*head, RiderLook{}.helmet));
    EXPECT_TRUE(Wears(*rider.FindChild("Hips"), red.suit));
    EXPECT_TRUE(Wears(*rider.FindChild("Torso"), red.stripe));
    EXPECT_EQ(head->GetComponent<MeshRenderer>()->mesh->vertices.size(), vertices);
    EXPECT_TRUE(rider.GetComponent<Animator>());

    EXPECT_FALSE(DressRider(bike, red));  // a bike, not a rider: nothing to dress
}

}  // namespace
}  // namespace ks::content
