#include "engine/async/FrameAwaiters.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine::detail {

void ResumeNextFrame(SuspendedFrame frame) {
    Runtime* current = Runtime::TryCurrent();
    if (current == nullptr) {
        // The error goes back into the coroutine, which must therefore stay alive.
        frame.Forget();
        throw std::logic_error("NextFrame() needs a runtime");
    }
    Runtime& runtime = *current;
    if (runtime.Dispatcher().IsMainThread()) {
        runtime.PostNextFrame(ResumeCallback(std::move(frame)));
        return;
    }
    runtime.Dispatcher().Post([&runtime, resume = ResumeCallback(std::move(frame))]() mutable {
        runtime.PostNextFrame(std::move(resume));
    });
}

}  // namespace engine::detail
