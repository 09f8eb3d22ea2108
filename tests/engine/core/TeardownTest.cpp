/*
 * Checks what happens when a lifecycle callback makes new objects or components while its own
 * object is being torn down. A recorder component writes its callbacks into a journal, and a hook
 * on the dying object's recorder makes a second, "late" recorder in the middle of the teardown.
 * The parameterized test crosses the kind of teardown, the callback and the thing made, then
 * compares the late recorder's journal entries in order. A separate test covers two loaded scenes
 * torn down by a single load. Journals must outlive the runtime, and registered scenes are cleared
 * after the runtime is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<name>.<callback>" for each lifecycle callback into a journal that outlives every runtime.
class Recorder : public Component {
  public:
    Recorder(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    // The note comes before the hook, so the dying object's entry precedes whatever the hook's new
    // recorder writes. The scene test at the end compares that exact order.
    void OnDisable() override {
        Note("OnDisable");
        if (onDisable) {
            onDisable();
        }
    }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) {
            onDestroy();
        }
    }

    // Both hooks start empty, and the late recorder keeps them empty, so the chain stops after one
    // late creation.
    std::function<void()> onDisable;
    std::function<void()> onDestroy;

  private:
    void Note(const char* callback) { _journal.push_back(_name + "." + callback); }
    Journal& _journal;
    std::string _name;
};

enum class Teardown { DestroyObject, SingleSceneLoad, RuntimeEnd };
enum class MadeIn { OnDisable, OnDestroy };
enum class MadeAs { Root, ChildOfTheDyingObject, ComponentOfTheDyingObject };

// The three overloads build the generated test names, which googletest limits to letters, digits
// and underscores. The "?" is reached just for a value outside the enum.
const char* Name(Teardown t) {
    switch (t) {
        case Teardown::DestroyObject:
            return "DestroyObject";
        case Teardown::SingleSceneLoad:
            return "SingleSceneLoad";
        case Teardown::RuntimeEnd:
            return "RuntimeEnd";
    }
    return "?";
}
const char* Name(MadeIn m) {
    return m == MadeIn::OnDisable ? "MadeInOnDisable" : "MadeInOnDestroy";
}
const char* Name(MadeAs m) {
    switch (m) {
        case MadeAs::Root:
            return "Root";
        case MadeAs::ChildOfTheDyingObject:
            return "Child";
        case MadeAs::ComponentOfTheDyingObject:
            return "Component";
    }
    return "?";
}

class TeardownTest : public ::testing::TestWithParam<std::tuple<Teardown, MadeIn, MadeAs>> {
  protected:
    // The runtime sits in an optional so that a test can end it halfway; resetting it again in
    // TearDown then does nothing. Clearing the registry afterwards drops scene builders that
    // captured this fixture.
    void SetUp() override { runtime.emplace(); }
    void TearDown() override {
        runtime.reset();
        SceneRegistry::Clear();
    }

    // The dying object: its recorder makes the late one in the asked callback, once.
    void BuildDying() {
        const auto [teardown, madeIn, madeAs] = GetParam();
        GameObject& dying = GameObject::Create("Dying");
        dyingObject = dying;
        Recorder& recorder = dying.AddComponent<Recorder>(journal, "dying");
        // The closure carries its own copy of madeAs and its own flag, which is why it is mutable.
        // The captured reference to dying is bound to the object itself, not to the local name, so
        // it can still be used after BuildDying returns.
        auto make = [this, madeAs = madeAs, &dying, made = false]() mutable {
            if (made) {
                return;
            }
            made = true;
            // This case makes no new object, so lateObject stays empty and the journal alone shows
            // what became of the late component.
            if (madeAs == MadeAs::ComponentOfTheDyingObject) {
                dying.AddComponent<Recorder>(journal, "late");
                return;
            }
            Transform* parent = madeAs == MadeAs::Root ? nullptr : &dying.GetTransform();
            GameObject& late = GameObject::Create("Late", parent);
            lateObject = late;
            late.AddComponent<Recorder>(journal, "late");
        };
        (madeIn == MadeIn::OnDisable ? recorder.onDisable : recorder.onDestroy) = make;
    }

    Journal journal;  // outlives the runtime: teardown callbacks still write to it
    std::optional<testing::SteppedRuntime> runtime;
    Ref<GameObject> dyingObject;
    Ref<GameObject> lateObject;
};

TEST_P(TeardownTest, WhatTheTeardownMakesWakesAndIsThenDisabledAndDestroyedToo) {
    const Teardown teardown = std::get<0>(GetParam());
    if (teardown == Teardown::SingleSceneLoad) {
        // The dying object has to belong to the scene that the second load replaces, so it is
        // built by that scene's own builder. "New" is empty and adds nothing to the journal.
        SceneRegistry::Register("Old", [this] { BuildDying(); });
        SceneRegistry::Register("New", [] {});
        runtime->LoadScene("Old");
    } else {
        BuildDying();
    }
    ASSERT_TRUE(dyingObject);
    // Drops the entries from setting up, so what follows was written by the teardown.
    journal.clear();

    switch (teardown) {
        case Teardown::DestroyObject:
            Objects::Destroy(*dyingObject);
            runtime->StepFrames(1);
            break;
        case Teardown::SingleSceneLoad:
            runtime->LoadScene("New");
            break;
        case Teardown::RuntimeEnd:
            // Leaves the optional empty, which the last check of this test relies on.
            runtime.reset();
            break;
    }

    // The late entries are compared on their own, because where they fall among the dying object's
    // entries depends on the callback that made them.
    Journal late;
    for (const std::string& line : journal) {
        if (line.starts_with("late.")) {
            late.push_back(line);
        }
    }
    // Adding to an object during its teardown must not make the teardown run a second time.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dying.OnDestroy"), 1);
    EXPECT_FALSE(dyingObject);
    // A root made while one object is destroyed has nothing to do with it: it lives on.
    if (teardown == Teardown::DestroyObject && std::get<2>(GetParam()) == MadeAs::Root) {
        EXPECT_EQ(late, (Journal{"late.Awake", "late.OnEnable"}));
        EXPECT_TRUE(lateObject);
        return;
    }
    EXPECT_EQ(late, (Journal{"late.Awake", "late.OnEnable", "late.OnDisable", "late.OnDestroy"}));
    EXPECT_FALSE(lateObject);
    // After RuntimeEnd there is no runtime left to search in.
    if (runtime) {
        EXPECT_EQ(GameObject::Find("Late"), nullptr);
    }
}

// Three teardowns, two callbacks and three things to make give 18 tests, with names such as
// DestroyObjectMadeInOnDisableRoot.
INSTANTIATE_TEST_SUITE_P(EveryTeardown, TeardownTest,
                         ::testing::Combine(::testing::Values(Teardown::DestroyObject,
                                                              Teardown::SingleSceneLoad,
                                                              Teardown::RuntimeEnd),
                                            ::testing::Values(MadeIn::OnDisable, MadeIn::OnDestroy),
                                            ::testing::Values(MadeAs::Root, MadeAs::ChildOfTheDyingObject,
                                                              MadeAs::ComponentOfTheDyingObject)),
                         [](const auto& info) {
                             return std::string(Name(std::get<0>(info.param))) +
                                    Name(std::get<1>(info.param)) + Name(std::get<2>(info.param));
                         });

// The active scene goes first; a root that a later scene's teardown makes lands in it all the same.
TEST(SceneTeardownTest, ARootMadeInAnActiveSceneAlreadyTornDownGoesWithTheLoadToo) {
    // Both locals stand outside the inner block because the runtime's end still runs callbacks
    // that may use them.
    Journal journal;
    Ref<GameObject> late;
    {
        testing::SteppedRuntime runtime;
        SceneRegistry::Register("Main", [] { GameObject::Create("Ground"); });
        SceneRegistry::Register("Extra", [&journal, &late] {
            GameObject::Create("Dying").AddComponent<Recorder>(journal, "dying").onDestroy = [&journal,
                                                                                              &late] {
                GameObject& made = GameObject::Create("Late");
                late = made;
                made.AddComponent<Recorder>(journal, "late");
            };
        });
        SceneRegistry::Register("Next", [] {});
        runtime.LoadScene("Main");
        SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
        runtime.StepFrames(1);
        // The case depends on "Main" still being active: "Late" is then made in a scene whose own
        // objects have already gone.
        ASSERT_EQ(SceneManager::GetActiveScene().Name(), "Main");
        journal.clear();

        runtime.LoadScene("Next");
        // "Late" is made inside dying.OnDestroy, so it wakes after that entry, and the same load
        // then has to disable and destroy it.
        EXPECT_EQ(journal, (Journal{"dying.OnDisable", "dying.OnDestroy", "late.Awake", "late.OnEnable",
                                    "late.OnDisable", "late.OnDestroy"}));
        EXPECT_FALSE(late);
        EXPECT_EQ(SceneManager::SceneCount(), 2);  // the new scene and the kept one
    }
    SceneRegistry::Clear();
}

}  // namespace
}  // namespace engine
