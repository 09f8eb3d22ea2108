#pragma once

#include <memory>

namespace engine {

namespace detail {
class RunningSequence;
}

// A handle to a step sequence started with Component::StartCoroutine. Empty when the start was refused.
class Coroutine {
  public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<detail::RunningSequence> running) : _running(std::move(running)) {}

    // False once the sequence ended, failed or was stopped.
    bool IsRunning() const;

  private:
    friend class Component;
    std::weak_ptr<detail::RunningSequence> _running;
};

}  // namespace engine
