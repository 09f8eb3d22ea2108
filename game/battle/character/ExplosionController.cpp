/*
 * Applies an explosion's effects from the moment it leaves the pool until it goes back. StartAt
 * takes an active explosion and gives it an owner, OnEnable starts the life timer, and each
 * trigger contact meanwhile either damages a character at once or primes a prop and remembers it.
 * When the timer fires, Finish explodes the remembered props and returns the object to the pool.
 * OnDisable empties the per-activation lists, since the same object serves later explosions.
 */
#include "game/battle/character/ExplosionController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/ExplosibleObject.h"
#include "game/battle/flow/ExplosionPool.h"
#include "game/battle/flow/GameState.h"

namespace Script::Weapons {

namespace {

constexpr const char* ShootableTag = "Shootable";

}  // namespace

std::optional<int> ExplosionController::DamageValueAt(float distance) {
    // Linear falloff: at 5 units 1000 - 600 gives 400, and from about 8.33 units on nothing is
    // left.
    const float damage = CentreDamage - DamageLossPerUnit * distance;
    if (damage <= 0.f) {
        return std::nullopt;
    }
    return static_cast<int>(damage);
}

ExplosionController* ExplosionController::StartAt(engine::Vector3 position, int ownerViewId,
                                                  bool isOfflineAndFromMainPlayer) {
    Pools::ExplosionPool* pool = Pools::ExplosionPool::instance.Get();
    if (pool == nullptr) {
        return nullptr;
    }
    engine::Transform* explosion = pool->GetAndActive(position);
    if (explosion == nullptr) {
        return nullptr;
    }
    auto* controller = explosion->GetGameObject().GetComponent<ExplosionController>();
    if (controller != nullptr) {
        // The object is already active here and may still hold the owner of its previous use, so
        // OnEnable must not rely on the owner fields.
        controller->SetExplosionOwner(ownerViewId, isOfflineAndFromMainPlayer);
    }
    return controller;
}

void ExplosionController::SetExplosionOwner(int ownerViewId, bool isOfflineAndFromMainPlayer) {
    _ownerViewId = ownerViewId;
    _isOfflineAndFromMainPlayer = isOfflineAndFromMainPlayer;
}

void ExplosionController::PlayExplosionSound() {
    if (!audio) {
        audio = GetComponent<engine::AudioSource>();
    }
    if (audio) {
        audio->Play();
    }
}

void ExplosionController::OnEnable() {
    // Drops a timer left from an earlier activation, which would otherwise end this one early.
    _disposable.Dispose();
    const engine::Ref<ExplosionController> self(this);
    _disposable = engine::rx::Timer(LifeSeconds)
                      .Subscribe([self](std::int64_t) {
                          if (self) {
                              self->Finish();
                          }
                      })
                      .AddTo(*this);
}

void ExplosionController::Finish() {
    // Exploding a prop may hand back explosions and change lists; walk a copy.
    const std::vector<engine::Ref<ExplosibleObject>> primed = _explosible;
    for (const engine::Ref<ExplosibleObject>& prop : primed) {
        // A prop may have exploded since it was primed, by a bullet or by another explosion.
        if (prop && !prop->exploded) {
            prop->MakeExplosion();
        }
    }
    if (Pools::ExplosionPool* pool = Pools::ExplosionPool::instance.Get()) {
        pool->HideToPool(GetGameObject());
    }
}

void ExplosionController::OnDisable() {
    // Ids kept from this use would make the next explosion ignore the same objects.
    _explosible.clear();
    _damaged.clear();
    _disposable.Dispose();
}

void ExplosionController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag(ShootableTag)) {
        return;
    }
    const int hash = object.InstanceId();
    if (std::find(_damaged.begin(), _damaged.end(), hash) != _damaged.end()) {
        return;
    }
    // Recorded before the distance is checked, so a character that enters at 9 units (1000 - 1080,
    // no damage) stays unharmed even if it comes closer and enters again.
    _damaged.push_back(hash);

    if (auto* hub = object.GetComponent<Characters::CharacterDependencies>()) {
        const engine::Vector3 position = hub->GetTransform().Position();
        const std::optional<int> damage =
            DamageValueAt(engine::Vector3::Distance(GetTransform().Position(), position));
        if (!damage) {
            return;
        }
        const int damageValue = *damage;
        if (!Managers::GameState::IsInRoom()) {
            if (hub->characterHealth) {
                hub->characterHealth->TakeDamage(damageValue, position, false, true, false, _ownerViewId,
                                                 _isOfflineAndFromMainPlayer);
            }
            return;
        }
        // In a room only the master client sends the damage, and it goes to all; if every client
        // sent it for its own explosion, one blast would hurt the character several times.
        if (engine::realtime::RealtimeClient::Instance().IsMasterClient() && hub->networkView) {
            hub->networkView->Rpc(Characters::CharacterHealth::TakeDamageMethod,
                                  engine::realtime::RpcTarget::All, damageValue, position, false, true, false,
                                  _ownerViewId, _isOfflineAndFromMainPlayer);
        }
        return;
    }
    if (auto* prop = object.GetComponent<ExplosibleObject>()) {
        // Only remembered here; the prop explodes in Finish unless something sets it off sooner.
        _explosible.emplace_back(*prop);
        prop->PrepareExplosion(_ownerViewId, _isOfflineAndFromMainPlayer);
    }
}

}  // namespace Script::Weapons
