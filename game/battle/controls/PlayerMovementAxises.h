#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/controls/IAxisesHolder.h"
#include "game/foundation/Reactive.h"

namespace Script::Player {

// The movement stick's output in the battle HUD: a unit direction in stick space (x right, y up), or
// zero while no finger holds the stick; and the screen point where the stick was last grabbed.
class PlayerMovementAxises : public engine::Component, public Utils::Input::IAxisesHolder {
  public:
    // The scene's holder while it lives (null otherwise).
    static engine::Ref<PlayerMovementAxises> instance;

    Utils::Reactive<engine::Vector2> axises;
    Utils::Reactive<engine::Vector2> motionStickStartPoint;

    void ApplyAxises(engine::Vector2 value) override { axises.SetValue(value); }
    void ApplyMotionStickStartPoint(engine::Vector2 point) override { motionStickStartPoint.SetValue(point); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Player
