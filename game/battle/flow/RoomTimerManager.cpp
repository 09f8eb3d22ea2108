/*
 * Runs the countdown inside a repeating subscription whose closure owns the remaining seconds and
 * the handler.
 */
#include "game/battle/flow/RoomTimerManager.h"

#include <utility>

#include "engine/rx/Streams.h"

namespace Script::Managers {

RoomTimerManager::RoomTimerManager(std::uint32_t matchLength,
                                   std::function<void(std::uint32_t)> onTimeLeftChanged) {
    _timerDisposable = engine::rx::Interval(1.0).Subscribe(
        [remaining = matchLength, handler = std::move(onTimeLeftChanged)]() mutable {
            // The count is unsigned, so decrementing at 0 would wrap to 4294967295; a match length
            // of 0 reports 0 from the first tick.
            if (remaining > 0) {
                --remaining;
            }
            handler(remaining);
        });
}

RoomTimerManager::~RoomTimerManager() {
    Break();
}

void RoomTimerManager::Break() {
    _timerDisposable.Dispose();
}

}  // namespace Script::Managers
