#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Utils {

// The battle camera: follows the own main player's character from behind and above and turns with it;
// while the character aims it moves to an over-the-shoulder offset chosen by the weapon's aiming type,
// narrows the field of view and shows the matching aiming overlay. The spawner hands it the main
// player's character whenever that character is spawned.
//
// Offsets are two floats: x is the distance along the target's forward (negative = behind), y the
// height above the target.
//
// Invariant: the camera's aiming handler is on at most one hub (the current target's), and it is taken
// off again before the camera is destroyed, so a hub never calls a camera that is gone.
class CameraController : public engine::Component {
  public:
    static constexpr float DefaultFov = 60.f;
    static constexpr float AimingFov = 50.f;
    static constexpr float SniperFov = 50.f;
    // While aiming the camera sits this far to the right of its place.
    static constexpr float AimingSideShift = 0.1f;
    static constexpr float RotationSpeed = 8.f;
    static constexpr float FollowSpeed = 6.f;
    static constexpr float FovSpeed = 2.f;
    // A field-of-view change ends once it is closer than this to its goal.
    static constexpr float FovTolerance = 0.5f;

    // Editor-set.
    engine::Ref<engine::GameObject> defaultTarget;
    engine::Vector2 targetOffset{-3.5f, 2.2f};
    engine::Vector2 targetOffsetAiming{-1.8f, 1.8f};
    engine::Vector2 targetOffsetAimingSniper{-1.2f, 1.7f};
    float lookOffset = 6.f;

    // The camera on the main camera's object, null when there is none.
    static CameraController* Main();

    // Follows another character at once: its aiming drives the camera from now on, the field of view
    // is 60 and the camera jumps to its place.
    void SetTarget(engine::Transform& target);
    void SetPositionImmediately();
    // The offset for the target's current aiming state and weapon.
    engine::Vector2 GetAimingOffset() const;
    // Eases the field of view toward `value`, replacing a change still running.
    void ChangeFovSmooth(float value);
    // Moves the aiming handler from the previous target's hub to the hub of `target`.
    void CacheComponentsOfNewTarget(engine::Transform& target);

    // The followed character's object, null when there is none.
    engine::GameObject* Target() const { return _target.Get(); }
    engine::Vector2 CurrentOffset() const { return _currentOffset; }
    bool IsCharacterAiming() const { return _characterAiming; }
    bool IsChangingFov() const { return !_changeFovDisposable.IsDisposed(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void OnCharacterAimingChanged(bool value);
    void LogUnknownAimingType(Enums::WeaponAimingType type) const;
    void UnsubscribeFromTarget();
    // Where the camera stands for the current target and offset, without the aiming side shift.
    engine::Vector3 DesiredPosition() const;
    engine::Vector3 LookPoint() const;

    engine::Vector2 _currentOffset;
    // The target's object carries its transform, so this handle guards both.
    engine::Ref<engine::GameObject> _target;
    engine::Ref<engine::Camera> _cam;
    bool _characterAiming = false;
    // The camera's own transform, which lives as long as the component.
    engine::Transform* transform = nullptr;
    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::rx::Disposable _changeFovDisposable;
};

}  // namespace Script::Utils
