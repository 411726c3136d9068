// Ray casts as the garage and the drive script use them: nearest collider, misses, triggers,
// layers, and a body's child colliders told apart.
#include "PhysicsFixture.h"

#include <algorithm>
#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

namespace ks::test {
namespace {

using RaycastTest = PhysicsFixture;

// Builds small scenes of colliders and casts rays into them, checking which object is hit and
// where. Most tests move, rescale or reshape something and cast again without running a frame, so
// Raycast itself has to bring the physics world up to date first. The usual ray starts at z -10
// and runs along +z through the origin, where a box of size 2 is met at z -1. The early tests
// cover what a query returns and filters out, the later ones how colliders follow meshes, parents
// and bodies that change between casts.
const Ray kForward{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}};

TEST_F(RaycastTest, ReturnsTheNearestColliderWithPointNormalAndDistance) {
    // The far box is made first, so a cast that returned the first collider made would fail. Its
    // front face is at z 4, 14 from the ray's start, against 9 for the near box at z -1.
    StaticBox("Far", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f));
    GameObject& near = StaticBox("Near", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    auto hit = Physics::Raycast(kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &near);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-3f);
    // The normal points out of the face that was hit, back towards the start of the ray.
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

TEST_F(RaycastTest, CollidersScaleWithTheirObjectAndParents) {
    GameObject& stand = GameObject::Create("Stand");
    stand.transform().SetLocalScale(glm::vec3(2.0f));
    GameObject& box = stand.AddChild("Box");
    box.transform().SetLocalScale({1.0f, 1.0f, 1.5f});
    box.AddComponent<BoxCollider>(glm::vec3(2.0f)).SetCenter({0.0f, 0.0f, 1.0f});
    // Centre 1 and half-size 1 along z, times 2 * 1.5: the box spans z 0 to 6.
    auto hit = Physics::Raycast(kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 0.0f, 1e-3f);
    // A second ray from behind finds the far face. The near face is at 0 for any scale, because
    // the centre and the half-size are equal, so the first ray alone could not show a wrong scale.
    hit = Physics::Raycast({{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 6.0f, 1e-3f);
    // Only the child's 1.5 is left: centre 1.5 and half-size 1.5, so the box now spans z 0 to 3.
    stand.transform().SetLocalScale(glm::vec3(1.0f));  // rescaled at run time: rebuilt
    hit = Physics::Raycast(kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 0.0f, 1e-3f);
    hit = Physics::Raycast({{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 3.0f, 1e-3f);
}

TEST_F(RaycastTest, MissesWhatIsOffTheLineOrBeyondReach) {
    StaticBox("Box", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    // The face is 9 away, so a reach of 8.5 stops half a unit short.
    EXPECT_FALSE(Physics::Raycast(kForward, 8.5f));
    EXPECT_FALSE(Physics::Raycast({{5.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}}));
    EXPECT_FALSE(Physics::Raycast({{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f}}));
    // A zero vector cannot be normalised, so this has to count as a miss and not as a hit at the
    // start.
    EXPECT_FALSE(Physics::Raycast({{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}}));  // no direction
}

TEST_F(RaycastTest, TriggersAreSeenOnlyWhenAskedFor) {
    GameObject& gate = StaticBox("Gate", {0.0f, 0.0f, -3.0f}, glm::vec3(2.0f));
    gate.GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject& wall = StaticBox("Wall", {0.0f, 0.0f, 3.0f}, glm::vec3(2.0f));
    // The gate spans z -4 to -2, in front of the wall. A plain cast must pass through it and go on
    // to the wall, not stop there and report a miss.
    auto plain = Physics::Raycast(kForward);
    ASSERT_TRUE(plain);
    EXPECT_EQ(&plain->collider->gameObject(), &wall);
    auto withTriggers =
        Physics::Raycast(kForward, Physics::kInfinity, Physics::kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(&withTriggers->collider->gameObject(), &gate);
}

TEST_F(RaycastTest, ColliderOutlinesTraceEachBoxWhereItStandsAndTellTriggers) {
    GameObject& wall = StaticBox("Wall", {5.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    StaticBox("Gate", {-5.0f, 0.0f, 0.0f}, glm::vec3(2.0f)).GetComponent<BoxCollider>()->SetTrigger(true);
    wall.transform().SetPosition({8.0f, 0.0f, 0.0f});  // moved since the last step: outlines follow
    int solid = 0, trigger = 0;
    // Both start far outside the scene, so the first corner drawn replaces them.
    float solidMinX = 1e9f, triggerMaxX = -1e9f;
    PhysicsWorld::Get()->DrawColliders([&](const glm::vec3& a, const glm::vec3& b, bool isTrigger) {
        if (isTrigger) {
            ++trigger;
            triggerMaxX = std::max({triggerMaxX, a.x, b.x});
        } else {
            ++solid;
            solidMinX = std::min({solidMinX, a.x, b.x});
        }
    });
    EXPECT_EQ(solid, 12);  // a box's twelve edges
    EXPECT_EQ(trigger, 12);
    // The wall's left face is at 8 - 1 = 7; an outline left at the old place would give 4. The
    // gate's right face is at -5 + 1 = -4.
    EXPECT_NEAR(solidMinX, 7.0f, 1e-3f);
    EXPECT_NEAR(triggerMaxX, -4.0f, 1e-3f);
}

TEST_F(RaycastTest, LayerMaskSkipsOtherLayers) {
    GameObject& near = StaticBox("Near", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    near.SetLayer(5);
    GameObject& far = StaticBox("Far", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f));
    // A mask has one bit for each layer: this one has every bit set but bit 5, so the ray passes
    // the near box. The mask 0 below matches no layer at all.
    auto hit = Physics::Raycast(kForward, Physics::kInfinity, ~(1 << 5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &far);
    EXPECT_FALSE(Physics::Raycast(kForward, Physics::kInfinity, 0));

    // A body's parts on different layers: a mask for any one of them finds that part.
    GameObject& bike = GameObject::Create("Bike");
    bike.transform().SetPosition({0.0f, 10.0f, 0.0f});
    bike.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& frame = bike.AddChild("Frame");
    frame.AddComponent<BoxCollider>(glm::vec3(2.0f));
    GameObject& rider = bike.AddChild("Rider");
    rider.SetLayer(7);
    rider.transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
    rider.AddComponent<SphereCollider>(0.5f);
    const Ray overBike{{0.0f, 10.0f, -10.0f}, {0.0f, 0.0f, 1.0f}};
    // The frame spans z -1 to 1 and stands before the rider, whose sphere starts at z 2.5. The
    // mask has to be tested against each part, since a test of the body as a whole would return
    // the frame or nothing.
    EXPECT_EQ(&Physics::Raycast(overBike, Physics::kInfinity, 1 << 7)->collider->gameObject(), &rider);
    // The frame was given no layer, so this also shows that layer 0 is the default.
    EXPECT_EQ(&Physics::Raycast(overBike, Physics::kInfinity, 1 << 0)->collider->gameObject(), &frame);
    EXPECT_FALSE(Physics::Raycast(overBike, Physics::kInfinity, 1 << 5));
}

TEST_F(RaycastTest, TellsApartTheChildCollidersOfABody) {
    // A showroom bike: a body with a frame and two wheels; the camera ray must name the part.
    GameObject& bike = GameObject::Create("Bike");
    bike.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& frame = bike.AddChild("Frame");
    frame.AddComponent<BoxCollider>(glm::vec3(0.4f, 0.6f, 1.2f));
    GameObject& front = bike.AddChild("FrontWheel");
    front.transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    // The capsule lies along X, as a wheel's axle does, so the sideways rays below meet its
    // rounded end.
    front.AddComponent<CapsuleCollider>(0.3f, 0.3f, CapsuleCollider::Axis::X);
    GameObject& rear = bike.AddChild("RearWheel");
    rear.transform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    rear.AddComponent<SphereCollider>(0.3f);
    bike.transform().SetPosition({0.0f, 0.0f, 20.0f});  // moved after the last step: still found

    struct Case {
        float z;
        const GameObject* part;
    };
    // With the bike at z 20 the front wheel is at 21 and the rear at 19. The frame is 1.2 long and
    // spans 19.4 to 20.6, while the rear wheel ends at 19.3, so no ray can touch two parts.
    for (Case c : {Case{21.0f, &front}, Case{19.0f, &rear}, Case{20.0f, &frame}}) {
        auto hit = Physics::Raycast({{-5.0f, 0.0f, c.z}, {1.0f, 0.0f, 0.0f}});
        ASSERT_TRUE(hit) << c.z;
        EXPECT_EQ(&hit->collider->gameObject(), c.part) << c.z;
        // The collider sits on a child without a Rigidbody of its own; its body is found on the
        // parent.
        EXPECT_EQ(hit->collider->attachedRigidbody()->gameObject().name(), "Bike");
    }
}

TEST_F(RaycastTest, AChildColliderMovedWithinItsBodyIsFoundWhereItNowIs) {
    GameObject& rider = GameObject::Create("Rider");
    rider.AddComponent<Rigidbody>().SetKinematic(true);
    rider.AddComponent<BoxCollider>(glm::vec3(0.2f));
    GameObject& arm = rider.AddChild("Arm");
    arm.AddComponent<SphereCollider>(0.2f);
    arm.transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
    // This frame puts the arm into the body at z 3. The move that follows changes the child alone,
    // not the body's own Transform, so checking only the body for movement would miss it.
    Steps(1);
    arm.transform().SetLocalPosition({0.0f, 0.0f, 6.0f});  // an animator moved it
    auto hit = Physics::Raycast({{-5.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &arm);
    // The old place has to be empty: a shape added at z 6 without removing the first would still
    // be hit here.
    EXPECT_FALSE(Physics::Raycast({{-5.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f}}));
}

TEST_F(RaycastTest, HitsATriangleMeshAndFollowsItsTransform) {
    GameObject& ramp = GameObject::Create("Ramp");
    // The triangles are wound to face up, towards the ray: for 0, 2, 1 the edges (2, 0, 2) and (2,
    // 0, 0) give the cross product (0, 4, 0).
    ramp.AddComponent<MeshCollider>(std::vector<glm::vec3>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                    std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    const Ray down{{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    auto hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    ramp.transform().SetPosition({0.0f, 2.0f, 0.0f});
    hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
    // The square now spans x 9 to 11, clear of the ray at x 0.
    ramp.transform().SetPosition({10.0f, 2.0f, 0.0f});
    EXPECT_FALSE(Physics::Raycast(down));
}

// The tree for scale 1 is built on a worker as soon as the mesh is given: a mesh replaced before
// the world took it, a scale other than 1 and back, and a mesh with some bad triangles must all
// collide where they are now.
TEST_F(RaycastTest, AMeshReplacedRescaledOrPartlyBadCollidesWhereItNowIs) {
    const std::vector<glm::vec3> square{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    auto& mesh =
        GameObject::Create("Ramp").AddComponent<MeshCollider>(square, std::vector<std::uint32_t>{0, 2, 1});
    std::vector<glm::vec3> raised = square;
    for (glm::vec3& v : raised) v.y = 1.0f;
    // Replaces the mesh before any cast or frame has used it, so the result of the first build
    // must not win. The first mesh lies at y 0 and this one at y 1, so the height of the hit tells
    // which is in use.
    mesh.SetMesh(raised, {0, 2, 1, 0, 3, 2});
    const Ray down{{0.5f, 10.0f, 0.5f}, {0.0f, -1.0f, 0.0f}};
    auto hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f) << "the first mesh was used";
    // The square grows to 3 each way and its height becomes 1 * 3 = 3. The point 2.5, 2.5 is
    // inside it only at this scale, so back at scale 1 the same ray has to miss.
    mesh.transform().SetLocalScale(glm::vec3(3.0f));
    EXPECT_NEAR(Physics::Raycast({{2.5f, 10.0f, 2.5f}, {0.0f, -1.0f, 0.0f}})->point.y, 3.0f, 1e-3f);
    mesh.transform().SetLocalScale(glm::vec3(1.0f));
    EXPECT_FALSE(Physics::Raycast({{2.5f, 10.0f, 2.5f}, {0.0f, -1.0f, 0.0f}}));
    EXPECT_NEAR(Physics::Raycast(down)->point.y, 1.0f, 1e-3f);
    // Index 9 is past the four vertices. The first triangle covers the half where x is greater
    // than z, so the ray at 0.5, -0.5 hits and the one at -0.5, 0.5 falls through the missing
    // half.
    mesh.SetMesh(square, {0, 2, 1, 0, 3, 9});  // the second triangle is dropped
    hit = Physics::Raycast({{0.5f, 10.0f, -0.5f}, {0.0f, -1.0f, 0.0f}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({{-0.5f, 10.0f, 0.5f}, {0.0f, -1.0f, 0.0f}}));
    EXPECT_TRUE(Log::Contains("1 triangles index past its vertices"));
}

TEST_F(RaycastTest, ABadMeshCollidesWithNothingAndSaysSo) {
    GameObject& junk = GameObject::Create("Junk");
    // With one vertex, indices 1 and 2 point past the end and no triangle is left. The component
    // can still be added; it just has no shape to hit.
    junk.AddComponent<MeshCollider>(std::vector<glm::vec3>{{0, 0, 0}}, std::vector<std::uint32_t>{0, 1, 2});
    EXPECT_FALSE(Physics::Raycast({{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}));
    EXPECT_TRUE(Log::Contains("index past its vertices"));
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

// Ray casts skip the world's sync when nothing has changed since the last one; each kind of
// change between two casts must still be seen.
TEST_F(RaycastTest, EveryChangeBetweenTwoCastsIsSeenWithoutAStep) {
    GameObject& holder = GameObject::Create("Holder");
    GameObject& box = StaticBox("Box", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
    // This cast syncs the world. Only after it can a later cast wrongly take the world as
    // unchanged.
    ASSERT_TRUE(Physics::Raycast(kForward));
    box.transform().SetPosition({5.0f, 0.0f, 0.0f});  // moved off the line
    holder.transform().SetPosition({-5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Physics::Raycast(kForward));
    // The box keeps its local x of 5 under a holder at x -5, so it stands at 0 again. Neither
    // object's local position is set here: the change of parent alone has to be noticed.
    box.SetParent(&holder, false);  // its local place kept: back on the line under the holder
    auto hit = Physics::Raycast(kForward);
    ASSERT_TRUE(hit);
    box.GetComponent<BoxCollider>()->SetSize(glm::vec3(6.0f));  // reshaped
    hit = Physics::Raycast(kForward);
    ASSERT_TRUE(hit);
    // The half-size is now 3, so the face moves from z -1 to z -3; a stale shape would still be
    // hit, but at -1.
    EXPECT_NEAR(hit->point.z, -3.0f, 1e-3f);
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(kForward));
}

// The sync passes over colliders whose Transform has not moved; each way a world pose changes
// without the collider's own Transform being set must still move it.
TEST_F(RaycastTest, ACollidersPlaceFollowsEveryMoveThatReachesIt) {
    // Every move below must end exactly here. It is off the usual ray by 10 in y, so that ray
    // misses once the collider has followed.
    const glm::vec3 away{0.0f, 10.0f, 20.0f};
    struct Case {
        const char* what;
        std::function<void(GameObject& top, GameObject& mid, GameObject& box)> move;
    };
    const Case cases[] = {
        {"moved twice above before a cast",
         [&](GameObject& top, GameObject& mid, GameObject&) {
             // Neither move is enough alone. With only the top one seen the box would stand at z
             // 20 with y 0, still on the usual ray.
             top.transform().SetPosition({0.0f, 0.0f, away.z});
             mid.transform().SetLocalPosition({0.0f, away.y, 0.0f});
         }},
        {"re-parented, then the new parent moved",
         [&](GameObject&, GameObject&, GameObject& box) {
             GameObject& holder = GameObject::Create("Holder");
             box.SetParent(&holder, true);
             // The cast syncs the new parent first, so the holder's move has to be noticed as a
             // change of its own. A failed ASSERT leaves only this lambda, not the test.
             ASSERT_TRUE(Physics::Raycast(kForward));
             holder.transform().SetPosition(away);
         }},
        {"moved while switched off, then switched on",
         [&](GameObject& top, GameObject&, GameObject& box) {
             box.SetActive(false);
             // This sync runs while the box is off. The parent then moves unseen, so switching the
             // box on must place it afresh, not where it was last.
             ASSERT_FALSE(Physics::Raycast(kForward));
             top.transform().SetPosition(away);
             box.SetActive(true);
         }},
        {"its body teleported",
         [&](GameObject& top, GameObject&, GameObject&) {
             // This body is dynamic, so gravity is turned off to keep it from gaining speed in the
             // frame below. That frame makes the box part of the body before the Transform is set.
             top.AddComponent<Rigidbody>().SetUseGravity(false);
             Steps(1);
             top.transform().SetPosition(away);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& top = GameObject::Create("Top");
        GameObject& mid = top.AddChild("Mid");
        GameObject& box = mid.AddChild("Box");
        box.AddComponent<BoxCollider>(glm::vec3(2.0f));
        ASSERT_TRUE(Physics::Raycast(kForward));
        c.move(top, mid, box);
        EXPECT_FALSE(Physics::Raycast(kForward)) << "left behind";
        // Starts 10 before the target, at (0, 10, 10), and meets the box's front face at z 19.
        auto hit = Physics::Raycast({away - glm::vec3(0.0f, 0.0f, 10.0f), {0.0f, 0.0f, 1.0f}});
        ASSERT_TRUE(hit) << "not where it went";
        EXPECT_EQ(&hit->collider->gameObject(), &box);
        // Read before anything is destroyed. In the re-parenting case the box hangs under its
        // holder and not under top, so both must go: a box left at the target would be hit by the
        // next case's ray in place of its own.
        GameObject* holder = box.root();
        Object::Destroy(top);
        if (holder != &top) Object::Destroy(holder);
        Steps(1);
    }
}

}  // namespace
}  // namespace ks::test
