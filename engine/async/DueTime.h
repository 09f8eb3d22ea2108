#pragma once

namespace engine::detail {

// A wait of `seconds` from `now` is due in the first frame whose clock reads at least now + seconds.
// Frame clocks are sums of binary fractions, so a due time that lands on a frame boundary may miss it by
// a rounding error; a microsecond of slack keeps such a wait from slipping a whole frame.
constexpr double kDueTimeSlack = 1e-6;

constexpr double DueTime(double now, double seconds) {
    return now + seconds - kDueTimeSlack;
}

}  // namespace engine::detail
