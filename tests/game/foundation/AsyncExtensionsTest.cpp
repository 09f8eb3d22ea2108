/*
 * Exercises the AsyncExtensions helpers: repeat loops, wrappers that turn callbacks, engine
 * operations and step sequences into tasks, condition and frame waits, and button-click waits.
 * Time moves only when a test steps the runtime, so a test starts a task, looks at what already
 * happened in the current frame, steps a known number of frames and then checks state, result or
 * frame number. Helpers start running inside the call itself, which is why first attempts and
 * first condition tests count as frame 0. Log lines are part of the expected behaviour and are
 * read back through the fixture's capture.
 */
#include "game/foundation/AsyncExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/OperationCanceledException.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace Script::Utils {
namespace {

using engine::LogLevel;
using engine::Task;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using CancellationSource = AsyncExtensions::CancellationSource;

// Answers the number of the attempt after `ms` (or at once for 0), counting calls in `calls`.
Task<int> CountingAttempt(int* calls, int ms) {
    // The number is copied before any delay, so the answer stays this call's own even if the
    // shared counter moves on meanwhile. The counter must outlive the task, as only a pointer to
    // it is kept.
    const int attempt = ++*calls;
    if (ms > 0) {
        co_await engine::Delay(ms);
    }
    co_return attempt;
}

// GoogleTest builds a new fixture for each test, so frame counts start again at 0 and absolute
// frame numbers can be expected. Members are destroyed in reverse order, so the log capture goes
// before the runtime.
class AsyncExtensionsTest : public ::testing::Test {
  protected:
    int Frame() { return runtime->FrameCount(); }
    // Frames run until `task` completed (at most `limit`); answers the frame it completed in.
    template <typename T>
    int FrameOfCompletion(const Task<T>& task, int limit = 600) {
        // The limit keeps a task that never completes from hanging the test; the frame answered is
        // then the one where waiting stopped. The answer is the absolute frame count, so it equals
        // the duration only if the task began in frame 0.
        runtime.RunUntil([&] { return task.IsCompleted(); }, limit);
        return Frame();
    }

    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
};

// ---- the repeat loop ---------------------------------------------------------------------------------

TEST_F(AsyncExtensionsTest, RepeatUntilWhoseConditionHoldsAtOnceMakesOneAttemptAndLogsCountOne) {
    int calls = 0;
    Task<int> task = AsyncExtensions::RepeatUntil([&calls] { return CountingAttempt(&calls, 0); },
                                                  [](const int&) { return true; }, nullptr, "GetProfile");
    EXPECT_FALSE(task.IsCompleted()) << "the yield follows the successful attempt too";
    // The attempt runs in frame 0 within the call; the yield after it resumes in frame 1, and only
    // then is the result handed out.
    EXPECT_EQ(FrameOfCompletion(task), 1);
    EXPECT_EQ(task.Result(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre("Repeat 'GetProfile' task: 1"));
}

TEST_F(AsyncExtensionsTest, RepeatUntilRepeatsOncePerFrameUntilTheConditionHolds) {
    int calls = 0;
    Task<int> task = AsyncExtensions::RepeatUntil([&calls] { return CountingAttempt(&calls, 0); },
                                                  [](const int& attempt) { return attempt >= 3; });
    // Attempts 1, 2 and 3 run in frames 0, 1 and 2. The third meets the condition, and its
    // trailing yield puts completion in frame 3.
    EXPECT_EQ(FrameOfCompletion(task), 3);
    EXPECT_EQ(task.Result(), 3);
    EXPECT_THAT(log.Texts(LogLevel::Info),
                ElementsAre("Repeat 'operation' task: 1", "Repeat 'operation' task: 2",
                            "Repeat 'operation' task: 3"));
}

TEST_F(AsyncExtensionsTest, RepeatUntilWithAnAlreadyCancelledSourceAnswersTheDefaultWithoutAnAttempt) {
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    cts->Cancel();
    int calls = 0;
    Task<int> task = AsyncExtensions::RepeatUntil([&calls] { return CountingAttempt(&calls, 0); },
                                                  [](const int&) { return false; }, cts);
    ASSERT_TRUE(task.IsCompleted());
    // Attempts are numbered from 1, so 0 can only be the default value of int and not an attempt's
    // result.
    EXPECT_EQ(task.Result(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
}

TEST_F(AsyncExtensionsTest, CancellingBetweenAttemptsAnswersTheLastResult) {
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    int calls = 0;
    Task<int> task = AsyncExtensions::RepeatUntil([&calls] { return CountingAttempt(&calls, 0); },
                                                  [](const int&) { return false; }, cts);
    runtime.StepFrames(2);  // attempts 1, 2 and 3 have run
    // The condition never holds, so the cancel alone can end this loop. It arrives while the loop
    // is yielding after attempt 3; the next frame notices it before a fourth attempt starts and
    // keeps the 3 as a normal result.
    cts->Cancel();
    runtime.StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
    EXPECT_EQ(calls, 3);
}

TEST_F(AsyncExtensionsTest, RepeatUntilWithIntervalWaitsTheIntervalAfterEveryAttempt) {
    int calls = 0;
    std::vector<int> attemptFrames;
    Task<int> task = AsyncExtensions::RepeatUntilWithInterval(
        [&] {
            attemptFrames.push_back(Frame());
            return CountingAttempt(&calls, 0);
        },
        [](const int& attempt) { return attempt == 3; }, 100, nullptr, "Ping");
    // Attempts start in frames 0, 6 and 12. The interval also follows the successful third
    // attempt, so the end is 12 + 6 = 18 and not 12.
    EXPECT_EQ(FrameOfCompletion(task), 18);  // 100 ms = 6 frames, after each of the three attempts
    EXPECT_THAT(attemptFrames, ElementsAre(0, 6, 12));
    EXPECT_EQ(log.Count(LogLevel::Info, "Repeat 'Ping' task: 3"), 1);
}

TEST_F(AsyncExtensionsTest, AFailingOperationEndsTheLoopAndFailsTheTask) {
    int calls = 0;
    Task<int> task = AsyncExtensions::RepeatUntil(
        [&calls]() -> Task<int> {
            if (++calls == 2) {
                // The second attempt answers a task that has already failed instead of throwing
                // from the lambda, so the error reaches the loop when it awaits the attempt.
                return Task<int>::FromException(std::make_exception_ptr(std::runtime_error("backend down")));
            }
            return Task<int>::FromResult(0);
        },
        [](const int&) { return false; });
    // The frame number does not matter here; the call only runs the loop to its end.
    FrameOfCompletion(task);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_EQ(calls, 2);
    // The single line belongs to the first attempt. Counting and logging come after an attempt has
    // been awaited, so an error skips both.
    EXPECT_EQ(log.Texts(LogLevel::Info).size(), 1u) << "the failed attempt is not counted";
}

TEST_F(AsyncExtensionsTest, TheTokenFormsHandTheSourcesTokenAndTheProgressReceiverToTheOperation) {
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    engine::CancellationToken seen;
    Task<int> withToken = AsyncExtensions::RepeatUntil(
        [&seen](engine::CancellationToken token) {
            // The token is copied out so that it can be compared with the source's own token after
            // the loop has ended.
            seen = token;
            return Task<int>::FromResult(5);
        },
        [](const int& v) { return v == 5; }, cts, "WithToken");
    runtime.StepFrames(1);
    EXPECT_EQ(withToken.Result(), 5);
    EXPECT_TRUE(seen == cts->Token());

    std::vector<float> reported;
    // Passing a callable after the source, where the other form takes a name, selects the overload
    // that hands a progress receiver to the operation.
    Task<int> withProgress = AsyncExtensions::RepeatUntil(
        [](engine::CancellationToken, AsyncExtensions::ProgressReceiver progress) {
            progress(0.5f);
            return Task<int>::FromResult(1);
        },
        [](const int&) { return true; }, cts, [&reported](float p) { reported.push_back(p); });
    runtime.StepFrames(1);
    EXPECT_EQ(withProgress.Result(), 1);
    EXPECT_THAT(reported, ElementsAre(0.5f));

    // The token forms need a source to take the token from, unlike the plain form, which accepts
    // nullptr. The call itself does not throw: the error is stored in the task and appears when
    // the result is read.
    Task<int> noSource =
        AsyncExtensions::RepeatUntil([](engine::CancellationToken) { return Task<int>::FromResult(1); },
                                     [](const int&) { return true; }, CancellationSource());
    EXPECT_THROW(noSource.Result(), std::invalid_argument);
}

TEST_F(AsyncExtensionsTest, CheckRepeatTaskCountsLogsAndAnswersWhetherToGoOn) {
    int counter = 4;
    const auto isEven = [](const int& v) { return v % 2 == 0; };
    // True means go on, the opposite of the condition: 3 is odd, so the loop would repeat. The
    // counter is raised in place before it is logged, so a start of 4 logs 5.
    EXPECT_TRUE(AsyncExtensions::CheckRepeatTask(isEven, 3, "Check", counter));
    EXPECT_EQ(counter, 5);
    // A met condition answers false but is still counted and logged, taking the counter from 5 to
    // 6.
    EXPECT_FALSE(AsyncExtensions::CheckRepeatTask(isEven, 2, "Check", counter));
    EXPECT_EQ(counter, 6);
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre("Repeat 'Check' task: 5", "Repeat 'Check' task: 6"));
}

// ---- callback-style and engine operations ------------------------------------------------------------

TEST_F(AsyncExtensionsTest, CallbackOperationsCompleteWithTheCallbacksArguments) {
    std::function<void()> done0;
    std::function<void(int)> done1;
    std::function<void(int, std::string)> done2;
    // The callbacks are moved into variables that outlive the lambdas. This keeps the tasks
    // pending until the test calls them.
    Task<> t0 = AsyncExtensions::AsAsyncTask([&](std::function<void()> done) { done0 = std::move(done); });
    Task<int> t1 =
        AsyncExtensions::AsAsyncTask<int>([&](std::function<void(int)> done) { done1 = std::move(done); });
    Task<std::pair<int, std::string>> t2 = AsyncExtensions::AsAsyncTask<int, std::string>(
        [&](std::function<void(int, std::string)> done) { done2 = std::move(done); });
    EXPECT_FALSE(t0.IsCompleted() || t1.IsCompleted() || t2.IsCompleted());

    done0();
    done1(7);
    // Two callback arguments arrive as one std::pair, in the order they were passed.
    done2(8, "eight");
    done1(9);  // a second call changes nothing

    EXPECT_TRUE(t0.IsCompletedSuccessfully());
    EXPECT_EQ(t1.Result(), 7);
    EXPECT_EQ(t2.Result(), std::make_pair(8, std::string("eight")));
}

TEST_F(AsyncExtensionsTest, ACallbackOperationThatThrowsFailsItsTaskAndOneThatDropsItsCallbackDropsIt) {
    // The operation throws while it is being started, yet the exception does not leave the
    // wrapper; it is kept in the task and raised again by Result().
    Task<int> failing = AsyncExtensions::AsAsyncTask<int>(
        [](std::function<void(int)>) { throw std::runtime_error("refused"); });
    EXPECT_THROW(failing.Result(), std::runtime_error);

    // The callback is destroyed when the lambda returns. With no copy left, nothing could complete
    // the task any more, so it is reported as dropped instead of pending for ever.
    Task<> abandoned = AsyncExtensions::AsAsyncTask([](std::function<void()>) {});
    EXPECT_TRUE(abandoned.IsDropped());
}

TEST_F(AsyncExtensionsTest, AnAbsentEngineOperationLogsAndCompletes) {
    Task<> task = AsyncExtensions::AsAsyncTask(std::shared_ptr<engine::AsyncOperation>());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(log.Count(LogLevel::Error, "AsyncOperation is null, do nothing"), 1);
}

TEST_F(AsyncExtensionsTest, AnEngineOperationCompletesWithTheSceneLoadAndAtOnceWhenAlreadyDone) {
    engine::SceneRegistry::Register("AsyncExtensionsTestScene", [] {});
    std::shared_ptr<engine::AsyncOperation> load =
        engine::SceneManager::LoadSceneAsync("AsyncExtensionsTestScene");
    Task<> task = AsyncExtensions::AsAsyncTask(load);
    EXPECT_FALSE(task.IsCompleted());
    // The loop waits for the load and not for the task, so the next check shows that the task is
    // complete by the time the load reports done, with no extra frame.
    runtime.RunUntil([&] { return load->IsDone(); }, 20);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // Wrapping the finished load again needs no frame: the new task is complete as soon as the
    // call returns.
    EXPECT_TRUE(AsyncExtensions::AsAsyncTask(load).IsCompletedSuccessfully());
}

TEST_F(AsyncExtensionsTest, AResourceRequestCompletesWithTheAssetNullOrAnInvalidCast) {
    engine::Resources::RegisterSprite("Icons/AsyncTestIcon");
    Task<std::shared_ptr<const engine::Sprite>> found = AsyncExtensions::AsAsyncTask<engine::Sprite>(
        engine::ResourceRequest::LoadSpriteAsync("Icons/AsyncTestIcon"));
    Task<std::shared_ptr<const engine::Sprite>> missing = AsyncExtensions::AsAsyncTask<engine::Sprite>(
        engine::ResourceRequest::LoadSpriteAsync("Icons/NoSuchIcon"));
    // The loaded asset is a sprite, but a std::string is asked for. The mismatch shows only once
    // the request has finished, as std::bad_any_cast from Result(), whereas an asset that was not
    // found answers null without an error.
    Task<std::shared_ptr<const std::string>> wrongKind = AsyncExtensions::AsAsyncTask<std::string>(
        engine::ResourceRequest::LoadSpriteAsync("Icons/AsyncTestIcon"));
    EXPECT_FALSE(found.IsCompleted());

    runtime.StepFrames(1);

    // A fatal check, because the next line dereferences the pointer.
    ASSERT_TRUE(found.Result() != nullptr);
    EXPECT_EQ(found.Result()->name, "AsyncTestIcon");
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_THROW(wrongKind.Result(), std::bad_any_cast);

    Task<std::shared_ptr<const engine::Sprite>> absent =
        AsyncExtensions::AsAsyncTask<engine::Sprite>(std::shared_ptr<engine::ResourceRequest>());
    EXPECT_EQ(absent.Result(), nullptr);
    // The count covers the whole test, so the one line comes from the absent request; the missing
    // asset did not log this message.
    EXPECT_EQ(log.Count(LogLevel::Error, "AsyncOperation is null, do nothing"), 1);
}

// ---- step sequences ----------------------------------------------------------------------------------

engine::StepSequence Marks(std::vector<int>* frames, int steps) {
    for (int i = 0; i < steps; ++i) {
        // The frame is noted before each yield and once more after the loop, so a full run leaves
        // steps + 1 entries: 3 steps give frames 0, 1, 2 and 3.
        frames->push_back(engine::Runtime::Current().FrameCount());
        co_yield engine::WaitForSeconds{10.f};  // by hand, every step is one yield whatever it asks
    }
    frames->push_back(engine::Runtime::Current().FrameCount());
}

TEST_F(AsyncExtensionsTest, AStepSequenceAdvancesOneStepPerFrameUntilItEnds) {
    std::vector<int> frames;
    Task<> task = AsyncExtensions::AsAsyncTask(Marks(&frames, 3));
    EXPECT_EQ(FrameOfCompletion(task), 3);
    EXPECT_THAT(frames, ElementsAre(0, 1, 2, 3));
}

TEST_F(AsyncExtensionsTest, AStepSequenceStopsAdvancingOnceCancellationIsRequested) {
    std::vector<int> frames;
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    // With 100 steps the sequence cannot end by itself within this test, so the cancel must be
    // what stops it.
    Task<> task = AsyncExtensions::AsAsyncTask(Marks(&frames, 100), cts);
    runtime.StepFrames(2);
    cts->Cancel();
    runtime.StepFrames(1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_THAT(frames, ElementsAre(0, 1, 2, 3)) << "the step after the cancel still runs, then it stops";
    // Extra frames prove that the sequence has really stopped: the list keeps its 4 entries.
    runtime.StepFrames(3);
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(AsyncExtensionsTest, AsEnumeratorStepsWhileTheTaskRunsThenEnds) {
    engine::StepSequence sequence = AsyncExtensions::AsEnumerator(AsyncExtensions::WaitForFramesAsync(3));
    int steps = 0;
    // MoveNext only looks at the task and does not advance time, so the body has to step the
    // runtime. It answers true in frames 0, 1 and 2 and false in frame 3; the bound of 10 stops a
    // sequence that would never end.
    while (sequence.MoveNext()) {
        EXPECT_TRUE(sequence.Current().IsNextFrame());
        ++steps;
        runtime.StepFrames(1);
        ASSERT_LT(steps, 10);
    }
    EXPECT_EQ(steps, 3);
    EXPECT_THROW(sequence.Reset(), engine::NotSupportedException);
}

TEST_F(AsyncExtensionsTest, AsEnumeratorOfAFailedTaskRaisesItsErrorFromTheFirstStep) {
    engine::StepSequence sequence = AsyncExtensions::AsEnumerator(
        Task<int>::FromException(std::make_exception_ptr(std::runtime_error("task failed"))));
    EXPECT_THROW(sequence.MoveNext(), std::runtime_error);
    // The error is raised once. After that the sequence counts as ended and answers false instead
    // of throwing again.
    EXPECT_FALSE(sequence.MoveNext());
}

// ---- waits -------------------------------------------------------------------------------------------

TEST_F(AsyncExtensionsTest, WaitUntilTestsAtOnceThenAfterEachFrame) {
    EXPECT_TRUE(AsyncExtensions::WaitUntil([] { return true; }).IsCompleted())
        << "no yield when already true";

    int tests = 0;
    // The comma counts the call first and then answers the frame test. Tests run in frames 0, 1,
    // 2, 3 and 4, which makes 5.
    Task<> task = AsyncExtensions::WaitUntil([&] { return ++tests, Frame() >= 4; });
    EXPECT_EQ(FrameOfCompletion(task), 4);
    EXPECT_EQ(tests, 5);
}

TEST_F(AsyncExtensionsTest, WaitUntilWithASourceAlsoEndsNormallyOnCancellation) {
    auto cts = std::make_shared<engine::CancellationTokenSource>();
    Task<> task = AsyncExtensions::WaitUntil([] { return false; }, cts);
    runtime.StepFrames(3);
    EXPECT_FALSE(task.IsCompleted());
    // Cancelling does not complete the task on the spot; the wait sees it in the next frame and
    // ends as a success, so callers that must tell the two endings apart have to check the source.
    cts->Cancel();
    runtime.StepFrames(1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(AsyncExtensionsTest, WaitUntilWithATimeOutThatFinishesFirstAnswersFalseAndStopsTesting) {
    int tests = 0;
    Task<bool> task = AsyncExtensions::WaitUntil([&] { return ++tests, false; }, engine::Delay(100));
    EXPECT_EQ(FrameOfCompletion(task), 6);
    EXPECT_FALSE(task.Result());
    // The condition wait runs separately from the time-out and may test once more before it
    // notices that it has lost, hence the allowance of one below.
    const int testsAtTimeOut = tests;
    runtime.StepFrames(5);
    EXPECT_LE(tests, testsAtTimeOut + 1) << "the condition wait stops at its next test";

    int frame = 0;
    // The local counter counts tests, not runtime frames: 1 at the call, 2 after one frame and 3
    // after the second, which is above 2, long before the 1000 ms are over.
    Task<bool> met = AsyncExtensions::WaitUntil([&] { return ++frame > 2; }, engine::Delay(1000));
    runtime.StepFrames(2);
    EXPECT_TRUE(met.Result());
}

TEST_F(AsyncExtensionsTest, WaitWhileEndsWhenTheConditionTurnsFalseOrOnCancellation) {
    bool busy = true;
    Task<> task = AsyncExtensions::WaitWhile([&] { return busy; });
    runtime.StepFrames(2);
    EXPECT_FALSE(task.IsCompleted());
    // The flag is captured by reference, so changing it between frames is enough; the wait reads
    // it again in the next frame.
    busy = false;
    runtime.StepFrames(1);
    EXPECT_TRUE(task.IsCompleted());

    auto cts = std::make_shared<engine::CancellationTokenSource>();
    Task<> cancelled = AsyncExtensions::WaitWhile([] { return true; }, cts);
    cts->Cancel();
    runtime.StepFrames(1);
    EXPECT_TRUE(cancelled.IsCompletedSuccessfully());
}

TEST_F(AsyncExtensionsTest, WaitWhileOrThrowFailsOnCancellationOnlyWhileTheConditionHolds) {
    engine::CancellationTokenSource source;
    Task<> task = AsyncExtensions::WaitWhileOrThrow([] { return true; }, source.Token());
    runtime.StepFrames(2);
    source.Cancel();
    runtime.StepFrames(1);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_THROW(task.Result(), engine::OperationCanceledException);

    // The source is still cancelled here, yet the task succeeds. The condition is tested before
    // the token, so a wait with nothing to wait for cannot fail.
    EXPECT_TRUE(
        AsyncExtensions::WaitWhileOrThrow([] { return false; }, source.Token()).IsCompletedSuccessfully());
}

TEST_F(AsyncExtensionsTest, FrameWaitsYieldTheGivenNumberOfFrames) {
    EXPECT_TRUE(AsyncExtensions::WaitForFramesAsync(0).IsCompleted());
    EXPECT_TRUE(AsyncExtensions::WaitForFramesAsync(-3).IsCompleted());
    // No frame has been stepped before this, as the zero and negative counts completed at once, so
    // the absolute frame 3 is also the number of frames waited.
    EXPECT_EQ(FrameOfCompletion(AsyncExtensions::WaitForFramesAsync(3)), 3);

    std::vector<int> ran;
    // The returned tasks are not kept, and the actions run all the same.
    AsyncExtensions::AfterFrameAsync([&] { ran.push_back(Frame()); });
    AsyncExtensions::AfterFramesAsync(2, [&] { ran.push_back(Frame()); });
    EXPECT_TRUE(ran.empty());
    runtime.StepFrames(3);
    // Both were scheduled in frame 3, so they run in frames 3 + 1 and 3 + 2. Stepping on to frame
    // 6 also shows that neither runs twice.
    EXPECT_THAT(ran, ElementsAre(4, 5));
}

// ---- button clicks -----------------------------------------------------------------------------------

TEST_F(AsyncExtensionsTest, WaitForClickCompletesAtTheNextClickAndRemovesItsListener) {
    auto& button = engine::GameObject::CreateUi("Button").AddComponent<engine::ui::Button>();
    int otherClicks = 0;
    // A second, lasting listener makes it visible that the wait removes its own listener and
    // leaves others alone: the count goes from 2 back to 1, and both presses reach this one.
    button.OnClick().AddListener([&] { ++otherClicks; });

    Task<> task = AsyncExtensions::WaitForClickAsync(&button);
    EXPECT_EQ(button.OnClick().ListenerCount(), 2);
    EXPECT_FALSE(task.IsCompleted());

    button.Press();
    // No frame is stepped between the press and this check, so the task completes inside Press()
    // itself.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(button.OnClick().ListenerCount(), 1);
    button.Press();
    EXPECT_EQ(otherClicks, 2);
}

TEST_F(AsyncExtensionsTest, WaitForClickOfNothingFailsNamingTheSource) {
    // The casts give each null pointer a type, which picks the button overload and the click event
    // overload in turn.
    for (Task<> task : {AsyncExtensions::WaitForClickAsync(static_cast<engine::ui::Button*>(nullptr)),
                        AsyncExtensions::WaitForClickAsync(static_cast<engine::ui::ClickEvent*>(nullptr))}) {
        // Checked first because a task that did not fail would never enter the catch block, and
        // the message check would be skipped unnoticed.
        ASSERT_TRUE(task.IsFaulted());
        try {
            task.Result();
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr("source"));
        }
    }
}

TEST_F(AsyncExtensionsTest, WaitForClickOnAButtonThatIsDestroyedIsDropped) {
    auto& button = engine::GameObject::CreateUi("Button").AddComponent<engine::ui::Button>();
    Task<> task = AsyncExtensions::WaitForClickAsync(&button.OnClick());
    // The pending listener goes away together with the button, so no click can ever complete the
    // task. After the step the button reference must not be used, and only the task is examined.
    engine::Objects::Destroy(button.GetGameObject());
    runtime.StepFrames(1);
    EXPECT_TRUE(task.IsDropped());
}

}  // namespace
}  // namespace Script::Utils
