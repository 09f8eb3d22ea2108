#include "game/battle/character/CharacterHealth.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/KinematicBody.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"

namespace Script::Characters {

using Utils::AnimatorConstants;

void CharacterHealth::TakeDamage(int /*damageValue*/, engine::Vector3 /*hitPoint*/, bool /*isCritical*/,
                                 bool /*isExplosion*/, bool /*isAiming*/, int /*attackerViewId*/,
                                 bool /*isOfflineAndFromMainPlayer*/) {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr || hub->IsDead.Value()) {
        return;
    }
    if (_audioSource) {
        _audioSource->Play();  // the hit sound
    }
}

void CharacterHealth::Death(engine::Vector3 hitPoint) {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr || hub->IsDead.Value()) {
        return;
    }
    _healingDisposable.Dispose();
    hub->IsDead.SetValue(true);

    if (hub->animator) {
        hub->animator->SetTrigger(AnimatorConstants::Dead);
        // Which way the body falls: sideways only when the hit came more from the side than along the
        // facing; the forward part is passed as it is.
        const engine::Vector3 away =
            GetTransform().InverseTransformDirection(GetTransform().Position() - hitPoint);
        const float deathX = std::fabs(away.x) > std::fabs(away.z) ? (away.x > 0.f ? 1.f : -1.f) : 0.f;
        hub->animator->SetFloat(AnimatorConstants::DeathX, deathX);
        hub->animator->SetFloat(AnimatorConstants::DeathY, away.z);
    }

    if (deathParticles) {
        deathParticles->Play();
    }
    if (deathClip && hub->enemyAudio) {
        hub->enemyAudio->PlayOneShot(deathClip, 1.f);
    }
    StartSinking();
}

void CharacterHealth::StartSinking() {
    CharacterDependencies* hub = Dependencies();
    if (hub == nullptr) {
        return;
    }
    if (hub->nav) {
        hub->nav->SetEnabled(false);
    }
    if (hub->rigidbody) {
        hub->rigidbody->SetIsKinematic(true);
    }
}

void CharacterHealth::Awake() {
    _audioSource = GetComponent<engine::AudioSource>();
    _dependencies = GetComponent<CharacterDependencies>();
}

void CharacterHealth::OnDestroy() {
    _healingDisposable.Dispose();
}

CharacterDependencies* CharacterHealth::Dependencies() {
    if (!_dependencies) {
        _dependencies = GetComponent<CharacterDependencies>();
    }
    return _dependencies.Get();
}

}  // namespace Script::Characters
