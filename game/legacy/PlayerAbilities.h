#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Reactive.h"

namespace Script::Player {

// The earlier game's two timed battle boosts: slow motion (the whole game at half speed) and a damage
// multiplier. The timers count seconds left; the slow-motion tick runs on the slowed clock at twice the
// rate, so both count down in real seconds.
class PlayerAbilities : public engine::Component {
  public:
    // The scene's component from its Awake on (null once it is destroyed).
    static engine::Ref<PlayerAbilities> instance;

    bool sloMoEnabled = false;
    Utils::Reactive<float> sloMoTimer{0.f};
    bool damageMultiplierEnabled = false;
    Utils::Reactive<float> damageMultiplierTimer{0.f};
    float damageMultiplier = 1.f;

    // Slow motion for `time` more seconds (added to what is left).
    void AddSloMoTime(float time);
    // The boost for `time` seconds from now, its multiplier raised by `additionMultiplier`.
    void AddDamageMultiplierTime(float time, float additionMultiplier);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void TickSloMo();
    void TickDamageMultiplier();

    engine::rx::Disposable _sloMoTick;
    engine::rx::Disposable _damageMultiplierTick;
};

}  // namespace Script::Player
