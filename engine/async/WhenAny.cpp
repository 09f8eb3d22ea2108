#include "engine/async/WhenAny.h"

#include <mutex>
#include <stdexcept>

#include "engine/async/TaskCompletionSource.h"

namespace engine::detail {
namespace {

// What the waiters a WhenAny leaves on its inputs share. The first input to complete wins and takes every
// other waiter off its input at once, so a long-pending loser keeps nothing of this wait. When every input
// drops instead, the waiters go unrun and with the last of them the source, which drops the wait.
class AnyOfWait {
  public:
    TaskCompletionSource<std::size_t> source;

    void Win(std::size_t index) {
        std::vector<Registration> losers;
        {
            std::lock_guard lock(_mutex);
            if (_over) {
                return;
            }
            _over = true;
            losers.swap(_registrations);
        }
        source.TrySetResult(index);
        for (const Registration& loser : losers) {
            if (const auto state = loser.state.lock()) {
                state->RemoveWaiter(loser.key);
            }
        }
    }

    // Records a waiter just added; when the wait is already over it is taken off again at once.
    void Registered(const std::shared_ptr<TaskStateBase>& state, std::uint64_t key) {
        {
            std::lock_guard lock(_mutex);
            if (!_over) {
                _registrations.push_back({state, key});
                return;
            }
        }
        state->RemoveWaiter(key);
    }

  private:
    struct Registration {
        std::weak_ptr<TaskStateBase> state;
        std::uint64_t key;
    };

    std::mutex _mutex;
    bool _over = false;
    std::vector<Registration> _registrations;
};

}  // namespace

Task<std::size_t> AnyOf(std::vector<std::shared_ptr<TaskStateBase>> states) {
    if (states.empty()) {
        return Task<std::size_t>::FromException(
            std::make_exception_ptr(std::invalid_argument("WhenAny of no task")));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) {
            return Task<std::size_t>::FromException(
                std::make_exception_ptr(std::invalid_argument("WhenAny of an empty Task")));
        }
        if (states[i]->IsCompleted()) {
            return Task<std::size_t>::FromResult(i);
        }
    }
    auto wait = std::make_shared<AnyOfWait>();
    Task<std::size_t> result = wait->source.Task();
    const std::thread::id main = MainThreadIfOnIt();
    for (std::size_t i = 0; i < states.size(); ++i) {
        TaskWaiter waiter{{}, [wait, i] { wait->Win(i); }, main};
        std::uint64_t key = 0;
        if (states[i]->TryAddWaiter(waiter, &key)) {
            wait->Registered(states[i], key);
        } else if (states[i]->IsCompleted()) {
            wait->Win(i);  // completed on another thread meanwhile
        }
    }
    return result;
}

}  // namespace engine::detail
