/*
 * Checks the life of a coroutine task from its eager start to its outcome: a value, a fault, a
 * cancellation or a drop. The small coroutines at the top are the subjects; a test starts one
 * against a TaskCompletionSource that acts as a gate, looks at the suspended state, then
 * completes, cancels or destroys the source and looks again. Progress shows through an event list,
 * flags and a destruction counter that the coroutines reach by pointer, so those objects must
 * outlive the coroutine. Completing a source on the test's own thread resumes waiters inside the
 * call, which is why no frames are stepped here. The later tests capture the log to pin down when
 * a fault that nobody read is reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/async/OperationCanceledException.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using testing::DestructionCounter;
using ::testing::ElementsAre;
using testing::Events;

// Coroutines used by the tests take what they touch as parameters: lambda captures would dangle once
// the lambda object is gone and the coroutine resumes.

Task<int> AwaitAndRecord(Task<int> source, Events* events, std::string name) {
    // Recorded before the await, so the list shows how far the call ran on its own before it
    // returned to the test.
    events->push_back(name + " start");
    const int value = co_await source;
    events->push_back(name + " got " + std::to_string(value));
    co_return value;
}

// Both awaits are on finished tasks, so the body runs to its end inside the call. The result is 40
// + 2 = 42.
Task<int> AwaitCompleted(Events* events) {
    const int a = co_await Task<int>::FromResult(40);
    co_await Task<>::CompletedTask();
    events->push_back("after completed awaits");
    co_return a + 2;
}

// The message is taken by value and so lives in the coroutine frame; a reference to the caller's
// temporary string would dangle by the time the gate opens.
Task<int> ThrowAfter(Task<> gate, std::string message) {
    co_await gate;
    throw std::runtime_error(message);
}

Task<int> Forward(Task<int> inner) {
    co_return co_await inner;
}

// Turns the outcome into text the tests can compare. A cancellation lands in the same handler as a
// fault, because its exception derives from std::exception too; "nothing" means the inner task
// ended normally.
Task<std::string> CatchMessage(Task<int> inner) {
    try {
        co_await inner;
    } catch (const std::exception& error) {
        co_return std::string("caught ") + error.what();
    }
    co_return "nothing";
}

// The counter goes up whenever `local` is destroyed, at a normal end or with a suspended frame.
// `resumed` tells the two apart, since it is set only if execution passes the await.
Task<> AwaitWithLocal(Task<> gate, int* destroyed, bool* resumed) {
    DestructionCounter local(destroyed);
    co_await gate;
    *resumed = true;
}

Task<> AwaitTask(Task<> inner, bool* resumed) {
    co_await inner;
    *resumed = true;
}

Task<> ThrowNow() {
    throw std::runtime_error("thrown at once");
    // Never reached, but its presence makes the function a coroutine. Without it the exception
    // would leave the call directly instead of being stored in the returned Task.
    co_return;
}

class TaskTest : public ::testing::Test {
  protected:
    // Built anew for each test and destroyed after the test body, so the tasks and sources local
    // to a test go away while the runtime still exists.
    testing::SteppedRuntime runtime;
};

TEST_F(TaskTest, RunsEagerlyUntilItsFirstSuspensionThenContinuesWhenCompleted) {
    TaskCompletionSource<int> source;
    Events events;
    Task<int> task = AwaitAndRecord(source.Task(), &events, "a");

    EXPECT_THAT(events, ElementsAre("a start"));
    EXPECT_FALSE(task.IsCompleted());

    source.SetResult(5);  // on the main thread: continues inline, no frame needed
    EXPECT_THAT(events, ElementsAre("a start", "a got 5"));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 5);
}

TEST_F(TaskTest, AwaitingCompletedTasksCompletesSynchronouslyWithoutAFrame) {
    Events events;
    // Taken before the call and compared at the end: an equal count shows that the result did not
    // depend on a frame being stepped.
    const int frame = runtime->FrameCount();
    Task<int> task = AwaitCompleted(&events);

    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
    EXPECT_THAT(events, ElementsAre("after completed awaits"));
    EXPECT_EQ(runtime->FrameCount(), frame);
}

TEST_F(TaskTest, EveryAwaiterOfOneTaskGetsTheValueInTheOrderTheyAwaited) {
    TaskCompletionSource<int> source;
    Events events;
    // Each call runs up to its await before the next one starts, so the waiters register on the
    // source in the order a, b, c.
    Task<int> a = AwaitAndRecord(source.Task(), &events, "a");
    Task<int> b = AwaitAndRecord(source.Task(), &events, "b");
    Task<int> c = AwaitAndRecord(source.Task(), &events, "c");

    source.SetResult(7);

    EXPECT_THAT(events, ElementsAre("a start", "b start", "c start", "a got 7", "b got 7", "c got 7"));
    // Three awaiters each return the 7 they read: reading the value does not use it up.
    EXPECT_EQ(a.Result() + b.Result() + c.Result(), 21);
    // A late awaiter reads the same stored value.
    Task<int> late = AwaitAndRecord(source.Task(), &events, "late");
    EXPECT_EQ(late.Result(), 7);
}

TEST_F(TaskTest, EveryAwaiterOfACoroutineTaskContinuesInOrderWhenItEnds) {
    // A coroutine's end hands the thread to its last waiter; the others must have run before it.
    TaskCompletionSource<int> source;
    // `shared` completes because a coroutine returns, not because a source is set directly on it,
    // so its three waiters are resumed by a different route than in the test before.
    Task<int> shared = Forward(source.Task());
    Events events;
    Task<int> a = AwaitAndRecord(shared, &events, "a");
    Task<int> b = AwaitAndRecord(shared, &events, "b");
    Task<int> c = AwaitAndRecord(shared, &events, "c");
    source.SetResult(4);
    EXPECT_THAT(events, ElementsAre("a start", "b start", "c start", "a got 4", "b got 4", "c got 4"));
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted());
}

TEST_F(TaskTest, ChainedAwaitsAllCompleteWhenTheInnermostDoes) {
    TaskCompletionSource<int> source;
    // Three nested coroutines, each holding the next task as its by-value parameter, so the
    // temporaries stay alive in the frames. One SetResult must unwind the whole chain before it
    // returns, as no frame is stepped before Result is read.
    Task<int> outer = Forward(Forward(Forward(source.Task())));
    EXPECT_FALSE(outer.IsCompleted());
    source.SetResult(3);
    EXPECT_EQ(outer.Result(), 3);
}

// The fault passes through three tasks: `failing` throws it, `forwarded` rethrows it from its own
// await and `caught` turns it into a value. Only the first two end faulted.
TEST_F(TaskTest, AnExceptionReachesTheAwaiterThroughEveryLevel) {
    TaskCompletionSource<> gate;
    Task<int> failing = ThrowAfter(gate.Task(), "boom");
    Task<int> forwarded = Forward(failing);
    Task<std::string> caught = CatchMessage(forwarded);

    gate.SetResult();

    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_TRUE(forwarded.IsFaulted());
    EXPECT_EQ(caught.Result(), "caught boom");
    // CatchMessage has already received this exception, yet Result throws it again: the stored
    // outcome can be read more than once.
    EXPECT_THROW(forwarded.Result(), std::runtime_error);
}

// Covers outcomes that exist without a coroutine. Result throws for a fault, a cancellation and a
// drop alike, with a different exception type for each, while IsCanceled and IsFaulted exclude
// each other.
TEST_F(TaskTest, OutcomesOfReadyMadeTasks) {
    EXPECT_EQ(Task<int>::FromResult(9).Result(), 9);
    EXPECT_TRUE(Task<>::CompletedTask().IsCompletedSuccessfully());

    Task<int> faulted = Task<int>::FromException(std::make_exception_ptr(std::out_of_range("range")));
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_TRUE(faulted.IsCompleted());
    EXPECT_THROW(faulted.Result(), std::out_of_range);

    Task<> cancelled = Task<>::FromCanceled();
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(cancelled.IsFaulted());
    EXPECT_THROW(cancelled.Result(), OperationCanceledException);

    Task<int> pending = TaskCompletionSource<int>().Task();  // its source is gone at once: dropped
    EXPECT_TRUE(pending.IsDropped());
    EXPECT_THROW(pending.Result(), std::logic_error);
}

// A default-constructed Task has nothing to wait for. The error is raised at the co_await inside
// the coroutine, so it ends up in the awaiter's own Task and the call itself returns normally.
TEST_F(TaskTest, AwaitingAnEmptyTaskFaultsTheAwaiter) {
    bool resumed = false;
    Task<> task = AwaitTask(Task<>(), &resumed);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(resumed);
    EXPECT_THROW(task.Result(), std::logic_error);
}

// The first outcome wins. Later TrySet calls report false, the plain setters throw
// std::logic_error, and the stored value stays 1.
TEST_F(TaskTest, CompletionSourceCompletesOnceOnly) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(3), std::logic_error);
    EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("x"))), std::logic_error);
    EXPECT_EQ(source.Task().Result(), 1);
}

TEST_F(TaskTest, CancelledSourceFailsItsAwaiterWithOperationCanceled) {
    TaskCompletionSource<int> source;
    Task<std::string> caught = CatchMessage(source.Task());
    source.SetCanceled();
    EXPECT_TRUE(source.Task().IsCanceled());
    EXPECT_EQ(caught.Result(), "caught The operation was canceled.");
}

// A source destroyed with waiters can never complete them: they are dropped, locals destroyed, and so is
// whatever awaits them. LeakSanitizer checks that no frame stays behind.
TEST_F(TaskTest, SourceDestroyedWithWaitersDropsThemAndWhatAwaitsThem) {
    int destroyed = 0;
    bool innerResumed = false;
    bool outerResumed = false;
    // Declared outside the block so that the tasks outlive the source and can still be asked for
    // their state.
    Task<> inner;
    Task<> outer;
    {
        TaskCompletionSource<> source;
        inner = AwaitWithLocal(source.Task(), &destroyed, &innerResumed);
        // Builds a chain, source to `inner` to `outer`, so the drop has to travel one step beyond
        // the source's direct waiter.
        outer = AwaitTask(inner, &outerResumed);
        EXPECT_EQ(destroyed, 0);
    }
    // Exactly one destruction: the suspended frame was torn down once, at the end of the block,
    // without running the line after its await.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(innerResumed);
    EXPECT_FALSE(outerResumed);
    EXPECT_TRUE(inner.IsDropped());
    EXPECT_TRUE(outer.IsDropped());

    // Awaiting a task that was dropped already drops the newcomer too.
    bool lateResumed = false;
    Task<> late = AwaitTask(inner, &lateResumed);
    EXPECT_TRUE(late.IsDropped());
    EXPECT_FALSE(lateResumed);
}

// One row of the unobserved-fault table: how the coroutine ends, whether its outcome is read, and
// whether a log entry must follow.
struct UnobservedCase {
    const char* name;
    bool cancel;   // the coroutine ends cancelled rather than faulted
    bool observe;  // someone reads the outcome
    bool expectLogged;
};

// Takes the runtime from TaskTest and adds the table row as the test parameter.
class UnobservedFaultTest : public TaskTest, public ::testing::WithParamInterface<UnobservedCase> {};

Task<> FailAfter(Task<> gate, bool cancel) {
    co_await gate;
    if (cancel) {
        throw OperationCanceledException();
    }
    throw std::runtime_error("lost error");
}

TEST_P(UnobservedFaultTest, IsLoggedAtErrorLevelWhenTheLastReferenceGoes) {
    const UnobservedCase& c = GetParam();
    testing::LogCapture log;
    // The inner block decides the moment of the report: `task` is the reference the test holds,
    // and it goes at the closing brace.
    TaskCompletionSource<> gate;
    {
        Task<> task = FailAfter(gate.Task(), c.cancel);
        gate.SetResult();
        if (c.observe) {
            EXPECT_ANY_THROW(task.Result());
        }
        // The coroutine has failed by now, but `task` still refers to the outcome and someone
        // could yet read it, so nothing may be logged.
        EXPECT_EQ(log.Count(LogLevel::Error, "Unobserved task exception: lost error"), 0)
            << "logged too early";
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "Unobserved task exception: lost error"), c.expectLogged ? 1 : 0);
    // Counts by the one word alone, so a report with another text or level, for example one about
    // the cancelled case, would fail the test as well.
    EXPECT_EQ(log.CountContaining("Unobserved"), c.expectLogged ? 1 : 0);
}

// The last argument names each case after its `name` field. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Cases, UnobservedFaultTest,
                         ::testing::Values(UnobservedCase{"NobodyLooked", false, false, true},
                                           UnobservedCase{"ResultRead", false, true, false},
                                           UnobservedCase{"CancelledIsNotAFault", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, FireAndForgetTaskLogsAnEscapedException) {
    testing::LogCapture log;
    ThrowNow();  // the Task is discarded at once
    EXPECT_EQ(log.Count(LogLevel::Error, "Unobserved task exception: thrown at once"), 1);

    TaskCompletionSource<> gate;
    // Discarding the Task does not end the suspended coroutine: it stays waiting on the gate and
    // still runs to its throw when the gate opens.
    FailAfter(gate.Task(), false);  // fails later, with nobody holding its Task
    EXPECT_EQ(log.CountContaining("lost error"), 0);
    gate.SetResult();
    EXPECT_EQ(log.Count(LogLevel::Error, "Unobserved task exception: lost error"), 1);
}

TEST_F(TaskTest, AwaitedFaultIsNotLogged) {
    testing::LogCapture log;
    TaskCompletionSource<> gate;
    // The await in CatchMessage counts as reading the fault, so the report is skipped although the
    // test never holds the failing Task itself.
    Task<std::string> caught = CatchMessage(ThrowAfter(gate.Task(), "handled"));
    gate.SetResult();
    EXPECT_EQ(caught.Result(), "caught handled");
    EXPECT_EQ(log.CountContaining("Unobserved"), 0);
}

}  // namespace
}  // namespace engine
