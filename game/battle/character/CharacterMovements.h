#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Script::Characters {

class CharacterDependencies;

// Moves any character (the main player, a bot, a copy) by its body's velocity, turns it about its
// vertical axis and feeds the animator's walking blend. Aiming halves the speed and slows turning;
// while dead, jumping or healing the character stands still but keeps the downward velocity that
// holds it on the ground, and turning, looking and animating do nothing.
class CharacterMovements : public engine::Component {
  public:
    static constexpr float MoveSpeedMultiplier = 4.f;
    static constexpr float MoveSpeedMultiplierAiming = 2.f;
    static constexpr float AnimationSpeedMultiplierY = 2.f;
    static constexpr float AnimationSpeedMultiplierYAiming = 1.f;
    static constexpr float AnimationSpeedMultiplierX = 1.5f;
    static constexpr float AnimationSpeedMultiplierXAiming = 0.75f;
    static constexpr float TurningMultiplier = 0.2f;
    static constexpr float TurningMultiplierAiming = 0.075f;

    // A world-space horizontal direction (x, z components).
    void Move(float h, float v);
    // Degrees about the vertical axis per unit of `value` (screen pixels of the look finger).
    void Turn(float value);
    // Turns smoothly toward a point, yaw only (bots).
    void LookAt(engine::Vector3 point);
    // Stick components in the character's own frame.
    void Animating(float h, float v);

    float CurrentMoveSpeedMultiplier() const { return _currentMoveSpeedMultiplier; }
    float CurrentTurningMultiplier() const { return _currentTurningMultiplier; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnAimingChanged(bool aiming);
    bool Blocked() const;

    float _currentMoveSpeedMultiplier = MoveSpeedMultiplier;
    float _currentTurningMultiplier = TurningMultiplier;
    float _currentAnimationSpeedMultiplierY = AnimationSpeedMultiplierY;
    float _currentAnimationSpeedMultiplierX = AnimationSpeedMultiplierX;
    engine::Ref<CharacterDependencies> _dependencies;
};

}  // namespace Script::Characters
