#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/async/BindTo.h"
#include "engine/async/Delay.h"
#include "engine/async/FrameAwaiters.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using testing::DestructionCounter;

struct Probe {
    int resumed = 0;
    int destroyed = 0;  // locals of dropped frames
};

class Waiter : public Component {
  public:
    // Bound to this component: it never resumes once the component was destroyed. Touching `_steps`
    // after that would be a use-after-free that AddressSanitizer reports.
    Task<int> WaitThenCount(int ms, Probe* probe) {
        DestructionCounter local(&probe->destroyed);
        co_await Delay(ms);
        ++_steps;
        ++probe->resumed;
        co_return _steps;
    }

    Task<> WaitFor(Task<> gate, Probe* probe) {
        DestructionCounter local(&probe->destroyed);
        co_await gate;
        ++_steps;
        ++probe->resumed;
    }

    Task<> WaitFrames(int frames, Probe* probe) {
        DestructionCounter local(&probe->destroyed);
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            ++_steps;
        }
        ++probe->resumed;
    }

    Task<> WaitConst(int ms, Probe* probe) const {
        co_await Delay(ms);
        ++probe->resumed;
    }

  private:
    int _steps = 0;
};

Task<> AwaitAndCount(Task<int> inner, Probe* probe) {
    DestructionCounter local(&probe->destroyed);
    co_await inner;
    ++probe->resumed;
}

// A free coroutine whose first parameter is a component is bound to it, like a member one.
Task<> FreeWithComponent(Waiter& /*owner*/, int ms, Probe* probe) {
    co_await Delay(ms);
    ++probe->resumed;
}

Task<> ExplicitlyBound(Waiter* owner, int ms, Probe* probe) {
    co_await BindTo(*owner);
    DestructionCounter local(&probe->destroyed);
    co_await Delay(ms);
    ++probe->resumed;
}

Task<> Unbound(Ref<Waiter> owner, int ms, Probe* probe) {
    co_await Delay(ms);
    ++probe->resumed;
    EXPECT_FALSE(owner);  // it ran, and sees the component gone
}

class BindingTest : public ::testing::Test {
  protected:
    Waiter& MakeWaiter() { return GameObject::Create("waiter").AddComponent<Waiter>(); }

    testing::SteppedRuntime runtime;
};

TEST_F(BindingTest, MemberCoroutineOfALiveComponentResumes) {
    Waiter& waiter = MakeWaiter();
    Probe probe;
    Task<int> task = waiter.WaitThenCount(50, &probe);
    runtime.StepFrames(3);
    EXPECT_EQ(probe.resumed, 1);
    EXPECT_EQ(task.Result(), 1);
}

TEST_F(BindingTest, MemberCoroutineIsDroppedWhenItsComponentWasDestroyedAndSoIsItsAwaiter) {
    Waiter& waiter = MakeWaiter();
    Probe probe;
    Task<int> task = waiter.WaitThenCount(100, &probe);
    Task<> awaiter = AwaitAndCount(task, &probe);

    Objects::Destroy(waiter);
    runtime.StepFrames(10);  // destroyed at the end of frame 1; the delay fires in frame 6

    EXPECT_EQ(probe.resumed, 0);
    EXPECT_EQ(probe.destroyed, 2) << "both frames must be freed, locals included";
    EXPECT_TRUE(task.IsDropped());
    EXPECT_TRUE(awaiter.IsDropped());
}

TEST_F(BindingTest, DestroyingTheGameObjectDropsTheContinuationWhenItWouldResume) {
    Waiter& waiter = MakeWaiter();
    Probe probe;
    TaskCompletionSource<> gate;
    Task<> task = waiter.WaitFor(gate.Task(), &probe);

    Objects::Destroy(waiter.GetGameObject());
    runtime.StepFrames(1);
    EXPECT_EQ(probe.destroyed, 0) << "dropped at resumption, not before";
    gate.SetResult();
    EXPECT_EQ(probe.resumed, 0);
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(task.IsDropped());
}

TEST_F(BindingTest, AFrameWaitOfADestroyedComponentIsDroppedAtTheNextFrame) {
    Waiter& waiter = MakeWaiter();
    Probe probe;
    Task<> task = waiter.WaitFrames(10, &probe);
    runtime.StepFrames(2);
    Objects::Destroy(waiter);
    runtime.StepFrames(2);
    EXPECT_EQ(probe.resumed, 0);
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(task.IsDropped());
}

TEST_F(BindingTest, ConstMemberAndComponentFirstParameterBindToo) {
    Waiter& waiter = MakeWaiter();
    Probe probe;
    Task<> constTask = waiter.WaitConst(50, &probe);
    Task<> freeTask = FreeWithComponent(waiter, 50, &probe);
    Objects::Destroy(waiter);
    runtime.StepFrames(5);
    EXPECT_EQ(probe.resumed, 0);
    EXPECT_TRUE(constTask.IsDropped());
    EXPECT_TRUE(freeTask.IsDropped());
}

TEST_F(BindingTest, BindToBindsAFreeCoroutineAndAnUnboundOneRunsOn) {
    Waiter& waiter = MakeWaiter();
    Probe bound;
    Probe unbound;
    Task<> boundTask = ExplicitlyBound(&waiter, 50, &bound);
    Task<> unboundTask = Unbound(Ref<Waiter>(waiter), 50, &unbound);
    Objects::Destroy(waiter);
    runtime.StepFrames(5);
    EXPECT_EQ(bound.resumed, 0);
    EXPECT_EQ(bound.destroyed, 1);
    EXPECT_TRUE(boundTask.IsDropped());
    EXPECT_EQ(unbound.resumed, 1);
    EXPECT_TRUE(unboundTask.IsCompletedSuccessfully());
}

TEST_F(BindingTest, ComponentDestroyedInTheSameFrameAsTheResumptionStillGetsIt) {
    // Destruction happens at the end of the frame; a continuation due earlier in that frame runs.
    Waiter& waiter = MakeWaiter();
    Probe probe;
    Task<int> task = waiter.WaitThenCount(100, &probe);
    runtime.StepFrames(5);
    Objects::Destroy(waiter);
    runtime.StepFrames(1);  // the delay fires in this frame's Continuations phase, before destruction
    EXPECT_EQ(probe.resumed, 1);
    EXPECT_EQ(task.Result(), 1);
}

TEST(BindingShutdownTest, SuspendedFramesOfEveryKindAreFreedWithTheRuntime) {
    Probe probe;
    Task<int> delayed;
    Task<> gated;
    Task<int> dependent;
    TaskCompletionSource<> gate;
    {
        testing::SteppedRuntime runtime;
        Waiter& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
        delayed = waiter.WaitThenCount(10000, &probe);
        gated = waiter.WaitFor(gate.Task(), &probe);
        dependent = waiter.WaitThenCount(20000, &probe);
        runtime.StepFrames(2);
    }
    // The delays' frames are gone with the runtime; the gate's waiter is dropped on resumption, its
    // component being dead.
    EXPECT_EQ(probe.destroyed, 2);
    EXPECT_TRUE(delayed.IsDropped());
    EXPECT_TRUE(dependent.IsDropped());
    gate.SetResult();
    EXPECT_EQ(probe.destroyed, 3);
    EXPECT_EQ(probe.resumed, 0);
}

}  // namespace
}  // namespace engine
