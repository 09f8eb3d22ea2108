#include "engine/async/FrameAwaiters.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine::detail {

void ResumeNextFrame(SuspendedFrame frame) {
    const auto dispatcher = CurrentDispatcher();
    if (dispatcher == nullptr) {
        // The error goes back into the coroutine, which must therefore stay alive.
        frame.Forget();
        throw std::logic_error("NextFrame() needs a runtime");
    }
    if (dispatcher->IsMainThread()) {
        Runtime::Current().PostNextFrame(ResumeCallback(std::move(frame)));
        return;
    }
    // Off the main thread the runtime itself is out of reach: the queue's work runs on the main thread,
    // while the runtime lives (a closed queue drops the frame).
    dispatcher->Post([resume = ResumeCallback(std::move(frame))]() mutable {
        Runtime::Current().PostNextFrame(std::move(resume));
    });
}

}  // namespace engine::detail
