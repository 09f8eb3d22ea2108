/*
 * Pins down how injected input turns into what Input reports. InputInjector records touches, keys,
 * axes and text between frames, and each stepped frame takes them into one snapshot that Input
 * answers from until the next. Tests therefore inject, step, then read, and step again to see
 * one-frame states such as Began or key up pass. Snapshots queued with QueueFrame take precedence
 * over the recorded state for as long as they last.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/InputInjector.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// Input and InputInjector are used through static calls, so the runtime member is what gives each
// test a clean start.
class InputTest : public ::testing::Test {
  protected:
    // The touch of `fingerId` in this frame, if there is one.
    static std::optional<Touch> TouchOf(int fingerId) {
        // Searches by finger id because a touch's index reflects the order of pressing, not its
        // id: finger 2 alone sits at index 0.
        for (const Touch& touch : Input::Touches()) {
            if (touch.fingerId == fingerId) {
                return touch;
            }
        }
        return std::nullopt;
    }

    testing::SteppedRuntime runtime;
};

TEST_F(InputTest, AFingerGoesThroughItsPhasesOneFrameAtATime) {
    InputInjector::BeginTouch(2, {10, 10});
    EXPECT_EQ(Input::TouchCount(), 0) << "injection waits for the next frame";

    runtime.StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 10}));

    runtime.StepFrames(1);
    EXPECT_EQ(TouchOf(2)->phase, TouchPhase::Stationary);

    InputInjector::MoveTouch(2, {40, 30});
    runtime.StepFrames(1);
    EXPECT_EQ(TouchOf(2)->phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: {40, 30} minus {10, 10} gives {30,
    // 20}.
    EXPECT_EQ(TouchOf(2)->deltaPosition, (Vector2{30, 20}));

    // Move and end fall into the same frame and are merged. The Ended touch carries the last
    // position, with a delta of 45 - 40 = 5 and 30 - 30 = 0.
    InputInjector::MoveTouch(2, {45, 30});
    InputInjector::EndTouch(2);
    runtime.StepFrames(1);
    EXPECT_EQ(TouchOf(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(TouchOf(2)->position, (Vector2{45, 30}));
    EXPECT_EQ(TouchOf(2)->deltaPosition, (Vector2{5, 0}));

    runtime.StepFrames(1);
    // An ended touch is reported for one frame and is then gone from the list.
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(InputInjector::IsTouchDown(2));
}

TEST_F(InputTest, ATapBetweenTwoFramesStillShowsItsBeganFrame) {
    InputInjector::BeginTouch(0, {5, 5});
    // Both calls come before the first step. The end is held back by one frame, since a reader
    // that waits for Began would otherwise miss the tap.
    InputInjector::EndTouch(0);

    runtime.StepFrames(1);
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Began);
    runtime.StepFrames(1);
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);
}

TEST_F(InputTest, FingersAreListedInTheOrderTheyWentDown) {
    InputInjector::BeginTouch(9, {1, 1});
    InputInjector::BeginTouch(4, {2, 2});
    runtime.StepFrames(1);
    // A cancelled finger stays listed for the frame that reports Canceled, so finger 9 keeps index
    // 0 ahead of finger 4.
    InputInjector::CancelTouch(9);
    runtime.StepFrames(1);

    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
    // With two touches the valid indices are 0 and 1; the count itself is already out of range.
    EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
}

TEST_F(InputTest, MisusedFingersAreRefused) {
    EXPECT_FALSE(InputInjector::MoveTouch(1, {0, 0}));
    EXPECT_FALSE(InputInjector::EndTouch(1));
    EXPECT_TRUE(InputInjector::BeginTouch(1, {0, 0}));
    EXPECT_FALSE(InputInjector::BeginTouch(1, {0, 0}));
    EXPECT_TRUE(InputInjector::EndTouch(1));
    // No frame has been stepped in this test, so the injector judges by its own record of which
    // fingers are down and not by the last snapshot.
    EXPECT_FALSE(InputInjector::EndTouch(1));
}

TEST_F(InputTest, QueuedFramesAreTakenAsTheyStandThenThePersistentStateResumes) {
    InputInjector::SetAxis("Horizontal", 0.5f);
    InputSnapshot first;
    first.axes["Horizontal"] = -1.f;
    // Moved without an earlier Began could not come from BeginTouch and MoveTouch. It shows that
    // queued touches are passed through without their phases being worked out again.
    first.touches.push_back({3, {7, 7}, {}, TouchPhase::Moved, 1});
    InputSnapshot second;
    second.keysHeld.push_back(KeyCode::Escape);
    InputInjector::QueueFrame(first);
    InputInjector::QueueFrame(second);

    runtime.StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    runtime.StepFrames(1);
    // The second snapshot names no axis, so it reads 0: neither the -1 of the frame before nor the
    // 0.5 set on the injector carries over.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    // Edges still come from comparing neighbouring frames. Escape is held here but was not in the
    // first snapshot, so it counts as pressed now, and as released in the next frame, where it is
    // no longer held.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(InputInjector::QueuedFrames(), 0);

    runtime.StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, ATappedKeyIsDownForExactlyOneFrame) {
    InputInjector::TapKey(KeyCode::Escape);
    std::vector<bool> down;
    for (int i = 0; i < 3; ++i) {
        runtime.StepFrames(1);
        down.push_back(Input::GetKeyDown(KeyCode::Escape));
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
}

TEST_F(InputTest, AHeldKeyIsDownOnceHeldThenUpOnce) {
    struct Frame {
        bool key;
        bool down;
        bool up;
    };
    std::vector<Frame> frames;
    InputInjector::SetKey(KeyCode::W, true);
    for (int i = 0; i < 4; ++i) {
        // Released before the third step, so frames 0 and 1 show the key held and frame 2 shows
        // the release.
        if (i == 2) {
            InputInjector::SetKey(KeyCode::W, false);
        }
        runtime.StepFrames(1);
        frames.push_back(
            {Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::W), Input::GetKeyUp(KeyCode::W)});
    }
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[0].key && frames[0].down && !frames[0].up);
    EXPECT_TRUE(frames[1].key && !frames[1].down && !frames[1].up);
    EXPECT_TRUE(!frames[2].key && !frames[2].down && frames[2].up);
    EXPECT_TRUE(!frames[3].key && !frames[3].down && !frames[3].up);
}

TEST_F(InputTest, AxesAreClampedAndStayUntilSetAgain) {
    // 3 is cut to 1. The value is still there after three frames without being set again, and
    // GetAxis gives the same as GetAxisRaw.
    InputInjector::SetAxis("Vertical", 3.f);
    runtime.StepFrames(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f) << "an axis nobody set reads 0";
    InputInjector::SetAxis("Vertical", -0.25f);
    runtime.StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.25f);
}

TEST_F(InputTest, MouseButtonsReportTheirEdges) {
    // No mouse is present until something about one has been injected.
    EXPECT_FALSE(Input::MousePresent());
    InputInjector::SetMousePosition({300, 200});
    InputInjector::SetMouseButton(1, true);
    runtime.StepFrames(1);
    EXPECT_TRUE(Input::MousePresent());
    EXPECT_EQ(Input::MousePosition(), (Vector2{300, 200}));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A button that was never touched reads as not pressed; unlike a touch index out of range, it
    // does not throw.
    EXPECT_FALSE(Input::GetMouseButton(7));

    InputInjector::SetMouseButton(1, false);
    runtime.StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

// Reads the input in Update and in LateUpdate of the same frame.
class Reader final : public Component {
  public:
    void Update() override { inUpdate = Input::TouchCount(); }
    void LateUpdate() override { inLateUpdate = Input::TouchCount(); }
    // -1 cannot be a touch count, so it would reveal that the method never ran.
    int inUpdate = -1;
    int inLateUpdate = -1;
};

TEST_F(InputTest, EveryReaderOfAFrameSeesTheSameSnapshot) {
    auto& reader = GameObject::Create("Reader").AddComponent<Reader>();
    // Injected in the middle of a frame: not seen before the next one.
    runtime->AddPhaseHook(FramePhase::Streams, [] {
        // The hook runs in every frame, so the check keeps it from beginning a finger that is
        // already down.
        if (!InputInjector::IsTouchDown(0)) {
            InputInjector::BeginTouch(0, {1, 1});
        }
    });
    runtime.StepFrames(1);
    EXPECT_EQ(reader.inUpdate, 0);
    EXPECT_EQ(reader.inLateUpdate, 0);
    runtime.StepFrames(1);
    EXPECT_EQ(reader.inUpdate, 1);
    EXPECT_EQ(reader.inLateUpdate, 1);
}

TEST_F(InputTest, TypedTextAppearsInOneFrame) {
    InputInjector::TypeText("ab");
    // Text typed in several calls before a step is joined in call order, and it is used up by that
    // one frame.
    InputInjector::TypeText("c");
    runtime.StepFrames(1);
    EXPECT_EQ(Input::InputString(), "abc");
    runtime.StepFrames(1);
    EXPECT_EQ(Input::InputString(), "");
}

TEST(InputRuntimeTest, ANewRuntimeStartsWithNoInput) {
    {
        // Lives in its own block so that it is destroyed, with a finger, an axis and a key still
        // active, before the second runtime is created.
        testing::SteppedRuntime first;
        InputInjector::BeginTouch(1, {1, 1});
        InputInjector::SetAxis("Horizontal", 1.f);
        InputInjector::SetKey(KeyCode::Space, true);
        first.StepFrames(1);
        ASSERT_EQ(Input::TouchCount(), 1);
    }
    testing::SteppedRuntime second;
    second.StepFrames(2);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(InputInjector::IsTouchDown(1));
}

}  // namespace
}  // namespace engine
