#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace Script::Tutorial {

// On the tutorial's barrier, beside its animator: when the opening clip ends (its animation event
// OpenedEvent) the barrier's colliders stop blocking, so the player walks through where it stood.
class TutorialBarrier : public engine::Component {
  public:
    static constexpr const char* OpenedEvent = "BarrierOpened";

    bool IsOpen() const { return _open; }

    void OnAnimationEvent(std::string_view name) override;

  private:
    bool _open = false;
};

}  // namespace Script::Tutorial
