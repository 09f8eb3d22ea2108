#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/async/Coroutine.h"
#include "engine/async/StepSequence.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/GameObject.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using testing::DestructionCounter;
using ::testing::ElementsAre;
using testing::Events;

// Each step logs "<name> <index>@<frame>" so the tests read when every step ran.
void Mark(Events* events, const std::string& what) {
    events->push_back(what + "@" + std::to_string(Runtime::Current().FrameCount()));
}

StepSequence Frames(Events* events, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        Mark(events, name + " " + std::to_string(i));
        co_yield nullptr;
    }
    Mark(events, name + " end");
}

StepSequence WithSeconds(Events* events, float seconds) {
    Mark(events, "before wait");
    co_yield WaitForSeconds{seconds};
    Mark(events, "after wait");
}

StepSequence Nesting(Events* events) {
    Mark(events, "outer start");
    co_yield Frames(events, "inner", 2);
    Mark(events, "outer after inner");
    co_yield Steps::NextFrame;
    Mark(events, "outer end");
}

StepSequence WaitsForTask(Events* events, Task<int> task) {
    Mark(events, "waiting");
    co_yield task;
    Mark(events, "task done " + std::to_string(task.Result()));
}

StepSequence Forever(Events* events, int* destroyed) {
    DestructionCounter local(destroyed);
    for (int i = 0;; ++i) {
        Mark(events, "tick " + std::to_string(i));
        co_yield nullptr;
    }
}

StepSequence Throwing(Events* events) {
    Mark(events, "first");
    co_yield nullptr;
    throw std::runtime_error("step failed");
}

class Runner : public Component {};

// Disables its own component from inside a step: the sequence is stopped while it runs.
StepSequence DisablesOwner(Runner* owner, Events* events) {
    Mark(events, "one");
    co_yield nullptr;
    owner->SetEnabled(false);
    Mark(events, "still in the step");
    co_yield nullptr;
    Mark(events, "never");
}

class StepSequenceTest : public ::testing::Test {
  protected:
    Runner& MakeRunner() { return GameObject::Create("runner").AddComponent<Runner>(); }

    testing::SteppedRuntime runtime;
    Events events;
};

TEST_F(StepSequenceTest, DrivenByHandItRunsOneStepPerMoveNextAndExposesTheStep) {
    StepSequence sequence = Nesting(&events);
    EXPECT_TRUE(events.empty()) << "nothing runs before the first MoveNext";

    ASSERT_TRUE(sequence.MoveNext());
    EXPECT_EQ(sequence.Current().GetKind(), Step::Kind::Sequence);
    ASSERT_TRUE(sequence.MoveNext());  // by hand, a nested sequence is just a step
    EXPECT_TRUE(sequence.Current().IsNextFrame());
    EXPECT_FALSE(sequence.MoveNext());
    EXPECT_TRUE(sequence.IsDone());
    EXPECT_FALSE(sequence.MoveNext());
    EXPECT_THAT(events, ElementsAre("outer start@0", "outer after inner@0", "outer end@0"));

    StepSequence wait = WithSeconds(&events, 1.5f);
    ASSERT_TRUE(wait.MoveNext());
    EXPECT_EQ(wait.Current().GetKind(), Step::Kind::WaitForSeconds);
    EXPECT_FLOAT_EQ(wait.Current().Seconds(), 1.5f);
}

TEST_F(StepSequenceTest, AnErrorInTheBodyIsRethrownByMoveNextAndEndsTheSequence) {
    StepSequence sequence = Throwing(&events);
    EXPECT_TRUE(sequence.MoveNext());
    EXPECT_THROW(sequence.MoveNext(), std::runtime_error);
    EXPECT_TRUE(sequence.IsDone());
    EXPECT_FALSE(sequence.MoveNext());
}

TEST_F(StepSequenceTest, CannotBeReset) {
    StepSequence sequence = Frames(&events, "a", 1);
    EXPECT_THROW(sequence.Reset(), NotSupportedException);
}

TEST_F(StepSequenceTest, StartCoroutineRunsTheFirstStepAtOnceThenOneStepPerFrame) {
    Runner& runner = MakeRunner();
    Coroutine coroutine = runner.StartCoroutine(Frames(&events, "a", 2));
    EXPECT_THAT(events, ElementsAre("a 0@0"));
    EXPECT_TRUE(coroutine.IsRunning());
    runtime.StepFrames(3);
    EXPECT_THAT(events, ElementsAre("a 0@0", "a 1@1", "a end@2"));
    EXPECT_FALSE(coroutine.IsRunning());
}

TEST_F(StepSequenceTest, NestedSequenceRunsToItsEndThenItsParentGoesOnInTheSameFrame) {
    Runner& runner = MakeRunner();
    runner.StartCoroutine(Nesting(&events));
    runtime.StepFrames(4);
    EXPECT_THAT(events, ElementsAre("outer start@0", "inner 0@0", "inner 1@1", "inner end@2",
                                    "outer after inner@2", "outer end@3"));
}

struct SecondsCase {
    float seconds;
    float timeScale;
    int expectedFrame;  // at 60 frames a second
};

class WaitForSecondsTest : public StepSequenceTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsTest, ResumesOnScaledGameTime) {
    const SecondsCase& c = GetParam();
    runtime->SetTimeScale(c.timeScale);
    Runner& runner = MakeRunner();
    runner.StartCoroutine(WithSeconds(&events, c.seconds));
    runtime.StepFrames(c.expectedFrame - 1);
    EXPECT_THAT(events, ElementsAre("before wait@0"));
    runtime.StepFrames(1);
    EXPECT_THAT(events, ElementsAre("before wait@0", "after wait@" + std::to_string(c.expectedFrame)));
}

