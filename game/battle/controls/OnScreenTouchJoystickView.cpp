/*
 * Turns the axis values of the `PlayerMovementAxises` on the same object into the placement and
 * visibility of two HUD objects. Start subscribes to the holder's two reactive values and draws
 * the current axis once; from then on the callbacks do the work. A new start point moves the ring,
 * and the next axis change measures the knob from wherever the ring then stands.
 */
#include "game/battle/controls/OnScreenTouchJoystickView.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "game/battle/controls/PlayerMovementAxises.h"

namespace Script::Utils::Input {

void OnScreenTouchJoystickView::Start() {
    if (visualize && stick) {
        if (const engine::RectTransform* rect = stick->GetRectTransform()) {
            _startStickPos = rect->AnchoredPosition();
        }
    }
    _axisHolder = GetComponent<Player::PlayerMovementAxises>();
    if (_axisHolder) {
        _axisHolder->axises.Changed += {this, &OnScreenTouchJoystickView::OnAxisChanged};
        _axisHolder->motionStickStartPoint.Changed += {this, &OnScreenTouchJoystickView::OnStartPointChanged};
    }
    // Set before the first draw, so that an axis of zero hides both objects straight away.
    _adaptive = true;
    OnAxisChanged(_axisHolder ? _axisHolder->axises.Value() : engine::Vector2::Zero());
}

void OnScreenTouchJoystickView::OnDestroy() {
    if (_axisHolder) {
        _axisHolder->axises.Changed -= {this, &OnScreenTouchJoystickView::OnAxisChanged};
        _axisHolder->motionStickStartPoint.Changed -= {this, &OnScreenTouchJoystickView::OnStartPointChanged};
    }
}

void OnScreenTouchJoystickView::OnAxisChanged(engine::Vector2 axis) {
    if (!pointer || !stick) {
        return;
    }
    engine::Transform& knob = pointer->GetTransform();
    const engine::Vector3 centre = stick->GetTransform().Position();
    if (axis == engine::Vector2::Zero()) {
        if (_adaptive) {
            pointer->SetActive(false);
            stick->SetActive(false);
        }
        knob.SetPosition(centre);
        return;
    }
    if (_adaptive) {
        pointer->SetActive(true);
        stick->SetActive(true);
    }
    // The clamp limits the length and keeps the direction: (1, 0) gives 140, cut to 90, while
    // (0.5, 0) gives 70 and stays.
    const engine::Vector2 push = engine::Vector2::ClampMagnitude(axis * KnobTravel, KnobReach);
    knob.SetPosition(centre + engine::Vector3(push));
}

void OnScreenTouchJoystickView::OnStartPointChanged(engine::Vector2 point) {
    if (!_adaptive || !visualize || !pointer || !stick) {
        return;
    }
    stick->GetTransform().SetPosition(engine::Vector3(point));
    pointer->GetTransform().SetPosition(engine::Vector3(point));
}

}  // namespace Script::Utils::Input
