#include "engine/async/Delay.h"

#include "engine/async/DueTime.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// One pending delay. The timer callback owns it; the token's registration only sees it weakly. When the
// runtime clears its timers before the delay ran, the operation goes away unfinished and drops the task.
class DelayOperation {
  public:
    DelayOperation(Runtime& runtime, std::shared_ptr<detail::TaskState<void>> state)
        : _runtime(runtime), _state(std::move(state)) {}
    DelayOperation(const DelayOperation&) = delete;
    DelayOperation& operator=(const DelayOperation&) = delete;
    ~DelayOperation() {
        if (!_finished) {
            _state->Drop();
        }
    }

    static void Start(const std::shared_ptr<DelayOperation>& self, double seconds,
                      const CancellationToken& token) {
        Runtime& runtime = self->_runtime;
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

    // Runs on the thread that cancels; the timer belongs to the main thread.
    static void Cancel(const std::weak_ptr<DelayOperation>& weak) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        MainThreadDispatcher& dispatcher = self->_runtime.Dispatcher();
        if (!dispatcher.IsMainThread()) {
            dispatcher.Post([weak] { Cancel(weak); });
            return;
        }
        if (self->_finished) {
            return;
        }
        self->_finished = true;
        self->_runtime.Delays().Cancel(self->_timer);
        self->_state->TrySetCanceled();
    }

    Runtime& _runtime;
    std::shared_ptr<detail::TaskState<void>> _state;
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
    Runtime& runtime = Runtime::Current();
    auto state = std::make_shared<detail::TaskState<void>>();
    auto operation = std::make_shared<DelayOperation>(runtime, state);
    const double seconds = milliseconds / 1000.0;
    if (runtime.Dispatcher().IsMainThread()) {
        DelayOperation::Start(operation, seconds, token);
    } else {
        runtime.Dispatcher().Post(
            [operation, seconds, token] { DelayOperation::Start(operation, seconds, token); });
    }
    return Task<>(std::move(state));
}

}  // namespace engine
