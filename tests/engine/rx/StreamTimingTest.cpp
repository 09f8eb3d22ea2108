/*
 * Pins down the exact frame in which each kind of stream fires. The tests subscribe, step a fixed
 * number of frames and compare recorded frame counts with plain arithmetic. Streams run in a phase
 * after Update, timers before every-frame streams, so both the moment of subscribing and the kind
 * of stream decide the first frame. Timers follow the scaled game clock and keep to their original
 * schedule, even when one frame covers several ticks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/rx/Rx.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine::rx {
namespace {

using engine::testing::SteppedRuntime;

// A frame length that binary floating point sums exactly, so expected frames are plain arithmetic.
constexpr double EighthSecond = 0.125;

// Sets the simulated length of a frame, so a due time divided by it, rounded up, gives the
// expected frame.
RuntimeSettings FramesOf(double seconds) {
    return RuntimeSettings{.simulatedFrameSeconds = seconds};
}

// Runs `action` from a component's Update, i.e. inside a frame, before that frame's Streams phase.
class UpdateProbe : public Component {
  public:
    // Runs once: the next Update takes it and clears it, and a test may then assign another.
    std::function<void()> action;
    void Update() override {
        if (action) {
            // Moved out and cleared before the call, because a moved-from std::function has an
            // unspecified state and because an action assigned during the call would otherwise be
            // wiped.
            auto once = std::move(action);
            action = nullptr;
            once();
        }
    }
};

TEST(StreamTimingTest, EveryUpdateFiresOncePerFrameWithTheFrameCount) {
    SteppedRuntime runtime;
    // Three frames pass before subscribing, so the values 4, 5, 6 show that the stream reports the
    // runtime's frame count and not a count of its own.
    runtime.StepFrames(3);
    std::vector<std::int64_t> frames;
    auto subscription = EveryUpdate().Subscribe([&](std::int64_t frame) { frames.push_back(frame); });

    runtime.StepFrames(3);

    EXPECT_EQ(frames, (std::vector<std::int64_t>{4, 5, 6}));
    subscription.Dispose();
}

TEST(StreamTimingTest, EveryUpdateSubscribedInUpdateStartsInThatFrame) {
    SteppedRuntime runtime;
    auto& probe = GameObject::Create("Probe").AddComponent<UpdateProbe>();
    runtime.StepFrames(1);  // Start
    std::vector<std::int64_t> frames;
    // Runs in the Update of frame 2, ahead of that frame's Streams phase, so 2 is the first value
    // delivered.
    probe.action = [&] {
        EveryUpdate().Subscribe([&](std::int64_t frame) { frames.push_back(frame); }).AddTo(probe);
    };

    runtime.StepFrames(2);

    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 3}));
}

TEST(StreamTimingTest, NextFrameFiresOnceInTheFollowingFrameThenCompletes) {
    struct Case {
        const char* name;
        bool fromUpdate;
        std::int64_t expectedFrame;
    };
    // Both cases start after frame 1. Subscribing between frames makes frame 2 the following one;
    // subscribing inside frame 2's Update must skip that frame's Streams phase and fire in frame
    // 3.
    for (const Case& c : {Case{"between frames", false, 2}, Case{"inside Update of frame 2", true, 3}}) {
        SCOPED_TRACE(c.name);
        SteppedRuntime runtime;
        auto& probe = GameObject::Create("Probe").AddComponent<UpdateProbe>();
        runtime.StepFrames(1);
        std::vector<int> firedIn;
        int completed = 0;
        // Lives outside the lambda because the probe case assigns it later, during a stepped
        // frame, and the check afterwards still needs it.
        Disposable subscription;
        auto subscribe = [&] {
            subscription = NextFrame().Subscribe([&] { firedIn.push_back(runtime->FrameCount()); },
                                                 [&] { ++completed; });
        };
        if (c.fromUpdate) {
            probe.action = subscribe;
        } else {
            subscribe();
        }

        runtime.StepFrames(5);

        EXPECT_EQ(firedIn, (std::vector<int>{static_cast<int>(c.expectedFrame)}));
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(subscription.IsDisposed()) << "completion ends the subscription";
    }
}

TEST(StreamTimingTest, TimerFiresOnceInTheFirstFrameThatReachesItsDueTime) {
    struct Case {
        double frameSeconds;
        double due;
        int expectedFrame;
    };
    // The expected frame is the due time over the frame length, rounded up and at least 1: 0.3 /
    // 0.125 = 2.4 gives frame 3, and 2.5 s at 60 frames a second gives frame 150.
    const Case cases[] = {
        {EighthSecond, 0.5, 4},   // exactly on a frame
        {EighthSecond, 0.3, 3},   // between frames: the next frame
        {EighthSecond, 0.0, 1},   // zero: the next Streams phase
        {EighthSecond, -2.0, 1},  // negative counts as zero
        {1.0 / 60.0, 1.0, 60},    // summed 1/60 steps still land on one second
        {1.0 / 60.0, 2.5, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frameSeconds << " s, due " << c.due << " s");
        SteppedRuntime runtime(FramesOf(c.frameSeconds));
        std::vector<std::int64_t> values;
        std::vector<int> frames;
        int completed = 0;
        Timer(c.due).Subscribe(
            [&](std::int64_t value) {
                values.push_back(value);
                frames.push_back(runtime->FrameCount());
            },
            [&] { ++completed; });

        // The 30 extra frames would expose a timer that fires twice or keeps repeating.
        runtime.StepFrames(c.expectedFrame + 30);

        EXPECT_EQ(frames, std::vector<int>{c.expectedFrame});
        EXPECT_EQ(values, std::vector<std::int64_t>{0});
        EXPECT_EQ(completed, 1);
    }
}

TEST(StreamTimingTest, TimersRunOnTheScaledGameClock) {
    SteppedRuntime runtime(FramesOf(EighthSecond));
    runtime->SetTimeScale(0.f);
    int fired = 0;
    Timer(0.25).Subscribe([&] { ++fired; });
    // Forty frames would be 5 s at normal speed, far past the 0.25 s due time, but at scale 0 no
    // game time passes.
    runtime.StepFrames(40);
    EXPECT_EQ(fired, 0) << "a paused game clock holds timers";

    runtime->SetTimeScale(0.5f);
    // Three frames at half speed add 0.1875 s, still short of 0.25 s; the fourth reaches it
    // exactly.
    runtime.StepFrames(3);
    EXPECT_EQ(fired, 0);
    runtime.StepFrames(1);  // 4 frames of 1/16 s of game time
    EXPECT_EQ(fired, 1);
}

TEST(StreamTimingTest, RepeatingTimerTicksStayOnTheirScheduleWithoutDrift) {
    // Ticks every 0.3 s with 0.125 s frames: tick k is due at 0.3 (k + 1) and must come in frame
    // ceil(2.4 (k + 1)). Rescheduling from the frame that ran a tick would slip a little further each time.
    SteppedRuntime runtime(FramesOf(EighthSecond));
    std::vector<std::int64_t> values;
    std::vector<int> frames;
    Interval(0.3).Subscribe([&](std::int64_t value) {
        values.push_back(value);
        frames.push_back(runtime->FrameCount());
    });

    // Tick 49 is due at 15 s, which is frame 120, and tick 50 at 15.3 s, which is frame 123, so
    // 121 frames hold exactly 50 ticks.
    runtime.StepFrames(121);

    ASSERT_EQ(frames.size(), 50u);
    for (int k = 0; k < 50; ++k) {
        // Integer arithmetic keeps rounding out of the expectation: k = 0 gives 16 / 5 = 3, and k
        // = 4 gives 64 / 5 = 12, where 1.5 s falls exactly on a frame.
        const int expected = (12 * (k + 1) + 4) / 5;  // ceil(12 (k + 1) / 5)
        EXPECT_EQ(frames[k], expected) << "tick " << k;
        EXPECT_EQ(values[k], k);
    }
}

TEST(StreamTimingTest, OneSecondIntervalAtSixtyFramesTicksOnEverySixtiethFrame) {
    SteppedRuntime runtime;
    std::vector<int> frames;
    Interval(1.0).Subscribe([&] { frames.push_back(runtime->FrameCount()); });

    // A 1/60 s step has no exact binary form, so 18000 frames give rounding errors room to add up;
    // one tick slipping by a frame fails the test.
    runtime.StepFrames(300 * 60);

    ASSERT_EQ(frames.size(), 300u);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        ASSERT_EQ(frames[k], static_cast<int>(60 * (k + 1))) << "tick " << k;
    }
}

TEST(StreamTimingTest, TimerWithPeriodFirstWaitsTheDueTimeThenThePeriod) {
    SteppedRuntime runtime(FramesOf(EighthSecond));
    std::vector<int> frames;
    // The due time of 1 s is frame 8, then the period adds two frames per tick.
    Timer(1.0, 0.25).Subscribe([&] { frames.push_back(runtime->FrameCount()); });

    runtime.StepFrames(16);

    EXPECT_EQ(frames, (std::vector<int>{8, 10, 12, 14, 16}));
}

TEST(StreamTimingTest, AFrameThatPassesSeveralTicksDeliversEachInOrder) {
    SteppedRuntime runtime(FramesOf(1.0));
    std::vector<std::int64_t> values;
    std::vector<int> frames;
    // Four ticks fall due within each 1 s frame. The one at exactly 1.0 s belongs to frame 1, so
    // values 0 to 3 arrive there and 4 to 7 in frame 2.
    Interval(0.25).Subscribe([&](std::int64_t value) {
        values.push_back(value);
        frames.push_back(runtime->FrameCount());
    });

    runtime.StepFrames(2);

    EXPECT_EQ(values, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(StreamTimingTest, TimersDueTogetherRunInSubscriptionOrderBeforeEveryFrameStreams) {
    SteppedRuntime runtime(FramesOf(EighthSecond));
    std::vector<char> order;
    // Subscribed first yet expected last, which shows that the timers' turn comes before
    // subscription order counts across kinds.
    EveryUpdate().Take(1).Subscribe([&] { order.push_back('E'); });
    Timer(0.125).Subscribe([&] { order.push_back('a'); });
    Timer(0.125).Subscribe([&] { order.push_back('b'); });

    runtime.StepFrames(1);

    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'E'}));
}

TEST(StreamTimingTest, ChronoDurationsAreSeconds) {
    SteppedRuntime runtime(FramesOf(EighthSecond));
    std::vector<int> frames;
    Timer(std::chrono::milliseconds(750)).Subscribe([&] { frames.push_back(runtime->FrameCount()); });
    // Pushes negated frame counts to tell its ticks from the timer's: 500 ms gives frames 4 and 8,
    // and 750 ms gives frame 6.
    Interval(std::chrono::milliseconds(500)).Take(2).Subscribe([&] {
        frames.push_back(-runtime->FrameCount());
    });

    runtime.StepFrames(10);

    EXPECT_EQ(frames, (std::vector<int>{-4, 6, -8}));
}

TEST(StreamTimingTest, NonPositivePeriodIsRefused) {
    // The factory itself throws, so a bad period shows up where the stream is made, with no
    // subscription or runtime involved.
    EXPECT_THROW(Interval(0.0), std::invalid_argument);
    EXPECT_THROW(Timer(1.0, -0.5), std::invalid_argument);
}

TEST(StreamTimingTest, SubscribingWithoutARuntimeIsAClearError) {
    // A runtime left alive by another test would let the subscriptions below succeed, so this
    // precondition stops the test early.
    ASSERT_EQ(Runtime::TryCurrent(), nullptr);
    const auto stream = Timer(1.0);  // making a stream needs no runtime; subscribing does
    try {
        stream.Subscribe([] {});
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        // The message has to name both the stream kind and the thing it lacks, so the caller can
        // tell which subscription failed.
        EXPECT_NE(std::string(error.what()).find("Timer"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Runtime"), std::string::npos) << error.what();
    }
    EXPECT_THROW(EveryUpdate().Subscribe([] {}), std::logic_error);
    EXPECT_THROW(NextFrame().Subscribe([] {}), std::logic_error);
}

}  // namespace
}  // namespace engine::rx
