// Trigger volumes as races use them: one report per entry, silent when switched off, safe to
// react to by destroying or switching things off.
#include <functional>

#include "PhysicsFixture.h"

namespace ks::test {
namespace {

// Records each entry reported to its object, then runs an optional reaction. Recording comes
// first, so a reaction that destroys or switches off the entering object doesn't lose the report.
class EntryLog : public Component {
  public:
    // Tags are copied as strings, so they can still be read after the body they came from is
    // destroyed.
    std::vector<std::string> tags;
    // Plain pointers that keep nothing alive: follow them only while the collider still exists.
    std::vector<Collider*> colliders;
    std::function<void(Collider&)> then;
    void OnTriggerEnter(Collider& other) override {
        tags.push_back(other.bodyObject().tag());
        colliders.push_back(&other);
        if (then) then(other);
    }
};

// Sets up a 4 x 4 x 1 m trigger with a log on the same object. The members are initialised in the
// order written, after the base fixture, so finish has to stay above the volume and log that are
// added to it.
class TriggerTest : public PhysicsFixture {
  protected:
    GameObject& finish = GameObject::Create("Finish");
    BoxCollider& volume = finish.AddComponent<BoxCollider>(glm::vec3(4.0f, 4.0f, 1.0f));
    EntryLog& log = finish.AddComponent<EntryLog>();
    const glm::vec3 inside{0.0f, 0.0f, 0.0f};
    // Ten metres off along z, the thin side of the volume, which reaches only 0.5 m from its
    // centre.
    const glm::vec3 outside{0.0f, 0.0f, -10.0f};

