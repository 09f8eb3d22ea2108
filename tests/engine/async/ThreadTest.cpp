/*
 * Checks on which thread a coroutine continues and what becomes of work when a pool or runtime
 * goes away. A coroutine that suspended on the main thread is queued when another thread completes
 * what it awaits, and continues there during a stepped frame; the coroutines note thread ids and
 * the frame phase in a shared record to prove it. Pool tests block on atomic flags to force the
 * order they need, such as a worker kept busy while a coroutine is queued behind it. The lifetime
 * tests keep the dispatcher beyond its runtime to see that a closed queue refuses work. Objects
 * that coroutines and threads reach by pointer or reference must outlive them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Delay.h"
#include "engine/async/FrameAwaiters.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/ThreadPool.h"
#include "engine/async/ThreadSwitch.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using testing::DestructionCounter;

// What a coroutine saw along its way, read by the tests once its task has completed. The defaults
// match no expected result: an empty thread id differs from the main thread's, and Input differs
// from Continuations, so a match in `after` or `afterPhase` also proves that the line setting it
// ran.
struct Seen {
    std::thread::id before;
    std::thread::id onPool;
    std::thread::id after;
    FramePhase afterPhase = FramePhase::Input;
    bool cancelled = false;
};

// The pool work waits for `release`, so that its awaiter is surely suspended when it completes (a task
// that completed already is awaited without suspending, on the awaiter's thread).
Task<int> ComputeOnPool(Seen* seen, const std::atomic<bool>* release) {
    co_await SwitchToThreadPool();
    seen->onPool = std::this_thread::get_id();
    while (!release->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    co_return 21 * 2;  // completes on the pool thread
}

Task<int> AwaitPoolWork(Seen* seen, const std::atomic<bool>* release) {
    seen->before = std::this_thread::get_id();
    // ComputeOnPool moves to the pool at its first await, so this await suspends on the main
    // thread while the pool holds the work.
    const int value = co_await ComputeOnPool(seen, release);
    seen->after = std::this_thread::get_id();
    seen->afterPhase = Runtime::Current().CurrentPhase();
    co_return value;
}

Task<> AwaitSource(Task<int> source, Seen* seen) {
    co_await source;
    seen->after = std::this_thread::get_id();
    seen->afterPhase = Runtime::Current().CurrentPhase();
}

Task<> PoolThenMain(Seen* seen) {
    co_await SwitchToThreadPool();
    seen->onPool = std::this_thread::get_id();
    co_await SwitchToMainThread();
    seen->after = std::this_thread::get_id();
}

// Only the exception sets `cancelled`, so a delay that simply ran out could not be mistaken for a
// cancelled one.
Task<> DelayCancelledElsewhere(CancellationToken token, Seen* seen) {
    try {
        co_await Delay(60000, token);
    } catch (const OperationCanceledException&) {
        seen->cancelled = true;
    }
    seen->after = std::this_thread::get_id();
}

// Suspends at the switch and waits in the pool's queue. If the frame is destroyed there,
// `destroyed` goes up while `resumed` stays false.
Task<> QueuedOnPool(ThreadPool* pool, int* destroyed, bool* resumed) {
    DestructionCounter local(destroyed);
    co_await SwitchToThreadPool(*pool);
    *resumed = true;
}

class ThreadTest : public ::testing::Test {
  protected:
    // Steps frames, giving other threads time, until `done` or about five seconds passed.
    bool StepUntil(const std::function<bool()>& done) {
        // `done` is asked before each step, so a condition that already holds costs no frame. The
        // short sleep lets pool threads make progress between frames.
        for (int i = 0; i < 5000 && !done(); ++i) {
            runtime.StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    testing::SteppedRuntime runtime;
    // Fixture and test body run on the same thread, so this is the id of the thread that steps the
    // frames.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(ThreadTest, AContinuationOfWorkFinishedOnThePoolComesBackToTheMainThread) {
    Seen seen;
    std::atomic<bool> release{false};
    Task<int> task = AwaitPoolWork(&seen, &release);
    // Set only after the call above returned, when the awaiter is already suspended. Released
    // earlier, the work might finish first and the await would not suspend at all.
    release = true;
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));

    EXPECT_EQ(task.Result(), 42);
    EXPECT_EQ(seen.before, mainThread);
    EXPECT_NE(seen.onPool, mainThread);
    EXPECT_EQ(seen.after, mainThread);
    EXPECT_EQ(seen.afterPhase, FramePhase::Continuations);
}

TEST_F(ThreadTest, ASourceCompletedOnAnotherThreadResumesItsMainThreadAwaiterInAFrame) {
    TaskCompletionSource<int> source;
    Seen seen;
    Task<> task = AwaitSource(source.Task(), &seen);

    // The lambda completes through its own copy of the source, which shares its state with the
    // original. Joining at once means that SetResult has returned before the next check, so an
    // incomplete task shows that the continuation was queued, not run.
    std::thread([source]() mutable { source.SetResult(1); }).join();
    EXPECT_FALSE(task.IsCompleted()) << "must not have run on the other thread";

    // One frame is enough: the queued continuation runs in that frame's Continuations phase.
    runtime.StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(seen.after, mainThread);
    EXPECT_EQ(seen.afterPhase, FramePhase::Continuations);
}

TEST_F(ThreadTest, SwitchToMainThreadFromThePool) {
    Seen seen;
    Task<> task = PoolThenMain(&seen);
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    EXPECT_NE(seen.onPool, mainThread);
    EXPECT_EQ(seen.after, mainThread);
}

TEST_F(ThreadTest, CancellingADelayFromAnotherThreadResumesOnTheMainThread) {
    CancellationTokenSource source;
    Seen seen;
    Task<> task = DelayCancelledElsewhere(source.Token(), &seen);
    // Cancel has returned once join does, but the coroutine's handler still has to wait for a
    // frame on the main thread.
    std::thread([&source] { source.Cancel(); }).join();
    ASSERT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(seen.cancelled);
    EXPECT_EQ(seen.after, mainThread);
}

// Blocks with no time limit and steps no frames. Use it only for a flag that another thread will
// set; one that depends on a main-thread continuation would never change.
void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ThreadPoolTest, RunsEveryPostedWorkOnItsWorkers) {
    std::atomic<int> ran{0};
    std::atomic<int> onWorker{0};
    std::atomic<bool> allDone{false};
    {
        ThreadPool pool(3);
        EXPECT_EQ(pool.WorkerCount(), 3);
        EXPECT_FALSE(pool.IsWorkerThread());
        for (int i = 0; i < 100; ++i) {
            pool.Post([&] {
                onWorker += pool.IsWorkerThread() ? 1 : 0;
                // The increment is atomic, so exactly one work item sees 100. Each item adds to
                // `onWorker` first, so both counts are final when `allDone` is set.
                if (++ran == 100) {
                    allDone = true;
                }
            });
        }
        // Must come before the pool is destroyed, or work still in the queue might not run and the
        // counts would fall short of 100.
        WaitFor(allDone);
    }
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(onWorker.load(), 100);
}

TEST(ThreadPoolTest, DestroyingThePoolDropsQueuedCoroutinesUnrun) {
    testing::SteppedRuntime runtime;
    int destroyed = 0;
    bool resumed = false;
    Task<> task;
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    std::thread releaser;
    {
        ThreadPool pool(1);
        pool.Post([&] {
            started = true;
            WaitFor(released);  // keeps the only worker busy
        });
        // Makes sure the only worker has taken the blocking work, so the coroutine posted next can
        // do nothing but stay in the queue.
        WaitFor(started);
        task = QueuedOnPool(&pool, &destroyed, &resumed);
        // The worker has to be freed from another thread, because this one will be inside the
        // pool's destructor, waiting for it. The 20 ms give the destructor time to begin while the
        // worker is still busy.
        releaser = std::thread([&released] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            released = true;
        });
        // The destructor waits for the running work, then drops the queued coroutine.
    }
    // The thread object is declared outside the block so it can be joined here; destroying a
    // std::thread that is still joinable ends the program.
    releaser.join();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(task.IsDropped());
}

TEST(ThreadPoolTest, WorkPostedOnceThePoolIsStoppingIsRefusedAndDestroyedBeforePostReturns) {
    std::atomic<bool> started{false};
    std::atomic<bool> refused{false};
    std::atomic<bool> destroyedInPost{false};
    auto pool = std::make_unique<ThreadPool>(1);
    // The only worker keeps posting until the pool refuses: that happens once its destructor began.
    pool->Post([&, target = pool.get()] {
        started = true;
        for (;;) {
            auto destroyed = std::make_shared<std::atomic<bool>>(false);
            // A shared_ptr to null still runs its deleter when the last owner goes, so this marker
            // reports the destruction of the closure it is moved into.
            std::shared_ptr<void> marker(nullptr, [destroyed](void*) { *destroyed = true; });
            if (!target->Post([marker = std::move(marker)] {})) {
                refused = true;
                // Read straight after Post returned, so true means that the refused closure was
                // destroyed during the call, not some time later.
                destroyedInPost = destroyed->load();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    WaitFor(started);
    // Starts the destructor on this thread, which waits for the running work. The worker returns
    // only after a refusal, so both flags are final when this line is done.
    pool.reset();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(destroyedInPost);
}

Task<int> AwaitedOnTheMainThread(Task<int> task) {
    co_return co_await task;
}

// Completions on another thread while the runtime goes away: each lands in the runtime's queue or is
// refused by the closed queue, never in freed memory (ThreadSanitizer and AddressSanitizer watch this).
TEST(RuntimeLifetimeTest, CompletionsRacingTheRuntimesEndAreRefusedSafely) {
    for (int round = 0; round < 40; ++round) {
        TaskCompletionSource<int> source;
        std::atomic<bool> go{false};
        std::thread completer([&source, &go, round] {
            WaitFor(go);
            if (round % 2 == 1) {
                // Varies when the completion strikes. Round 3 waits 150 microseconds and round 5
                // none, while even rounds complete at once.
                std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 5)));
            }
            source.SetResult(round);
        });
        std::shared_ptr<MainThreadDispatcher> dispatcher;
        {
            testing::SteppedRuntime runtime;
            // Shared ownership keeps the dispatcher alive after its runtime, so its closed state
            // and empty queue can be checked below.
            dispatcher = Runtime::CurrentDispatcher();
            const Task<int> waiting = AwaitedOnTheMainThread(source.Task());
            go = true;
            // Steps 0, 1 or 2 frames, so the runtime ends before, around or after the moment the
            // completion arrives.
            runtime.StepFrames(round % 3);
        }
        completer.join();
        EXPECT_TRUE(dispatcher->IsClosed());
        EXPECT_EQ(dispatcher->Queued(), 0u);
        EXPECT_EQ(Runtime::CurrentDispatcher(), nullptr);
    }
}

TEST(RuntimeLifetimeTest, AClosedDispatcherRefusesWorkFromAnyThreadAndDestroysItAtOnce) {
    std::shared_ptr<MainThreadDispatcher> dispatcher;
    {
        testing::SteppedRuntime runtime;
        dispatcher = Runtime::CurrentDispatcher();
        ASSERT_EQ(dispatcher.get(), &runtime->Dispatcher());
    }
    bool accepted = true;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    // The closure takes over the only strong reference, so `watched` expires as soon as the
    // refused closure is destroyed. `accepted` starts true, so false can only come from Post.
    std::thread([&] { accepted = dispatcher->Post([held = std::move(held)] {}); }).join();
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(dispatcher->Queued(), 0u);
}

Task<> FrameWaitWithoutRuntime(bool* caught) {
    try {
        co_await NextFrame();
    } catch (const std::logic_error&) {
        *caught = true;  // the coroutine survived the failed suspension
    }
}

TEST(NoRuntimeTest, AFrameWaitWithoutARuntimeFailsInsideTheCoroutine) {
    // The test means something only if no earlier test left a runtime behind on this thread.
    ASSERT_EQ(Runtime::TryCurrent(), nullptr);
    bool caught = false;
    Task<> task = FrameWaitWithoutRuntime(&caught);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace engine
