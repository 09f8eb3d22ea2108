#pragma once

#include <functional>
#include <memory>

#include "engine/core/Runtime.h"

namespace engine::testing {

// A runtime on the simulated clock for tests: fresh platform settings, a fixed seed, no console log.
// Make one per test; it becomes the current runtime and restores the previous one when destroyed.
class SteppedRuntime {
  public:
    explicit SteppedRuntime(RuntimeSettings settings = {});
    ~SteppedRuntime();

    Runtime& Get() { return *_runtime; }
    Runtime* operator->() { return _runtime.get(); }

    // Runs frames.
    void StepFrames(int frames = 1) { _runtime->StepFrames(frames); }
    // Runs frames until at least `seconds` of clock time have passed.
    void Advance(double seconds) { _runtime->RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        return _runtime->RunUntil(done, maxFrames);
    }

    // Loads a registered scene and runs the frame in which the load completes.
    void LoadScene(const std::string& name);

  private:
    std::unique_ptr<Runtime> _runtime;
};

}  // namespace engine::testing