INSTANTIATE_TEST_SUITE_P(Times, WaitForSecondsTest,
                         ::testing::Values(SecondsCase{0.5f, 1.f, 30}, SecondsCase{0.5f, 0.5f, 60},
                                           SecondsCase{0.1f, 2.f, 3}, SecondsCase{0.f, 1.f, 1}));

TEST_F(StepSequenceTest, ATaskStepResumesWhenTheTaskCompletes) {
    Runner& runner = MakeRunner();
    TaskCompletionSource<int> source;
    runner.StartCoroutine(WaitsForTask(&events, source.Task()));
    runtime.StepFrames(3);
    EXPECT_THAT(events, ElementsAre("waiting@0"));
    source.SetResult(9);
    EXPECT_THAT(events, ElementsAre("waiting@0", "task done 9@3"));

    events.clear();
    runner.StartCoroutine(WaitsForTask(&events, Task<int>::FromResult(4)));
    EXPECT_THAT(events, ElementsAre("waiting@3", "task done 4@3")) << "a completed task needs no wait";
}

struct StopCase {
    const char* name;
    void (*stop)(Runner&, const Coroutine&);
    // Destruction waits for the end of the frame: the step of that frame still runs.
    std::size_t stepsAfterStop = 0;
};

class StopTest : public StepSequenceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StopsTheSequenceAndFreesItsFrames) {
    Runner& runner = MakeRunner();
    int destroyed = 0;
    Coroutine coroutine = runner.StartCoroutine(Forever(&events, &destroyed));
    runtime.StepFrames(2);
    ASSERT_EQ(events.size(), 3u);

    GetParam().stop(runner, coroutine);
    runtime.StepFrames(3);

    EXPECT_EQ(events.size(), 3u + GetParam().stepsAfterStop) << "no step may run after the stop";
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(coroutine.IsRunning());
}

TEST_P(StopTest, ASequenceWaitingForATaskLeavesNothingOnTheTask) {
    Runner& runner = MakeRunner();
    TaskCompletionSource<int> source;
    const auto task = source.Task().State();
    Coroutine coroutine = runner.StartCoroutine(WaitsForTask(&events, source.Task()));
    ASSERT_EQ(task->WaiterCount(), 1u);

    GetParam().stop(runner, coroutine);
    runtime.StepFrames(1);
    EXPECT_EQ(task->WaiterCount(), 0u);

    source.SetResult(5);
    runtime.StepFrames(1);
    EXPECT_THAT(events, ElementsAre("waiting@0"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopTest,
    ::testing::Values(
        StopCase{"StopCoroutine", [](Runner& r, const Coroutine& c) { r.StopCoroutine(c); }},
        StopCase{"StopAllCoroutines", [](Runner& r, const Coroutine&) { r.StopAllCoroutines(); }},
        StopCase{"Disabled", [](Runner& r, const Coroutine&) { r.SetEnabled(false); }},
        StopCase{"Deactivated", [](Runner& r, const Coroutine&) { r.GetGameObject().SetActive(false); }},
        StopCase{"ParentDeactivated",
                 [](Runner& r, const Coroutine&) {
                     GameObject& parent = GameObject::Create("parent");
                     r.GetTransform().SetParent(&parent.GetTransform());
                     parent.SetActive(false);
                 }},
        StopCase{"ComponentDestroyed", [](Runner& r, const Coroutine&) { Objects::Destroy(r); }, 1},
        StopCase{"ObjectDestroyed", [](Runner& r, const Coroutine&) { Objects::Destroy(r.GetGameObject()); },
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepSequenceTest, ASequenceThatDisablesItsOwnComponentStopsAfterThatStep) {
    Runner& runner = MakeRunner();
    Coroutine coroutine = runner.StartCoroutine(DisablesOwner(&runner, &events));
    runtime.StepFrames(3);
    EXPECT_THAT(events, ElementsAre("one@0", "still in the step@1"));
    EXPECT_FALSE(coroutine.IsRunning());
}

TEST_F(StepSequenceTest, AFailingStepIsLoggedAndStopsOnlyThatSequence) {
    testing::LogCapture log;
    Runner& runner = MakeRunner();
    runner.StartCoroutine(Throwing(&events));
    Coroutine other = runner.StartCoroutine(Frames(&events, "other", 3));
    runtime.StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Coroutine] A step sequence of runner failed: step failed"), 1);
    EXPECT_TRUE(other.IsRunning());
}

TEST_F(StepSequenceTest, StartOnAnInactiveOrDisabledComponentIsRefused) {
    testing::LogCapture log;
    Runner& runner = MakeRunner();
    runner.GetGameObject().SetActive(false);
    Coroutine refused = runner.StartCoroutine(Frames(&events, "a", 1));
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.Contains("because the game object 'runner' is inactive"));

    runner.GetGameObject().SetActive(true);
    runner.SetEnabled(false);
    EXPECT_FALSE(runner.StartCoroutine(Frames(&events, "b", 1)).IsRunning());
    EXPECT_TRUE(events.empty());

    runner.SetEnabled(true);  // a component stopped by a disable can start again
    EXPECT_TRUE(runner.StartCoroutine(Frames(&events, "c", 1)).IsRunning());
}

TEST(StepSequenceShutdownTest, RunningSequencesAreFreedWithTheRuntime) {
    int destroyed = 0;
    Events events;
    {
        testing::SteppedRuntime runtime;
        Runner& runner = GameObject::Create("runner").AddComponent<Runner>();
        runner.StartCoroutine(Forever(&events, &destroyed));
        runner.StartCoroutine(WithSeconds(&events, 100.f));
        runtime.StepFrames(2);
    }
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace engine
