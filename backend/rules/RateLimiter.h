#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend::rules {

// At most `limit` events per key in each window of `windowSeconds` (fixed windows). Kept in memory: a
// limit per server process, which is what it is for (a device flooding one process with log posts).
class RateLimiter {
  public:
    RateLimiter(int32_t limit, int64_t windowSeconds) : _limit(limit), _windowSeconds(windowSeconds) {}

    // Counts the event; false when the key has used up its window.
    bool Allow(std::string_view key, int64_t now);

  private:
    struct Window {
        int64_t start = 0;
        int32_t count = 0;
    };

    const int32_t _limit;
    const int64_t _windowSeconds;
    std::mutex _lock{};
    std::unordered_map<std::string, Window> _windows{};
    int64_t _lastSweep = 0;
};

}  // namespace backend::rules
