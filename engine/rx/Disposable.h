#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace engine::rx {

class CompositeDisposable;

namespace detail {

// What a Disposable handle points at. Dispose runs the teardown exactly once, however often it is
// called and from wherever (a handler of the subscription itself included).
class DisposeState {
  public:
    DisposeState() = default;
    DisposeState(const DisposeState&) = delete;
    DisposeState& operator=(const DisposeState&) = delete;
    virtual ~DisposeState() = default;

    void Dispose();
    bool IsDisposed() const { return _disposed; }

    // Told when the handle is bound to a component's life. Stream subscriptions keep the owner's
    // lifetime so that they never call a handler once the owner is dead.
    virtual void BindOwner(std::shared_ptr<const Lifetime> /*owner*/) {}

  protected:
    virtual void OnDispose() = 0;

  private:
    bool _disposed = false;
};

}  // namespace detail

// A handle to something that can be stopped: a stream subscription, a group of them, or any teardown.
// Copies share the same subscription. Dropping the last handle does NOT dispose: a subscription lives
// until it is disposed, completes, or dies with the component it was bound to (AddTo), exactly like the
// subscriptions the game code was written against. A default-made handle is empty ("no subscription").
// Main thread only.
class Disposable {
  public:
    Disposable() = default;
    explicit Disposable(std::shared_ptr<detail::DisposeState> state) : _state(std::move(state)) {}

    // A handle whose disposal runs `onDispose` once.
    static Disposable Create(std::function<void()> onDispose);

    // Harmless on an empty handle and when already disposed.
    void Dispose() const;
    // An empty handle counts as disposed.
    bool IsDisposed() const { return _state == nullptr || _state->IsDisposed(); }

    // True while the handle refers to a subscription (disposed or not), like a non-null reference.
    explicit operator bool() const { return _state != nullptr; }
    // Forgets the subscription without disposing it.
    void Reset() { _state.reset(); }

    // Disposes this when `owner` is destroyed; from that moment on its handlers are never called.
    // Binding to a component that is already destroyed disposes at once. Answers this handle.
    Disposable AddTo(Component& owner) const;
    // Puts this into `group` (disposed at once when the group already is). Answers this handle.
    Disposable AddTo(CompositeDisposable& group) const;

    // Two handles are equal when they refer to the same subscription.
    friend bool operator==(const Disposable& a, const Disposable& b) { return a._state == b._state; }

  private:
    std::shared_ptr<detail::DisposeState> _state;
};

}  // namespace engine::rx
