/*
 * Turns particle collisions into hits. SetOwnerDependencies stores who is shooting; each later
 * collision is then sorted into character, explosive prop or tutorial target. For a character,
 * friendly fire is dropped first, then every collision event on its hit collider deals damage
 * separately. Offline the damage is applied directly, online the shooter's own client sends it to
 * all.
 */
#include "game/battle/character/BulletsEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/ExplosibleObject.h"
#include "game/battle/flow/GameState.h"
#include "game/foundation/MatchModeExtensions.h"
#include "game/tutorial/HitableObjectTutorial.h"

namespace Script::Characters {

using Managers::GameState;

// The team, view id and offline flag are copies, so this must be called again when one of them
// changes. A shooter without a network view gets id 0.
void BulletsEvent::SetOwnerDependencies(CharacterDependencies& dependencies) {
    _dependencies = engine::Ref(dependencies);
    _ownerView = dependencies.networkView;
    _ownerTeam = dependencies.team;
    ownerViewId = _ownerView ? _ownerView->ViewId() : 0;
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    const bool inRoom = client != nullptr && client->InRoom();
    _isOffineAndMainPlayer = !inRoom && !dependencies.isBot;
}

void BulletsEvent::Start() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
}

void BulletsEvent::OnParticleCollision(engine::GameObject& other) {
    if (!other.CompareTag("Shootable")) {
        return;
    }
    if (CharacterDependencies* target = other.GetComponent<CharacterDependencies>()) {
        HitCharacter(*target, other);
        return;
    }
    if (Weapons::ExplosibleObject* prop = other.GetComponent<Weapons::ExplosibleObject>()) {
        prop->HitObject(ownerViewId, _isOffineAndMainPlayer);
    } else if (Tutorial::HitableObjectTutorial* target =
                   other.GetComponent<Tutorial::HitableObjectTutorial>()) {
        target->HitObject();
    }
}

void BulletsEvent::HitCharacter(CharacterDependencies& target, engine::GameObject& other) {
    if (Utils::MatchModeExtensions::IsFriendly(_ownerTeam, target.team)) {
        return;
    }
    // Covers a collision that arrives before Start() has cached the particle system.
    if (!_particleSystem) {
        _particleSystem = GetComponent<engine::ParticleSystem>();
        if (!_particleSystem) {
            return;
        }
    }
    _particleSystem->GetCollisionEvents(other, _collisionEvents);
    // One roll for the whole collision: every bullet of it is critical or none is.
    const bool isCritical = engine::Random::Range(0, 101) < _criticalChance;
    // Zero stands for a target without a hit collider, and the loop below then skips every event.
    const int hitColliderId = target.genericCollider ? target.genericCollider->InstanceId() : 0;
    const bool online = GameState::IsOnlineBattle();
    const bool isAiming = _dependencies && _dependencies->IsAiming.Value();
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    const int damage = static_cast<int>(_damagePerShot);
    for (const engine::ParticleCollisionEvent& event : _collisionEvents) {
        // Bullets that touched another collider of the same object do no damage.
        if (hitColliderId == 0 || event.colliderInstanceId != hitColliderId) {
            continue;
        }
        if (!online) {
            if (target.characterHealth) {
                target.characterHealth->TakeDamage(damage, event.intersection, isCritical, false, isAiming,
                                                   ownerViewId, _isOffineAndMainPlayer);
            }
            continue;
        }
        // Other clients see the same bullets collide; sending only from the shooter's owner keeps
        // one bullet from counting once per client.
        if (target.networkView && _ownerView && _ownerView->IsMine()) {
            target.networkView->Rpc(CharacterHealth::TakeDamageMethod, engine::realtime::RpcTarget::All,
                                    damage, event.intersection, isCritical, false, isAiming, ownerViewId,
                                    _isOffineAndMainPlayer);
        }
    }
}

}  // namespace Script::Characters
