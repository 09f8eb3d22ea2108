#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"
#include "game/foundation/Reactive.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Script::Characters {

class CharacterDependencies;

// The soldier's grenade: a swing holds it ready while an aim marker runs out ahead of him; the throw
// sends a pooled grenade to the marker's distance, 150 ms after the grenade left the hand; a cancel puts
// it away. A jump, a reload or healing cancels a swing.
class CharacterGrenade : public engine::Component {
  public:
    static constexpr float MinGrenadeDistance = 5.f;
    static constexpr float MaxGrenadeDistance = 24.f;
    // Metres per second of marker travel.
    static constexpr float GrenadeRaiseDistance = 16.f;
    static constexpr double LaunchDelaySeconds = 0.15;

    // Editor-set: the aim marker, hidden while no swing runs.
    engine::Ref<engine::GameObject> grenadeMarker;
    int maxGrenadeCount = 1;
    Utils::Reactive<int> CurrentGrenadeCount;

    bool StartGrenadeSwing();
    void StartGrenadeFly(bool mainPlayer, Enums::Team team);
    void CancelGrenade();
    bool PickGrenade();
    // Adds `value` while the count is below the limit (the sum may pass it).
    bool PickGrenade(int value);
    float DistanceFromMarkerToTarget(engine::Vector3 position) const;

    float CurrentGrenadeDistance() const { return _currentGrenadeDistance; }
    bool IsSwinging() const { return _swinging; }

    void Start() override;
    void OnDestroy() override;

  private:
    void OnBlockingActionStarted(bool value);
    void HideMarker();
    void Launch(bool mainPlayer, Enums::Team team);
    // Animator triggers and remote calls belong to the owning client (or an offline battle).
    bool IsOwnerOrOffline() const;
    bool IsMineInRoom() const;

    engine::Ref<engine::ParticleSystem> _grenadeParticle;
    float _currentGrenadeDistance = MinGrenadeDistance;
    bool _swinging = false;
    engine::rx::Disposable _swingDisposable;
    engine::Ref<CharacterDependencies> _dependencies;
    engine::Transform* transform = nullptr;
};

}  // namespace Script::Characters
