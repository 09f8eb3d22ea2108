#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/battle/controls/IAxisesHolder.h"

namespace Script::Utils::Input {

// What the two touch areas share: an every-frame subscription made at start and at every enable (and
// dropped on disable and destroy) that runs the mouse rule in the editor and the touch rule on devices,
// and the writes into the axis holder on the same object. A touch value is written unless it and the
// last one are both zero; a mouse value only when it changed.
class TouchAreaBase : public engine::Component {
  public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    virtual void OnTouchFrame() = 0;
    virtual void OnMouseFrame() = 0;
    void SendFromTouches(engine::Vector2 value);
    void SendFromMouse(engine::Vector2 value);
    IAxisesHolder* Holder() const { return dynamic_cast<IAxisesHolder*>(axisesHolder.Get()); }

    int _screenHalfWidth = 0;
    std::optional<engine::Vector2> _mouseClickPosition;
    std::optional<engine::Vector2> _touchStartPos;

  private:
    void Subscribe();

    engine::rx::Disposable _disposable;
    engine::Vector2 _lastValueMouse;
    engine::Vector2 _lastValueTs;
    // The IAxisesHolder on this object; found again at every subscription.
    engine::Ref<engine::Component> axisesHolder;
};

}  // namespace Script::Utils::Input
