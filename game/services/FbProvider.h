#pragma once

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sdk/SocialLogin.h"

namespace Script::Managers {

// The game's wrapper of the social network SDK (engine::sdk::SocialLogin): initialises it and reports
// the app as activated at start and at every resume, and runs the login of the main menu's account button.
// A successful login is linked to the backend profile (ProfileProvider::AddFbLogin). It lives across
// scene loads; later copies remove their object.
//
// Only the token of the login just made is linked: after a cancelled or failed login the SDK may still
// hold an earlier token, which is not sent again.
class FbProvider : public engine::Component {
  public:
    static FbProvider* Instance() { return instance.Get(); }

    void FbBind();
    engine::Task<> AuthCallback(engine::sdk::SocialLogin::LoginResult result);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    static engine::Ref<FbProvider> instance;

    static void InitializeOrActivate();
};

}  // namespace Script::Managers
