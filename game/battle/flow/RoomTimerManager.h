#pragma once

#include <cstdint>
#include <functional>

#include "engine/rx/Disposable.h"

namespace Script::Managers {

// The countdown of the timed modes: every second the remaining seconds drop by one (never below 0) and
// the handler hears them, so it sees matchLength - 1 down to 0, then 0 every second until Break().
// The timer is bound to no scene object; its owner breaks it.
class RoomTimerManager {
  public:
    RoomTimerManager(std::uint32_t matchLength, std::function<void(std::uint32_t)> onTimeLeftChanged);
    ~RoomTimerManager();
    RoomTimerManager(const RoomTimerManager&) = delete;
    RoomTimerManager& operator=(const RoomTimerManager&) = delete;

    void Break();

  private:
    engine::rx::Disposable _timerDisposable;
};

}  // namespace Script::Managers
