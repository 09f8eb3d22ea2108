#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class MainThreadDispatcher;

namespace detail {

// Base of the promise of every engine coroutine that can await (Task). It knows the object the coroutine
// is bound to: a bound coroutine never resumes once that object is destroyed; it is dropped instead.
class PromiseBase {
  public:
    void BindTo(const Object& owner) { _owner = owner.LifetimeToken(); }
    bool IsBound() const { return _owner != nullptr; }
    // True when the coroutine is bound and its owner was destroyed. Lifetimes are main-thread state, so
    // only ask on the main thread.
    bool OwnerGone() const { return _owner && !_owner->alive; }

  private:
    std::shared_ptr<const Lifetime> _owner;
};

template <typename P>
concept EnginePromise = std::is_base_of_v<PromiseBase, P>;

// The sole owner of one suspended engine coroutine. Exactly one of these things happens to the frame:
// - Resume(): the coroutine continues (or, when bound to a destroyed owner, is destroyed unrun);
// - Drop() or destruction of the holder while it still holds the frame: the frame is destroyed without
//   running, which drops whatever awaits that coroutine in turn.
// So a resumption callback that is thrown away (a cleared queue, a dead completion source) never leaks
// the frame it would have resumed.
class SuspendedFrame {
  public:
    SuspendedFrame() = default;
    template <EnginePromise P>
    explicit SuspendedFrame(std::coroutine_handle<P> handle) : _handle(handle), _promise(&handle.promise()) {}

    SuspendedFrame(SuspendedFrame&& other) noexcept
        : _handle(std::exchange(other._handle, {})), _promise(std::exchange(other._promise, nullptr)) {}
    SuspendedFrame& operator=(SuspendedFrame&& other) noexcept {
        if (this != &other) {
            Drop();
            _handle = std::exchange(other._handle, {});
            _promise = std::exchange(other._promise, nullptr);
        }
        return *this;
    }
    SuspendedFrame(const SuspendedFrame&) = delete;
    SuspendedFrame& operator=(const SuspendedFrame&) = delete;
    ~SuspendedFrame() { Drop(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }

    // Gives up ownership and answers the handle to resume: a no-op handle when the frame was dropped
    // because its owner is gone (checked on the main thread only). For symmetric transfer.
    std::coroutine_handle<> TakeForResume();
    void Resume() { TakeForResume().resume(); }
    // Destroys the frame without running it.
    void Drop() {
        if (_handle) {
            std::exchange(_handle, {}).destroy();
        }
    }
    // Gives up ownership without touching the frame: the coroutine goes on after all (it did not need to
    // stay suspended, or an error raised while suspending goes back into it).
    void Forget() {
        _handle = {};
        _promise = nullptr;
    }

  private:
    std::coroutine_handle<> _handle;
    PromiseBase* _promise = nullptr;
};

// The calling thread's id when it is the main thread of the current runtime, else an empty id. Waits
// begun on the main thread remember it so that they continue there. (The thread, not the dispatcher: a
// wait may outlive the runtime it began under.)
std::thread::id MainThreadIfOnIt();

// The current runtime's dispatcher (null when no runtime exists); callable from any thread. Shared: it
// refuses work once its runtime is gone.
std::shared_ptr<MainThreadDispatcher> CurrentDispatcher();

// Wraps a frame into a callback for a work queue. Running the callback resumes the frame; destroying it
// unrun drops the frame.
std::function<void()> ResumeCallback(SuspendedFrame frame);

}  // namespace detail
}  // namespace engine
