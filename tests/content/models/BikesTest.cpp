// The ten bike models: materials shared per bike, colliders a press can hit, a rider who leans,
// and kinds a player can tell apart.
#include "content/models/Bikes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "support/Viewer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <set>

using namespace ks;
using namespace ks::content;

namespace {

class BikesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        engine.AddModule<Viewer>();
    }
    Engine engine;
};

// Bounds of every renderer under the root, in world space.
Bounds Extent(GameObject& root) {
    Bounds b{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
        const Bounds w = r->worldBounds();
        b.min = glm::min(b.min, w.min);
        b.max = glm::max(b.max, w.max);
    }
    return b;
}

TEST_F(BikesTest, EveryBikeHasOneBodyAndOneRimMaterialSharedByItsParts) {
    ASSERT_EQ(BikeCount(), 10);
    std::set<std::string> names;
    for (int i = 0; i < BikeCount(); ++i) {
        SCOPED_TRACE(BikeName(i));
        GameObject& parent = GameObject::Create("Stand");
        const BikeModel bike = BuildBike(i, parent);
        ASSERT_NE(bike.root, nullptr);
        ASSERT_TRUE(bike.body && bike.rims);
        EXPECT_NE(bike.body, bike.rims);
        names.insert(BikeName(i));

        int bodyParts = 0, rimParts = 0;
        for (MeshRenderer* r : bike.root->GetComponentsInChildren<MeshRenderer>()) {
            if (!r->mesh) {  // a shadow-only caster
                EXPECT_TRUE(r->shadowArea) << r->gameObject().path();
                continue;
            }
            ASSERT_TRUE(r->mesh->IsValid());
            bodyParts += r->material() == bike.body;
            rimParts += r->material() == bike.rims;
        }
        EXPECT_GE(bodyParts, 1);
        EXPECT_GE(rimParts, 1);

        // A paint is a new main texture on the shared material: every body part shows it.
        auto paint = Texture::Solid({0.1f, 0.9f, 0.2f, 1.0f});
        bike.body->mainTexture = paint;
        for (MeshRenderer* r : bike.root->GetComponentsInChildren<MeshRenderer>())
            if (r->material() == bike.body) {
                EXPECT_EQ(r->material()->mainTexture, paint);
            }
        // The body's texture coordinates span the bike, not one point of the texture.
        const MeshRenderer* body = bike.root->FindChild("Body")->GetComponent<MeshRenderer>();
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 uv : body->mesh->uv) lo = glm::min(lo, uv), hi = glm::max(hi, uv);
        EXPECT_GT(hi.x - lo.x, 0.5f);
    }
    EXPECT_EQ(names.size(), 10u);
}

// The race spins each wheel object about its origin, so that origin must be the axle: the wheel's
// meshes centred on it and the ring round local X, in the rims material that a garage rim repaints.
TEST_F(BikesTest, EachWheelIsItsOwnObjectRoundItsAxleWithItsRimInTheRimsMaterial) {
    for (int i = 0; i < BikeCount(); ++i) {
        SCOPED_TRACE(BikeName(i));
        GameObject& stand = GameObject::Create("Stand");
        const BikeModel bike = BuildBike(i, stand);
        for (const char* name : {"FrontWheel", "RearWheel"}) {
            SCOPED_TRACE(name);
            GameObject* wheel = bike.root->FindChild(name);
            GameObject* collider = bike.root->FindChild(std::string(name) + "Collider");
            ASSERT_TRUE(wheel && collider);
            const glm::vec3 axle = collider->transform().localPosition();
            EXPECT_LT(glm::length(wheel->transform().localPosition() - axle), 1e-4f);
            const float radius = axle.y;

            bool rim = false, tyre = false;
            for (MeshRenderer* r : wheel->GetComponentsInChildren<MeshRenderer>()) {
                ASSERT_TRUE(r->mesh && r->mesh->IsValid() && !r->mesh->vertices.empty());
                const Bounds& b = r->mesh->bounds();
                // Round the axle: as far out ahead as behind, above as below.
                EXPECT_NEAR(b.max.z, -b.min.z, 0.01f);
                EXPECT_NEAR(b.max.y, -b.min.y, 0.01f);
                EXPECT_LE(b.max.y, radius + 0.01f);
                if (r->material() == bike.rims)
                    rim = true;
                else
                    tyre = tyre || std::abs(b.max.y - radius) < 0.01f;  // the tyre reaches the ground
            }
            EXPECT_TRUE(rim);
            EXPECT_TRUE(tyre);
        }
        // The garage's rim pattern repaints both wheels and nothing outside them.
        for (MeshRenderer* r : bike.root->GetComponentsInChildren<MeshRenderer>()) {
            if (r->material() != bike.rims) continue;
            const std::string& wheel = r->gameObject().parent()->name();
            EXPECT_TRUE(wheel == "FrontWheel" || wheel == "RearWheel") << wheel;
        }
        Object::Destroy(stand);
        engine.Step(1.0 / 60);
    }
}

