/*
 * Each function returns a cold stream that captures nothing but its times. The current runtime's
 * FrameStreams is looked up inside the source, at each Subscribe, so a stream can be built before
 * a Runtime exists, and the lookup's exceptions come out of Subscribe. FrameStreams then registers
 * the observer together with its teardown.
 */
#include "engine/rx/Streams.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/rx/FrameStreams.h"

namespace engine::rx {

using detail::FrameStreams;
using detail::Subscription;

Observable<std::int64_t> EveryUpdate() {
    return Observable<std::int64_t>(
        [](Observer<std::int64_t> observer, const std::shared_ptr<Subscription>& subscription) {
            FrameStreams::OfCurrentRuntime("EveryUpdate")->AddEveryUpdate(std::move(observer), subscription);
        });
}

Observable<Unit> NextFrame() {
    return Observable<Unit>([](Observer<Unit> observer, const std::shared_ptr<Subscription>& subscription) {
        FrameStreams::OfCurrentRuntime("NextFrame")->AddNextFrame(std::move(observer), subscription);
    });
}

Observable<std::int64_t> Timer(double dueSeconds) {
    return Observable<std::int64_t>(
        [dueSeconds](Observer<std::int64_t> observer, const std::shared_ptr<Subscription>& subscription) {
            FrameStreams::OfCurrentRuntime("Timer")->AddTimer(dueSeconds, 0.0, false, std::move(observer),
                                                              subscription);
        });
}

Observable<std::int64_t> Timer(double dueSeconds, double periodSeconds) {
    // The negated test also rejects NaN, for which `> 0.0` is false. A zero period must not pass:
    // every tick would share one due time, so the timer would reschedule itself as already due
    // without end.
    if (!(periodSeconds > 0.0) || !std::isfinite(periodSeconds)) {
        throw std::invalid_argument(
            "engine::rx::Timer: the period must be a finite number of seconds above zero, got " +
            std::to_string(periodSeconds));
    }
    return Observable<std::int64_t>(
        [dueSeconds, periodSeconds](Observer<std::int64_t> observer,
                                    const std::shared_ptr<Subscription>& subscription) {
            FrameStreams::OfCurrentRuntime("Timer")->AddTimer(dueSeconds, periodSeconds, true,
                                                              std::move(observer), subscription);
        });
}

Observable<std::int64_t> Interval(double periodSeconds) {
    // Interval(0.5) ticks 0.5, 1.0 and 1.5 seconds after subscription, with the values 0, 1 and 2.
    return Timer(periodSeconds, periodSeconds);
}

}  // namespace engine::rx
