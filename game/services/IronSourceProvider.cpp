#include "game/services/IronSourceProvider.h"

#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AdNetwork.h"

namespace Script::Utils {

using engine::sdk::AdNetwork;

engine::Ref<IronSourceProvider> IronSourceProvider::instance;

void IronSourceProvider::Awake() {
    if (instance) {
        engine::Objects::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::Objects::DontDestroyOnLoad(GetGameObject());
    // Initialised on waking rather than at the scene's start: the screens of the same scene ask for a
    // video when they first show, before any component started.
    Initialize();
}

void IronSourceProvider::Initialize() {
    const std::string key = GetAppKey();
    if (key.empty()) {
        engine::Log::Error("[IronSourceProvider] Init failed.");
        return;
    }
    AdNetwork& network = AdNetwork::Instance();
    network.Init(key, {"rewardedvideo"});
    network.Init(key, {"interstitial"});
    network.LoadInterstitial();
    Subscribe();
    _initialized = true;
}

std::string IronSourceProvider::GetAppKey() {
    switch (engine::Application::Platform()) {
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::WindowsEditor:
            return AndroidAppKey;
        case engine::RuntimePlatform::IPhonePlayer:
            return IosAppKey;
        default:
            engine::Log::Error("[IronSourceProvider] Unknown platform {0}.",
                               engine::PlatformName(engine::Application::Platform()));
            return {};
    }
}

bool IronSourceProvider::IsRewardedReady() const {
    return _initialized && AdNetwork::Instance().IsRewardedVideoAvailable();
}

void IronSourceProvider::ShowRewarded(Callback callback, const std::string& placement) {
    const bool ready = IsRewardedReady();
    engine::Log::Warning("[IronSourceProvider] ShowRewarded() isReady {0}", ready);
    if (!ready) {
        if (callback) {
            callback(false);
        }
        return;
    }
    // The show that is still waiting will never hear its outcome: it is answered now.
    Answer(_rewardedCallback, false);
    _rewardedCallback = std::move(callback);
    // A show that ends without a reward (a click away) must not pass on an earlier video's confirmation.
    _lastRewardConfirmation.clear();
    AdNetwork::Instance().ShowRewardedVideo(placement);
}

void IronSourceProvider::ShowInterstitial(Callback callback, const std::string& placement) {
    const bool ready = _initialized && AdNetwork::Instance().IsInterstitialReady();
    engine::Log::Warning("[IronSourceProvider] ShowInterstitial() isReady {0}", ready);
    if (!ready) {
        if (_initialized && !_interstitialRetryPending) {
            AdNetwork::Instance().LoadInterstitial();
        }
        if (callback) {
            callback(false);
        }
        return;
    }
    Answer(_interstitialCallback, false);
    _interstitialCallback = std::move(callback);
    AdNetwork::Instance().ShowInterstitial(placement);
}

void IronSourceProvider::Answer(Callback& waiting, bool value) {
    // Cleared before the call: the callback may start the next show.
    Callback callback = std::exchange(waiting, nullptr);
    if (callback) {
        callback(value);
    }
}

void IronSourceProvider::OnInterstitialOutcome(bool value, bool loadFailed) {
    Answer(_interstitialCallback, value);
    if (!loadFailed) {
        _interstitialRetrySeconds = FirstInterstitialRetrySeconds;
        AdNetwork::Instance().LoadInterstitial();
        return;
    }
    // Offline every load fails at once: asking again at once would be an endless stream of requests.
    _interstitialRetryPending = true;
    _interstitialRetryAt = engine::Time::UnscaledTime() + _interstitialRetrySeconds;
    _interstitialRetrySeconds = std::min(_interstitialRetrySeconds * 2.f, MaxInterstitialRetrySeconds);
}

void IronSourceProvider::Update() {
    if (!_initialized) {
        return;
    }
    // The SDK's events are delivered here, on the main thread.
    AdNetwork::Instance().Update();
    if (_interstitialRetryPending && engine::Time::UnscaledTime() >= _interstitialRetryAt) {
        _interstitialRetryPending = false;
        AdNetwork::Instance().LoadInterstitial();
    }
}

void IronSourceProvider::OnApplicationPause(bool paused) {
    if (_initialized) {
        AdNetwork::Instance().OnApplicationPause(paused);
    }
}

void IronSourceProvider::Subscribe() {
    AdNetwork& network = AdNetwork::Instance();
    // The handlers capture a handle: an event after this wrapper is gone finds it null.
    const engine::Ref<IronSourceProvider> self(this);
    const auto rewarded = [self](bool value) {
        return [self, value] {
            if (self) {
                self->OnRewardedOutcome(value);
            }
        };
    };
    _listeners = {
        network.OnInterstitialAdLoadFailedEvent.AddListener([self](const std::string&) {
            if (self) {
                self->OnInterstitialOutcome(false, true);
            }
        }),
        network.OnInterstitialAdShowFailedEvent.AddListener([self](const std::string&) {
            if (self) {
                self->OnInterstitialOutcome(false, false);
            }
        }),
        network.OnInterstitialAdShowSucceededEvent.AddListener([self] {
            if (self) {
                self->OnInterstitialOutcome(true, false);
            }
        }),
        network.RewardedVideoAdOpenedEvent.AddListener([] {}),
        network.RewardedVideoAdClickedEvent.AddListener(rewarded(true)),
        network.RewardedVideoAdClosedEvent.AddListener(rewarded(false)),
        network.RewardedVideoAvailabilityChangedEvent.AddListener([](bool) {}),
        network.RewardedVideoAdStartedEvent.AddListener([] {}),
        network.RewardedVideoAdEndedEvent.AddListener(rewarded(true)),
        network.RewardedVideoAdRewardedEvent.AddListener([self](const std::string& confirmation) {
            if (self) {
                self->_lastRewardConfirmation = confirmation;
            }
        }),
        network.RewardedVideoAdShowFailedEvent.AddListener([self](const std::string&) {
            if (self) {
                self->OnRewardedOutcome(false);
            }
        }),
    };
    _subscribed = true;
}

void IronSourceProvider::Unsubscribe() {
    AdNetwork& network = AdNetwork::Instance();
    if (_listeners.size() == 11) {
        network.OnInterstitialAdLoadFailedEvent.RemoveListener(_listeners[0]);
        network.OnInterstitialAdShowFailedEvent.RemoveListener(_listeners[1]);
        network.OnInterstitialAdShowSucceededEvent.RemoveListener(_listeners[2]);
        network.RewardedVideoAdOpenedEvent.RemoveListener(_listeners[3]);
        network.RewardedVideoAdClickedEvent.RemoveListener(_listeners[4]);
        network.RewardedVideoAdClosedEvent.RemoveListener(_listeners[5]);
        network.RewardedVideoAvailabilityChangedEvent.RemoveListener(_listeners[6]);
        network.RewardedVideoAdStartedEvent.RemoveListener(_listeners[7]);
        network.RewardedVideoAdEndedEvent.RemoveListener(_listeners[8]);
        network.RewardedVideoAdRewardedEvent.RemoveListener(_listeners[9]);
        network.RewardedVideoAdShowFailedEvent.RemoveListener(_listeners[10]);
    }
    _listeners.clear();
    _subscribed = false;
}

void IronSourceProvider::OnDestroy() {
    if (_subscribed) {
        Unsubscribe();
    }
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

}  // namespace Script::Utils
