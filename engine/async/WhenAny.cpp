#include "engine/async/WhenAny.h"

#include <stdexcept>

#include "engine/async/TaskCompletionSource.h"

namespace engine::detail {

Task<std::size_t> AnyOf(std::vector<std::shared_ptr<TaskStateBase>> states) {
    if (states.empty()) {
        return Task<std::size_t>::FromException(
            std::make_exception_ptr(std::invalid_argument("WhenAny of no task")));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) {
            return Task<std::size_t>::FromException(
                std::make_exception_ptr(std::invalid_argument("WhenAny of an empty Task")));
        }
        if (states[i]->IsCompleted()) {
            return Task<std::size_t>::FromResult(i);
        }
    }
    // Each input holds a copy of the source in its callback; once every input completed or dropped the
    // copies are gone, and a still-pending source drops its task.
    TaskCompletionSource<std::size_t> source;
    const std::thread::id main = MainThreadIfOnIt();
    for (std::size_t i = 0; i < states.size(); ++i) {
        TaskWaiter waiter{{}, [source, i]() mutable { source.TrySetResult(i); }, main};
        if (!states[i]->TryAddWaiter(waiter)) {
            if (states[i]->IsCompleted()) {
                source.TrySetResult(i);  // completed on another thread meanwhile
            }
        }
    }
    return source.Task();
}

}  // namespace engine::detail
