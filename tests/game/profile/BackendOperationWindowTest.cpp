/*
 * Checks the forms of BackendOperationWindow::ExecuteRemote: one for actions answering a Result,
 * one for a flag, and one for a plain task that runs once. The actions are written in the tests
 * and call Record as they start, which notes the time and whether the overlay is shown. SetUp
 * points the retry callbacks at the same Attempts object, so a test runs a wrapper, lets time pass
 * and then compares the counts. Tests that look at the overlay or the connection notice have to
 * build HangarUi before the wrapper starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/async/TaskCompletionSource.h"
#include "tests/game/profile/BackendTestFixture.h"
#include "tests/game/profile/HangarUiScene.h"

namespace {

using backend_testing::BackendTest;
using backend_testing::Envelope;
using backend_testing::FailedEnvelope;
using backend_testing::HangarUi;
using Script::Profile::BackendOperationWindow;
using Script::Profile::GetProfileResponseDto;
using Script::Profile::Result;
using Script::Profile::ResultError;
using test_support::FaultServer;
using namespace std::chrono_literals;

// Looks at the object's own flag only, not at its parents. The component must not be null.
bool Active(const engine::Component* component) {
    return component->GetGameObject().ActiveSelf();
}

// What the wrappers did, seen from the action and the two callbacks.
struct Attempts {
    std::vector<double> times;       // runtime time of each attempt
    std::vector<bool> overlayShown;  // the overlay's state during each attempt
    // Goes up once for each attempt that is going to be repeated.
    int retryStarted = 0;
    // Goes up once when a retrying wrapper ends with an answer, even if nothing was repeated. An
    // action that throws and the run-once form leave it alone.
    int retryEnded = 0;
};

class WrapperTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Both callbacks are static, so each test has to point them at its own fixture.
        BackendOperationWindow::OnRetryStartedAction = [this] { ++_attempts.retryStarted; };
        BackendOperationWindow::OnSuccessRetryAction = [this] { ++_attempts.retryEnded; };
    }

    // Has to be called from inside the action, while the wrapper is waiting for it. Without an
    // overlay it notes false.
    void Record() {
        _attempts.times.push_back(_runtime->Now());
        BackendOperationWindow* overlay = BackendOperationWindow::Instance();
        _attempts.overlayShown.push_back(overlay != nullptr && Active(overlay));
    }

    // An action answering the given codes in turn (0 is success, as a Result without error).
    std::function<engine::Task<Result<int>>()> Answering(std::vector<int> codes) {
        return [this, codes, index = std::size_t{0}]() mutable -> engine::Task<Result<int>> {
            Record();
            // The last code is repeated once the list is used up, so {-1} fails for ever, while
            // {-1, 0} fails once and then succeeds. The list must not be empty, since size() - 1
            // would wrap round.
            const int code = codes[std::min(index++, codes.size() - 1)];
            if (code == 0) {
                return engine::Task<Result<int>>::FromResult(Result<int>::Success(7));
            }
            return engine::Task<Result<int>>::FromResult(Result<int>::Failure(ResultError(code, "d", "u")));
        };
    }

    // Allows for rounding below one second and for a few frames above it. With fewer than two
    // attempts there is nothing to compare.
    static void ExpectOneSecondApart(const std::vector<double>& times) {
        for (std::size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], 1.0 - 1e-6);
            EXPECT_LT(times[i] - times[i - 1], 1.05);
        }
    }

    Attempts _attempts;
};

TEST_F(WrapperTest, GenericWrapperRetriesTransportFailuresEverySecondAndAnswersTheFirstCompleteResult) {
    HangarUi ui = HangarUi::Build();
    ASSERT_EQ(BackendOperationWindow::Instance(), ui.overlay);
    // The attempts fall at about 0, 1 and 2 s: two transport failures, then the success carrying
    // 7. That makes two retries and one end.
    const auto task = BackendOperationWindow::ExecuteRemote(Answering({-1, -111, 0}));

    PumpFor(0.5);  // inside the first wait
    // Between attempts the overlay is hidden and the connection notice takes its place.
    EXPECT_FALSE(Active(ui.overlay));
    EXPECT_TRUE(Active(ui.connection));
    EXPECT_EQ(_attempts.retryStarted, 1);

    const Result<int> result = Await(task);
    EXPECT_EQ(result.Data, 7);
    ASSERT_EQ(_attempts.times.size(), 3u);
    ExpectOneSecondApart(_attempts.times);
    EXPECT_THAT(_attempts.overlayShown, ::testing::Each(true));
    EXPECT_FALSE(Active(ui.overlay));
    EXPECT_FALSE(Active(ui.connection));
    EXPECT_EQ(_attempts.retryStarted, 2);
    EXPECT_EQ(_attempts.retryEnded, 1);
}

TEST_F(WrapperTest, ServerAndStatusErrorsEndTheGenericWrapperAfterOneAttempt) {
    HangarUi ui = HangarUi::Build();
    // Here 0 is the code of an error, unlike in Answering. It still counts as an answer, so only
    // negative codes are tried again.
    for (const int code : {0, 404, 909}) {
        SCOPED_TRACE(code);
        // The fixture is shared by the three rounds, so the counts start afresh.
        _attempts = {};
        auto action = [this, code]() -> engine::Task<Result<int>> {
            Record();
            return engine::Task<Result<int>>::FromResult(Result<int>::Failure(ResultError(code, "d", "u")));
        };
        const Result<int> result = Await(BackendOperationWindow::ExecuteRemote(action));
        ASSERT_TRUE(result.Error.has_value());
        EXPECT_EQ(result.Error->Code, code);
        EXPECT_EQ(_attempts.times.size(), 1u);
        EXPECT_EQ(_attempts.retryStarted, 0);
        EXPECT_EQ(_attempts.retryEnded, 1);  // also after a first-attempt answer
        EXPECT_FALSE(Active(ui.overlay));
    }
}

TEST_F(WrapperTest, GenericWrapperFailsWithAppQuitOnceTheApplicationQuits) {
    // Created before the wrapper starts, so that the quit below can reach it.
    engine::GameObject::Create("Quit").AddComponent<Script::Managers::GlobalCancellationToken>();
    const auto retrying = BackendOperationWindow::ExecuteRemote(Answering({-1}));
    PumpFor(2.5);
    const std::size_t attemptsBefore = _attempts.times.size();
    // Attempts at about 0, 1 and 2 s.
    EXPECT_EQ(attemptsBefore, 3u);

    engine::Application::Quit();
    ASSERT_TRUE(PumpUntil([&] { return retrying.IsCompleted(); }));
    EXPECT_TRUE(retrying.IsCanceled());
    try {
        retrying.Result();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "app quit");
    }
    EXPECT_EQ(_attempts.times.size(), attemptsBefore);

    // Called after the quit: fails before its action runs.
    const auto late = BackendOperationWindow::ExecuteRemote(Answering({0}));
    EXPECT_TRUE(late.IsCanceled());
    EXPECT_EQ(_attempts.times.size(), attemptsBefore);
}

TEST_F(WrapperTest, FlagWrapperRepeatsWhileFalseWhateverTheRetryCount) {
    HangarUi ui = HangarUi::Build();
    int calls = 0;
    auto action = [&]() -> engine::Task<bool> {
        Record();
        // Answers false twelve times and true on the thirteenth call, far beyond the count of 2
        // passed below.
        return engine::Task<bool>::FromResult(++calls > 12);
    };
    const auto task = BackendOperationWindow::ExecuteRemote(action, 2);
    AwaitDone(task);
    EXPECT_EQ(calls, 13);
    ExpectOneSecondApart(_attempts.times);
    EXPECT_THAT(_attempts.overlayShown, ::testing::Each(true));
    EXPECT_EQ(_attempts.retryStarted, 12);
    EXPECT_EQ(_attempts.retryEnded, 1);
    EXPECT_FALSE(Active(ui.overlay));
    EXPECT_FALSE(Active(ui.connection));
}

TEST_F(WrapperTest, FailingActionHidesTheOverlayAndPassesOn) {
    HangarUi ui = HangarUi::Build();
    auto throwing = []() -> engine::Task<bool> { throw std::runtime_error("broken step"); };
    const auto flag = BackendOperationWindow::ExecuteRemote(throwing, 5);
    // Checked without stepping a frame: the exception ends up in the task at once instead of
    // leaving the call, and five allowed retries do not bring another attempt.
    EXPECT_TRUE(flag.IsFaulted());
    EXPECT_THROW(flag.Result(), std::runtime_error);
    EXPECT_FALSE(Active(ui.overlay));

    auto throwingOnce = []() -> engine::Task<> { throw std::runtime_error("broken import"); };
    const auto once = BackendOperationWindow::ExecuteRemote(std::function<engine::Task<>()>(throwingOnce));
    EXPECT_THROW(once.Result(), std::runtime_error);
    EXPECT_FALSE(Active(ui.overlay));
    EXPECT_EQ(_attempts.retryEnded, 0);
}

TEST_F(WrapperTest, OneShotWrapperShowsTheOverlayForItsOneAttempt) {
    HangarUi ui = HangarUi::Build();
    // Keeps the action unfinished until the test releases it, so the overlay can be looked at
    // meanwhile.
    engine::TaskCompletionSource<> release;
    int runs = 0;
    const auto task = BackendOperationWindow::ExecuteRemote(std::function<engine::Task<>()>([&]() {
        ++runs;
        return release.Task();
    }));
    _runtime.StepFrames(3);
    EXPECT_TRUE(Active(ui.overlay));
    release.SetResult();
    AwaitDone(task);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Active(ui.overlay));
    EXPECT_EQ(_attempts.retryEnded, 0);
}

TEST_F(WrapperTest, WithoutAnOverlayEveryWrapperStillWorks) {
    HangarUi ui = HangarUi::Build(/*withOverlay=*/false);
    ASSERT_EQ(BackendOperationWindow::Instance(), nullptr);
    EXPECT_EQ(Await(BackendOperationWindow::ExecuteRemote(Answering({-1, 0}))).Data, 7);
    int calls = 0;
    AwaitDone(BackendOperationWindow::ExecuteRemote(
        [&]() -> engine::Task<bool> { return engine::Task<bool>::FromResult(++calls > 1); }, 10));
    AwaitDone(BackendOperationWindow::ExecuteRemote(
        std::function<engine::Task<>()>([]() { return engine::Task<>::CompletedTask(); })));
    EXPECT_EQ(calls, 2);
    // Covers the two forms whose actions record themselves; only Answering does so here, and it
    // ran twice.
    EXPECT_THAT(_attempts.overlayShown, ::testing::Each(false));
    EXPECT_FALSE(Active(ui.connection));
}

