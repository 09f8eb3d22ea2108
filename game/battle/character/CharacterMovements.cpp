/*
 * Turns movement, look and target-point input into body velocity, yaw and animator values. Start
 * applies the hub's current aiming state and subscribes to its changes, and OnAimingChanged swaps
 * the four multipliers together, so speed, turning and animation stay matched. The input methods
 * ask Blocked first: Move goes on with zero input, the others return.
 */
#include "game/battle/character/CharacterMovements.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/KinematicBody.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Characters {

using Utils::AnimatorConstants;

void CharacterMovements::Move(float h, float v) {
    if (Blocked()) {
        h = 0.f;
        v = 0.f;
    }
    const float m = _currentMoveSpeedMultiplier;
    // Forward input (0, 1) gives the velocity (0, -4, 4), or (0, -2, 2) while aiming. When blocked
    // it is (0, -4, 0), so the body is stopped sideways rather than left with its last velocity.
    if (_dependencies && _dependencies->rigidbody) {
        // The constant downward part keeps the character on the ground.
        _dependencies->rigidbody->SetVelocity({h * m, -m, v * m});
    }
}

void CharacterMovements::Turn(float value) {
    if (Blocked()) {
        return;
    }
    // A value of 100 turns the character 20 degrees, or 7.5 while aiming.
    GetTransform().Rotate({0.f, value * _currentTurningMultiplier, 0.f});
}

void CharacterMovements::LookAt(engine::Vector3 point) {
    if (Blocked()) {
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 direction = point - transform.Position();
    if (direction.SqrMagnitude() == 0.f) {
        return;
    }
    const float yaw = engine::Quaternion::LookRotation(direction).EulerAngles().y;
    const engine::Quaternion target = engine::Quaternion::Euler(0.f, yaw, 0.f);
    // Each call covers a share of the angle still left: a 0.02 s frame gives 0.1, so 90 degrees
    // shrink by 9, then by 8.1, and the turn slows as it nears the target.
    transform.SetRotation(
        engine::Quaternion::Slerp(transform.Rotation(), target, engine::Time::DeltaTime() * 5.f));
}

void CharacterMovements::Animating(float h, float v) {
    // Blocked is true without a hub, so the second test dereferences the hub only when there is
    // one.
    if (Blocked() || !_dependencies->animator) {
        return;
    }
    _dependencies->animator->SetFloat(AnimatorConstants::SpeedY, v * _currentAnimationSpeedMultiplierY);
    _dependencies->animator->SetFloat(AnimatorConstants::SpeedX, h * _currentAnimationSpeedMultiplierX);
}

void CharacterMovements::Awake() {
    _dependencies = GetComponent<CharacterDependencies>();
}

void CharacterMovements::Start() {
    if (!_dependencies) {
        return;
    }
    // Aiming may have begun before this subscription exists, so the current value is applied by
    // hand.
    OnAimingChanged(_dependencies->IsAiming.Value());
    _dependencies->IsAiming.Changed += {this, &CharacterMovements::OnAimingChanged};
}

void CharacterMovements::OnDestroy() {
    // The hub on the same object may go in the same frame; its lists still exist until it is freed.
    if (_dependencies) {
        _dependencies->IsAiming.Changed -= {this, &CharacterMovements::OnAimingChanged};
    }
}

void CharacterMovements::OnAimingChanged(bool aiming) {
    _currentMoveSpeedMultiplier = aiming ? MoveSpeedMultiplierAiming : MoveSpeedMultiplier;
    _currentTurningMultiplier = aiming ? TurningMultiplierAiming : TurningMultiplier;
    _currentAnimationSpeedMultiplierY = aiming ? AnimationSpeedMultiplierYAiming : AnimationSpeedMultiplierY;
    _currentAnimationSpeedMultiplierX = aiming ? AnimationSpeedMultiplierXAiming : AnimationSpeedMultiplierX;
}

bool CharacterMovements::Blocked() const {
    // Without a hub there is nothing to move.
    return !_dependencies || _dependencies->IsRefused(CharacterAction::Move);
}

}  // namespace Script::Characters
