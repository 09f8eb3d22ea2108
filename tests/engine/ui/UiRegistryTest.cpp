/*
 * Checks which canvases and event systems the engine reports as live, and in what order, as
 * objects are disabled, moved, destroyed or replaced by a scene load. The fixture builds a small
 * scene and steps one frame. The parameterized suite then applies one change per case and compares
 * the draw order, while the plain tests watch the registered counts and the current event system
 * through a sequence of changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui::test {
namespace {

using Names = std::vector<std::string>;

Names DrawOrder() {
    Names names;
    for (const Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        names.push_back(canvas->Name());
    }
    return names;
}

// Turns a null current system into "none", so that a test can compare the absence of a system like
// a name.
std::string CurrentSystem() {
    const EventSystem* system = EventSystem::Current();
    return system == nullptr ? "none" : system->Name();
}

// Three root canvases A, B, C (all sorting order 0, so scene order decides) and two event systems.
class UiRegistryTest : public ::testing::Test {
  public:
    // The creation order is the scene order that the expectations rest on: A, B, C, Events1,
    // Events2. An object a test creates later at the root comes after these.
    UiRegistryTest() {
        for (const char* name : {"A", "B", "C"}) {
            canvases.push_back(&GameObject::CreateUi(name).AddComponent<Canvas>());
        }
        firstSystem = &GameObject::Create("Events1").AddComponent<EventSystem>();
        secondSystem = &GameObject::Create("Events2").AddComponent<EventSystem>();
        runtime.StepFrames(1);
    }

    // `canvas` is an index from 0 to 2 in creation order, and the canvas must still exist.
    GameObject& Object(int canvas) { return canvases[static_cast<std::size_t>(canvas)]->GetGameObject(); }

    // Declared first, so the runtime exists before the constructor body creates objects. The
    // pointers below don't own anything and go stale once a test destroys their object or loads
    // another scene.
    testing::SteppedRuntime runtime;
    std::vector<Canvas*> canvases;
    EventSystem* firstSystem = nullptr;
    EventSystem* secondSystem = nullptr;
};

struct CanvasChange {
    const char* name;
    std::function<void(UiRegistryTest&)> change;
    Names expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CanvasChange& change, std::ostream* out) {
    *out << change.name;
}

class CanvasRegistryTest : public UiRegistryTest, public ::testing::WithParamInterface<CanvasChange> {};

TEST_P(CanvasRegistryTest, TheDrawOrderFollowsTheChange) {
    // Guards the starting point: without it, a case that expects A, B, C could pass for the wrong
    // reason.
    ASSERT_EQ(DrawOrder(), (Names{"A", "B", "C"}));

    GetParam().change(*this);
    // The frame is stepped before the order is read, so a destruction that finishes at the end of
    // the frame is complete by then.
    runtime.StepFrames(1);

    EXPECT_EQ(DrawOrder(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasRegistryTest,
    ::testing::Values(
        CanvasChange{"DisabledCanvas", [](UiRegistryTest& t) { t.canvases[1]->SetEnabled(false); },
                     Names{"A", "C"}},
        CanvasChange{"ReEnabledCanvasKeepsItsPlace",
                     [](UiRegistryTest& t) {
                         // If enabling put a canvas at the end of the list, the result would be B,
                         // C, A.
                         t.canvases[0]->SetEnabled(false);
                         t.canvases[0]->SetEnabled(true);
                     },
                     Names{"A", "B", "C"}},
        CanvasChange{"InactiveObject", [](UiRegistryTest& t) { t.Object(0).SetActive(false); },
                     Names{"B", "C"}},
        CanvasChange{"InactiveParent",
                     [](UiRegistryTest& t) {
                         GameObject& holder = GameObject::Create("Holder");
                         t.Object(2).GetTransform().SetParent(&holder.GetTransform());
                         holder.SetActive(false);
                     },
                     Names{"A", "B"}},
        CanvasChange{"DestroyedObject", [](UiRegistryTest& t) { Objects::Destroy(t.Object(1)); },
                     Names{"A", "C"}},
        CanvasChange{"DestroyedComponent", [](UiRegistryTest& t) { Objects::Destroy(*t.canvases[2]); },
                     Names{"A", "B"}},
        CanvasChange{
            "NestedUnderAnotherCanvas",
            [](UiRegistryTest& t) { t.Object(0).GetTransform().SetParent(&t.Object(2).GetTransform()); },
            Names{"B", "C"}},
        CanvasChange{"MovedToTheFront",
                     [](UiRegistryTest& t) { t.Object(2).GetTransform().SetAsFirstSibling(); },
                     Names{"C", "A", "B"}},
        CanvasChange{"MovedUnderALaterRoot",
                     [](UiRegistryTest& t) {
                         // Holder is created after every other root, so moving A below it puts A
                         // behind B and C.
                         GameObject& holder = GameObject::Create("Holder");
                         t.Object(0).GetTransform().SetParent(&holder.GetTransform());
                     },
                     Names{"B", "C", "A"}},
        CanvasChange{"HigherSortingOrderDrawsLast",
                     [](UiRegistryTest& t) { t.canvases[0]->SetSortingOrder(5); }, Names{"B", "C", "A"}},
        CanvasChange{"KeptAcrossLoadsDrawsAfterTheScene",
                     [](UiRegistryTest& t) { Objects::DontDestroyOnLoad(t.Object(0)); },
                     Names{"B", "C", "A"}},
        CanvasChange{"AddedLater", [](UiRegistryTest&) { GameObject::CreateUi("D").AddComponent<Canvas>(); },
                     Names{"A", "B", "C", "D"}}),
    [](const ::testing::TestParamInfo<CanvasChange>& info) { return std::string(info.param.name); });

TEST_F(UiRegistryTest, ADestroyedCanvasIsHiddenAtOnceAndForgottenAtTheEndOfTheFrame) {
    const std::size_t before = Canvas::RegisteredCount();
    // Destroys the component alone, not its object. The draw order is read before the frame is
    // stepped and the count after it, because the two change at different moments.
    Objects::Destroy(*canvases[0]);

    EXPECT_EQ(DrawOrder(), (Names{"B", "C"})) << "a canvas being destroyed no longer draws";
    runtime.StepFrames(1);
    EXPECT_EQ(Canvas::RegisteredCount(), before - 1);
}

TEST_F(UiRegistryTest, ASingleSceneLoadLeavesOnlyTheNewScenesCanvasesAndSystem) {
    // The function passed here builds the scene when it is loaded. After the load the fixture's
    // canvas and system pointers refer to the old scene and must not be used.
    SceneRegistry::Register("RegistryNext", [] {
        GameObject::CreateUi("Next").AddComponent<Canvas>();
        GameObject::Create("NextEvents").AddComponent<EventSystem>();
    });

    runtime.LoadScene("RegistryNext");

    EXPECT_EQ(DrawOrder(), (Names{"Next"}));
    EXPECT_EQ(CurrentSystem(), "NextEvents");
    EXPECT_EQ(Canvas::RegisteredCount(), 1U) << "the unloaded scene's canvases leave the registry";
    EXPECT_EQ(EventSystem::RegisteredCount(), 1U);
}

// Apart from the last step, no frame is stepped between a change and the reading, so the current
// system has to follow each change at once.
TEST_F(UiRegistryTest, TheCurrentEventSystemIsTheFirstEnabledOneInSceneOrder) {
    EXPECT_EQ(CurrentSystem(), "Events1");

    firstSystem->SetEnabled(false);
    EXPECT_EQ(CurrentSystem(), "Events2");

    firstSystem->SetEnabled(true);
    EXPECT_EQ(CurrentSystem(), "Events1") << "enabling again does not move it behind the other";

    // Events2 becomes the first root object and so comes ahead of Events1.
    secondSystem->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(CurrentSystem(), "Events2");

    secondSystem->GetGameObject().SetActive(false);
    EXPECT_EQ(CurrentSystem(), "Events1");

    Objects::Destroy(firstSystem->GetGameObject());
    runtime.StepFrames(1);
    EXPECT_EQ(CurrentSystem(), "none");
    // Events2 still exists here but is inactive, so a count of zero also shows that an inactive
    // system is not counted.
    EXPECT_EQ(EventSystem::RegisteredCount(), 0U);
}

}  // namespace
}  // namespace engine::ui::test
