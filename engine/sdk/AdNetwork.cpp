/*
 * Show and load calls record the request and set state that Update later settles, raising the
 * matching events. Opened and started are raised inside ShowRewardedVideo itself, and an
 * availability change inside SetRewardedAvailable. One lazily made instance holds all the state.
 */
#include "engine/sdk/AdNetwork.h"

#include <memory>

#include "backend/rules/StandInSigner.h"
#include "engine/core/Random.h"
#include "engine/sdk/StandInSecret.h"

namespace engine::sdk {

namespace {

std::unique_ptr<AdNetwork>& Slot() {
    static std::unique_ptr<AdNetwork> instance;
    return instance;
}

}  // namespace

AdNetwork::AdNetwork() : _secret(StandInSecretSetting()) {}

AdNetwork& AdNetwork::Instance() {
    std::unique_ptr<AdNetwork>& instance = Slot();
    if (!instance) {
        instance.reset(new AdNetwork());
    }
    return *instance;
}

// Destroys the instance with its event members, so references taken from Instance() dangle
// afterwards. The next Instance() call builds a new one.
void AdNetwork::Reset() {
    Slot().reset();
}

void AdNetwork::SetRewardedAvailable(bool available) {
    const bool changed = available != _rewardedAvailable;
    // Stored before the event, so a listener that asks for availability sees the new value.
    _rewardedAvailable = available;
    if (changed) {
        RewardedVideoAvailabilityChangedEvent.Invoke(available);
    }
}

void AdNetwork::Init(std::string_view appKey, const std::vector<std::string>& adUnits) {
    _appKey = std::string(appKey);
    // Units accumulate over repeated calls, while the app key is replaced.
    _units.insert(_units.end(), adUnits.begin(), adUnits.end());
}

void AdNetwork::ShowRewardedVideo(std::string_view placement) {
    _rewardedPlacements.emplace_back(placement);
    // A show requested while a video plays fails too. Several failures before one Update merge
    // into a single event.
    if (!IsRewardedVideoAvailable() || _nextOutcome == RewardedOutcome::ShowFailed) {
        _showFailPending = true;
        return;
    }
    _playing = true;
    // Copied at the start, so scripting during playback affects only the next show.
    _playingOutcome = _nextOutcome;
    _framesLeft = _videoFrames;
    RewardedVideoAdOpenedEvent.Invoke();
    RewardedVideoAdStartedEvent.Invoke();
}

void AdNetwork::LoadInterstitial() {
    ++_interstitialLoads;
    _loadPending = true;
}

void AdNetwork::ShowInterstitial(std::string_view placement) {
    _interstitialPlacements.emplace_back(placement);
    _interstitialShowPending = true;
}

void AdNetwork::Update() {
    if (_showFailPending) {
        _showFailPending = false;
        RewardedVideoAdShowFailedEvent.Invoke("no video available");
    }
    // With three frames the count goes 2, 1, 0, and the video ends on the third Update.
    if (_playing && --_framesLeft <= 0) {
        FinishVideo();
    }
    // Loads settle before shows, so a load and a show requested between two Updates can both
    // succeed in one.
    if (_loadPending) {
        _loadPending = false;
        if (_interstitialLoadFails) {
            OnInterstitialAdLoadFailedEvent.Invoke("no fill");
        } else {
            _interstitialReady = true;
        }
    }
    if (_interstitialShowPending) {
        _interstitialShowPending = false;
        if (_interstitialReady) {
            // A show uses up the loaded ad; the next one needs another load.
            _interstitialReady = false;
            OnInterstitialAdShowSucceededEvent.Invoke();
        } else {
            OnInterstitialAdShowFailedEvent.Invoke("no interstitial loaded");
        }
    }
}

void AdNetwork::FinishVideo() {
    // Cleared before the events, so a listener asking for another show is not refused because of
    // this video.
    _playing = false;
    switch (_playingOutcome) {
        case RewardedOutcome::Completed: {
            // The reward comes first, so whoever hears the end already holds its confirmation.
            const std::string confirmation =
                backend::rules::StandInSigner::SignAdReward(_secret, "reward-" + engine::NewGuid());
            _confirmations.push_back(confirmation);
            RewardedVideoAdRewardedEvent.Invoke(confirmation);
            RewardedVideoAdEndedEvent.Invoke();
            break;
        }
        case RewardedOutcome::Clicked:
            RewardedVideoAdClickedEvent.Invoke();
            break;
        case RewardedOutcome::Closed:
        // ShowFailed does not get here, since ShowRewardedVideo returns before playback starts.
        case RewardedOutcome::ShowFailed:
            break;
    }
    RewardedVideoAdClosedEvent.Invoke();
}

}  // namespace engine::sdk
