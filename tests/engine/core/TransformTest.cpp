/*
 * Checks transforms: how local and world poses relate, what changing the parent does to them and
 * to the active state, sibling order, lookup by path, anchored rectangles and Euler angles. The
 * tests build small hierarchies in a fresh runtime and read the results back at once, without
 * stepping a frame, so changes have to take effect inside the calls themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// Compares by component, with a tolerance for the rounding that rotations bring into float values.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime;
};

TEST_F(TransformTest, ChildPoseComposesWithItsParent) {
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Yaw 90 turns local forward (+z) into world +x.
    ExpectNear(child.GetTransform().Position(), {11, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    // The way back: subtracting the parent's position leaves {1, 0, 0}, and undoing the yaw turns
    // that into {0, 0, 1}.
    ExpectNear(parent.GetTransform().InverseTransformPoint({11, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    GameObject& a = GameObject::Create("A");
    a.GetTransform().SetPosition({5, 0, 0});
    GameObject& b = GameObject::Create("B");
    b.GetTransform().SetPosition({1, 2, 3});
    // The world pose is kept by default, so the local position becomes {1 - 5, 2, 3} = {-4, 2, 3}.
    b.GetTransform().SetParent(&a.GetTransform());
    ExpectNear(b.GetTransform().Position(), {1, 2, 3});
    ExpectNear(b.GetTransform().LocalPosition(), {-4, 2, 3});
    // With false the local values are kept instead, so {-4, 2, 3} is now read as the world
    // position.
    b.GetTransform().SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), {-4, 2, 3});
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheChild) {
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.SetActive(false);
    GameObject& object = GameObject::Create("Object");
    struct Flag : Component {
        // Starts false, so the first expectation proves that OnEnable ran inside AddComponent.
        bool enabled = false;
        void OnEnable() override { enabled = true; }
        void OnDisable() override { enabled = false; }
    };
    Flag& flag = object.AddComponent<Flag>();
    EXPECT_TRUE(flag.enabled);
    // The object's own active flag isn't touched: the inactive parent alone has to bring on
    // OnDisable, before SetParent returns.
    object.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(flag.enabled);
}

TEST_F(TransformTest, SiblingIndexAndFindByPath) {
    GameObject& root = GameObject::Create("Root");
    GameObject& panel = GameObject::Create("Panel", &root.GetTransform());
    GameObject& first = GameObject::Create("First", &panel.GetTransform());
    GameObject& second = GameObject::Create("Second", &panel.GetTransform());
    // A transform's path starts at its children and leaves out its own name, while
    // GameObject::Find takes a path that starts with the root's name.
    EXPECT_EQ(root.GetTransform().Find("Panel/Second"), &second.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Panel/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Panel/First"), &first);

    // Moving "Second" to the front pushes "First" from index 0 to 1.
    second.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(panel.GetTransform().GetChild(0), &second.GetTransform());
    EXPECT_EQ(first.GetTransform().GetSiblingIndex(), 1);
    // A parent can't go below its own child.
    panel.GetTransform().SetParent(&first.GetTransform());
    // The request is refused and the old parent stays.
    EXPECT_EQ(panel.GetTransform().Parent(), &root.GetTransform());
}

TEST_F(TransformTest, RectTransformPlacesChildrenByAnchorsInScreenPixels) {
    Screen::SetResolution(1000, 500);
    GameObject& canvas = GameObject::CreateUi("Canvas");
    canvas.GetRectTransform()->Stretch();
    GameObject& button = GameObject::CreateUi("Button", &canvas.GetTransform());
    RectTransform& rect = *button.GetRectTransform();
    rect.SetBox({1, 0}, {-60, 40}, {100, 50});  // bottom-right corner, inset

    EXPECT_EQ(canvas.GetRectTransform()->WorldRect(), (Rect{0, 0, 1000, 500}));
    // The anchor is the canvas corner {1000, 0}; adding {-60, 40} puts the button's centre at
    // {940, 40}. Taking off half of 100 by 50 gives the lower corner {890, 15}.
    EXPECT_EQ(rect.WorldRect(), (Rect{890, 15, 100, 50}));

    // The local position follows the anchored position; setting one moves the other.
    const Vector3 local = rect.LocalPosition();
    EXPECT_FLOAT_EQ(local.x, 500 - 60);
    // Local x counts from the canvas centre, so 440 becomes 400. That is 900 on the screen, which
    // lies 100 left of the anchor at 1000.
    rect.SetLocalPosition({local.x - 40, local.y, 0});
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -100);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    // The pitch of 30 stays well away from 90 degrees, where yaw and roll can no longer be told
    // apart.
    const Quaternion q = Quaternion::Euler(30, 45, 10);
    const Vector3 e = q.EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    const Quaternion look = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(look * Vector3::Forward(), {1, 0, 0});
}

}  // namespace
}  // namespace engine
