/*
 * Exercises the static reads of the quit signal while a stepped runtime stands in for the engine
 * loop. The token and the application both keep process-wide state, so it is reset before and
 * after each test. The cases go from no instance, through a second instance, to reads from another
 * thread after a quit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/GlobalCancellationToken.h"

namespace {

using Script::Managers::GlobalCancellationToken;

class GlobalCancellationTokenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalCancellationToken::ResetForTests();
        engine::Application::Reset();
    }
    void TearDown() override {
        GlobalCancellationToken::ResetForTests();
        engine::Application::Reset();
    }
    engine::testing::SteppedRuntime _runtime;
};

TEST_F(GlobalCancellationTokenTest, WithoutAnInstanceAQuitIsNeverSeen) {
    EXPECT_FALSE(GlobalCancellationToken::IsCancellationRequested());
    // With no component in place to take the quit, the static read keeps answering false instead
    // of failing.
    engine::Application::Quit();
    EXPECT_FALSE(GlobalCancellationToken::IsCancellationRequested());
}

TEST_F(GlobalCancellationTokenTest, TheFirstInstanceStaysAndLaterCopiesRemoveThemselves) {
    engine::GameObject& first = engine::GameObject::Create("Signal");
    auto& signal = first.AddComponent<GlobalCancellationToken>();
    EXPECT_EQ(GlobalCancellationToken::Instance(), &signal);
    EXPECT_EQ(first.GetScene(), &_runtime->KeptScene());

    engine::GameObject& second = engine::GameObject::Create("Copy");
    // Held through a Ref because the component is expected to disappear; the handle then tests
    // false, where a plain reference would dangle.
    engine::Ref<GlobalCancellationToken> copy(second.AddComponent<GlobalCancellationToken>());
    _runtime.StepFrames(1);
    EXPECT_FALSE(copy);             // the component went
    EXPECT_TRUE(second.IsAlive());  // its object did not
    EXPECT_NE(second.GetScene(), &_runtime->KeptScene());
    EXPECT_EQ(GlobalCancellationToken::Instance(), &signal);
    EXPECT_FALSE(GlobalCancellationToken::IsCancellationRequested());
}

TEST_F(GlobalCancellationTokenTest, AfterTheQuitEveryReadAnswersTrueOnAnyThread) {
    engine::GameObject::Create("Signal").AddComponent<GlobalCancellationToken>();
    std::atomic<bool> seenOnWorker{false};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            if (GlobalCancellationToken::IsCancellationRequested()) {
                seenOnWorker.store(true);
                return;
            }
            std::this_thread::yield();
        }
    });
    engine::Application::Quit();
    // The quitting thread sees the signal at once, with no frame stepped in between.
    EXPECT_TRUE(GlobalCancellationToken::IsCancellationRequested());
    // Caps the wait, so a missed signal fails the last check instead of hanging. Setting stop
    // before join lets the worker leave its loop even then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seenOnWorker.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    stop.store(true);
    worker.join();
    EXPECT_TRUE(seenOnWorker.load());
}

}  // namespace
