#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/async/Task.h"

namespace engine {

namespace detail {
// Waits for every state; then fails with the first fault among them, else the first cancellation. Every
// input's error counts as observed.
Task<> AwaitAll(std::vector<std::shared_ptr<TaskStateBase>> states);

template <typename T>
std::vector<std::shared_ptr<TaskStateBase>> StatesOf(const std::vector<Task<T>>& tasks) {
    std::vector<std::shared_ptr<TaskStateBase>> states;
    states.reserve(tasks.size());
    for (const Task<T>& task : tasks) {
        states.push_back(task.State());
    }
    return states;
}
}  // namespace detail

// Completes when every task has completed: with their values in order, or with the first error. A task
// that drops drops the whole wait.
inline Task<> WhenAll(const std::vector<Task<>>& tasks) {
    return detail::AwaitAll(detail::StatesOf(tasks));
}

template <detail::NonVoid T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    co_await detail::AwaitAll(detail::StatesOf(tasks));
    std::vector<T> results;
    results.reserve(tasks.size());
    for (const Task<T>& task : tasks) {
        results.push_back(task.Result());
    }
    co_return results;
}

template <detail::Void... T>
Task<> WhenAll(const Task<T>&... tasks) {
    return detail::AwaitAll({tasks.State()...});
}

template <detail::NonVoid First, detail::NonVoid... Rest>
Task<std::tuple<First, Rest...>> WhenAll(Task<First> first, Task<Rest>... rest) {
    // Built apart: GCC 12 miscompiles a braced list inside a co_await operand.
    std::vector<std::shared_ptr<detail::TaskStateBase>> states{first.State(), rest.State()...};
    co_await detail::AwaitAll(std::move(states));
    co_return std::tuple<First, Rest...>(first.Result(), rest.Result()...);
}

}  // namespace engine
