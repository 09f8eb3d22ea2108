// Component::StartCoroutine and the runner of step sequences bound to a component.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/async/Coroutine.h"
#include "engine/async/DueTime.h"
#include "engine/async/StepSequence.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace detail {

class CoroutineRunner;

// One started step sequence. `stack` holds the sequences being run, the innermost (the one advanced next)
// last. Once `stopped`, nothing advances it again; its frames go with the last reference to it.
class RunningSequence {
  public:
    std::vector<StepSequence> stack;
    bool stopped = false;
    // The task the sequence waits for, and its waiter there: taken off when the sequence stops.
    std::weak_ptr<TaskStateBase> waitingOn;
    std::uint64_t waiterKey = 0;

    void Stop() {
        stopped = true;
        if (const auto task = std::exchange(waitingOn, {}).lock()) {
            task->RemoveWaiter(waiterKey);
        }
    }
};

// The step sequences of one component. Pending resumptions (timers, next-frame work, task callbacks) hold
// the runner and the sequence weakly, so stopping a sequence is only a matter of letting it go.
class CoroutineRunner final : public OwnerListener, public std::enable_shared_from_this<CoroutineRunner> {
  public:
    explicit CoroutineRunner(Component& owner) : _owner(owner) {}

    std::shared_ptr<RunningSequence> Start(StepSequence sequence) {
        auto running = std::make_shared<RunningSequence>();
        running->stack.push_back(std::move(sequence));
        _running.push_back(running);
        Advance(running);  // the first step runs in the caller
        return running;
    }

    void Stop(const std::shared_ptr<RunningSequence>& running) {
        const auto it = std::find(_running.begin(), _running.end(), running);
        if (it == _running.end()) {
            return;  // not ours, or already over
        }
        _running.erase(it);
        running->Stop();
    }

    void StopAll() {
        // Released after the loop: a sequence's frames may hold things whose destruction starts or stops
        // other sequences.
        auto stopping = std::move(_running);
        _running.clear();
        for (const auto& running : stopping) {
            running->Stop();
        }
    }

    void OnOwnerDisabled() override { StopAll(); }
    void OnOwnerDestroyed() override { StopAll(); }

  private:
    // Advances until the innermost sequence waits for something, or everything ended. The strong
    // reference keeps the frames alive while a step runs, even when that step stops its own sequence.
    void Advance(std::shared_ptr<RunningSequence> running) {
        running->waitingOn.reset();  // whatever it waited for has let it go on
        while (!running->stopped && !running->stack.empty()) {
            StepSequence& innermost = running->stack.back();
            bool more = false;
            try {
                more = innermost.MoveNext();
            } catch (const std::exception& error) {
                Fail(running, error.what());
                return;
            } catch (...) {
                Fail(running, "unknown error");
                return;
            }
            if (running->stopped) {
                return;
            }
            if (!more) {
                running->stack.pop_back();  // a nested sequence ended: its parent goes on at once
                continue;
            }
            Step step = innermost.TakeCurrent();
            if (step.GetKind() == Step::Kind::Sequence) {
                StepSequence nested = std::move(step.Sequence());
                running->stack.push_back(std::move(nested));
                continue;
            }
            if (Wait(running, step)) {
                return;
            }
        }
        Stop(running);  // ended
    }

    // Arranges the resumption `step` asks for; answers false when it needs no wait (a completed task).
    bool Wait(const std::shared_ptr<RunningSequence>& running, const Step& step) {
        auto resume = [weakRunner = weak_from_this(), weakRunning = std::weak_ptr(running)] {
            auto runner = weakRunner.lock();
            auto sequence = weakRunning.lock();
            if (runner && sequence && !sequence->stopped && runner->_owner) {
                runner->Advance(std::move(sequence));
            }
        };
        Runtime& runtime = Runtime::Current();
        switch (step.GetKind()) {
            case Step::Kind::WaitForSeconds:
                // A wait of no time still waits a frame: it must never resume within the pass that asked.
                if (step.Seconds() > 0.f) {
                    runtime.StreamTimers().Schedule(DueTime(runtime.GameTime(), step.Seconds()),
                                                    std::move(resume));
                    return true;
                }
                runtime.PostNextFrame(std::move(resume));
                return true;
            case Step::Kind::Task: {
                TaskStateBase& task = *step.TaskState();
                if (task.IsCompleted()) {
                    return false;
                }
                // A task that drops never resumes the sequence; it waits until stopped.
                TaskWaiter waiter{{}, std::move(resume), MainThreadIfOnIt()};
                if (task.TryAddWaiter(waiter, &running->waiterKey)) {
                    running->waitingOn = step.TaskState();
                    return true;
                }
                return !task.IsCompleted();
            }
            case Step::Kind::NextFrame:
            case Step::Kind::Sequence:
                break;
        }
        runtime.PostNextFrame(std::move(resume));
        return true;
    }

    void Fail(const std::shared_ptr<RunningSequence>& running, const char* reason) {
        const Component* owner = _owner.Get();
        Log::Error("[Coroutine] A step sequence of {0} failed: {1}", owner ? owner->Name() : std::string("?"),
                   reason);
        Stop(running);
    }

    Ref<Component> _owner;
    std::vector<std::shared_ptr<RunningSequence>> _running;
};

}  // namespace detail

bool Coroutine::IsRunning() const {
    const auto running = _running.lock();
    return running && !running->stopped;
}

Coroutine Component::StartCoroutine(StepSequence sequence) {
    if (!IsAlive() || (_destroyPending && !_active)) {
        Log::Error("[Coroutine] Coroutine couldn't be started because the component is being destroyed");
        return {};
    }
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Error("[Coroutine] Coroutine couldn't be started because the game object '{0}' is inactive",
                   Name());
        return {};
    }
    if (!_enabled) {
        Log::Error("[Coroutine] Coroutine couldn't be started because the component on '{0}' is disabled",
                   Name());
        return {};
    }
    if (!_coroutines) {
        auto runner = std::make_shared<detail::CoroutineRunner>(*this);
        _coroutines = runner;
        AddOwnerListener(runner);
    }
    auto runner = std::static_pointer_cast<detail::CoroutineRunner>(_coroutines);
    return Coroutine(runner->Start(std::move(sequence)));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
    const auto running = coroutine._running.lock();
    if (!running || !_coroutines) {
        return;
    }
    std::static_pointer_cast<detail::CoroutineRunner>(_coroutines)->Stop(running);
}

void Component::StopAllCoroutines() {
    if (_coroutines) {
        std::static_pointer_cast<detail::CoroutineRunner>(_coroutines)->StopAll();
    }
}

}  // namespace engine
