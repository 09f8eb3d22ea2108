#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace detail {

// What a cancellation source and its tokens share. Thread-safe.
// Invariants: the flag turns true once and never back; every callback registered before that runs exactly
// once (on the thread that cancels, in registration order); one registered after it runs at once, inline.
class CancellationState {
  public:
    using RegistrationId = std::uint64_t;

    bool IsCancellationRequested() const { return _cancelled.load(std::memory_order_acquire); }

    // Answers 0 when the callback already ran because cancellation was requested before.
    RegistrationId Register(std::function<void()> callback);
    // Harmless for an id that ran or was removed already.
    void Unregister(RegistrationId id);
    void Cancel();

    // Each CancelAfter call starts a new generation; a timer of an older generation does nothing.
    std::uint64_t NextTimerGeneration() { return ++_timerGeneration; }
    bool IsTimerGeneration(std::uint64_t generation) const { return _timerGeneration.load() == generation; }

  private:
    mutable std::mutex _mutex;
    std::atomic<bool> _cancelled{false};
    std::map<RegistrationId, std::function<void()>>
        _callbacks;  // ids rise, so the order is registration order
    RegistrationId _nextId = 1;
    std::atomic<std::uint64_t> _timerGeneration{0};
};

}  // namespace detail

// A callback registered on a token. Disposing it (or destroying it) unregisters the callback; a callback
// already running is not waited for.
class CancellationRegistration {
  public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state,
                             detail::CancellationState::RegistrationId id)
        : _state(std::move(state)), _id(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    void Dispose();

  private:
    std::weak_ptr<detail::CancellationState> _state;
    detail::CancellationState::RegistrationId _id = 0;
};

// Tells whether cancellation of some work was requested. A default token is never cancelled.
class CancellationToken {
  public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}

    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return _state && _state->IsCancellationRequested(); }
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Runs `callback` when cancellation is requested (at once, inline, when it already was). The callback
    // runs on the thread that cancels. The registration unregisters when disposed.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a._state == b._state;
    }

  private:
    friend class CancellationTokenSource;
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace engine
