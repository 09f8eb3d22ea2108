#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace engine {

// The producer side of a Task that is completed by hand (from a callback, another thread, an event).
// Copies share one task. When the last copy goes while the task is still pending, nobody can complete it
// any more: the task is dropped, and so is every coroutine awaiting it (nothing leaks).
// Completing from another thread is fine: waiters that began on the main thread continue there.
template <typename T = void>
class TaskCompletionSource {
  public:
    TaskCompletionSource() : _producer(std::make_shared<Producer>()) {}

    engine::Task<T> Task() const { return engine::Task<T>(_producer->state); }

    // Each Try* answers false when the task already completed; the Set* forms throw std::logic_error then.
    template <detail::NonVoid U = T>
    bool TrySetResult(U value) {
        return _producer->state->TrySetResult(std::move(value));
    }
    template <detail::Void U = T>
    bool TrySetResult() {
        return _producer->state->TrySetResult();
    }
    bool TrySetException(std::exception_ptr error) {
        return _producer->state->TrySetException(std::move(error));
    }
    bool TrySetCanceled() { return _producer->state->TrySetCanceled(); }

    template <detail::NonVoid U = T>
    void SetResult(U value) {
        Require(TrySetResult(std::move(value)));
    }
    template <detail::Void U = T>
    void SetResult() {
        Require(TrySetResult());
    }
    void SetException(std::exception_ptr error) { Require(TrySetException(std::move(error))); }
    void SetCanceled() { Require(TrySetCanceled()); }

  private:
    struct Producer {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        ~Producer() { state->Drop(); }  // harmless once completed
    };

    static void Require(bool completedNow) {
        if (!completedNow) {
            throw std::logic_error("The task of this TaskCompletionSource has already completed");
        }
    }

    std::shared_ptr<Producer> _producer;
};

}  // namespace engine
