/*
 * Follows components, objects and scenes from creation to destruction by comparing the order of
 * their callbacks with an expected journal. Recorder appends to the fixture's journal, and tests
 * often clear it after the setup so that only the step under test remains. Some effects must show
 * at once, others only after StepFrames, so where a check stands relative to a step is part of
 * what it proves. Scenes and templates are registered as builder functions in static registries,
 * which the fixture empties after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// Records every callback as "<name>.<callback>" in one shared journal.
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Silent unless asked, so that tests about the other callbacks can step several frames without
    // an Update entry for each.
    void Update() override {
        if (recordUpdates) {
            Note("Update");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    bool recordUpdates = false;

  private:
    void Note(const char* what) { _journal.push_back(_name + "." + what); }
    std::vector<std::string>& _journal;
    std::string _name;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // Builders registered by the tests capture the fixture, and the registries are static, so they
    // must be emptied before the fixture goes away.
    void TearDown() override {
        SceneRegistry::Clear();
        Resources::Clear();
    }
    std::vector<std::string> journal;  // outlives the runtime: teardown callbacks still write to it
    testing::SteppedRuntime runtime;
};

TEST_F(LifecycleTest, AddComponentWakesAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    GameObject& object = GameObject::Create("Hero");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "hero");
    recorder.recordUpdates = true;
    // No frame has run yet: AddComponent itself calls both. Setting recordUpdates after it is
    // therefore early enough for the first Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"hero.Awake", "hero.OnEnable"}));

    runtime.StepFrames(2);
    // The first frame runs Start and then Update; the second adds only an Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"hero.Awake", "hero.OnEnable", "hero.Start", "hero.Update",
                                                 "hero.Update"}));
}

TEST_F(LifecycleTest, SceneLoadDestroysOldSceneBeforeNewSceneWakesAndWakesAllBeforeAnyStart) {
    SceneRegistry::Register("First",
                            [this] { GameObject::Create("Old").AddComponent<Recorder>(journal, "old"); });
    SceneRegistry::Register("Second", [this] {
        GameObject& a = GameObject::Create("A");
        a.AddComponent<Recorder>(journal, "a");
        GameObject& b = GameObject::Create("B", &a.GetTransform());
        b.AddComponent<Recorder>(journal, "b");
    });
    runtime.LoadScene("First");
    runtime.StepFrames(1);
    // Drops the old scene's own wake-up entries, leaving just what the second load causes.
    journal.clear();

    runtime.LoadScene("Second");
    runtime.StepFrames(1);
    // The old object is gone before the first Awake. Each new component is woken and enabled in
    // turn, parent before child, and no Start comes until both are awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "a.Awake", "a.OnEnable",
                                                 "b.Awake", "b.OnEnable", "a.Start", "b.Start"}));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Second");
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurviveASingleLoad) {
    SceneRegistry::Register("Menu", [this] {
        GameObject& keeper = GameObject::Create("Keeper");
        keeper.AddComponent<Recorder>(journal, "keeper");
        Objects::DontDestroyOnLoad(keeper);
        GameObject::Create("Transient");
    });
    SceneRegistry::Register("Battle", [] {});
    runtime.LoadScene("Menu");
    // No frame is stepped after the load, so the fixture's LoadScene has already built the scene
    // when it returns. SceneManager::LoadScene, used further down, only files a request.
    Ref<GameObject> transient(GameObject::Find("Transient"));
    ASSERT_TRUE(transient);

    runtime.LoadScene("Battle");
    // The handle turns false by itself once its object is destroyed, so it can be tested where a
    // plain pointer would dangle.
    EXPECT_FALSE(transient);
    ASSERT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "keeper.OnDestroy"), 0);
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadNullAfterwards) {
    GameObject& parent = GameObject::Create("Parent");
    Recorder& parentRecorder = parent.AddComponent<Recorder>(journal, "parent");
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, "child");
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    Ref<Recorder> recorderRef(parentRecorder);
    runtime.StepFrames(1);
    journal.clear();

    Objects::Destroy(parent);
    Objects::Destroy(parent);  // twice is harmless
    // Destroy only marks the object: handles stay valid and no callback runs until the frame ends.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(journal.empty());

    runtime.StepFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    // The child goes with its parent. Both are disabled before either is destroyed, and the parent
    // comes first in each round.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                                                 "child.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject& object = GameObject::Create("Object");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "r");
    Ref<Recorder> handle(recorder);
    Objects::Destroy(recorder);
    // The object stops handing out the component as soon as it is marked, though its OnDestroy
    // waits for the end of the frame.
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    runtime.StepFrames(1);
    EXPECT_FALSE(handle);
    EXPECT_NE(GameObject::Find("Object"), nullptr);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesDescendantsSynchronouslyAndReactivatingEnablesThem) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, "child");
    journal.clear();

    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));
    // ActiveSelf is the child's own flag, which the parent leaves alone; ActiveInHierarchy also
    // takes the parents into account. That is why reactivating the parent is enough to enable the
    // child again.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable", "child.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentsUnderAnInactiveParentWakeOnFirstActivation) {
    GameObject& parent = GameObject::Create("Parent");
    // Must come before the child gets its component, otherwise AddComponent would wake it
    // immediately.
    parent.SetActive(false);
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, "child");
    EXPECT_TRUE(journal.empty());
    runtime.StepFrames(1);
    EXPECT_TRUE(journal.empty());

    parent.SetActive(true);
    // Awake was held back, not skipped: the first activation runs it together with OnEnable, and
    // Start follows in the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    runtime.StepFrames(1);
    EXPECT_EQ(journal.back(), "child.Start");
}

TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotEnableOrStart) {
    GameObject& object = GameObject::Create("Object");
    // With the object inactive, the component can be disabled before it wakes. On an active
    // object, AddComponent would already have called OnEnable.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>(journal, "r");
    recorder.SetEnabled(false);
    object.SetActive(true);
    runtime.StepFrames(2);
    // Awake needs only an active object; OnEnable and Start also need the component itself to be
    // enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
    recorder.SetEnabled(true);
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, InstantiatingATemplateWakesTheWholeCopyBeforeReturning) {
    Resources::RegisterTemplate("Soldier", [this](GameObject& root) {
        root.AddComponent<Recorder>(journal, "root");
        GameObject& gun = GameObject::Create("Gun", &root.GetTransform());
        gun.AddComponent<Recorder>(journal, "gun");
    });
    GameObject* soldier = Objects::Instantiate("Soldier", Vector3{1, 2, 3}, Quaternion::Identity());
    ASSERT_NE(soldier, nullptr);
    // No frame is stepped: the whole copy, child included, is awake when Instantiate returns.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"root.Awake", "root.OnEnable", "gun.Awake", "gun.OnEnable"}));
    EXPECT_EQ(soldier->TemplateName(), "Soldier");
    EXPECT_EQ(soldier->GetTransform().Position(), (Vector3{1, 2, 3}));

    // A copy of the copy re-runs the template.
    journal.clear();
    GameObject& again = Objects::Instantiate(*soldier);
    // Two components with Awake and OnEnable each make four entries, so the child was built again
    // as well.
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_NE(again.GetTransform().Find("Gun"), nullptr);
    // A name without a registered template gives null.
    EXPECT_EQ(Objects::Instantiate("Missing"), nullptr);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartNextFrameBeforeTheirUpdate) {
    class Spawner : public Component {
      public:
        explicit Spawner(std::vector<std::string>& journal) : _journal(journal) {}
        void Update() override {
            // Spawns once only; a second object in the next frame would add its own Awake and
            // OnEnable to the journal.
            if (!_spawned) {
                _spawned = true;
                GameObject::Create("Spawned").AddComponent<Recorder>(_journal, "spawned").recordUpdates =
                    true;
            }
        }

      private:
        std::vector<std::string>& _journal;
        bool _spawned = false;
    };
    GameObject::Create("Spawner").AddComponent<Spawner>(journal);
    runtime.StepFrames(1);
    // Made in the middle of frame 1's Update, the object wakes immediately but gets neither Start
    // nor Update in that frame. Frame 2 gives it both, in that order.
    EXPECT_EQ(journal, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable", "spawned.Start",
                                                 "spawned.Update"}));
}

TEST_F(LifecycleTest, InstanceIdsAreUnique) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    EXPECT_NE(a.InstanceId(), b.InstanceId());
    EXPECT_NE(a.GetComponent<Recorder>(), &b.AddComponent<Recorder>(journal, "b"));
}

TEST_F(LifecycleTest, AsyncSceneLoadReportsProgressThenCompletes) {
    SceneRegistry::Register("Map", [] { GameObject::Create("Ground"); });
    auto operation = SceneManager::LoadSceneAsync("Map");
    ASSERT_NE(operation, nullptr);
    bool completed = false;
    // Looking for the scene's object inside the callback proves that completion is announced only
    // after the scene has been built.
    operation->OnCompleted([&](AsyncOperation&) { completed = GameObject::Find("Ground") != nullptr; });
    std::vector<float> progress;
    while (!operation->IsDone()) {
        runtime.StepFrames(1);
        // Sampled after each step, so the last sample is taken when the operation is done and the
        // one before it while it was still loading.
        progress.push_back(operation->Progress());
    }
    EXPECT_TRUE(completed);
    // Two samples are needed for the index size() - 2 below to be valid.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Progress stays at 0.9 or less until the scene is activated, and reaches 1 only with
    // completion.
    EXPECT_LE(progress[progress.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Unknown"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadWaitsWhileActivationIsNotAllowed) {
    SceneRegistry::Register("Map", [] {});
    auto operation = SceneManager::LoadSceneAsync("Map");
    operation->SetAllowSceneActivation(false);
    runtime.StepFrames(10);
    EXPECT_FALSE(operation->IsDone());
    // Ten frames are more than this load needs, so 0.9 is where it waits for permission; one frame
    // after that is enough.
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    operation->SetAllowSceneActivation(true);
    runtime.StepFrames(1);
    EXPECT_TRUE(operation->IsDone());
}

TEST_F(LifecycleTest, ALoadIsPendingFromItsRequestUntilItBuiltItsScene) {
    SceneRegistry::Register("Map", [] {});
    SceneRegistry::Register("Other", [] {});
    EXPECT_FALSE(SceneManager::IsLoadPending("Map"));
    SceneManager::LoadScene("Map");
    // The request alone makes the load pending; the next frame carries it out and clears it.
    EXPECT_TRUE(SceneManager::IsLoadPending("Map"));
    EXPECT_FALSE(SceneManager::IsLoadPending("Other"));
    EXPECT_FALSE(SceneManager::IsLoadPending("Unknown"));
    runtime.StepFrames(1);
    EXPECT_FALSE(SceneManager::IsLoadPending("Map"));

    // One held back behind an asynchronous load still waits.
    auto operation = SceneManager::LoadSceneAsync("Other");
    operation->SetAllowSceneActivation(false);
    // Loads are carried out in the order of their requests, so this one cannot pass the one held
    // back.
    SceneManager::LoadScene("Map");
    runtime.StepFrames(3);
    EXPECT_TRUE(SceneManager::IsLoadPending("Other"));
    EXPECT_TRUE(SceneManager::IsLoadPending("Map"));
    operation->SetAllowSceneActivation(true);
    // One frame finishes both, first Other and then Map, which leaves Map as the active scene.
    runtime.StepFrames(1);
    EXPECT_FALSE(SceneManager::IsLoadPending("Other"));
    EXPECT_FALSE(SceneManager::IsLoadPending("Map"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Map");
}

TEST_F(LifecycleTest, SceneLoadByBuildIndexFollowsRegistrationOrder) {
    SceneRegistry::Register("Zero", [] {});
    SceneRegistry::Register("One", [] {});
    // Indices count from 0 in the order of registration, so 1 is the second scene registered.
    SceneManager::LoadScene(1);
    runtime.StepFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "One");
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
}

}  // namespace
}  // namespace engine