// The showroom and every race build the same kinds again: the later builds share the first one's
// meshes (so they must not move the wheels' meshes round the axle a second time), but keep
// materials of their own, so a paint on one bike leaves the others alone.
TEST_F(BikesTest, ASecondBuildSharesTheMeshesButNotTheMaterials) {
    GameObject& stand = GameObject::Create("Stand");
    const BikeModel first = BuildBike(3, stand), second = BuildBike(3, stand);
    ASSERT_TRUE(first.root && second.root);
    EXPECT_NE(first.body, second.body);
    EXPECT_NE(first.rims, second.rims);
    for (const char* path : {"Body", "Parts", "FrontWheel/Rim", "FrontWheel/Tyre", "RearWheel/Tyre"}) {
        SCOPED_TRACE(path);
        const MeshRenderer* a = first.root->FindChild(path)->GetComponent<MeshRenderer>();
        const MeshRenderer* b = second.root->FindChild(path)->GetComponent<MeshRenderer>();
        EXPECT_EQ(a->mesh, b->mesh);
    }
    const Bounds& tyre =
        second.root->FindChild("RearWheel/Tyre")->GetComponent<MeshRenderer>()->mesh->bounds();
    EXPECT_NEAR(tyre.max.y, -tyre.min.y, 0.01f);
    EXPECT_NEAR(tyre.max.z, -tyre.min.z, 0.01f);
    Object::Destroy(stand);
}

TEST_F(BikesTest, AnIndexOutsideTheCatalogueBuildsNothing) {
    GameObject& parent = GameObject::Create("Stand");
    for (int index : {-1, 10, 1000}) {
        const BikeModel bike = BuildBike(index, parent);
        EXPECT_EQ(bike.root, nullptr);
        EXPECT_EQ(bike.body, nullptr);
        EXPECT_EQ(bike.rider, nullptr);
        EXPECT_EQ(BikeName(index), "");
    }
    EXPECT_EQ(parent.childCount(), 0u);
    EXPECT_TRUE(Log::Contains("There is no bike model 10"));
}

TEST_F(BikesTest, AShowroomCameraRayHitsTheBikesStaticColliders) {
    GameObject& camera = GameObject::Create("Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({-4.0f, 1.0f, 0.0f});
    camera.transform().LookAt({0.0f, 0.6f, 0.0f});
    auto& cam = camera.AddComponent<Camera>();
    for (int i = 0; i < BikeCount(); ++i) {
        SCOPED_TRACE(BikeName(i));
        GameObject& stand = GameObject::Create("Stand");
        const BikeModel bike = BuildBike(i, stand);
        engine.Step(1.0 / 60);
        // Through the middle of the screen at the bike, and at each wheel's hub.
        const float half = bike.root->FindChild("FrontWheelCollider")->transform().position().z;
        for (glm::vec3 aim :
             {glm::vec3(0.0f, 0.6f, 0.0f), glm::vec3(0.0f, 0.3f, half), glm::vec3(0.0f, 0.3f, -half)}) {
            const glm::vec3 screen = cam.WorldToScreenPoint(aim);
            const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
            const auto hit = Physics::Raycast(ray, 20.0f);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->collider->gameObject().parent(), bike.root);
            EXPECT_EQ(hit->collider->attachedRigidbody(), nullptr);
        }
        Object::Destroy(stand);
        engine.Step(1.0 / 60);
    }
}

