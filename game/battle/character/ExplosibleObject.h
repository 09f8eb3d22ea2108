#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

namespace Script::Weapons {

// An explosive prop of the map (a barrel, a fuel tank). Bullets prime it one hit before it explodes and
// explode it on the last; an explosion that reaches it primes it, and it explodes when that explosion
// ends. Its own explosion reaches further props, so props set each other off in a chain.
class ExplosibleObject : public engine::Component {
  public:
    // Editor-set.
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::AudioSource> audio;
    std::vector<engine::Ref<engine::GameObject>> activateAfterExplosion;
    engine::Ref<engine::Collider> primaryCollider;
    engine::Ref<engine::GameObject> prepareExplosionParticles;
    bool changeMaterial = false;
    bool keepOriginalMeshVisible = false;
    std::shared_ptr<engine::Material> newMaterial;
    int explosionAfterHit = 3;

    int hitTimes = 0;
    bool exploded = false;

    // A bullet hit the prop.
    void HitObject(int ownerViewId, bool isOfflineAndMainPlayer);
    // An explosion reached the prop.
    void PrepareExplosion(int ownerViewId, bool isOfflineAndMainPlayer);
    // Explode now unless already exploded (for scene events).
    void Explode();
    void MakeExplosion();

    int OwnerViewId() const { return _ownerViewId; }

  private:
    void StoreOwner(int ownerViewId, bool isOfflineAndMainPlayer);

    int _ownerViewId = 0;
    bool _isOfflineAndMainPlayer = false;
};

}  // namespace Script::Weapons
