#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delay.h"
#include "engine/async/FrameAwaiters.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::Events;

// Where a continuation ran: the frame and the phase.
struct Resumed {
    int frame = -1;
    FramePhase phase = FramePhase::Input;
    bool cancelled = false;
};

Task<> DelayAndRecord(int ms, Resumed* out, CancellationToken token = {}) {
    try {
        co_await Delay(ms, token);
    } catch (const OperationCanceledException&) {
        out->cancelled = true;
    }
    out->frame = Runtime::Current().FrameCount();
    out->phase = Runtime::Current().CurrentPhase();
}

Task<> DelayThenLog(int ms, Events* events, std::string name) {
    co_await Delay(ms);
    events->push_back(name);
}

Task<> NextFrameAndRecord(Resumed* out) {
    co_await NextFrame();
    out->frame = Runtime::Current().FrameCount();
    out->phase = Runtime::Current().CurrentPhase();
}

class DelayTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime;  // 60 frames a second: frame n ends the clock at n/60 s
};

struct DueCase {
    int startFrame;  // frames run before the delay starts
    int ms;
    int expectedFrame;
};

class DelayDueTest : public DelayTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(DelayDueTest, ResumesInTheContinuationsPhaseOfTheFirstFrameThatReachesItsDueTime) {
    const DueCase& c = GetParam();
    runtime.StepFrames(c.startFrame);
    Resumed resumed;
    Task<> task = DelayAndRecord(c.ms, &resumed);

    runtime.StepFrames(c.expectedFrame - c.startFrame - 1);
    EXPECT_FALSE(task.IsCompleted()) << "resumed early, in frame " << resumed.frame;
    runtime.StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(resumed.frame, c.expectedFrame);
    EXPECT_EQ(resumed.phase, FramePhase::Continuations);
}

INSTANTIATE_TEST_SUITE_P(Frames, DelayDueTest,
                         ::testing::Values(DueCase{0, 1, 1}, DueCase{0, 16, 1}, DueCase{0, 17, 2},
                                           DueCase{0, 100, 6}, DueCase{0, 1000, 60},
                                           // 10/60 + 0.05 lands exactly on frame 13's clock
                                           DueCase{10, 50, 13}, DueCase{7, 1, 8}));

TEST_F(DelayTest, EqualDelaysResumeInTheOrderTheyStartedAndShorterOnesFirst) {
    Events events;
    DelayThenLog(100, &events, "a100");
    DelayThenLog(50, &events, "b50");
    DelayThenLog(100, &events, "c100");
    DelayThenLog(50, &events, "d50");
    runtime.StepFrames(10);
    EXPECT_THAT(events, ElementsAre("b50", "d50", "a100", "c100"));
}

TEST_F(DelayTest, RunsOnTheUnscaledClock) {
    runtime->SetTimeScale(0.f);  // game time stands still
    Resumed resumed;
    DelayAndRecord(100, &resumed);
    runtime.StepFrames(6);
    EXPECT_EQ(resumed.frame, 6);
}

TEST_F(DelayTest, ZeroOrNegativeDelayCompletesSynchronously) {
    EXPECT_TRUE(Delay(0).IsCompletedSuccessfully());
    EXPECT_TRUE(Delay(-5).IsCompletedSuccessfully());
}

TEST_F(DelayTest, CancelledBeforeItStartsFailsAtOnceWithoutAFrame) {
    CancellationTokenSource source;
    source.Cancel();
    Resumed resumed;
    Task<> task = DelayAndRecord(100, &resumed, source.Token());
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(resumed.cancelled);
    EXPECT_EQ(resumed.frame, 0);
    EXPECT_TRUE(Delay(100, source.Token()).IsCanceled());
}

TEST_F(DelayTest, CancelledWhileWaitingResumesTheAwaiterAtOnceAndNeverAgain) {
    CancellationTokenSource source;
    Resumed resumed;
    Task<> task = DelayAndRecord(100, &resumed, source.Token());
    runtime.StepFrames(2);
    EXPECT_FALSE(task.IsCompleted());

    source.Cancel();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(resumed.cancelled);
    EXPECT_EQ(resumed.frame, 2);

    resumed = {};
    runtime.StepFrames(10);  // the cancelled timer must not fire
    EXPECT_EQ(resumed.frame, -1);
}

TEST_F(DelayTest, ACancelledDelayIsFreedAtOnceNotAtItsDueTime) {
    CancellationTokenSource source;
    Task<> delay = Delay(60000, source.Token());
    runtime.StepFrames(1);
    const std::weak_ptr<detail::TaskState<void>> state = delay.State();

    source.Cancel();
    EXPECT_TRUE(delay.IsCanceled());
    delay = {};
    EXPECT_TRUE(state.expired()) << "the cancelled delay is still held until its due time";
    EXPECT_EQ(runtime->Delays().Pending(), 0u);
}

TEST_F(DelayTest, CancelAfterCancelsOnTheRuntimeClock) {
    CancellationTokenSource source;
    Resumed resumed;
    DelayAndRecord(10000, &resumed, source.Token());
    source.CancelAfter(500);
    source.CancelAfter(100);  // replaces the first timer
    runtime.StepFrames(5);
    EXPECT_FALSE(source.IsCancellationRequested());
    runtime.StepFrames(1);
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_TRUE(resumed.cancelled);
    EXPECT_EQ(resumed.frame, 6);
}

TEST_F(DelayTest, ADelayStillPendingAtShutdownIsDroppedWithoutLeaking) {
    auto own = std::make_unique<testing::SteppedRuntime>();
    Resumed resumed;
    Task<> task = DelayAndRecord(5000, &resumed);
    (*own).StepFrames(3);
    own.reset();  // clears the delays: the coroutine frame must go with them (LeakSanitizer)
    EXPECT_TRUE(task.IsDropped());
    EXPECT_EQ(resumed.frame, -1);
}

TEST_F(DelayTest, NextFrameResumesInTheFollowingFramesContinuations) {
    runtime.StepFrames(4);
    Resumed resumed;
    NextFrameAndRecord(&resumed);
    EXPECT_EQ(resumed.frame, -1);
    runtime.StepFrames(1);
    EXPECT_EQ(resumed.frame, 5);
    EXPECT_EQ(resumed.phase, FramePhase::Continuations);
}

}  // namespace
}  // namespace engine
