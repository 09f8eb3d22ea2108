#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterDependencies;
class CharacterGrenade;
class CharacterJumpObstacle;
}  // namespace Script::Characters

namespace Script::NetworkPlayer {

// The receiving side, on every character, of eight of the remote calls that keep the copies of a
// character in step with its owner: firing, grenade swing, throw and cancel, obstacle jump, healing and
// reloading. Each is registered under its method name and taken only from the client that drives the
// character's view; each does nothing before the scene has started this component (the call is
// dropped) and on the client's own character.
class NetworkPlayer : public engine::Component {
  public:
    static constexpr const char* OnStartFireMethod = "OnStartFire";
    static constexpr const char* OnStopFireMethod = "OnStopFire";
    static constexpr const char* OnSwingGrenadeMethod = "OnSwingGrenade";
    static constexpr const char* OnLaunchGrenadeMethod = "OnLaunchGrenade";
    static constexpr const char* OnCancelGrenadeMethod = "OnCancelGrenade";
    static constexpr const char* OnJumpObstacleMethod = "OnJumpObstacle";
    static constexpr const char* OnHealingMethod = "OnHealing";
    static constexpr const char* OnReloadingMethod = "OnReloading";

    // Remote-call targets.
    void OnStartFire();
    void OnStopFire();
    void OnSwingGrenade();
    void OnLaunchGrenade();
    void OnCancelGrenade();
    void OnJumpObstacle();
    void OnHealing();
    void OnReloading(bool value);

    void Awake() override;
    void Start() override;

  private:
    // The hub of a copy of another client's character; null while unknown and on an own character.
    Characters::CharacterDependencies* CopyHub() const;

    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::Ref<Characters::CharacterJumpObstacle> _jumpObstacle;
    engine::Ref<Characters::CharacterGrenade> _grenade;
};

}  // namespace Script::NetworkPlayer
