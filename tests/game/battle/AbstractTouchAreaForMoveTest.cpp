#include "game/battle/controls/AbstractTouchAreaForMove.h"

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
using Script::Utils::Input::AbstractTouchAreaForMove;
using soldier_testing::AxisRecorder;
using Axes = std::vector<Vector2>;

class AbstractTouchAreaForMoveTest : public ::testing::Test {
  protected:
    explicit AbstractTouchAreaForMoveTest(bool editor = false) {
        if (editor) {
            engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
        }
        engine::GameObject& area = engine::GameObject::Create("MoveArea");
        recorder = &area.AddComponent<AxisRecorder>();
        touchArea = &area.AddComponent<AbstractTouchAreaForMove>();
        runtime.StepFrames(1);
    }

    void Frames(int count = 1) { runtime.StepFrames(count); }

    engine::testing::SteppedRuntime runtime;
    AxisRecorder* recorder = nullptr;
    AbstractTouchAreaForMove* touchArea = nullptr;
};

TEST_F(AbstractTouchAreaForMoveTest, AHeldStickSendsItsDirectionEveryFrameAndZeroOnceWhenReleased) {
    InputInjector::BeginTouch(1, {300.f, 300.f});
    Frames();
    EXPECT_EQ(recorder->startPoints, Axes{Vector2(300.f, 300.f)});
    EXPECT_TRUE(recorder->Take().empty());  // on the start point the axis is zero, and zero was last sent

    InputInjector::MoveTouch(1, {300.f, 500.f});
    Frames(3);  // moved, then resting there: the direction goes on every frame
    EXPECT_EQ(recorder->Take(), Axes(3, Vector2(0.f, 1.f)));

    InputInjector::MoveTouch(1, {0.f, 200.f});
    Frames();
    const Axes diagonal = recorder->Take();
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_NEAR(diagonal[0].x, -0.948683f, 1e-5f);
    EXPECT_NEAR(diagonal[0].y, -0.316228f, 1e-5f);

    InputInjector::EndTouch(1);
    Frames(4);  // the lifted frame still reports the finger; then one zero, then nothing
    const Axes released = recorder->Take();
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[1], Vector2::Zero());
    EXPECT_EQ(recorder->startPoints.size(), 1u);
}

TEST_F(AbstractTouchAreaForMoveTest, TheFirstLeftTouchDrivesAndTheNextTakesOverFromTheSameCentre) {
    InputInjector::BeginTouch(1, {300.f, 300.f});
    Frames();
    InputInjector::BeginTouch(2, {500.f, 600.f});
    InputInjector::MoveTouch(1, {400.f, 300.f});
    Frames();
    EXPECT_EQ(recorder->Take(), Axes{Vector2(1.f, 0.f)});

    InputInjector::EndTouch(1);
    Frames(2);  // the lifted frame, then the second finger measured from (300, 300)
    const Axes axes = recorder->Take();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_NEAR(axes[1].x, 0.5547f, 1e-4f);
    EXPECT_NEAR(axes[1].y, 0.8321f, 1e-4f);
    EXPECT_EQ(recorder->startPoints, Axes{Vector2(300.f, 300.f)});

    // A new centre only after a frame with no left-half finger.
    InputInjector::EndTouch(2);
    Frames(2);
    InputInjector::BeginTouch(3, {100.f, 100.f});
    Frames();
    EXPECT_EQ(recorder->startPoints, (Axes{Vector2(300.f, 300.f), Vector2(100.f, 100.f)}));
}

TEST_F(AbstractTouchAreaForMoveTest, AFingerSlidingInFromTheRightMovesNothing) {
    InputInjector::BeginTouch(1, {1500.f, 300.f});
    Frames();
    InputInjector::MoveTouch(1, {600.f, 300.f});
    Frames(3);
    EXPECT_TRUE(recorder->axises.empty());
    EXPECT_TRUE(recorder->startPoints.empty());

    // A touch beginning on the left half fixes the centre. From then on the first left-half finger in the
    // list drives the stick, and that is the one that slid in.
    InputInjector::BeginTouch(2, {200.f, 200.f});
    Frames();
    EXPECT_EQ(recorder->startPoints, Axes{Vector2(200.f, 200.f)});
    EXPECT_TRUE(recorder->Take().empty());
    Frames();
    const Axes axes = recorder->Take();
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_NEAR(axes[0].x, 0.970143f, 1e-5f);
    EXPECT_NEAR(axes[0].y, 0.242536f, 1e-5f);
}

TEST_F(AbstractTouchAreaForMoveTest, ATouchOnTheMiddleLineBelongsToNeitherHalf) {
    InputInjector::BeginTouch(1, {960.f, 300.f});
    Frames();
    InputInjector::MoveTouch(1, {960.f, 500.f});
    Frames(2);
    EXPECT_TRUE(recorder->startPoints.empty());
    EXPECT_TRUE(recorder->axises.empty());
}

TEST_F(AbstractTouchAreaForMoveTest, ADisabledAreaSendsNothingAndMeasuresTheScreenAgainWhenEnabled) {
    InputInjector::BeginTouch(1, {300.f, 300.f});
    Frames();
    touchArea->SetEnabled(false);
    InputInjector::MoveTouch(1, {300.f, 400.f});
    Frames(3);
    EXPECT_TRUE(recorder->axises.empty());

    // A narrower screen moves the middle line: x = 300 is now on the right half.
    engine::Screen::SetResolution(500, 1000);
    touchArea->SetEnabled(true);
    InputInjector::EndTouch(1);
    Frames(2);
    InputInjector::BeginTouch(2, {300.f, 300.f});
    Frames();
    EXPECT_EQ(recorder->startPoints, Axes{Vector2(300.f, 300.f)});  // only the first, before the change
}

class AbstractTouchAreaForMoveEditorTest : public AbstractTouchAreaForMoveTest {
  protected:
    AbstractTouchAreaForMoveEditorTest() : AbstractTouchAreaForMoveTest(true) {}
};

TEST_F(AbstractTouchAreaForMoveEditorTest, TheMouseLatchesWhereItWentDownAndSendsOnlyChanges) {
    InputInjector::BeginTouch(1, {300.f, 300.f});  // fingers are not read in the editor
    InputInjector::SetMousePosition({200.f, 200.f});
    InputInjector::SetMouseButton(0, true);
    Frames();
    EXPECT_TRUE(recorder->Take().empty());

    InputInjector::SetMousePosition({200.f, 260.f});
    Frames(3);  // held still after the move: one value, not three
    EXPECT_EQ(recorder->Take(), Axes{Vector2(0.f, 1.f)});

    InputInjector::SetMousePosition({1200.f, 260.f});  // onto the right half
    Frames();
    EXPECT_EQ(recorder->Take(), Axes{Vector2::Zero()});

    InputInjector::SetMousePosition({100.f, 200.f});  // back, still held: the press point was cleared
    Frames(2);
    EXPECT_TRUE(recorder->Take().empty());

    InputInjector::SetMouseButton(0, false);
    Frames();
    InputInjector::SetMouseButton(0, true);
    Frames();
    InputInjector::SetMousePosition({150.f, 200.f});
    Frames();
    EXPECT_EQ(recorder->Take(), Axes{Vector2(1.f, 0.f)});
    EXPECT_TRUE(recorder->startPoints.empty());
}

}  // namespace