    TriggerTest() { volume.SetTrigger(true); }
};

TEST_F(TriggerTest, ReportsEachEntryOnceWithTheBodysTag) {
    GameObject& bike = KinematicBall("Bike", "Player", outside);
    Steps(3);
    EXPECT_TRUE(log.tags.empty());
    bike.transform().SetPosition(inside);
    Steps(10);  // staying inside is not entering again
    EXPECT_EQ(log.tags, std::vector<std::string>{"Player"});
}

TEST_F(TriggerTest, LeavingAndComingBackIsANewEntryEveryTime) {
    GameObject& bike = KinematicBall("Bike", "Player", outside);
    // Each lap steps both inside and outside, so the exit is seen before the next entry; three
    // laps must give three reports.
    for (int lap = 0; lap < 3; ++lap) {
        bike.transform().SetPosition(inside);
        Steps(3);
        bike.transform().SetPosition(outside);
        Steps(3);
    }
    EXPECT_EQ(log.tags.size(), 3u);
}

TEST_F(TriggerTest, TwoBodiesEnteringTogetherAreTwoReports) {
    KinematicBall("Bike", "Player", {-1.0f, 0.0f, 0.0f});
    KinematicBall("Rival", "Opponent", {1.0f, 0.0f, 0.0f});
    Steps(2);
    // The order of two reports from the same step is not part of what is tested, so the tags are
    // sorted before comparing.
    std::sort(log.tags.begin(), log.tags.end());
    EXPECT_EQ(log.tags, (std::vector<std::string>{"Opponent", "Player"}));
}

TEST_F(TriggerTest, AFallingDynamicBodyIsReported) {
    GameObject& ball = DynamicBall("Ball", {0.0f, 6.0f, 0.0f});
    ball.SetTag("Player");
    // Long enough to fall from y = 6 through the volume, which spans -2 to 2, and out below it.
    Steps(100);
    EXPECT_EQ(log.tags, std::vector<std::string>{"Player"});
    EXPECT_LT(ball.transform().position().y, -3.0f);  // it fell through: triggers push nothing
}

TEST_F(TriggerTest, ABodyDozingInsideIsNotReportedAgain) {
    // The floor's top is at y = -1, so the ball comes to rest inside the volume, whose lower face
    // is at -2.
    StaticBox("Floor", {0.0f, -1.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    GameObject& bike = DynamicBall("Bike", {0.0f, 0.0f, 0.0f}, 200.0f);
    bike.SetTag("Player");
    Steps(300);
    // Confirms that the ball really fell asleep; otherwise the single report would say nothing
    // about sleeping bodies.
    EXPECT_TRUE(bike.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(log.tags.size(), 1u);
}

TEST_F(TriggerTest, DisabledTriggerIsSilentAndReArmsWithABodyInside) {
    GameObject& bike = KinematicBall("Bike", "Player", outside);
    Steps(1);
    volume.SetEnabled(false);
    bike.transform().SetPosition(inside);
    Steps(5);
    EXPECT_TRUE(log.tags.empty());
    volume.SetEnabled(true);  // the bike is already inside: that counts as entering
    Steps(5);
    EXPECT_EQ(log.tags.size(), 1u);
}

// The same as disabling the collider, but through the whole object: silent while inactive, and a
// body already inside counts as an entry once it is active again.
TEST_F(TriggerTest, DeactivatedTriggerObjectIsSilent) {
    GameObject& bike = KinematicBall("Bike", "Player", outside);
    Steps(1);
    finish.SetActive(false);
    bike.transform().SetPosition(inside);
    Steps(5);
    EXPECT_TRUE(log.tags.empty());
    finish.SetActive(true);
    Steps(2);
    EXPECT_EQ(log.tags.size(), 1u);
}

TEST_F(TriggerTest, SwitchingTheTriggerOffInAHandlerStopsTheRestAtOnce) {
    KinematicBall("Bike", "Player", {-1.0f, 0.0f, 0.0f});
    KinematicBall("Rival", "Opponent", {1.0f, 0.0f, 0.0f});
    // Both balls start inside, so two reports are due. The first one switches the volume off and
    // the second must be dropped, whichever ball comes first.
    log.then = [this](Collider&) { volume.SetEnabled(false); };
    Steps(3);
    EXPECT_EQ(log.tags.size(), 1u);
}

TEST_F(TriggerTest, AChildColliderReportsItselfAndReachesTheTaggedBody) {
    GameObject& rival = GameObject::Create("Rival");
    rival.SetTag("Opponent");
    rival.transform().SetPosition(outside);
    // The body and the tag are on the parent while the only collider is on the child, so the
    // report must name the wheel yet lead to the rival. Kinematic keeps the rival where it is
    // placed.
    rival.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& wheel = rival.AddChild("Wheel");
    wheel.transform().SetLocalPosition({0.0f, -0.5f, 0.2f});
    wheel.AddComponent<SphereCollider>(0.3f);
    Steps(1);
    rival.transform().SetPosition(inside);
    Steps(3);
    // Stops here unless there is exactly one report, since the next line takes the first element.
    ASSERT_EQ(log.colliders.size(), 1u);
    Collider& other = *log.colliders[0];
    EXPECT_EQ(other.gameObject().name(), "Wheel");
    ASSERT_NE(other.attachedRigidbody(), nullptr);
    EXPECT_EQ(other.attachedRigidbody()->gameObject().tag(), "Opponent");
    EXPECT_EQ(log.tags, std::vector<std::string>{"Opponent"});
}

// Which body a collider belongs to is kept between steps; taking it onto a body, or the body away
// from it, must still tell triggers at once.
TEST_F(TriggerTest, AColliderTakenOntoABodyOrLeftByItIsSeenAsThatBodyFromTheNextStep) {
    GameObject& rival = KinematicBall("Rival", "Opponent", outside);
    rival.GetComponent<SphereCollider>()->SetEnabled(false);  // only the flag can enter
    GameObject& flag = StaticBox("Flag", outside + glm::vec3(0.0f, 0.0f, -3.0f), glm::vec3(0.5f));
    Steps(2);
    // The flag keeps its place in the world, 3 m behind the rival on z. That is why the rival is
    // later put at z = 3: it brings the flag to 0, the middle of the volume.
    flag.SetParent(&rival, true);
    Steps(1);
    rival.transform().SetPosition(inside + glm::vec3(0.0f, 0.0f, 3.0f));  // the flag comes inside
    Steps(2);
    ASSERT_EQ(log.colliders.size(), 1u);
    EXPECT_EQ(log.colliders[0]->gameObject().name(), "Flag");

    rival.GetComponent<Rigidbody>()->SetEnabled(false);  // the flag is a static collider again
    rival.transform().SetPosition(outside);
    Steps(2);
    rival.transform().SetPosition(inside + glm::vec3(0.0f, 0.0f, 3.0f));
    Steps(2);
    EXPECT_EQ(log.colliders.size(), 1u) << "a static collider is not a body";
}

TEST_F(TriggerTest, ATriggerCarriedByABodyIgnoresThatBody) {
    // A pick-up zone around the player's bike hears rivals, never the bike itself.
    GameObject& bike = KinematicBall("Bike", "Player", {0.0f, 0.0f, 30.0f});
    GameObject& zone = bike.AddChild("Zone");
    zone.AddComponent<SphereCollider>(3.0f).SetTrigger(true);
    EntryLog& heard = zone.AddComponent<EntryLog>();
    Steps(3);
    EXPECT_TRUE(heard.tags.empty());
    // Two metres from the bike, within the zone's 3 m radius.
    KinematicBall("Rival", "Opponent", {0.0f, 0.0f, 32.0f});
    Steps(2);
    EXPECT_EQ(heard.tags, std::vector<std::string>{"Opponent"});
    // Shows that the zone does belong to a body, so its silence about the bike comes from sharing
    // that body.
    ASSERT_NE(zone.GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
}

// Both boxes overlap the volume from the start, one solid and one itself a trigger, and neither
// may be reported.
TEST_F(TriggerTest, StaticCollidersAndOtherTriggersAreNotBodies) {
    StaticBox("Road", inside, glm::vec3(10.0f, 0.2f, 10.0f));
    GameObject& gate = StaticBox("Gate", inside, glm::vec3(1.0f));
    gate.GetComponent<BoxCollider>()->SetTrigger(true);
    Steps(5);
    EXPECT_TRUE(log.tags.empty());
}

TEST_F(TriggerTest, HandlersMayDestroyOrDeactivateWhatEntered) {
    GameObject& a = KinematicBall("A", "Player", {-1.0f, 0.0f, 0.0f});
    GameObject& b = KinematicBall("B", "Opponent", {1.0f, 0.0f, 0.0f});
    // Destroying an object leaves a plain reference to it dangling, so whether each one survived
    // is asked through a Ref.
    Ref<GameObject> aRef(a), bRef(b);
    log.then = [](Collider& other) {
        if (other.bodyObject().CompareTag("Player"))
            Object::Destroy(other.bodyObject());
        else
            other.bodyObject().SetActive(false);
    };
    Steps(5);
    EXPECT_EQ(log.tags.size(), 2u);
    EXPECT_FALSE(aRef.alive());
    EXPECT_TRUE(bRef.alive());
    // Only B can come back, as A was destroyed. It never left x = 1, so the third report comes
    // from the reactivation alone.
    b.SetActive(true);  // back inside after being switched off: a new entry
    Steps(2);
    EXPECT_EQ(log.tags.size(), 3u);
}

TEST_F(TriggerTest, AThrowingHandlerIsLoggedAndOthersStillHear) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    // Added between the two logs, so there is a listener on either side of the one that throws.
    // Both must get their report, and the exception's text must reach the log.
    finish.AddComponent<Thrower>();
    EntryLog& second = finish.AddComponent<EntryLog>();
    KinematicBall("Bike", "Player", inside);
    Steps(2);
    EXPECT_EQ(log.tags.size(), 1u);
    EXPECT_EQ(second.tags.size(), 1u);
    EXPECT_TRUE(Log::Contains("boom"));
}

}  // namespace
}  // namespace ks::test
