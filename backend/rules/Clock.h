#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace backend::rules {

// The wall clock of the rules, in whole unix seconds: quest days, daily rewards, leaderboard periods,
// fight durations and VIP time all read it. Tests drive a ManualClock instead.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t now) : _now(now) {}
    int64_t Now() const override { return _now.load(); }
    void Set(int64_t now) { _now.store(now); }
    void Advance(int64_t seconds) { _now.fetch_add(seconds); }

  private:
    std::atomic<int64_t> _now;
};

}  // namespace backend::rules
