#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/controls/IAxisesHolder.h"
#include "game/foundation/Reactive.h"

namespace Script::Player {

// The look area's output in the battle HUD: how far the look finger moved during the last frame, in
// screen pixels (zero while it rests). Its start point is never set.
class PlayerLookAxis : public engine::Component, public Utils::Input::IAxisesHolder {
  public:
    // The scene's holder while it lives (null otherwise).
    static engine::Ref<PlayerLookAxis> instance;

    Utils::Reactive<engine::Vector2> axises;
    Utils::Reactive<engine::Vector2> motionStickStartPoint;

    void ApplyAxises(engine::Vector2 value) override { axises.SetValue(value); }
    void ApplyMotionStickStartPoint(engine::Vector2 point) override { motionStickStartPoint.SetValue(point); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Player
