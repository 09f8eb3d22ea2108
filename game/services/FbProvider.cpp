/*
 * Keeps one component in charge of the social login SDK: the first Start claims the static
 * instance, and Update and resume act only for that component. A login runs from FbBind through
 * the SDK's callback into AuthCallback, which passes the new token on to the profile.
 */
#include "game/services/FbProvider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Managers {

using engine::sdk::SocialLogin;

engine::Ref<FbProvider> FbProvider::instance;

void FbProvider::Start() {
    // A later copy returns before it touches the SDK or the instance.
    if (instance) {
        engine::Objects::Destroy(GetGameObject());
        return;
    }
    instance = this;
    InitializeOrActivate();
    engine::Objects::DontDestroyOnLoad(GetGameObject());
}

void FbProvider::InitializeOrActivate() {
    SocialLogin& sdk = SocialLogin::Instance();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // Activation waits for the completion of Init; once initialised, a later call takes the branch
    // above.
    sdk.Init([] { SocialLogin::Instance().ActivateApp(); });
}

void FbProvider::Update() {
    if (instance.Get() == this) {
        // The SDK's completions are delivered here, on the main thread.
        SocialLogin::Instance().Update();
    }
}

void FbProvider::OnApplicationPause(bool paused) {
    if (!paused && instance.Get() == this) {
        InitializeOrActivate();
    }
}

void FbProvider::FbBind() {
    // The login can outlast this component, so the callback holds a Ref and tests it instead of
    // using a bare this.
    const engine::Ref<FbProvider> self(this);
    SocialLogin::Instance().LogInWithReadPermissions({"public_profile", "email"},
                                                     [self](const SocialLogin::LoginResult& result) {
                                                         if (self) {
                                                             self->AuthCallback(result);
                                                         }
                                                     });
}

// The result is taken by value so that the coroutine frame owns it and does not depend on the
// callback's reference.
engine::Task<> FbProvider::AuthCallback(SocialLogin::LoginResult result) {
    // The SDK reports logged in after a cancelled login too (with the earlier token): only the outcome
    // of this login counts.
    const SocialLogin& sdk = SocialLogin::Instance();
    // An error or a missing token ends here with the same message as a cancel; past this check
    // Token can be dereferenced.
    if (result.Cancelled || !result.Error.empty() || !result.Token.has_value() || !sdk.IsLoggedIn()) {
        engine::Log::Error("[GlobalFbObject] User cancelled login.");
        co_return;
    }
    engine::Log::Info("[GlobalFbObject] FB is logged in.");
    Profile::ProfileProvider::AccessToken token{result.Token->TokenString, result.Token->UserId};
    co_await Profile::ProfileProvider::Instance().AddFbLogin(std::move(token), sdk.ClientToken());
}

void FbProvider::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving component.
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

}  // namespace Script::Managers
