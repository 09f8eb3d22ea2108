#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/battle/controls/IAxisesHolder.h"

namespace Script::Utils::Input {

// The right half of the screen turns the soldier: each frame the axis is how far the first moving
// right-half finger went since the last frame, in pixels (zero when none moves). A moving finger sends
// every frame; a resting area sends zero once. In the editor the left mouse button held on the right
// half stands in for the finger.
class AbstractTouchAreaForLook : public engine::Component {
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
    // In the editor: where the held pointer was in the previous frame.
    std::optional<engine::Vector2> _mouseClickPosition;
    engine::Vector2 _lastValueTs;
    int _screenHalfWidth = 0;
    std::optional<engine::Vector2> _touchStartPos;
    // The IAxisesHolder on this object; found again at every subscription.
    engine::Ref<engine::Component> axisesHolder;
};

}  // namespace Script::Utils::Input
