#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace engine {
class AudioSource;
}

namespace Script::Weapons {

class ExplosibleObject;

// A pooled explosion. Characters entering its volume take damage by their distance from its centre,
// props entering it are primed; 1.5 s after it was enabled the primed props explode and it goes back to
// the explosion pool.
//
// Invariants: every object is counted once per explosion (by instance id); one activation hands the
// explosion back once.
class ExplosionController : public engine::Component {
  public:
    static constexpr double LifeSeconds = 1.5;
    static constexpr float CentreDamage = 1000.f;
    static constexpr float DamageLossPerUnit = 120.f;

    // The damage a character at `distance` from the centre takes, truncated to a whole number; none
    // when it comes to 0 or less (a value between 0 and 1 still counts, as 0).
    static std::optional<int> DamageValueAt(float distance);

    // An explosion from the explosion pool, active at `position` with its owner set; null (nothing
    // happens) while every pooled explosion is busy.
    static ExplosionController* StartAt(engine::Vector3 position, int ownerViewId,
                                        bool isOfflineAndFromMainPlayer);

    void SetExplosionOwner(int ownerViewId, bool isOfflineAndFromMainPlayer);
    void PlayExplosionSound();

    int OwnerViewId() const { return _ownerViewId; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    void Finish();

    std::vector<engine::Ref<ExplosibleObject>> _explosible;
    std::vector<int> _damaged;
    engine::Ref<engine::AudioSource> audio;
    engine::rx::Disposable _disposable;
    int _ownerViewId = 0;
    bool _isOfflineAndFromMainPlayer = false;
};

}  // namespace Script::Weapons
