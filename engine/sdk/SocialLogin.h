#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stand-in for the social network SDK's login. It reaches no real network: the outcome of the next
// login is scripted (by a test or the autoplay), and a successful login issues an access token signed as
// the game backend's local social check expects ("sl1." user "." HMAC-SHA256), under a signing secret that
// is a setting (GAME_SDK_SECRET, else the same default as the backend's stand-in). As a real SDK does, it
// stays logged in with the earlier token when a later login is cancelled or fails. Initialisation
// completes a few frames after it was asked (Update, called once a frame by the game's wrapper). Main
// thread only; it records what it was asked.
namespace engine::sdk {

class SocialLogin {
  public:
    enum class LoginOutcome { Success, Cancelled, Failed };

    struct AccessToken {
        std::string TokenString;
        std::string UserId;
    };
    struct LoginResult {
        bool Cancelled = false;
        std::string Error;  // empty unless the login failed
        std::optional<AccessToken> Token;
    };

    static SocialLogin& Instance();
    // Not initialised, logged out, nothing steered or recorded, the secret read again (tests).
    static void Reset();

    // --- scripting
    void SetSecret(std::string secret) { _secret = std::move(secret); }
    void SetNextLoginOutcome(LoginOutcome outcome) { _nextOutcome = outcome; }
    // The network's id of the user who logs in next.
    void SetUserId(std::string userId) { _userId = std::move(userId); }
    void SetInitFrames(int frames) { _initFrames = frames < 1 ? 1 : frames; }

    // --- the SDK's operations
    bool IsInitialized() const { return _initialized; }
    // `onInitComplete` runs when the initialisation completes; each call starts one.
    void Init(std::function<void()> onInitComplete);
    void ActivateApp() { ++_activations; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  const std::function<void(const LoginResult&)>& callback);
    bool IsLoggedIn() const { return _current.has_value(); }
    const std::optional<AccessToken>& CurrentAccessToken() const { return _current; }
    std::string ClientToken() const { return "client-token-stand-in"; }
    void Update();

    // --- what it was asked
    int InitRequests() const { return _initRequests; }
    int Activations() const { return _activations; }
    const std::vector<std::vector<std::string>>& Logins() const { return _logins; }

  private:
    SocialLogin();

    std::string _secret;
    LoginOutcome _nextOutcome = LoginOutcome::Success;
    std::string _userId = "social-user-1";
    int _initFrames = 2;

    bool _initialized = false;
    struct PendingInit {
        int framesLeft;
        std::function<void()> onComplete;
    };
    std::vector<PendingInit> _pendingInits;
    std::optional<AccessToken> _current;

    int _initRequests = 0;
    int _activations = 0;
    std::vector<std::vector<std::string>> _logins;
};

}  // namespace engine::sdk
