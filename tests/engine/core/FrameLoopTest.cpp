/*
 * Steps a runtime with a simulated clock frame by frame and checks what runs in a frame, in which
 * order and with which time values. Callbacks, hooks, posted work and timers write into locals of
 * the test, which are compared after the steps. Because the clock moves by a set amount per frame,
 * step counts and times can be worked out beforehand. The last test instead ends the runtime's
 * scope to see what teardown runs and what it drops.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

// Overrides no teardown callback, which matters: the test's journal is declared after the runtime
// and so is destroyed before it.
class PhaseRecorder : public Component {
  public:
    explicit PhaseRecorder(std::vector<std::string>& journal) : _journal(journal) {}
    void FixedUpdate() override { _journal.push_back("FixedUpdate"); }
    void Update() override { _journal.push_back("Update"); }
    void LateUpdate() override { _journal.push_back("LateUpdate"); }

  private:
    std::vector<std::string>& _journal;
};

TEST(FrameLoopTest, PhasesRunInTheDocumentedOrder) {
    // Frame and fixed step are equally long, so the recorded frame holds exactly one FixedUpdate.
    testing::SteppedRuntime runtime(
        RuntimeSettings{.simulatedFrameSeconds = 0.02, .fixedDeltaSeconds = 0.02});
    std::vector<std::string> journal;
    GameObject::Create("Recorder").AddComponent<PhaseRecorder>(journal);
    runtime.StepFrames(1);  // Start
    journal.clear();

    Runtime& r = runtime.Get();
    for (auto [phase, name] :
         {std::pair{FramePhase::Input, "Input"}, std::pair{FramePhase::FixedStep, "Physics"},
          std::pair{FramePhase::Streams, "Streams"}, std::pair{FramePhase::Continuations, "Continuations"},
          std::pair{FramePhase::EndOfFrame, "EndOfFrame"}}) {
        // Each hook captures its own copy of the label, since it runs long after this loop
        // iteration has ended.
        std::string label = name;
        r.AddPhaseHook(phase, [&journal, label] { journal.push_back(label); });
    }
    r.Dispatcher().Post([&] { journal.push_back("Posted"); });
    // Both timers are due at the present time of their own clock, game time here and Now() for the
    // delay, so the next frame runs them.
    r.StreamTimers().Schedule(r.GameTime(), [&] { journal.push_back("StreamTimer"); });
    r.Delays().Schedule(r.Now(), [&] { journal.push_back("Delay"); });
    runtime.StepFrames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Input", "FixedUpdate", "Physics", "Update", "StreamTimer", "Streams",
                                        "Posted", "Delay", "Continuations", "LateUpdate", "EndOfFrame"}));
}

TEST(FrameLoopTest, SimulatedClockAdvancesAFixedStepAndTimeScaleScalesGameTimeOnly) {
    testing::SteppedRuntime runtime;
    runtime.StepFrames(60);
    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(Time::CurrentTime(), 1.0, 1e-5);

    Time::SetTimeScale(0.5f);
    runtime.StepFrames(60);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-9);
    // The second 60 frames last 1 s of real time but 0.5 s of game time at half scale: 1.0 + 0.5 =
    // 1.5. Each frame's delta halves from 1/60 to 1/120.
    EXPECT_NEAR(Time::CurrentTime(), 1.5, 1e-5);
    EXPECT_NEAR(Time::DeltaTime(), 1.0 / 120.0, 1e-6);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-6);
}

TEST(FrameLoopTest, FixedStepsCatchUpWithTheFrameTime) {
    testing::SteppedRuntime runtime(
        RuntimeSettings{.simulatedFrameSeconds = 0.05, .fixedDeltaSeconds = 0.02});
    int steps = 0;
    runtime->AddPhaseHook(FramePhase::FixedStep, [&] { ++steps; });
    runtime.StepFrames(10);  // 0.5 s of frames
    // A frame of 0.05 s owes 2.5 steps of 0.02 s, so the unused half must carry over: 0.5 / 0.02 =
    // 25. Dropping it each frame would give only 20.
    EXPECT_EQ(steps, 25);
}

// Reads Time::DeltaTime() in each of its per-frame callbacks.
class DeltaReader : public Component {
  public:
    void FixedUpdate() override { fixed.push_back(Time::DeltaTime()); }
    void Update() override { update.push_back(Time::DeltaTime()); }
    void LateUpdate() override { late.push_back(Time::DeltaTime()); }

    std::vector<float> fixed, update, late;
};

TEST(FrameLoopTest, DeltaTimeIsTheFixedDeltaInsideFixedStepsAndTheFrameDeltaElsewhere) {
    testing::SteppedRuntime runtime(
        RuntimeSettings{.simulatedFrameSeconds = 0.05, .fixedDeltaSeconds = 0.02});
    // The scale shortens the frame delta to 0.05 x 0.5 = 0.025, while the fixed delta stays 0.02.
    // The two differ, so a value read in the wrong phase shows up.
    Time::SetTimeScale(0.5f);
    auto& reader = GameObject::Create("Reader").AddComponent<DeltaReader>();
    std::vector<float> physics;
    runtime->AddPhaseHook(FramePhase::FixedStep, [&] { physics.push_back(Time::DeltaTime()); });
    float continuations = 0.f;
    runtime->AddPhaseHook(FramePhase::Continuations, [&] { continuations = Time::DeltaTime(); });
    runtime.StepFrames(4);

    ASSERT_FALSE(reader.fixed.empty());
    // The hook must have run once per FixedUpdate, or the paired indexing below would go out of
    // range.
    ASSERT_EQ(physics.size(), reader.fixed.size());
    for (std::size_t i = 0; i < physics.size(); ++i) {
        EXPECT_FLOAT_EQ(reader.fixed[i], 0.02f);
        EXPECT_FLOAT_EQ(physics[i], 0.02f);
    }
    ASSERT_EQ(reader.update.size(), 4u);
    for (std::size_t i = 0; i < reader.update.size(); ++i) {
        EXPECT_FLOAT_EQ(reader.update[i], 0.025f);
        EXPECT_FLOAT_EQ(reader.late[i], 0.025f);
    }
    EXPECT_FLOAT_EQ(continuations, 0.025f);
}

TEST(FrameLoopTest, NextFrameWorkRunsInTheFollowingFrameNotTheCurrentOne) {
    testing::SteppedRuntime runtime;
    int ranInFrame = 0;
    runtime.StepFrames(1);
    runtime->PostNextFrame([&] { ranInFrame = Time::FrameCount(); });
    runtime.StepFrames(2);
    // Frame 1 is over when the work is posted, so the following frame is number 2; the third frame
    // must not run it again.
    EXPECT_EQ(ranInFrame, 2);
}

TEST(FrameLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThread) {
    testing::SteppedRuntime runtime;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> ranOnMain{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) {
                runtime->Dispatcher().Post([&] {
                    if (std::this_thread::get_id() == mainThread) {
                        ++ranOnMain;
                    }
                });
            }
        });
    }
    // Joining first means all 4 x 100 posts are queued before the frame starts, so a single frame
    // has to drain them.
    for (auto& t : threads) {
        t.join();
    }
    runtime.StepFrames(1);
    EXPECT_EQ(ranOnMain.load(), 400);
}

TEST(FrameLoopTest, EqualDueTimesRunInSchedulingOrderAndCancelledOnesNever) {
    testing::SteppedRuntime runtime;
    std::vector<int> order;
    Scheduler& delays = runtime->Delays();
    delays.Schedule(0.1, [&] { order.push_back(1); });
    const auto cancelled = delays.Schedule(0.1, [&] { order.push_back(2); });
    delays.Schedule(0.05, [&] { order.push_back(0); });
    delays.Schedule(0.1, [&] { order.push_back(3); });
    delays.Cancel(cancelled);
    // Four were scheduled and one cancelled; a cancelled timer leaves the count at once, not at
    // its due time.
    EXPECT_EQ(delays.Pending(), 3u);
    runtime.Advance(0.2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    EXPECT_TRUE(delays.Empty());
}

TEST(FrameLoopTest, ACancelledTimerLetsGoOfItsCallbackAtOnce) {
    testing::SteppedRuntime runtime;
    for (Scheduler* timers : {&runtime->Delays(), &runtime->StreamTimers()}) {
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = held;
        const Scheduler::TimerId id = timers->Schedule(3600.0, [held] {});
        // From here the callback's copy is the only owner, so the weak pointer tells whether the
        // scheduler still keeps the callback.
        held.reset();
        ASSERT_FALSE(watched.expired());

        timers->Cancel(id);
        EXPECT_TRUE(watched.expired()) << "a cancelled callback is kept until its due time";
        EXPECT_EQ(timers->Pending(), 0u);
        // With nothing pending, the next due time is negative.
        EXPECT_LT(timers->NextDueTime(), 0.0);
    }
}

TEST(FrameLoopTest, RuntimeTeardownRunsDestroyCallbacksAndDropsQueuedWork) {
    // Declared outside the inner block because OnDestroy writes to the counter while the runtime
    // is being torn down.
    int destroyed = 0;
    bool ran = false;
    class Counter : public Component {
      public:
        explicit Counter(int& destroyed) : _destroyed(destroyed) {}
        void OnDestroy() override { ++_destroyed; }

      private:
        int& _destroyed;
    };
    {
        testing::SteppedRuntime runtime;
        GameObject::Create("A").AddComponent<Counter>(destroyed);
        runtime->Delays().Schedule(100.0, [&] { ran = true; });
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Runtime::TryCurrent(), nullptr);
}

}  // namespace
}  // namespace engine
