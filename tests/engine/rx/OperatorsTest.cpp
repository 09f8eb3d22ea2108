/*
 * Checks the operators that filter, map and cut short a stream, driving them frame by frame and
 * recording what reaches the handlers. A chain does nothing until it is subscribed, and every
 * subscription runs its own copy of the chain. Reaching a take limit completes the subscription
 * and stops the source, whereas disposing ends it without a completion call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rx/Rx.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine::rx {
namespace {

using engine::testing::SteppedRuntime;

TEST(OperatorsTest, WhereSelectTakeFilterMapAndEndTheSubscription) {
    SteppedRuntime runtime;
    std::vector<std::string> values;
    int completed = 0;
    int selectorCalls = 0;
    auto subscription =
        EveryUpdate()
            .Where([](std::int64_t frame) { return frame % 2 == 0; })
            .Select([&](std::int64_t frame) {
                // Counts the values that pass the filter and reach the mapping: frames 2, 4 and 6.
                // A source still running up to frame 20 would push this to 10.
                ++selectorCalls;
                return "frame " + std::to_string(frame);
            })
            .Take(3)
            .Subscribe([&](const std::string& value) { values.push_back(value); }, [&] { ++completed; });

    runtime.StepFrames(20);

    EXPECT_EQ(values, (std::vector<std::string>{"frame 2", "frame 4", "frame 6"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(selectorCalls, 3) << "the source stopped after the third value";
    EXPECT_TRUE(subscription.IsDisposed());
}

TEST(OperatorsTest, FirstTakesOneTickOfARepeatingTimer) {
    SteppedRuntime runtime(RuntimeSettings{.simulatedFrameSeconds = 0.125});
    std::vector<std::int64_t> values;
    int completed = 0;
    // The period is two frames, so 12 frames would hold six ticks; only tick 0 in frame 2 may
    // arrive.
    Interval(0.25).First().Subscribe([&](std::int64_t v) { values.push_back(v); }, [&] { ++completed; });

    runtime.StepFrames(12);

    EXPECT_EQ(values, std::vector<std::int64_t>{0});
    EXPECT_EQ(completed, 1);
}

TEST(OperatorsTest, TakeZeroCompletesAtOnceWithoutStartingTheSource) {
    // No runtime exists: starting the timer would throw.
    int values = 0;
    int completed = 0;
    const auto subscription = Timer(1.0).Take(0).Subscribe([&] { ++values; }, [&] { ++completed; });

    EXPECT_EQ(values, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(subscription.IsDisposed());
}

TEST(OperatorsTest, EachSubscriptionRunsTheChainAfresh) {
    SteppedRuntime runtime;
    const auto twoFrames = EveryUpdate().Take(2);
    std::vector<std::int64_t> a;
    std::vector<std::int64_t> b;
    twoFrames.Subscribe([&](std::int64_t f) { a.push_back(f); });
    runtime.StepFrames(1);
    // Subscribed after frame 1, so its own count of two covers frames 2 and 3 while the first
    // subscription ends at frame 2.
    twoFrames.Subscribe([&](std::int64_t f) { b.push_back(f); });

    runtime.StepFrames(5);

    EXPECT_EQ(a, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(b, (std::vector<std::int64_t>{2, 3}));
}

TEST(OperatorsTest, DisposingInsideAHandlerStopsTheCompletionToo) {
    SteppedRuntime runtime;
    int completed = 0;
    // The handler needs the handle that Subscribe has yet to return, so both share this initially
    // empty one, filled in by the assignment.
    auto handle = std::make_shared<Disposable>();
    *handle = EveryUpdate().Take(1).Subscribe([handle] { handle->Dispose(); }, [&] { ++completed; });

    runtime.StepFrames(3);

    EXPECT_EQ(completed, 0) << "a disposed subscription hears nothing more, completion included";
}

}  // namespace
}  // namespace engine::rx
