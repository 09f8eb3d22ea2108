/*
 * Plays the part of a social network SDK behind one shared instance, created on first use. Logins
 * answer at once through their callback, with the outcome chosen beforehand. Initialisations wait
 * in a list that Update counts down, so without Update calls they never complete.
 */
#include "engine/sdk/SocialLogin.h"

#include <memory>

#include "backend/rules/StandInSigner.h"
#include "engine/sdk/StandInSecret.h"

namespace engine::sdk {

namespace {

std::unique_ptr<SocialLogin>& Slot() {
    static std::unique_ptr<SocialLogin> instance;
    return instance;
}

}  // namespace

SocialLogin::SocialLogin() : _secret(StandInSecretSetting()) {}

SocialLogin& SocialLogin::Instance() {
    std::unique_ptr<SocialLogin>& instance = Slot();
    if (!instance) {
        // The constructor is private, which rules out std::make_unique here.
        instance.reset(new SocialLogin());
    }
    return *instance;
}

void SocialLogin::Reset() {
    // References obtained from Instance() dangle after this; the next Instance() call builds a new
    // object.
    Slot().reset();
}

void SocialLogin::Init(std::function<void()> onInitComplete) {
    ++_initRequests;
    _pendingInits.push_back({_initFrames, std::move(onInitComplete)});
}

void SocialLogin::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           const std::function<void(const LoginResult&)>& callback) {
    _logins.push_back(permissions);
    LoginResult result;
    switch (_nextOutcome) {
        case LoginOutcome::Success:
            // Only this case writes _current, and it does so before the callback runs, so the
            // callback already sees the new login.
            _current = AccessToken{backend::rules::StandInSigner::SignSocialToken(_secret, _userId), _userId};
            result.Token = _current;
            break;
        case LoginOutcome::Cancelled:
            result.Cancelled = true;
            break;
        case LoginOutcome::Failed:
            result.Error = "the login failed";
            break;
    }
    if (callback) {
        callback(result);
    }
}

void SocialLogin::Update() {
    // Completions run after the list is settled: one may start another initialisation.
    std::vector<std::function<void()>> completed;
    for (auto it = _pendingInits.begin(); it != _pendingInits.end();) {
        // With the default of 2 frames, the first Update leaves 1 and the second reaches 0 and
        // completes.
        if (--it->framesLeft <= 0) {
            completed.push_back(std::move(it->onComplete));
            it = _pendingInits.erase(it);
        } else {
            ++it;
        }
    }
    // Set ahead of the callbacks so that they find IsInitialized() true.
    if (!completed.empty()) {
        _initialized = true;
    }
    for (const auto& onComplete : completed) {
        if (onComplete) {
            onComplete();
        }
    }
}

}  // namespace engine::sdk
