/*
 * Turns a drag on the left half of the screen into a unit direction, measured from a start point
 * that is kept between frames.
 */
#include "game/battle/controls/AbstractTouchAreaForMove.h"

#include "engine/input/Input.h"

namespace Script::Utils::Input {

void AbstractTouchAreaForMove::OnTouchFrame() {
    const float half = static_cast<float>(_screenHalfWidth);
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (!(touch.position.x < half)) {
            continue;
        }
        if (!_touchStartPos) {
            // Only a finger that goes down on this half grabs the stick.
            if (touch.phase != engine::TouchPhase::Began) {
                continue;
            }
            _touchStartPos = touch.position;
            if (IAxisesHolder* holder = Holder()) {
                holder->ApplyMotionStickStartPoint(touch.position);
            }
        }
        // From a start of (100, 100), a finger at (130, 140) is off by (30, 40) and sends (0.6,
        // 0.8); the distance has no effect.
        SendFromTouches((touch.position - *_touchStartPos).Normalized());
        return;
    }
    SendFromTouches(engine::Vector2::Zero());
    _touchStartPos.reset();
}

void AbstractTouchAreaForMove::OnMouseFrame() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    const bool onThisHalf = pointer.x < static_cast<float>(_screenHalfWidth);
    if (engine::Input::GetMouseButtonDown(0) && onThisHalf) {
        _mouseClickPosition = pointer;
    }
    // Leaving the left half with the button held drops the start point, and coming back needs a
    // new press.
    if (_mouseClickPosition && engine::Input::GetMouseButton(0) && onThisHalf) {
        SendFromMouse((pointer - *_mouseClickPosition).Normalized());
        return;
    }
    _mouseClickPosition.reset();
    SendFromMouse(engine::Vector2::Zero());
}

}  // namespace Script::Utils::Input
