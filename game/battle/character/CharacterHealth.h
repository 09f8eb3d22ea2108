#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Script::Characters {

class CharacterDependencies;

// A character's health. For now it runs the death of the character, which the hub and the movement
// react to; health, armour, damage and first aid build on it.
class CharacterHealth : public engine::Component {
  public:
    // Editor-set.
    std::shared_ptr<const engine::AudioClip> deathClip;
    std::shared_ptr<const engine::AudioClip> hitClip;
    engine::Ref<engine::ParticleSystem> deathParticles;

    // A bullet or explosion hit. Ignored once the character is dead.
    void TakeDamage(int damageValue, engine::Vector3 hitPoint, bool isCritical, bool isExplosion,
                    bool isAiming, int attackerViewId, bool isOfflineAndFromMainPlayer);

    // The character dies of a hit at `hitPoint` (world space). Nothing when already dead.
    void Death(engine::Vector3 hitPoint);
    // The body stops being moved by velocity and the navigation agent (if any) stops steering.
    void StartSinking();

    void Awake() override;
    void OnDestroy() override;

  private:
    CharacterDependencies* Dependencies();

    engine::Ref<CharacterDependencies> _dependencies;
    engine::Ref<engine::AudioSource> _audioSource;
    // The running healing timer.
    engine::rx::Disposable _healingDisposable;
};

}  // namespace Script::Characters
