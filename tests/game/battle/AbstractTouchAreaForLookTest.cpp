/*
 * Drives the look area with injected touches and mouse input, one simulated frame at a time, and
 * compares the axis values that reach a recorder on the same object. Take() is read between
 * phases, so each expectation covers the frames since the previous one. The base fixture covers
 * fingers, and the derived one runs under an editor platform, where the held mouse is followed
 * instead.
 */
#include "game/battle/controls/AbstractTouchAreaForLook.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputInjector.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/game/battle/AxisRecorder.h"

namespace {

using engine::InputInjector;
using engine::Vector2;
using Script::Utils::Input::AbstractTouchAreaForLook;
using soldier_testing::AxisRecorder;
using Axes = std::vector<Vector2>;

class AbstractTouchAreaForLookTest : public ::testing::Test {
  protected:
    // The platform is chosen before the component is added and before the first frame runs, so the
    // area sees it from its start.
    explicit AbstractTouchAreaForLookTest(bool editor = false) {
        if (editor) {
            engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
        }
        engine::GameObject& area = engine::GameObject::Create("LookArea");
        recorder = &area.AddComponent<AxisRecorder>();
        area.AddComponent<AbstractTouchAreaForLook>();
        runtime.StepFrames(1);
    }

    void Frames(int count = 1) { runtime.StepFrames(count); }

    // As a member it is constructed before the constructor body runs, so the runtime already
    // exists when the game object is created.
    engine::testing::SteppedRuntime runtime;
    AxisRecorder* recorder = nullptr;
};

TEST_F(AbstractTouchAreaForLookTest, AMovingRightFingerSendsItsPixelsEachFrameAndARestingOneZeroOnce) {
    InputInjector::BeginTouch(1, {1500.f, 500.f});
    Frames();
    EXPECT_TRUE(recorder->Take().empty());  // a finger going down has not moved

    InputInjector::MoveTouch(1, {1530.f, 490.f});
    Frames();
    InputInjector::MoveTouch(1, {1520.f, 490.f});
    Frames();
    // Each value is the change since the frame before: 1500 to 1530 and 500 to 490 give (30, -10),
    // then 1530 to 1520 gives (-10, 0).
    EXPECT_EQ(recorder->Take(), (Axes{Vector2(30.f, -10.f), Vector2(-10.f, 0.f)}));

    Frames(3);  // resting: one zero, then silence
    EXPECT_EQ(recorder->Take(), Axes{Vector2::Zero()});
    EXPECT_TRUE(recorder->startPoints.empty());  // the look area never sets one
}

TEST_F(AbstractTouchAreaForLookTest, OnlyTheFirstMovingRightHalfFingerCounts) {
    InputInjector::BeginTouch(1, {300.f, 500.f});   // left half
    InputInjector::BeginTouch(2, {960.f, 500.f});   // the middle line
    InputInjector::BeginTouch(3, {1200.f, 500.f});  // right half, will rest
    InputInjector::BeginTouch(4, {1600.f, 500.f});  // right half, will move
    InputInjector::BeginTouch(5, {1700.f, 500.f});  // right half, moves too but comes later
    Frames();
    InputInjector::MoveTouch(1, {350.f, 500.f});
    InputInjector::MoveTouch(2, {960.f, 560.f});
    InputInjector::MoveTouch(4, {1640.f, 500.f});
    InputInjector::MoveTouch(5, {1800.f, 500.f});
    Frames();
    // Finger 4 moved from 1600 to 1640, hence 40. Finger 3 precedes it but rests, and finger 5's
    // 100 pixels are neither added nor sent separately.
    EXPECT_EQ(recorder->Take(), Axes{Vector2(40.f, 0.f)});
}

// The flag goes through the base constructor because setting the platform in this body would come
// after the area's first frame.
class AbstractTouchAreaForLookEditorTest : public AbstractTouchAreaForLookTest {
  protected:
    AbstractTouchAreaForLookEditorTest() : AbstractTouchAreaForLookTest(true) {}
};

TEST_F(AbstractTouchAreaForLookEditorTest, TheHeldMouseOnTheRightHalfSendsItsMovementSinceTheLastFrame) {
    InputInjector::SetMousePosition({1400.f, 500.f});
    Frames();  // not held: nothing (zero was the last value)
    InputInjector::SetMouseButton(0, true);
    Frames();
    EXPECT_TRUE(recorder->Take().empty());

    InputInjector::SetMousePosition({1420.f, 500.f});
    Frames();
    InputInjector::SetMousePosition({1440.f, 500.f});
    Frames();  // the same movement again: not sent twice
    InputInjector::SetMousePosition({1430.f, 510.f});
    Frames();
    Frames();  // still: zero
    // The step from 1400 to 1420 sends (20, 0), and the equal step to 1440 sends nothing. Moving
    // to (1430, 510) sends (-10, 10), and the still frame sends the closing zero.
    EXPECT_EQ(recorder->Take(), (Axes{Vector2(20.f, 0.f), Vector2(-10.f, 10.f), Vector2::Zero()}));

    InputInjector::SetMousePosition({500.f, 510.f});  // dragged onto the left half
    Frames();
    InputInjector::SetMousePosition({520.f, 510.f});
    Frames();
    // Zero was the last value sent, so leaving the right half adds no second zero, and the 20
    // pixels moved on the left half do not count.
    EXPECT_TRUE(recorder->Take().empty());
}

}  // namespace
