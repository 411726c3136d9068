// The order of component hooks through loads, activation, destruction and runtime additions.
#include "Recorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ks::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Destroys its target from inside Update.
class Destroyer : public Component {
  public:
    GameObject* target = nullptr;
    void Update() override {
        if (target) Destroy(target);
        target = nullptr;
    }
};

class Lifecycle : public ::testing::Test {
  protected:
    // A scene "Level": Killer (ticks first), Root with a child Child, both recording, and Hidden,
    // which starts inactive.
    void SetUp() override {
        engine.RegisterScene("Level", [this](Scene& s) {
            killer = &s.CreateObject("Killer").AddComponent<Destroyer>();
            GameObject& root = s.CreateObject("Root");
            root.AddComponent<Recorder>(journal);
            root.AddChild("Child").AddComponent<Recorder>(journal);
            GameObject& hidden = s.CreateObject("Hidden");
            hidden.AddComponent<Recorder>(journal);
            hidden.SetActive(false);
        });
        engine.LoadScene("Level");
        engine.Step(kFrame);  // the load happens at the end of this frame
    }
    GameObject& Obj(const char* path) { return *engine.activeScene().Find(path); }
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;  // outlives the engine, whose shutdown still records
    Engine engine;
    Destroyer* killer = nullptr;
};

TEST_F(Lifecycle, SceneLoadAwakesEveryActiveObjectBeforeAnyStart) {
    EXPECT_EQ(Take(), (Journal{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Root.Start", "Child.Start"}));
    EXPECT_EQ(Obj("Root").GetComponent<Recorder>()->updates, 1);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtreeAndReactivationDoesNotStartAgain) {
    engine.Step(kFrame);
    Take();
    Obj("Root").SetActive(false);
    EXPECT_EQ(Take(), (Journal{"Root.OnDisable", "Child.OnDisable"}));
    EXPECT_FALSE(Obj("Root/Child").activeInHierarchy());
    EXPECT_TRUE(Obj("Root/Child").activeSelf());
    int before = Obj("Root/Child").GetComponent<Recorder>()->updates;
    engine.Step(kFrame);
    EXPECT_EQ(Obj("Root/Child").GetComponent<Recorder>()->updates, before);

    Obj("Root").SetActive(true);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Root.OnEnable", "Child.OnEnable"}));
}

TEST_F(Lifecycle, AnInactiveObjectIsAwokenOnlyWhenFirstActivated) {
    Take();
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Root.Start", "Child.Start"}));
    Obj("Hidden").SetActive(true);
    EXPECT_EQ(Take(), (Journal{"Hidden.Awake", "Hidden.OnEnable"}));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Hidden.Start"}));
}

TEST_F(Lifecycle, DestroyDuringUpdateStopsTicksAtOnceAndTearsDownAtTheEndOfTheFrame) {
    engine.Step(kFrame);
    Take();
    GameObject& root = Obj("Root");
    Ref<GameObject> rootRef(root);
    Ref<Recorder> childRecorder(Obj("Root/Child").GetComponent<Recorder>());
    killer->target = &root;
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Root.OnDisable", "Root.OnDestroy", "Child.OnDisable", "Child.OnDestroy"}));
    EXPECT_FALSE(rootRef.alive());
    EXPECT_FALSE(childRecorder.alive());
    EXPECT_EQ(childRecorder.get(), nullptr);
    EXPECT_EQ(engine.activeScene().Find("Root"), nullptr);
}

TEST_F(Lifecycle, MarkedObjectsGetNoFurtherUpdatesButStayReadableUntilTheFrameEnds) {
    engine.Step(kFrame);
    GameObject& root = Obj("Root");
    Recorder* rec = root.GetComponent<Recorder>();
    const int updates = rec->updates;
    Object::Destroy(root);
    EXPECT_TRUE(root.destroying());
    EXPECT_EQ(engine.activeScene().Find("Root"), nullptr);  // no longer found
    EXPECT_EQ(rec->updates, updates);                       // still readable
    // A journal entry on Update shows whether it ticked in the frame it dies in.
    rec->logUpdates = true;
    Ref<Recorder> ref(rec);
    engine.Step(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Root.Update"), 0);
    EXPECT_FALSE(ref.alive());
}

TEST_F(Lifecycle, AComponentAddedAtRuntimeWakesAtOnceAndStartsNextFrame) {
    engine.Step(kFrame);
    Take();
    auto& added = Obj("Root").AddComponent<Recorder>(journal, "Added");
    EXPECT_EQ(Take(), (Journal{"Added.Awake", "Added.OnEnable"}));
    EXPECT_EQ(added.updates, 0);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Added.Start"}));
    EXPECT_EQ(added.updates, 1);
}

TEST_F(Lifecycle, ADisabledComponentIsAwokenButStartsOnlyOnceEnabled) {
    engine.Step(kFrame);
    Take();
    GameObject& g = engine.activeScene().CreateObject("Late");
    g.SetActive(false);
    auto& rec = g.AddComponent<Recorder>(journal);
    rec.SetEnabled(false);
    g.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"Late.Awake"}));
    engine.Step(kFrame);
    EXPECT_EQ(rec.updates, 0);
    rec.SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"Late.OnEnable"}));
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Late.Start"}));
    rec.SetEnabled(false);
    EXPECT_EQ(Take(), (Journal{"Late.OnDisable"}));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
    engine.Step(kFrame);
    Take();
    Recorder* rec = Obj("Root").GetComponent<Recorder>();
    Object::Destroy(rec);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"Root.OnDisable", "Root.OnDestroy"}));
    EXPECT_EQ(Obj("Root").GetComponent<Recorder>(), nullptr);
    EXPECT_NE(Obj("Root/Child").GetComponent<Recorder>(), nullptr);
}

