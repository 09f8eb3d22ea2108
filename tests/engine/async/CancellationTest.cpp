#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/engine/async/AsyncTestSupport.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::Events;

TEST(CancellationTest, DefaultTokenIsNeverCancelled) {
    const CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    bool ran = false;
    auto registration = none.Register([&ran] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(CancellationTest, CancelRunsCallbacksOnceInRegistrationOrder) {
    CancellationTokenSource source;
    Events events;
    auto first = source.Token().Register([&events] { events.push_back("first"); });
    auto second = source.Token().Register([&events] { events.push_back("second"); });
    EXPECT_FALSE(source.IsCancellationRequested());

    source.Cancel();
    source.Cancel();

    EXPECT_THAT(events, ElementsAre("first", "second"));
    EXPECT_TRUE(source.Token().IsCancellationRequested());
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST(CancellationTest, DisposedRegistrationDoesNotRunEvenWhenDisposedByAnEarlierCallback) {
    CancellationTokenSource source;
    Events events;
    CancellationRegistration later;
    auto first = source.Token().Register([&] {
        events.push_back("first");
        later.Dispose();
    });
    later = source.Token().Register([&events] { events.push_back("later"); });
    auto disposed = source.Token().Register([&events] { events.push_back("disposed"); });
    disposed.Dispose();

    source.Cancel();
    EXPECT_THAT(events, ElementsAre("first"));
}

TEST(CancellationTest, RegisteringAfterCancellationRunsTheCallbackAtOnce) {
    CancellationTokenSource source;
    source.Cancel();
    bool ran = false;
    auto registration = source.Token().Register([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(CancellationTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    testing::LogCapture log;
    CancellationTokenSource source;
    bool ran = false;
    auto failing = source.Token().Register([] { throw std::runtime_error("bad callback"); });
    auto other = source.Token().Register([&ran] { ran = true; });
    source.Cancel();
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Cancellation] A cancellation callback failed: bad callback"), 1);
}

TEST(CancellationTest, LinkedSourceIsCancelledByAnyParentButNotTheOtherWayRound) {
    CancellationTokenSource a;
    CancellationTokenSource b;
    CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});

    linked.Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());

    CancellationTokenSource linked2 =
        CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
    b.Cancel();
    EXPECT_TRUE(linked2.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    // Linked to a cancelled token: cancelled from the start.
    CancellationTokenSource linked3 = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
    EXPECT_TRUE(linked3.IsCancellationRequested());
}

TEST(CancellationTest, ADestroyedLinkedSourceUnregistersFromItsParent) {
    CancellationTokenSource parent;
    bool childCancelled = false;
    {
        CancellationTokenSource child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
        auto watch = child.Token().Register([&childCancelled] { childCancelled = true; });
        watch.Dispose();
    }
    EXPECT_NO_THROW(parent.Cancel());
    EXPECT_FALSE(childCancelled);
}

TEST(CancellationTest, TokenOutlivesItsSourceAndKeepsItsState) {
    CancellationToken token;
    {
        CancellationTokenSource source;
        token = source.Token();
        source.Cancel();
    }
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST(CancellationTest, CancelAfterZeroCancelsNowAndLaterTimersOfAnOlderCallAreIgnored) {
    testing::SteppedRuntime runtime;
    CancellationTokenSource now;
    now.CancelAfter(0);
    EXPECT_TRUE(now.IsCancellationRequested());

    CancellationTokenSource source;
    source.CancelAfter(50);
    source.CancelAfter(1000);  // the 50 ms timer belongs to an older call now
    runtime.StepFrames(10);
    EXPECT_FALSE(source.IsCancellationRequested());
    runtime.Advance(1.0);
    EXPECT_TRUE(source.IsCancellationRequested());
}

}  // namespace
}  // namespace engine
