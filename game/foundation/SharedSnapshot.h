#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace Script::Utils {

// A shared_ptr that threads read and replace as a whole: each reader gets a snapshot it keeps alive for
// as long as it holds it. The same operations as std::atomic<std::shared_ptr<T>>, guarded by a mutex:
// libstdc++ 12 releases its internal lock after a load with relaxed order, so a load and a later store
// of that atomic are not ordered (ThreadSanitizer reports the race).
template <typename T>
class SharedSnapshot {
  public:
    SharedSnapshot() = default;
    SharedSnapshot(const SharedSnapshot&) = delete;
    SharedSnapshot& operator=(const SharedSnapshot&) = delete;

    std::shared_ptr<T> Load() const {
        std::lock_guard lock(_mutex);
        return _value;
    }

    void Store(std::shared_ptr<T> value) {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(_mutex);
            previous = std::exchange(_value, std::move(value));
        }
        // `previous` is released here, outside the lock: its destructor may be arbitrary code.
    }

    // Stores `desired` when the value is still `expected`; otherwise answers false with `expected` set
    // to the current value.
    bool CompareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(_mutex);
            if (_value != expected) {
                expected = _value;
                return false;
            }
            previous = std::exchange(_value, std::move(desired));
        }
        return true;
    }

  private:
    mutable std::mutex _mutex;
    std::shared_ptr<T> _value;
};

}  // namespace Script::Utils
