/*
 * Steps a small engine runtime frame by frame to check when FbProvider asks SocialLogin to
 * initialise and when it activates the app. SocialLogin is one shared instance, so the fixture
 * resets it around each test and makes its initialisation take three frames. That delay leaves a
 * gap in which a test can look at the state, or resume the app, before the SDK is ready.
 */
#include "game/services/FbProvider.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/sdk/SocialLogin.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::sdk::SocialLogin;
using Script::Managers::FbProvider;

class FbProviderTest : public testing::Test {
  protected:
    void SetUp() override {
        SocialLogin::Reset();
        SocialLogin::Instance().SetInitFrames(3);
    }
    void TearDown() override { SocialLogin::Reset(); }

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(FbProviderTest, InitialisesTheSdkAndActivatesTheAppWhenItIsReady) {
    auto& provider = engine::GameObject::Create("Social").AddComponent<FbProvider>();
    // This frame starts the component, which asks for the initialisation; the four frames stepped
    // below outlast the three it takes.
    _runtime.StepFrames(1);
    EXPECT_EQ(FbProvider::Instance(), &provider);
    EXPECT_EQ(SocialLogin::Instance().InitRequests(), 1);
    EXPECT_EQ(SocialLogin::Instance().Activations(), 0);
    _runtime.StepFrames(4);
    EXPECT_TRUE(SocialLogin::Instance().IsInitialized());
    EXPECT_EQ(SocialLogin::Instance().Activations(), 1);

    // Resumed once initialised: the app is activated, nothing initialised again; a pause does nothing.
    provider.OnApplicationPause(true);
    provider.OnApplicationPause(false);
    EXPECT_EQ(SocialLogin::Instance().InitRequests(), 1);
    EXPECT_EQ(SocialLogin::Instance().Activations(), 2);
}

TEST_F(FbProviderTest, AResumeBeforeTheSdkIsReadyStartsAnotherInitialisationWithTheSameCompletion) {
    auto& provider = engine::GameObject::Create("Social").AddComponent<FbProvider>();
    _runtime.StepFrames(1);
    // The second request goes out while the first is still pending, so two completions follow.
    provider.OnApplicationPause(false);
    EXPECT_EQ(SocialLogin::Instance().InitRequests(), 2);
    _runtime.StepFrames(6);
    EXPECT_EQ(SocialLogin::Instance().Activations(), 2) << "each initialisation activates the app";
}

TEST_F(FbProviderTest, ALaterCopyRemovesItself) {
    auto& first = engine::GameObject::Create("Social").AddComponent<FbProvider>();
    _runtime.StepFrames(1);
    engine::GameObject::Create("Social2").AddComponent<FbProvider>();
    // The copy gets its own start here; the request count staying at 1 shows it left before
    // initialising.
    _runtime.StepFrames(1);
    EXPECT_EQ(FbProvider::Instance(), &first);
    EXPECT_EQ(SocialLogin::Instance().InitRequests(), 1);
}

}  // namespace
