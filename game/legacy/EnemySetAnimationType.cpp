/*
 * Sets one animator integer at start, so that enemies sharing a template can move differently. A
 * missing hub or animator is logged and leaves the animator's value alone.
 */
#include "game/legacy/EnemySetAnimationType.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Enemy {

void EnemySetAnimationType::Start() {
    _dependencies = GetComponent<Characters::CharacterDependencies>();
    if (!_dependencies) {
        engine::Log::Error("[EnemySetAnimationType] Can't find enemy dependencies.");
        return;
    }
    engine::Animator* animator = _dependencies->animator.Get();
    if (animator == nullptr) {
        engine::Log::Error("[EnemySetAnimationType] {0} has no animator.", GetGameObject().Name());
        return;
    }
    // The upper bound is exclusive, so the random choice is 0, 1 or 2; a fixed `animationType` is
    // passed on as set.
    animator->SetInteger(AnimationTypeParameter,
                         setRandom ? engine::Random::Range(0, AnimationTypeCount) : animationType);
}

}  // namespace Script::Enemy
