/*
 * Checks how WhenAll and WhenAny combine several tasks into one: which value or error the combined
 * task takes, when it completes, and what it leaves behind on its inputs. Helper coroutines end
 * with a value, a fault or a cancellation after a delay in game time, so the tests set the order
 * of completion by stepping frames. Twelve frames make 200 ms, or about 16.7 ms each, and the
 * frame counts follow from that. WhenAll waits for its whole input and answers by position, while
 * WhenAny answers the index of the first to complete.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/async/Delay.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"
#include "engine/async/WhenAny.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

Task<int> ValueAfter(int ms, int value) {
    co_await Delay(ms);
    co_return value;
}

Task<int> FailAfter(int ms, std::string message) {
    co_await Delay(ms);
    throw std::runtime_error(message);
}

Task<> CancelledAfter(int ms) {
    co_await Delay(ms);
    throw OperationCanceledException();
}

class WhenAllAnyTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime;
};

TEST_F(WhenAllAnyTest, WhenAllAnswersTheValuesInTaskOrderWhateverOrderTheyCompleteIn) {
    Task<std::vector<int>> all =
        WhenAll(std::vector<Task<int>>{ValueAfter(300, 1), ValueAfter(100, 2), ValueAfter(200, 3)});
    runtime.StepFrames(12);  // 200 ms: one is still waiting
    EXPECT_FALSE(all.IsCompleted());
    runtime.StepFrames(6);
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_THAT(all.Result(), ElementsAre(1, 2, 3));
}

TEST_F(WhenAllAnyTest, WhenAllOfCompletedTasksCompletesSynchronously) {
    Task<std::vector<int>> all =
        WhenAll(std::vector<Task<int>>{Task<int>::FromResult(4), Task<int>::FromResult(5)});
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_THAT(all.Result(), ElementsAre(4, 5));
    // An empty list has nothing to wait for, so it counts as completed at once.
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
}

TEST_F(WhenAllAnyTest, WhenAllWaitsForEveryTaskThenFailsWithTheFirstFaultAndObservesAll) {
    testing::LogCapture log;
    Task<int> slow = ValueAfter(500, 1);
    Task<std::vector<int>> all =
        WhenAll(std::vector<Task<int>>{FailAfter(100, "first"), slow, FailAfter(50, "second")});
    // About 167 ms: both failures have happened, at 50 and 100 ms, but the 500 ms task has not
    // ended. The 30 frames after that reach about 667 ms.
    runtime.StepFrames(10);
    EXPECT_FALSE(all.IsCompleted()) << "must wait for the slow task too";
    runtime.StepFrames(30);
    ASSERT_TRUE(all.IsFaulted());
    try {
        all.Result();
        FAIL() << "expected the fault";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");  // first by position, not by time
    }
    // Gives up the combined task, so that a report made on the last release would be in the log
    // before the count. "second" never came out of Result, yet it must not be reported either.
    all = {};
    EXPECT_EQ(log.CountContaining("Unobserved"), 0) << "WhenAll answers for its inputs' errors";
}

TEST_F(WhenAllAnyTest, WhenAllPrefersAFaultOverACancellation) {
    // The lambda turns a Task<int> into a Task<>. It captures nothing and keeps `t` as a parameter
    // in the frame, so the lambda object may go while the coroutine is suspended. The cancellation
    // comes first, at 10 ms, and still yields to the fault at 20 ms.
    Task<> all =
        WhenAll(CancelledAfter(10), [](Task<int> t) -> Task<> { co_await t; }(FailAfter(20, "fault")));
    runtime.StepFrames(3);
    EXPECT_TRUE(all.IsFaulted());

    Task<> onlyCancelled = WhenAll(CancelledAfter(10), Delay(20));
    runtime.StepFrames(3);
    EXPECT_TRUE(onlyCancelled.IsCanceled());
}

TEST_F(WhenAllAnyTest, VariadicWhenAllAnswersATuple) {
    // The slower task stands first, so (7, 8) shows that the tuple follows the arguments and not
    // the time.
    Task<std::tuple<int, int>> both = WhenAll(ValueAfter(50, 7), ValueAfter(20, 8));
    runtime.StepFrames(4);
    ASSERT_TRUE(both.IsCompleted());
    EXPECT_EQ(both.Result(), std::make_tuple(7, 8));
}

TEST_F(WhenAllAnyTest, WhenAnyAnswersTheIndexOfTheFirstToComplete) {
    Task<int> slow = ValueAfter(300, 1);
    Task<int> fast = ValueAfter(100, 2);
    Task<std::size_t> any = WhenAny(slow, fast);
    // Five frames are about 83 ms, just short of the fast task's 100 ms; the sixth reaches it.
    runtime.StepFrames(5);
    EXPECT_FALSE(any.IsCompleted());
    runtime.StepFrames(1);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), 1u);
    EXPECT_FALSE(slow.IsCompleted());
}

TEST_F(WhenAllAnyTest, WhenAnyOfCompletedTasksAnswersTheLowestIndexAtOnce) {
    // Index 0 is still pending, and 1 and 2 are both complete, so the answer must be 1.
    std::vector<Task<int>> tasks{ValueAfter(100, 0), Task<int>::FromResult(1), Task<int>::FromResult(2)};
    Task<std::size_t> any = WhenAny(tasks);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), 1u);
}

TEST_F(WhenAllAnyTest, AFaultedWinnerIsAnsweredNotRethrown) {
    Task<int> failing = FailAfter(50, "winner failed");
    // The combined task succeeds with index 1 although that task failed. The caller reads the
    // error from the task itself, as the last line does.
    Task<std::size_t> any = WhenAny(ValueAfter(500, 0), failing);
    runtime.StepFrames(3);
    ASSERT_TRUE(any.IsCompletedSuccessfully());
    EXPECT_EQ(any.Result(), 1u);
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(WhenAllAnyTest, WhenAnyOfNothingFails) {
    EXPECT_THROW(WhenAny(std::vector<Task<int>>{}).Result(), std::invalid_argument);
}

TEST_F(WhenAllAnyTest, OnceDecidedAWhenAnyLeavesNothingOnTheTasksThatLost) {
    TaskCompletionSource<int> slow;  // pending for the whole test, as a long-lived signal would be
    for (int round = 0; round < 3; ++round) {
        TaskCompletionSource<int> fast;
        Task<std::size_t> any = WhenAny(fast.Task(), slow.Task());
        // One waiter belongs to this round's WhenAny. If a decided wait stayed registered, the
        // count would be 2 in the second round.
        ASSERT_EQ(slow.Task().State()->WaiterCount(), 1u);
        // A weak reference, so that watching the state does not keep it alive.
        const std::weak_ptr<detail::TaskState<std::size_t>> wait = any.State();

        fast.SetResult(round);
        EXPECT_EQ(any.Result(), 0u);
        // Releases the test's own reference. The state can then expire only if the pending `slow`
        // task no longer refers to it.
        any = {};
        EXPECT_TRUE(wait.expired()) << "the loser still holds the decided wait";
        EXPECT_EQ(slow.Task().State()->WaiterCount(), 0u);
    }
}

TEST_F(WhenAllAnyTest, WhenAnyDropsWhenEveryTaskDrops) {
    // Outlives both sources, which are destroyed at the end of the block without an outcome; with
    // no task left that could win, the wait is dropped.
    Task<std::size_t> any;
    {
        TaskCompletionSource<> a;
        TaskCompletionSource<> b;
        any = WhenAny(a.Task(), b.Task());
    }
    EXPECT_TRUE(any.IsDropped());
}

}  // namespace
}  // namespace engine