// The frame calls only the hooks a component's class or one of its bases has of its own.
TEST_F(Lifecycle, EveryHookAClassInheritsIsCalled) {
    struct Heir : Recorder {
        using Recorder::Recorder;
    };
    struct LateOnly : Component {
        int lates = 0;
        void LateUpdate() override { ++lates; }
    };
    GameObject& g = Obj("Root");
    Heir& heir = g.AddComponent<Heir>(journal, "Heir");
    LateOnly& late = g.AddComponent<LateOnly>();
    for (int i = 0; i < 4; ++i) engine.Step(Time::fixedDeltaTime);
    EXPECT_EQ(heir.updates, 4);
    EXPECT_EQ(heir.fixedUpdates, 4);
    EXPECT_EQ(late.lates, 4);
}

// Components without hooks of their own sit between the ticking ones; once some of each are
// destroyed and the live list closes up, the rest still tick once a frame in the order they woke,
// and one added afterwards comes last.
TEST_F(Lifecycle, TickingComponentsKeepTheirOrderAcrossDestroysAmongHooklessOnes) {
    struct Quiet : Component {};
    GameObject& g = engine.activeScene().CreateObject("Row");
    std::vector<Recorder*> recorders;
    std::vector<Quiet*> quiet;
    for (int i = 0; i < 6; ++i) {
        quiet.push_back(&g.AddComponent<Quiet>());
        recorders.push_back(&g.AddComponent<Recorder>(journal, "R" + std::to_string(i)));
    }
    engine.Step(kFrame);
    Object::Destroy(recorders[1]);
    Object::Destroy(quiet[2]);
    Object::Destroy(recorders[4]);
    engine.Step(kFrame);  // torn down and closed up at the end of this frame
    recorders.push_back(&g.AddComponent<Recorder>(journal, "R6"));
    engine.Step(kFrame);  // R6 starts
    Take();
    for (int i : {0, 2, 3, 5, 6}) recorders[std::size_t(i)]->logUpdates = true;
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"R0.Update", "R2.Update", "R3.Update", "R5.Update", "R6.Update"}));
}

TEST(RefTest, ADeadRefGivesNothingAndAnEmptyOneIsDead) {
    Engine engine;
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    GameObject& g = GameObject::Create("Temp");
    Ref<GameObject> ref(g);
    Ref<GameObject> copy = ref;
    EXPECT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Temp");
    Object::Destroy(g);
    EXPECT_TRUE(ref);  // alive until the end of the frame
    engine.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.get(), nullptr);
}

}  // namespace
}  // namespace ks::test
