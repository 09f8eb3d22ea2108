/*
 * Checks how the on-screen stick is drawn from the movement axes. The axes component on MoveArea
 * receives a start point and axis values; the view on the same object puts the stick at that
 * point, moves the knob along the axis up to a reach of 90, and hides both at zero. The first
 * three tests feed the axes directly, while the last one injects a touch and goes through the
 * input path as well.
 */
#include "game/battle/controls/OnScreenTouchJoystickView.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/battle/controls/PlayerMovementAxises.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using engine::Vector2;
using Script::Player::PlayerMovementAxises;
using Script::Utils::Input::OnScreenTouchJoystickView;
using soldier_testing::SoldierTest;

class OnScreenTouchJoystickViewTest : public SoldierTest {
  protected:
    OnScreenTouchJoystickViewTest() : controls(Controls()) {
        // The results of Find are used unchecked, so the layout must contain these three paths.
        move = &controls.GetTransform().Find("MoveArea")->GetGameObject();
        stick = &controls.GetTransform().Find("MoveArea/Stick")->GetGameObject();
        knob = &controls.GetTransform().Find("MoveArea/Knob")->GetGameObject();
        Frames();  // the view starts
    }

    // The axes are a component of their own beside the view, so they can still be driven after the
    // view is destroyed.
    PlayerMovementAxises& Axes() { return *move->GetComponent<PlayerMovementAxises>(); }
    static Vector2 At(const engine::GameObject* object) {
        const engine::Vector3 p = object->GetTransform().Position();
        return {p.x, p.y};
    }
    static void ExpectNear(Vector2 actual, Vector2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    engine::GameObject& controls;
    engine::GameObject* move = nullptr;
    engine::GameObject* stick = nullptr;
    engine::GameObject* knob = nullptr;
};

TEST_F(OnScreenTouchJoystickViewTest, TheStickIsHiddenUntilTheAxisMovesAndThenFollowsTheFinger) {
    EXPECT_TRUE(move->GetComponent<OnScreenTouchJoystickView>()->Adaptive());
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_FALSE(knob->ActiveSelf());

    // No frame is stepped between this call and the checks: the view reacts to the change itself,
    // not to an update.
    Axes().ApplyMotionStickStartPoint({300.f, 250.f});
    ExpectNear(At(stick), {300.f, 250.f});
    ExpectNear(At(knob), {300.f, 250.f});

    Axes().ApplyAxises({0.f, 1.f});
    EXPECT_TRUE(stick->ActiveSelf());
    EXPECT_TRUE(knob->ActiveSelf());
    ExpectNear(At(knob), {300.f, 340.f});  // 140 out, held to 90

    // The knob is placed from the start point, not from where it last was: 0.6 * 140 = 84 gives x
    // = 300 + 84 = 384, and y falls back to 250.
    Axes().ApplyAxises({0.6f, 0.f});  // 84: within the reach
    ExpectNear(At(knob), {384.f, 250.f});

    Axes().ApplyAxises(Vector2::Zero());
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_FALSE(knob->ActiveSelf());
    ExpectNear(At(knob), {300.f, 250.f});
}

TEST_F(OnScreenTouchJoystickViewTest, WithoutVisualizeTheStickStaysWhereTheLayoutPutIt) {
    // A second set of controls is needed because the fixture's view has already started; here
    // visualize is cleared before the first frame.
    auto& other = Controls();
    auto* view =
        other.GetTransform().Find("MoveArea")->GetGameObject().GetComponent<OnScreenTouchJoystickView>();
    view->visualize = false;
    Frames();
    auto& otherStick = other.GetTransform().Find("MoveArea/Stick")->GetGameObject();
    // Read after the view has started, so that anything its start does to the layout is already
    // included.
    const Vector2 home = At(&otherStick);
    auto* holder =
        other.GetTransform().Find("MoveArea")->GetGameObject().GetComponent<PlayerMovementAxises>();
    holder->ApplyMotionStickStartPoint({700.f, 700.f});
    ExpectNear(At(&otherStick), home);
}

TEST_F(OnScreenTouchJoystickViewTest, ADestroyedViewNoLongerListens) {
    engine::Objects::Destroy(*move->GetComponent<OnScreenTouchJoystickView>());
    // The destruction gets a frame to finish before the listeners are counted.
    Frames();
    const std::size_t before = Axes().axises.Changed.Count();
    EXPECT_EQ(before, 0u);
    // A full axis would show the knob if the view were still listening.
    Axes().ApplyAxises({1.f, 0.f});
    EXPECT_FALSE(knob->ActiveSelf());
}

TEST_F(OnScreenTouchJoystickViewTest, AFingerOnTheScreenDrawsTheStickUnderIt) {
    engine::InputInjector::BeginTouch(1, {500.f, 400.f});
    Frames();
    // The finger goes 300 up, well past the reach, so the knob stops at 400 + 90 = 490 while the
    // stick stays where the touch began.
    engine::InputInjector::MoveTouch(1, {500.f, 700.f});
    Frames();
    EXPECT_TRUE(knob->ActiveSelf());
    ExpectNear(At(stick), {500.f, 400.f});
    ExpectNear(At(knob), {500.f, 490.f});
    engine::InputInjector::EndTouch(1);
    Frames(2);
    EXPECT_FALSE(knob->ActiveSelf());
}

}  // namespace
