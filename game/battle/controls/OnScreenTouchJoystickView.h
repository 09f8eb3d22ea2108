#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class GameObject;
}  // namespace engine

namespace Script::Player {
class PlayerMovementAxises;
}

namespace Script::Utils::Input {

// Draws the movement stick: the stick's ring where the finger went down and the knob pushed from its
// centre along the axis (a unit axis always lands the knob 90 screen units out). In adaptive mode both
// are hidden while the axis is zero. Positions are screen points: the HUD's canvas is a screen-space one
// whose world positions equal screen pixels.
class OnScreenTouchJoystickView : public engine::Component {
  public:
    static constexpr float KnobTravel = 140.f;
    static constexpr float KnobReach = 90.f;

    // Editor-set.
    bool visualize = true;
    engine::Ref<engine::GameObject> pointer;  // the knob
    engine::Ref<engine::GameObject> stick;    // the ring

    bool Adaptive() const { return _adaptive; }

    void Start() override;
    void OnDestroy() override;

  private:
    void OnAxisChanged(engine::Vector2 axis);
    void OnStartPointChanged(engine::Vector2 point);

    bool _adaptive = false;
    engine::Vector2 _startStickPos;
    engine::Ref<Player::PlayerMovementAxises> _axisHolder;
};

}  // namespace Script::Utils::Input
