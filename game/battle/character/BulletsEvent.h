#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "game/foundation/Enums.h"

namespace engine::realtime {
class NetworkView;
}

namespace Script::Characters {

class CharacterDependencies;

// On a weapon's bullet particle system: turns the bullets' collisions with a character's hit collider
// into damage on that character, directly offline or through the remote call "TakeDamage" online.
class BulletsEvent : public engine::Component {
  public:
    // The shooter's network view id, sent with every hit.
    int ownerViewId = 0;

    void SetDamage(float damage) { _damagePerShot = damage; }
    void SetCriticalChance(int chance) { _criticalChance = chance; }
    // Takes the shooter's view, team (as it is now) and whether the shooter is the offline main player.
    void SetOwnerDependencies(CharacterDependencies& dependencies);

    float Damage() const { return _damagePerShot; }
    int CriticalChance() const { return _criticalChance; }

    void Start() override;
    void OnParticleCollision(engine::GameObject& other) override;

  private:
    void HitCharacter(CharacterDependencies& target, engine::GameObject& other);

    std::vector<engine::ParticleCollisionEvent> _collisionEvents;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<engine::realtime::NetworkView> _ownerView;
    Enums::Team _ownerTeam = Enums::Team::None;
    float _damagePerShot = 0.f;
    int _criticalChance = 0;
    bool _isOffineAndMainPlayer = false;
    engine::Ref<CharacterDependencies> _dependencies;
};

}  // namespace Script::Characters
