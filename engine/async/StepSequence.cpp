/*
 * Advances a step coroutine one yield at a time; the sequence owns the frame, and each yielded
 * step stays in its promise until read, taken or replaced.
 */
#include "engine/async/StepSequence.h"

namespace engine {

StepSequence& StepSequence::operator=(StepSequence&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

StepSequence::~StepSequence() {
    if (_handle) {
        _handle.destroy();
    }
}

bool StepSequence::MoveNext() {
    if (!_handle || _handle.done()) {
        return false;
    }
    promise_type& promise = _handle.promise();
    if (promise.running) {
        throw std::logic_error("A step sequence cannot advance itself");
    }
    promise.current = Step();
    promise.running = true;
    _handle.resume();
    promise.running = false;
    // A body that threw is already at its final suspend point, so later calls return false instead
    // of throwing again.
    if (promise.error) {
        std::rethrow_exception(std::exchange(promise.error, nullptr));
    }
    return !_handle.done();
}

const Step& StepSequence::Current() const {
    static const Step none;
    return _handle ? _handle.promise().current : none;
}

Step StepSequence::TakeCurrent() {
    // The moved-from step keeps its kind: after taking a nested sequence, Current still reports
    // Sequence, but an empty one.
    return _handle ? std::move(_handle.promise().current) : Step();
}

bool StepSequence::IsDone() const {
    return !_handle || _handle.done();
}

void StepSequence::Reset() {
    throw NotSupportedException("Step sequences cannot be reset");
}

}  // namespace engine
