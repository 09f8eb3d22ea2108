#include "engine/async/Delay.h"

#include <stdexcept>

#include "engine/async/DueTime.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// One pending delay. Only the timer callback owns it (and, until it starts, the work that starts it); the
// token's registration sees it weakly. So a delay that elapses, is cancelled or is cleared with the
// runtime's timers goes at once, with its task state: unfinished, it drops the task.
class DelayOperation {
  public:
    DelayOperation(std::shared_ptr<detail::TaskState<void>> state,
                   std::weak_ptr<MainThreadDispatcher> dispatcher)
        : _state(std::move(state)), _dispatcher(std::move(dispatcher)) {}
    DelayOperation(const DelayOperation&) = delete;
    DelayOperation& operator=(const DelayOperation&) = delete;
    ~DelayOperation() {
        if (!_finished) {
            _state->Drop();
        }
    }

    // On the main thread.
    static void Start(const std::shared_ptr<DelayOperation>& self, double seconds,
                      const CancellationToken& token) {
        Runtime& runtime = Runtime::Current();
        self->_runtime = &runtime;
        self->_timer =
            runtime.Delays().Schedule(detail::DueTime(runtime.Now(), seconds), [self] { self->Elapse(); });
        if (token.CanBeCanceled()) {
            self->_registration = token.Register([weak = std::weak_ptr(self)] { Cancel(weak); });
        }
    }

  private:
    void Elapse() {
        if (_finished) {
            return;
        }
        _finished = true;
        _registration.Dispose();
        _state->TrySetResult();
    }

    // Runs on the thread that cancels; the timer belongs to the main thread, and off it the runtime is
    // reached only through its queue.
    static void Cancel(const std::weak_ptr<DelayOperation>& weak) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto dispatcher = self->_dispatcher.lock();
        if (dispatcher == nullptr) {
            return;  // the runtime is gone: so is the timer, and the task dropped with it
        }
        if (!dispatcher->IsMainThread()) {
            dispatcher->Post([weak] { Cancel(weak); });
            return;
        }
        if (self->_finished) {
            return;
        }
        self->_finished = true;
        // Lets go of the timer's callback, the last owner besides `self`: the delay goes with this call.
        self->_runtime->Delays().Cancel(self->_timer);
        self->_state->TrySetCanceled();
    }

    std::shared_ptr<detail::TaskState<void>> _state;
    std::weak_ptr<MainThreadDispatcher> _dispatcher;
    Runtime* _runtime = nullptr;  // main thread only; set when started, and alive while the timer is
    Scheduler::TimerId _timer = 0;
    CancellationRegistration _registration;
    bool _finished = false;  // main thread only
};

}  // namespace

Task<> Delay(int milliseconds, CancellationToken token) {
    if (token.IsCancellationRequested()) {
        return Task<>::FromCanceled();
    }
    if (milliseconds <= 0) {
        return Task<>::CompletedTask();
    }
    const auto dispatcher = Runtime::CurrentDispatcher();
    if (dispatcher == nullptr) {
        throw std::logic_error("No engine runtime exists: make an engine::Runtime first");
    }
    auto state = std::make_shared<detail::TaskState<void>>();
    auto operation = std::make_shared<DelayOperation>(state, dispatcher);
    const double seconds = milliseconds / 1000.0;
    if (dispatcher->IsMainThread()) {
        DelayOperation::Start(operation, seconds, token);
    } else {
        dispatcher->Post([operation, seconds, token] { DelayOperation::Start(operation, seconds, token); });
    }
    return Task<>(std::move(state));
}

}  // namespace engine
