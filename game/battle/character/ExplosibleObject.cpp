/*
 * Counts hits on an object and blows it up once. HitObject shows the warning particles one hit
 * before the limit and calls MakeExplosion at the limit, while Explode skips the count. The last
 * stored owner is the one the explosion is started for.
 */
#include "game/battle/character/ExplosibleObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/character/ExplosionController.h"

namespace Script::Weapons {

void ExplosibleObject::StoreOwner(int ownerViewId, bool isOfflineAndMainPlayer) {
    _ownerViewId = ownerViewId;
    _isOfflineAndMainPlayer = isOfflineAndMainPlayer;
}

// With explosionAfterHit at 3, the second hit prepares and the third explodes. With 1, the first
// hit explodes without a warning.
void ExplosibleObject::HitObject(int ownerViewId, bool isOfflineAndMainPlayer) {
    if (exploded) {
        return;
    }
    StoreOwner(ownerViewId, isOfflineAndMainPlayer);
    ++hitTimes;
    if (hitTimes == explosionAfterHit - 1) {
        PrepareExplosion(ownerViewId, isOfflineAndMainPlayer);
    }
    if (hitTimes == explosionAfterHit) {
        MakeExplosion();
    }
}

void ExplosibleObject::PrepareExplosion(int ownerViewId, bool isOfflineAndMainPlayer) {
    if (exploded) {
        return;
    }
    StoreOwner(ownerViewId, isOfflineAndMainPlayer);
    if (prepareExplosionParticles) {
        prepareExplosionParticles->SetActive(true);
    }
}

void ExplosibleObject::Explode() {
    if (!exploded) {
        MakeExplosion();
    }
}

void ExplosibleObject::MakeExplosion() {
    // Set before the explosion starts, so a hit or Explode call that comes back from it returns at
    // once.
    exploded = true;
    ExplosionController::StartAt(GetTransform().Position(), _ownerViewId, _isOfflineAndMainPlayer);
    if (changeMaterial && renderer) {
        renderer->SetMaterial(newMaterial);
    }
    // A new material shows only if the mesh is kept visible.
    if (!keepOriginalMeshVisible && renderer) {
        renderer->SetEnabled(false);
    }
    if (audio) {
        audio->Play();
    }
    if (prepareExplosionParticles) {
        prepareExplosionParticles->SetActive(false);
    }
    for (const engine::Ref<engine::GameObject>& object : activateAfterExplosion) {
        if (object) {
            object->SetActive(true);
        }
    }
    if (primaryCollider) {
        primaryCollider->SetEnabled(false);
    }
}

}  // namespace Script::Weapons
