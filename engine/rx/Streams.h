#pragma once

#include <chrono>
#include <cstdint>

#include "engine/rx/Observable.h"

// The frame-loop streams of the current engine::Runtime. All run in the frame's Streams phase: due
// timers first (on the scaled game clock, so they pause with a time scale of 0), then the every-frame
// streams in subscription order. Subscribing with no current Runtime throws std::logic_error.
//
//     rx::Timer(3.0).Subscribe([self = Ref<Spawner>(this)] { ... }).AddTo(*this);
namespace engine::rx {

// Every frame, with the runtime's frame count. The first value comes in the frame of subscription when
// that frame's Streams phase has not run yet (subscribed from Start, Update or a timer), else in the next.
Observable<std::int64_t> EveryUpdate();

// Once, in the frame after the one it was subscribed in, then completes.
Observable<Unit> NextFrame();

// Once, `dueSeconds` of game time after subscription (in the first frame whose game time reaches it),
// with the value 0, then completes. A due time of 0 or less fires in the next Streams phase.
Observable<std::int64_t> Timer(double dueSeconds);

// First after `dueSeconds`, then every `periodSeconds`, with the values 0, 1, 2, ... The k-th tick is due
// at subscription + due + k * period, however late frames come; a frame that passes several due times
// delivers each of them in order. Throws std::invalid_argument for a period that is not above zero.
Observable<std::int64_t> Timer(double dueSeconds, double periodSeconds);

// Every `periodSeconds`, first after one period: Timer(period, period).
Observable<std::int64_t> Interval(double periodSeconds);

template <typename Rep, typename Period>
Observable<std::int64_t> Timer(std::chrono::duration<Rep, Period> due) {
    return Timer(std::chrono::duration<double>(due).count());
}

template <typename Rep1, typename Period1, typename Rep2, typename Period2>
Observable<std::int64_t> Timer(std::chrono::duration<Rep1, Period1> due,
                               std::chrono::duration<Rep2, Period2> period) {
    return Timer(std::chrono::duration<double>(due).count(), std::chrono::duration<double>(period).count());
}

template <typename Rep, typename Period>
Observable<std::int64_t> Interval(std::chrono::duration<Rep, Period> period) {
    return Interval(std::chrono::duration<double>(period).count());
}

}  // namespace engine::rx