TEST_F(BikesTest, TheRiderIsTaggedAndLeansByTheTurningParameters) {
    GameObject& stand = GameObject::Create("Stand");
    const BikeModel bike = BuildBike(1, stand);
    ASSERT_NE(bike.rider, nullptr);
    EXPECT_EQ(GameObject::FindWithTag("NP"), bike.rider);
    auto* animator = bike.rider->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    GameObject* torso = bike.rider->FindChild("Torso");
    GameObject* head = bike.rider->FindChild("Torso/Head");
    ASSERT_TRUE(torso && head);

    auto roll = [](GameObject* g) {
        // Signed tilt of the object's up axis towards -X (the rider's left).
        const glm::vec3 up = g->transform().localRotation() * glm::vec3(0, 1, 0);
        return glm::degrees(std::atan2(-up.x, up.y));
    };
    struct Case {
        float left, right, torso;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 16}, Case{0, 1, -16}, Case{0.5f, 0, 8}}) {
        animator->SetFloat("TurningL", c.left);
        animator->SetFloat("TurningR", c.right);
        engine.Step(1.0 / 60);
        EXPECT_NEAR(roll(torso), c.torso, 0.5f) << c.left << " " << c.right;
        EXPECT_EQ(roll(head) > 0.5f, c.left > 0);
    }
}

TEST_F(BikesTest, KindsDifferInSize) {
    std::vector<Bounds> all;
    for (int i = 0; i < BikeCount(); ++i) {
        GameObject& stand = GameObject::Create("Stand");
        stand.transform().SetPosition({float(i) * 10.0f, 0.0f, 0.0f});
        const BikeModel bike = BuildBike(i, stand);
        Bounds b = Extent(*bike.root);
        // Everything stands on the ground: tyres touch it, nothing is below it.
        EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << BikeName(i);
        b.min.x -= stand.transform().position().x;
        b.max.x -= stand.transform().position().x;
        all.push_back(b);
    }
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b)
            EXPECT_GT(glm::length((all[a].max - all[a].min) - (all[b].max - all[b].min)), 0.02f)
                << BikeName(int(a)) << " and " << BikeName(int(b));
}

}  // namespace

namespace {

// Every bike and its rider: the far level has a small share of the triangles and still fills the
// same space, so the switch changes what the player sees by a pixel at most.
TEST_F(BikesTest, FarLevelIsAFractionOfTheTrianglesInTheSameSpace) {
    for (int i = 0; i < BikeCount(); ++i) {
        SCOPED_TRACE(BikeName(i));
        GameObject& parent = GameObject::Create("Stand");
        const BikeModel bike = BuildBike(i, parent);
        auto* lod = bike.root->GetComponent<LodGroup>();
        ASSERT_NE(lod, nullptr);
        auto triangles = [&] {
            std::size_t n = 0;
            for (MeshRenderer* r : bike.root->GetComponentsInChildren<MeshRenderer>())
                if (r->mesh) n += r->mesh->indices.size() / 3;
            return n;
        };
        const std::size_t full = triangles();
        const Bounds nearBox = Extent(*bike.root);
        std::size_t previous = full;
        for (int level = 1; level <= int(lod->distances.size()); ++level) {
            lod->Show(level);
            const std::size_t fewer = triangles();
            const Bounds box = Extent(*bike.root);
            std::printf("%-14s level %d: %6zu -> %5zu triangles\n", BikeName(i).c_str(), level, full, fewer);
            EXPECT_LT(fewer * 4 / 3, previous);
            // Each corner of the box moves by under a pixel at 720p, seen from where the level starts.
            const float pixel = 2.0f * lod->distances[level - 1] * std::tan(glm::radians(30.0f)) / 720.0f;
            EXPECT_LT(glm::length(nearBox.min - box.min), pixel);
            EXPECT_LT(glm::length(nearBox.max - box.max), pixel);
            for (MeshRenderer* r : bike.root->GetComponentsInChildren<MeshRenderer>()) {
                if (r->mesh) {
                    EXPECT_TRUE(r->mesh->IsValid()) << r->gameObject().path();
                }
            }
            previous = fewer;
        }
        EXPECT_LT(previous * 4, full);  // the far level: a quarter or less of a full model
        lod->Show(0);
        EXPECT_EQ(triangles(), full);
        Object::Destroy(&parent);
    }
}

}  // namespace
