#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/testing/SteppedRuntime.h"

namespace net_tests {

// Runs frames of `runtime` until `done` holds, doing `between` after each frame (by default giving the
// network a millisecond); false when `timeout` of wall-clock time passed first.
inline bool StepUntil(
    engine::testing::SteppedRuntime& runtime, const std::function<bool()>& done,
    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
    const std::function<void()>& between = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        runtime.StepFrames(1);
        if (done()) {
            return true;
        }
        between();
    }
    return false;
}

}  // namespace net_tests
