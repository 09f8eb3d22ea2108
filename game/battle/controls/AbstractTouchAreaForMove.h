#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/battle/controls/IAxisesHolder.h"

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
class AbstractTouchAreaForMove : public engine::Component {
  public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Subscribe();
    IAxisesHolder* Holder() const { return dynamic_cast<IAxisesHolder*>(axisesHolder.Get()); }
    void OnTouchFrame();
    void OnMouseFrame();
    void SendFromTouches(engine::Vector2 value);
    void SendFromMouse(engine::Vector2 value);

    engine::rx::Disposable _disposable;
    engine::Vector2 _lastValueMouse;
    std::optional<engine::Vector2> _mouseClickPosition;
    engine::Vector2 _lastValueTs;
    int _screenHalfWidth = 0;
    std::optional<engine::Vector2> _touchStartPos;
    // The IAxisesHolder on this object; found again at every subscription.
    engine::Ref<engine::Component> axisesHolder;
};

}  // namespace Script::Utils::Input
