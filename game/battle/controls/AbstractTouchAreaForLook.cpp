/*
 * Turns a drag on the right half of the screen into a look movement in pixels, taken from the
 * touches or from the mouse.
 */
#include "game/battle/controls/AbstractTouchAreaForLook.h"

#include "engine/input/Input.h"

namespace Script::Utils::Input {

void AbstractTouchAreaForLook::OnTouchFrame() {
    const float half = static_cast<float>(_screenHalfWidth);
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.phase == engine::TouchPhase::Moved && touch.position.x > half) {
            SendFromTouches(touch.deltaPosition);
            return;
        }
    }
    SendFromTouches(engine::Vector2::Zero());
}

void AbstractTouchAreaForLook::OnMouseFrame() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButton(0) && pointer.x > static_cast<float>(_screenHalfWidth)) {
        // The first frame of a press has no earlier position and gives zero, so the view does not
        // jump. Moving from x 900 to 912 then gives 12.
        const engine::Vector2 moved =
            _mouseClickPosition ? pointer - *_mouseClickPosition : engine::Vector2::Zero();
        _mouseClickPosition = pointer;
        SendFromMouse(moved);
        return;
    }
    _mouseClickPosition.reset();
    SendFromMouse(engine::Vector2::Zero());
}

}  // namespace Script::Utils::Input
