#pragma once

#include "game/battle/controls/TouchAreaBase.h"

namespace Script::Utils::Input {

// The right half of the screen turns the soldier: each frame the axis is how far the first moving
// right-half finger went since the last frame, in pixels (zero when none moves). A moving finger sends
// every frame; a resting area sends zero once. In the editor the left mouse button held on the right
// half stands in for the finger.
class AbstractTouchAreaForLook : public TouchAreaBase {
  protected:
    void OnTouchFrame() override;
    void OnMouseFrame() override;
};

}  // namespace Script::Utils::Input
