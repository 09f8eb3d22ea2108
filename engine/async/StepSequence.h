#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/async/Coroutine.h"
#include "engine/async/Task.h"

namespace engine {

// Raised by operations a step sequence does not offer (Reset).
class NotSupportedException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A step that waits `seconds` of scaled game time (Time::CurrentTime); it resumes in the Streams phase.
struct WaitForSeconds {
    float seconds = 0.f;
};

namespace Steps {
struct NextFrameStep {};
// A step that resumes in the next frame (as `co_yield nullptr` does).
inline constexpr NextFrameStep NextFrame{};
}  // namespace Steps

class Step;

// A generator coroutine of steps: its body runs from one `co_yield` to the next each time it is advanced.
// It may yield:
//   nullptr or Steps::NextFrame    resume in the next frame
//   WaitForSeconds{s}              resume once s seconds of scaled game time passed
//   another StepSequence           run that one to its end first (nested), then go on
//   a Task                         resume once the task completed (whatever its outcome)
// A component runs one with StartCoroutine; it can also be driven by hand with MoveNext()/Current(), in
// which case nothing waits: the caller decides what a step means. Step sequences cannot co_await.
class StepSequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // An empty sequence: it has no step.
    StepSequence() = default;
    StepSequence(StepSequence&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    StepSequence& operator=(StepSequence&& other) noexcept;
    StepSequence(const StepSequence&) = delete;
    StepSequence& operator=(const StepSequence&) = delete;
    ~StepSequence();

    // Runs the body to its next step and answers true, or answers false once it has ended. An error raised
    // in the body is rethrown here, and the sequence has ended then.
    bool MoveNext();
    // The step yielded by the last MoveNext that answered true.
    const Step& Current() const;
    // Moves the current step out (a nested sequence can only be run by one owner).
    Step TakeCurrent();
    bool IsDone() const;
    // Step sequences cannot start over: always throws NotSupportedException.
    [[noreturn]] void Reset();

  private:
    explicit StepSequence(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// One step of a step sequence (see StepSequence). A default step is "next frame".
class Step {
  public:
    enum class Kind { NextFrame, WaitForSeconds, Sequence, Task };

    Step() = default;
    explicit Step(WaitForSeconds wait) : _kind(Kind::WaitForSeconds), _seconds(wait.seconds) {}
    explicit Step(StepSequence nested) : _kind(Kind::Sequence), _sequence(std::move(nested)) {}
    explicit Step(std::shared_ptr<detail::TaskStateBase> task) : _kind(Kind::Task), _task(std::move(task)) {}

    Kind GetKind() const { return _kind; }
    bool IsNextFrame() const { return _kind == Kind::NextFrame; }
    // For WaitForSeconds.
    float Seconds() const { return _seconds; }
    // For Sequence.
    StepSequence& Sequence() { return _sequence; }
    // For Task.
    const std::shared_ptr<detail::TaskStateBase>& TaskState() const { return _task; }

  private:
    Kind _kind = Kind::NextFrame;
    float _seconds = 0.f;
    StepSequence _sequence;
    std::shared_ptr<detail::TaskStateBase> _task;
};

struct StepSequence::promise_type {
    StepSequence get_return_object() { return StepSequence(Handle::from_promise(*this)); }
    // Lazy: nothing runs before the first MoveNext.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
        current = Step();
        return {};
    }
    std::suspend_always yield_value(Steps::NextFrameStep) {
        current = Step();
        return {};
    }
    std::suspend_always yield_value(WaitForSeconds wait) {
        current = Step(wait);
        return {};
    }
    std::suspend_always yield_value(StepSequence&& nested) {
        current = Step(std::move(nested));
        return {};
    }
    template <typename T>
    std::suspend_always yield_value(const Task<T>& task) {
        current = Step(std::shared_ptr<detail::TaskStateBase>(task.State()));
        return {};
    }

    // Step sequences wait by yielding steps, never by awaiting.
    template <typename U>
    std::suspend_never await_transform(U&&) = delete;

    Step current;
    std::exception_ptr error;
    bool running = false;
};

}  // namespace engine
