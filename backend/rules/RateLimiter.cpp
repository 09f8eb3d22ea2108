#include "backend/rules/RateLimiter.h"

namespace backend::rules {

bool RateLimiter::Allow(std::string_view key, int64_t now) {
    std::lock_guard guard(_lock);
    // Forget finished windows now and then, so keys seen once do not pile up.
    if (now - _lastSweep >= _windowSeconds) {
        std::erase_if(_windows,
                      [&](const auto& entry) { return now - entry.second.start >= _windowSeconds; });
        _lastSweep = now;
    }
    Window& window = _windows[std::string(key)];
    if (now - window.start >= _windowSeconds) {
        window = Window{now, 0};
    }
    if (window.count >= _limit) {
        return false;
    }
    ++window.count;
    return true;
}

}  // namespace backend::rules
