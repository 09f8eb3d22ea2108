#pragma once

#include "game/battle/controls/TouchAreaBase.h"

namespace Script::Utils::Input {

// The left half of the screen as a floating movement stick. A finger that goes down on the left half
// fixes the stick's centre; while a finger is on the left half the axis is the unit direction from that
// centre to it. Runs every frame, writing into the axis holder on its own object.
//
// - The first left-half touch in the touch list drives the stick, whichever finger it is. A new centre
//   is fixed only after a frame without any left-half touch, and only by a touch that just began there:
//   a finger that slides in from the right half moves nothing.
// - A held stick sends its axis every frame; a released one sends zero once.
// - In the editor the left mouse button stands in for the finger.
class AbstractTouchAreaForMove : public TouchAreaBase {
  protected:
    void OnTouchFrame() override;
    void OnMouseFrame() override;
};

}  // namespace Script::Utils::Input
