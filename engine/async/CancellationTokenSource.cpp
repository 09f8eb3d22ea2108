/*
 * Creates the shared cancellation state, links it to parent tokens and cancels it now or after a
 * delay. Timers and parent callbacks hold the state weakly, so a pending one does nothing once the
 * state is gone. Timer generations decide which CancelAfter call still counts.
 */
#include "engine/async/CancellationTokenSource.h"

#include "engine/async/DueTime.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Delays are main-thread state: a CancelAfter from another thread schedules through the dispatcher.
void ScheduleCancel(std::weak_ptr<detail::CancellationState> weak, std::uint64_t generation, double seconds) {
    Runtime& runtime = Runtime::Current();
    // The clock is read here, so time spent queued in the dispatcher adds to the delay.
    runtime.Delays().Schedule(detail::DueTime(runtime.Now(), seconds), [weak = std::move(weak), generation] {
        // After CancelAfter(500) and then CancelAfter(2000) on a new source, the first timer
        // carries generation 1, finds 2 and does nothing.
        if (auto state = weak.lock(); state && state->IsTimerGeneration(generation)) {
            state->Cancel();
        }
    });
}

}  // namespace

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    // The parents only see the linked source weakly: linking never keeps it alive.
    const std::weak_ptr<detail::CancellationState> weak = source._state;
    for (const CancellationToken& token : tokens) {
        // A parent that is already cancelled runs this inline, so the source is returned
        // cancelled. A default token adds an empty registration.
        source._links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) {
                state->Cancel();
            }
        }));
    }
    return source;
}

void CancellationTokenSource::Cancel() {
    _state->Cancel();
}

void CancellationTokenSource::CancelAfter(int milliseconds) {
    // Taken before the check for zero or less, so every call outdates the earlier timer.
    const std::uint64_t generation = _state->NextTimerGeneration();
    if (milliseconds <= 0) {
        Cancel();
        return;
    }
    // The floating-point divisor keeps fractions: 1500 gives 1.5 seconds.
    const double seconds = milliseconds / 1000.0;
    std::weak_ptr<detail::CancellationState> weak = _state;
    const auto dispatcher = Runtime::CurrentDispatcher();
    if (dispatcher == nullptr || dispatcher->IsMainThread()) {
        ScheduleCancel(std::move(weak), generation, seconds);  // without a runtime, this says so
    } else {
        dispatcher->Post(
            [weak = std::move(weak), generation, seconds] { ScheduleCancel(weak, generation, seconds); });
    }
}

}  // namespace engine
