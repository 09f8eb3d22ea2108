#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiEvent.h"

// A stand-in for the ad network SDK of a mobile platform (rewarded videos and interstitials). It reaches
// no real network: whether a video is available and how the next show ends are scripted (by a test or the
// autoplay), a rewarded video "plays" for a number of frames, and a video that plays to its end hands over
// a reward confirmation signed as the game backend's local ad check expects ("ad1." reward "." HMAC-SHA256),
// under a signing secret that is a setting (GAME_SDK_SECRET, else the same default as the backend's
// stand-in). Its events are raised from Update, which the game's ad wrapper calls once a frame, so they
// arrive on the main thread as a real SDK delivers them. It records what it was asked.
namespace engine::sdk {

class AdNetwork {
  public:
    // How the next rewarded show ends.
    enum class RewardedOutcome {
        Completed,   // plays to its end: rewarded (with a confirmation), ended, closed
        Clicked,     // the viewer taps the advert while it plays, then closes it
        Closed,      // closed before its end
        ShowFailed,  // nothing is shown
    };

    static AdNetwork& Instance();
    // Nothing available, nothing steered, nothing recorded, the secret read again (tests).
    static void Reset();

    // --- scripting
    void SetSecret(std::string secret) { _secret = std::move(secret); }
    void SetRewardedAvailable(bool available);
    void SetNextRewardedOutcome(RewardedOutcome outcome) { _nextOutcome = outcome; }
    // How many frames a rewarded video plays (at least 1).
    void SetVideoFrames(int frames) { _videoFrames = frames < 1 ? 1 : frames; }
    // Every interstitial load fails while set (offline).
    void SetInterstitialLoadFails(bool fails) { _interstitialLoadFails = fails; }

    // --- the SDK's operations
    void Init(std::string_view appKey, const std::vector<std::string>& adUnits);
    bool IsRewardedVideoAvailable() const { return _rewardedAvailable && !_playing; }
    void ShowRewardedVideo(std::string_view placement);
    void LoadInterstitial();
    bool IsInterstitialReady() const { return _interstitialReady; }
    void ShowInterstitial(std::string_view placement);
    void OnApplicationPause(bool paused) { _pauses.push_back(paused); }
    // One frame of the network: a playing video goes on or ends, a requested load or show completes.
    void Update();

    // --- the SDK's events
    ui::UiEvent<> RewardedVideoAdOpenedEvent;
    ui::UiEvent<> RewardedVideoAdStartedEvent;
    ui::UiEvent<> RewardedVideoAdClickedEvent;
    ui::UiEvent<> RewardedVideoAdEndedEvent;
    // The signed confirmation of the reward.
    ui::UiEvent<const std::string&> RewardedVideoAdRewardedEvent;
    ui::UiEvent<> RewardedVideoAdClosedEvent;
    ui::UiEvent<const std::string&> RewardedVideoAdShowFailedEvent;
    ui::UiEvent<bool> RewardedVideoAvailabilityChangedEvent;
    ui::UiEvent<const std::string&> OnInterstitialAdLoadFailedEvent;
    ui::UiEvent<const std::string&> OnInterstitialAdShowFailedEvent;
    ui::UiEvent<> OnInterstitialAdShowSucceededEvent;

    // --- what it was asked
    const std::string& AppKey() const { return _appKey; }
    const std::vector<std::string>& InitializedUnits() const { return _units; }
    const std::vector<std::string>& RewardedPlacements() const { return _rewardedPlacements; }
    const std::vector<std::string>& InterstitialPlacements() const { return _interstitialPlacements; }
    int InterstitialLoadRequests() const { return _interstitialLoads; }
    const std::vector<bool>& Pauses() const { return _pauses; }
    // The confirmations handed over, in order.
    const std::vector<std::string>& Confirmations() const { return _confirmations; }

  private:
    AdNetwork();

    void FinishVideo();

    std::string _secret;
    bool _rewardedAvailable = false;
    RewardedOutcome _nextOutcome = RewardedOutcome::Completed;
    int _videoFrames = 30;
    bool _interstitialLoadFails = false;

    std::string _appKey;
    std::vector<std::string> _units;
    bool _playing = false;
    RewardedOutcome _playingOutcome = RewardedOutcome::Completed;
    int _framesLeft = 0;
    bool _showFailPending = false;
    bool _loadPending = false;
    bool _interstitialReady = false;
    bool _interstitialShowPending = false;

    std::vector<std::string> _rewardedPlacements;
    std::vector<std::string> _interstitialPlacements;
    int _interstitialLoads = 0;
    std::vector<bool> _pauses;
    std::vector<std::string> _confirmations;
};

}  // namespace engine::sdk
