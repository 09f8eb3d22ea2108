/*
 * Awaits the inputs one after another, then picks a single error to report from their final
 * statuses.
 */
#include "engine/async/WhenAll.h"

namespace engine::detail {

Task<> AwaitAll(std::vector<std::shared_ptr<TaskStateBase>> states) {
    for (const auto& state : states) {
        co_await StateAwaiter(state);
    }
    // The wait answers for every input's error, reported or not.
    for (const auto& state : states) {
        state->MarkObserved();
    }
    std::exception_ptr cancellation;
    // A fault outranks an earlier cancellation: for canceled, faulted, faulted, the second input's
    // error is thrown. An empty list completes successfully.
    for (const auto& state : states) {
        if (state->Status() == TaskStatus::Faulted) {
            std::rethrow_exception(state->Exception());
        }
        if (state->Status() == TaskStatus::Canceled && !cancellation) {
            cancellation = state->Exception();
        }
    }
    if (cancellation) {
        std::rethrow_exception(cancellation);
    }
}

}  // namespace engine::detail
