/*
 * Keeps the callbacks waiting for a cancellation and runs them when it comes. A token forwards
 * Register to the shared state and wraps the id it gets in a registration, whose disposal takes
 * the callback out again. The mutex guards the callback map, but callbacks run outside it, so they
 * may call back into the same state.
 */
#include "engine/async/CancellationToken.h"

#include <exception>

#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"

namespace engine {
namespace detail {

CancellationState::RegistrationId CancellationState::Register(std::function<void()> callback) {
    {
        std::lock_guard lock(_mutex);
        // Cancel sets the flag under this same mutex, so a callback either enters the map before
        // Cancel drains it or sees the flag and runs below. Without the shared lock it could be
        // stored too late and never run.
        if (!_cancelled.load(std::memory_order_relaxed)) {
            const RegistrationId id = _nextId++;
            _callbacks.emplace(id, std::move(callback));
            return id;
        }
    }
    // Unlike in Cancel, an exception thrown here reaches the caller of Register.
    callback();
    return 0;
}

void CancellationState::Unregister(RegistrationId id) {
    std::function<void()> removed;
    {
        std::lock_guard lock(_mutex);
        const auto it = _callbacks.find(id);
        if (it == _callbacks.end()) {
            return;
        }
        removed = std::move(it->second);
        _callbacks.erase(it);
    }
    // `removed` is destroyed here, outside the lock: its captures may unregister more.
}

void CancellationState::Cancel() {
    {
        std::lock_guard lock(_mutex);
        if (_cancelled.load(std::memory_order_relaxed)) {
            return;
        }
        // Set before the callbacks run, so they already see the cancellation. A second Cancel
        // returns at once, even if the first is still running callbacks.
        _cancelled.store(true, std::memory_order_release);
    }
    // One at a time, so that a callback may unregister (or register) others while this runs.
    for (;;) {
        // With ids 1, 2 and 3, if callback 1 unregisters 2, the next round picks 3. The loop ends
        // because Register adds nothing to the map once the flag is set.
        std::function<void()> callback;
        {
            std::lock_guard lock(_mutex);
            if (_callbacks.empty()) {
                return;
            }
            auto first = _callbacks.begin();
            callback = std::move(first->second);
            _callbacks.erase(first);
        }
        try {
            callback();
        } catch (const std::exception& error) {
            // One failing callback must not keep the others from learning of the cancellation.
            Log::Error("[Cancellation] A cancellation callback failed: {0}", error.what());
        } catch (...) {
            Log::Error("[Cancellation] A cancellation callback failed with an unknown error");
        }
    }
}

}  // namespace detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (_id == 0) {
        return;
    }
    // If the state is already gone, its callbacks went with it.
    if (auto state = _state.lock()) {
        state->Unregister(_id);
    }
    _state.reset();
    _id = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) {
        throw OperationCanceledException();
    }
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) {
        return {};
    }
    const auto id = _state->Register(std::move(callback));
    // An id of 0 gives a registration with nothing to undo.
    return CancellationRegistration(_state, id);
}

}  // namespace engine
