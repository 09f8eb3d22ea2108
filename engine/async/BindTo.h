#pragma once

#include <coroutine>
#include <memory>

#include "engine/async/SuspendedFrame.h"
#include "engine/core/Object.h"

namespace engine {

// `co_await engine::BindTo(component);` binds the running coroutine to a component (or any scene object)
// from here on: once the object is destroyed, the coroutine is dropped at its next resumption instead of
// running. Member coroutines of components are bound without it; this is for lambdas and free
// coroutines. Never suspends.
class BindTo {
  public:
    explicit BindTo(const Object& owner) : _owner(owner) {}

    bool await_ready() const noexcept { return false; }
    template <typename P>
    bool await_suspend(std::coroutine_handle<P> handle) const noexcept {
        static_assert(detail::EnginePromise<P>, "BindTo works in engine coroutines (engine::Task) only");
        handle.promise().BindTo(_owner);
        return false;
    }
    void await_resume() const noexcept {}

  private:
    const Object& _owner;
};

}  // namespace engine
