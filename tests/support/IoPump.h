#pragma once

#include <chrono>
#include <functional>

#include "engine/core/Runtime.h"

namespace test_support {

// Runs frames of a simulated-clock runtime until `done` answers true, letting wall-clock time pass for
// real I/O: while the runtime has I/O in flight and nothing queued for the main thread, it waits for
// the dispatcher (a few milliseconds at most) before the next frame, as the game's own loop does, so
// the simulated clock does not race ahead of an answer that is on its way. Answers false when `limit`
// of wall-clock time passed first.
inline bool PumpUntil(engine::Runtime& runtime, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (runtime.PendingIo() > 0 && runtime.Dispatcher().Queued() == 0) {
            runtime.Dispatcher().WaitForWork(std::chrono::milliseconds(5));
        }
        runtime.Step();
    }
    return true;
}

// Runs frames for `seconds` of the runtime's clock, waiting for I/O in flight the same way.
inline void PumpFor(engine::Runtime& runtime, double seconds) {
    const double until = runtime.Now() + seconds - 1e-9;
    PumpUntil(runtime, [&] { return runtime.Now() >= until; });
}

}  // namespace test_support
