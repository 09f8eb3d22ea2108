#include "game/services/IronSourceProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/rules/StandInSigner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::sdk::AdNetwork;
using Outcome = engine::sdk::AdNetwork::RewardedOutcome;
using Script::Utils::IronSourceProvider;

// The wrapper on its own object over the ad network stand-in, started on Android.
class IronSourceProviderTest : public testing::Test {
  protected:
    void SetUp() override {
        AdNetwork::Reset();
        AdNetwork::Instance().SetSecret("ads-secret");
        // TearDown does not restore the platform, so the one an earlier test chose is replaced
        // here.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    void TearDown() override { AdNetwork::Reset(); }

    // The stepped frame runs the component's start, which initialises the ad units and asks for
    // the first interstitial. The returned reference belongs to the engine object, not to the
    // test.
    IronSourceProvider& StartProvider() {
        auto& provider = engine::GameObject::Create("Ads").AddComponent<IronSourceProvider>();
        _runtime.StepFrames(1);
        return provider;
    }

    // The answers one show received, in order.
    struct Answers {
        std::vector<bool> values;
        // The callback captures this object's address, so an Answers must stay where it is until
        // the frames that may answer it have been stepped.
        IronSourceProvider::Callback Callback() {
            return [this](bool value) { values.push_back(value); };
        }
    };

    engine::testing::SteppedRuntime _runtime;
};

TEST_F(IronSourceProviderTest, StartsBothUnitsWithThePlatformKeyAndLoadsAnInterstitial) {
    StartProvider();
    EXPECT_EQ(IronSourceProvider::Instance() != nullptr, true);
    EXPECT_EQ(AdNetwork::Instance().AppKey(), IronSourceProvider::AndroidAppKey);
    EXPECT_EQ(AdNetwork::Instance().InitializedUnits(),
              (std::vector<std::string>{"rewardedvideo", "interstitial"}));
    EXPECT_EQ(AdNetwork::Instance().InterstitialLoadRequests(), 1);
}

TEST_F(IronSourceProviderTest, AnUnknownPlatformStartsNoAdsAndEveryShowAnswersFalse) {
    engine::testing::LogCapture log;
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    IronSourceProvider& provider = StartProvider();
    // With a video on offer, the false answers below come from the units never having been
    // initialised, not from a lack of ads.
    AdNetwork::Instance().SetRewardedAvailable(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[IronSourceProvider] Init failed."), 1);
    EXPECT_TRUE(log.Contains("[IronSourceProvider] Unknown platform"));
    EXPECT_TRUE(AdNetwork::Instance().InitializedUnits().empty());
    EXPECT_FALSE(provider.IsRewardedReady());
    Answers answers;
    // No frame is stepped after this, so the answer must come from inside the call.
    provider.ShowRewarded(answers.Callback(), "Lottery");
    EXPECT_EQ(answers.values, std::vector<bool>{false});
}

TEST_F(IronSourceProviderTest, ARewardedShowIsAnsweredOnceByItsFirstDecidingEvent) {
    const struct {
        const char* what;
        Outcome outcome;
        bool answer;
    } cases[] = {
        {"played to its end, then closed", Outcome::Completed, true},
        {"clicked while playing", Outcome::Clicked, true},
        {"closed before its end", Outcome::Closed, false},
        {"failed to show", Outcome::ShowFailed, false},
    };
    IronSourceProvider& provider = StartProvider();
    AdNetwork::Instance().SetVideoFrames(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Offered anew for each case, so a case does not depend on what the show before it left
        // available.
        AdNetwork::Instance().SetRewardedAvailable(true);
        AdNetwork::Instance().SetNextRewardedOutcome(c.outcome);
        Answers answers;
        provider.ShowRewarded(answers.Callback(), "Lottery");
        EXPECT_TRUE(answers.values.empty()) << "a video takes its frames";
        // Eight frames cover the five of the video and the events after it, so a second answer
        // from the closing event would show up as an extra value.
        _runtime.StepFrames(8);
        EXPECT_EQ(answers.values, std::vector<bool>{c.answer});
    }
    // The show that failed counts as well, as it did reach the network.
    EXPECT_EQ(AdNetwork::Instance().RewardedPlacements().size(), 4u);
}

TEST_F(IronSourceProviderTest, NothingReadyAnswersFalseBeforeTheShowReturns) {
    IronSourceProvider& provider = StartProvider();
    Answers answers;
    provider.ShowRewarded(answers.Callback(), "Lottery");
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_TRUE(AdNetwork::Instance().RewardedPlacements().empty()) << "nothing was shown";
}

TEST_F(IronSourceProviderTest, AShowThatReplacesAWaitingOneAnswersTheFirstFalse) {
    IronSourceProvider& provider = StartProvider();
    AdNetwork::Instance().SetRewardedAvailable(true);
    // The first show waits for its failure, which the network reports in the next frame; a second show
    // is asked before that.
    AdNetwork::Instance().SetNextRewardedOutcome(Outcome::ShowFailed);
    Answers first;
    provider.ShowRewarded(first.Callback(), "Lottery");
    AdNetwork::Instance().SetNextRewardedOutcome(Outcome::Completed);
    Answers second;
    provider.ShowRewarded(second.Callback(), "Lottery");
    // No frame has passed, so it is the second ShowRewarded itself that answers the first
    // callback.
    EXPECT_EQ(first.values, std::vector<bool>{false}) << "replaced while waiting";
    _runtime.StepFrames(40);
    EXPECT_EQ(first.values.size(), 1u);
    // Only the number is checked, not whether the second answer is true or false.
    EXPECT_EQ(second.values.size(), 1u) << "the later events of the show are ignored";
}

TEST_F(IronSourceProviderTest, AWatchedVideoLeavesAGenuineRewardConfirmationAndAShowWithoutRewardNone) {
    IronSourceProvider& provider = StartProvider();
    AdNetwork::Instance().SetRewardedAvailable(true);
    Answers answers;
    provider.ShowRewarded(answers.Callback(), "Lottery");
    _runtime.StepFrames(40);
    ASSERT_EQ(answers.values, std::vector<bool>{true});
    // The confirmation is checked against the same secret SetUp gave the network.
    EXPECT_TRUE(
        backend::rules::StandInSigner::VerifyAdReward("ads-secret", provider.LastRewardConfirmation()))
        << provider.LastRewardConfirmation();

    // Clicked away: answered true, but no video of this show earned the reward the earlier one did.
    AdNetwork::Instance().SetRewardedAvailable(true);
    AdNetwork::Instance().SetNextRewardedOutcome(Outcome::Clicked);
    Answers clicked;
    provider.ShowRewarded(clicked.Callback(), "Lottery");
    _runtime.StepFrames(40);
    ASSERT_EQ(clicked.values, std::vector<bool>{true});
    EXPECT_EQ(provider.LastRewardConfirmation(), "");
}

TEST_F(IronSourceProviderTest, AFailedInterstitialLoadIsRetriedWithABackOff) {
    // Set before the start, because the first load is asked for there.
    AdNetwork::Instance().SetInterstitialLoadFails(true);
    StartProvider();
    // The first load at 0 s, then retries 1, 2 and 4 s after each failure: four loads in the first 14 s
    // (an immediate retry would ask once a frame). The next waits 8 s.
    _runtime.Advance(14.0);
    EXPECT_EQ(AdNetwork::Instance().InterstitialLoadRequests(), 4);

    AdNetwork::Instance().SetInterstitialLoadFails(false);
    // Counted from the first failure, the retries fall at about 1, 3, 7 and 15 s, so the fifth
    // load comes soon after the 14 s already passed and is the first to succeed.
    _runtime.Advance(20.0);
    EXPECT_TRUE(AdNetwork::Instance().IsInterstitialReady());
    EXPECT_EQ(AdNetwork::Instance().InterstitialLoadRequests(), 5) << "a loaded interstitial asks no more";
}

TEST_F(IronSourceProviderTest, AnInterstitialShowAnswersOnceAndLoadsTheNext) {
    IronSourceProvider& provider = StartProvider();
    // Gives the load asked for at the start time to finish; a show needs a ready interstitial.
    _runtime.StepFrames(2);
    ASSERT_TRUE(AdNetwork::Instance().IsInterstitialReady());
    Answers answers;
    provider.ShowInterstitial(answers.Callback(), "Menu");
    _runtime.StepFrames(3);
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    // One load from the start and one asked for after the show.
    EXPECT_EQ(AdNetwork::Instance().InterstitialLoadRequests(), 2);
    EXPECT_TRUE(AdNetwork::Instance().IsInterstitialReady());
}

TEST_F(IronSourceProviderTest, ALaterCopyRemovesItselfAndPauseIsForwarded) {
    IronSourceProvider& first = StartProvider();
    engine::GameObject::Create("Ads2").AddComponent<IronSourceProvider>();
    _runtime.StepFrames(1);
    EXPECT_EQ(IronSourceProvider::Instance(), &first);
    EXPECT_EQ(AdNetwork::Instance().InitializedUnits().size(), 2u) << "the copy initialised nothing";
    first.OnApplicationPause(true);
    first.OnApplicationPause(false);
    EXPECT_EQ(AdNetwork::Instance().Pauses(), (std::vector<bool>{true, false}));
}

}  // namespace