TEST_F(WrapperTest, WithoutAScreenSystemTheCallbacksStillRun) {
    // No HangarUi is built, so there is neither an overlay nor a connection notice to switch.
    EXPECT_EQ(Await(BackendOperationWindow::ExecuteRemote(Answering({-1, -1, 0}))).Data, 7);
    EXPECT_EQ(_attempts.retryStarted, 2);
    EXPECT_EQ(_attempts.retryEnded, 1);
}

TEST_F(WrapperTest, FirstOverlayIsTheInstanceAndALaterCopyRemovesItself) {
    HangarUi first = HangarUi::Build();
    HangarUi second = HangarUi::Build();
    EXPECT_EQ(BackendOperationWindow::Instance(), first.overlay);
    // A Ref turns false once its object is destroyed, which the plain pointer in second could not
    // show.
    engine::Ref<BackendOperationWindow> copy(second.overlay);
    _runtime.StepFrames(1);
    EXPECT_FALSE(copy);  // destroyed at the end of the frame

    engine::Objects::Destroy(first.overlay->GetGameObject());
    _runtime.StepFrames(1);
    // The copy is already gone, so nothing takes the first overlay's place.
    EXPECT_EQ(BackendOperationWindow::Instance(), nullptr);
}

// The generic wrapper around a real backend call while the server is away.
TEST_F(WrapperTest, RetriesAcrossAServerOutageUntilTheFirstAnswer) {
    HangarUi ui = HangarUi::Build();
    // Both answers are set before the stop and are still in force after the restart.
    _server.Script("/api/auth", FaultServer::Answer::Json(Envelope(R"({"token":"abc"})")));
    _server.Script("/api/log", FaultServer::Answer::Status(200));
    _server.Stop();

    const auto task = BackendOperationWindow::ExecuteRemote([this] { return Repository().GetAuthProfile(); });
    PumpFor(2.5);
    EXPECT_TRUE(Active(ui.connection));
    EXPECT_FALSE(task.IsCompleted());
    // Attempts at about 0, 1 and 2 s have failed, which is also why three reports are expected at
    // the end.
    EXPECT_EQ(_attempts.retryStarted, 3);

    _server.Start();
    const Result<GetProfileResponseDto> result = Await(task);
    ASSERT_TRUE(result.Data.has_value());
    EXPECT_EQ(result.Data->token, "abc");
    EXPECT_FALSE(Active(ui.connection));
    EXPECT_EQ(_attempts.retryEnded, 1);
    // Every failed attempt left a report; the server takes them once it is back.
    ASSERT_TRUE(PumpUntil([&] { return Repository().PendingErrorReports() == 0; }));
    EXPECT_EQ(_server.CountTo("/api/log"), 3);
}

}  // namespace
