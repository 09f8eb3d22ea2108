/*
 * Hashes animator parameter names at compile time, so scripts can address parameters by integer
 * without hashing a string at each call. The names are the only link to the animator assets: the
 * compiler cannot notice when a string and an asset's parameter drift apart.
 */
#pragma once

#include "engine/anim/Animator.h"

namespace Script::Utils {

// The animator parameter ids every character, enemy and tutorial script addresses its animator with,
// each the hash of the parameter named like the field.
class AnimatorConstants {
  public:
    // The class only holds constants, so creating an instance is ruled out.
    AnimatorConstants() = delete;

    // The string decides the id, not the field's name; renaming a parameter means changing its
    // string here and in the animators that use it.
    static constexpr int Idle = engine::Animator::StringToHash("Idle");
    static constexpr int Fly = engine::Animator::StringToHash("Fly");
    static constexpr int Attack = engine::Animator::StringToHash("Attack");
    // Dead and PlayerDead are separate ids, so setting one leaves the other untouched.
    static constexpr int Dead = engine::Animator::StringToHash("Dead");
    static constexpr int PlayerDead = engine::Animator::StringToHash("PlayerDead");
    static constexpr int AnimationType = engine::Animator::StringToHash("AnimationType");
    static constexpr int GameOver = engine::Animator::StringToHash("GameOver");
    static constexpr int LevelCompleted = engine::Animator::StringToHash("LevelCompleted");
    // Each star count has its own parameter, distinct from the plain LevelCompleted.
    static constexpr int LevelCompleted1Star = engine::Animator::StringToHash("LevelCompleted1Star");
    static constexpr int LevelCompleted2Star = engine::Animator::StringToHash("LevelCompleted2Star");
    static constexpr int LevelCompleted3Star = engine::Animator::StringToHash("LevelCompleted3Star");
    static constexpr int IsWalking = engine::Animator::StringToHash("IsWalking");
    static constexpr int SpeedX = engine::Animator::StringToHash("SpeedX");
    static constexpr int SpeedY = engine::Animator::StringToHash("SpeedY");
    static constexpr int Started = engine::Animator::StringToHash("Started");
    static constexpr int JumpObstacle = engine::Animator::StringToHash("JumpObstacle");
    // CharacterDependencies sets Aim, Reload and Healing with SetBool, so character animators must
    // declare these three as bools.
    static constexpr int Aim = engine::Animator::StringToHash("Aim");
    static constexpr int ThrowGrenade = engine::Animator::StringToHash("ThrowGrenade");
    static constexpr int HoldGrenade = engine::Animator::StringToHash("HoldGrenade");
    static constexpr int CancelGrenade = engine::Animator::StringToHash("CancelGrenade");
    static constexpr int Reload = engine::Animator::StringToHash("Reload");
    static constexpr int DeathX = engine::Animator::StringToHash("DeathX");
    static constexpr int DeathY = engine::Animator::StringToHash("DeathY");
    static constexpr int Healing = engine::Animator::StringToHash("Healing");
    static constexpr int Hit = engine::Animator::StringToHash("Hit");
    static constexpr int ShowSolution = engine::Animator::StringToHash("ShowSolution");
    static constexpr int Open = engine::Animator::StringToHash("Open");
    static constexpr int Close = engine::Animator::StringToHash("Close");
};

}  // namespace Script::Utils
