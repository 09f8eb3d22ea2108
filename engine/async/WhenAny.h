#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/async/Task.h"

namespace engine {

namespace detail {
Task<std::size_t> AnyOf(std::vector<std::shared_ptr<TaskStateBase>> states);
}

// Completes with the index of the first task to complete (the lowest index among those already complete
// when called) — with a value, an error or a cancellation alike: the winner's error is not rethrown, read
// it from that task. An empty list fails with std::invalid_argument. When every task drops, so does the wait.
template <typename T>
Task<std::size_t> WhenAny(const std::vector<Task<T>>& tasks) {
    std::vector<std::shared_ptr<detail::TaskStateBase>> states;
    for (const Task<T>& task : tasks) {
        states.push_back(task.State());
    }
    return detail::AnyOf(std::move(states));
}

template <typename First, typename... Rest>
Task<std::size_t> WhenAny(const Task<First>& first, const Task<Rest>&... rest) {
    return detail::AnyOf({first.State(), rest.State()...});
}

}  // namespace engine
