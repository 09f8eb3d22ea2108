#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Utils {

// The game's wrapper of the ad network SDK (engine::sdk::AdNetwork): initialises the rewarded-video and
// interstitial units with the platform's application key, forwards pause and resume, and shows ads with
// a one-shot callback. It lives across scene loads; later copies remove their object.
//
// Invariants:
// - every callback handed to a show is called exactly once: a show that replaces a waiting one answers
//   the waiting callback false first;
// - a failed interstitial load is retried after a back-off that doubles up to a minute, never at once.
class IronSourceProvider : public engine::Component {
  public:
    using Callback = std::function<void(bool)>;

    // Application keys issued by the ad network, settings of the build.
    static constexpr const char* AndroidAppKey = "1a2b3c4d";
    static constexpr const char* IosAppKey = "5e6f7a8b";
    static constexpr float FirstInterstitialRetrySeconds = 1.f;
    static constexpr float MaxInterstitialRetrySeconds = 60.f;

    // The live wrapper, or null (no ads).
    static IronSourceProvider* Instance() { return instance.Get(); }

    bool IsRewardedReady() const;
    void ShowRewarded(Callback callback, const std::string& placement);
    void ShowInterstitial(Callback callback, const std::string& placement);
    // The key of the running platform, or empty.
    static std::string GetAppKey();
    // The ad network's confirmation of the last rewarded video watched to its end; empty before one.
    const std::string& LastRewardConfirmation() const { return _lastRewardConfirmation; }

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    static engine::Ref<IronSourceProvider> instance;

    void Initialize();
    void Subscribe();
    void Unsubscribe();
    // Calls and clears the waiting callback, if any.
    static void Answer(Callback& waiting, bool value);
    void OnRewardedOutcome(bool value) { Answer(_rewardedCallback, value); }
    void OnInterstitialOutcome(bool value, bool loadFailed);

    Callback _interstitialCallback;
    Callback _rewardedCallback;
    bool _subscribed = false;
    bool _initialized = false;
    std::string _lastRewardConfirmation;
    // A load retry waiting for its time, and the back-off of the next failure.
    bool _interstitialRetryPending = false;
    float _interstitialRetryAt = 0.f;
    float _interstitialRetrySeconds = FirstInterstitialRetrySeconds;
    // What removes each of this wrapper's handlers from the SDK's events.
    std::vector<std::function<void()>> _unsubscribers;
};

}  // namespace Script::Utils
