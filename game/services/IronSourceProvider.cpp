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

namespace {

// Adds the handler to one of the SDK's events; answers what removes it again.
template <class Event, class Handler>
std::function<void()> Listen(Event AdNetwork::*event, Handler handler) {
    const int id = (AdNetwork::Instance().*event).AddListener(std::move(handler));
    return [event, id] { (AdNetwork::Instance().*event).RemoveListener(id); };
}

}  // namespace

void IronSourceProvider::Subscribe() {
    // The handlers capture a handle: an event after this wrapper is gone finds it null.
    const engine::Ref<IronSourceProvider> self(this);
    const auto rewarded = [self](bool value) {
        return [self, value] {
            if (self) {
                self->OnRewardedOutcome(value);
            }
        };
    };
    _unsubscribers = {
        Listen(&AdNetwork::OnInterstitialAdLoadFailedEvent,
               [self](const std::string&) {
                   if (self) {
                       self->OnInterstitialOutcome(false, true);
                   }
               }),
        Listen(&AdNetwork::OnInterstitialAdShowFailedEvent,
               [self](const std::string&) {
                   if (self) {
                       self->OnInterstitialOutcome(false, false);
                   }
               }),
        Listen(&AdNetwork::OnInterstitialAdShowSucceededEvent,
               [self] {
                   if (self) {
                       self->OnInterstitialOutcome(true, false);
                   }
               }),
        Listen(&AdNetwork::RewardedVideoAdOpenedEvent, [] {}),
        Listen(&AdNetwork::RewardedVideoAdClickedEvent, rewarded(true)),
        Listen(&AdNetwork::RewardedVideoAdClosedEvent, rewarded(false)),
        Listen(&AdNetwork::RewardedVideoAvailabilityChangedEvent, [](bool) {}),
        Listen(&AdNetwork::RewardedVideoAdStartedEvent, [] {}),
        Listen(&AdNetwork::RewardedVideoAdEndedEvent, rewarded(true)),
        Listen(&AdNetwork::RewardedVideoAdRewardedEvent,
               [self](const std::string& confirmation) {
                   if (self) {
                       self->_lastRewardConfirmation = confirmation;
                   }
               }),
        Listen(&AdNetwork::RewardedVideoAdShowFailedEvent,
               [self](const std::string&) {
                   if (self) {
                       self->OnRewardedOutcome(false);
                   }
               }),
    };
    _subscribed = true;
}

void IronSourceProvider::Unsubscribe() {
    for (const std::function<void()>& remove : _unsubscribers) {
        remove();
    }
    _unsubscribers.clear();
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
