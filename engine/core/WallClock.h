#pragma once

#include <chrono>

namespace engine {

// A date and time on the local calendar, as the device's clock face shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    // Counted on the clock face: a day is always 24 hours here, so "tomorrow at 12:15" stays 12:15 across a
    // daylight-saving change. Fields out of range carry over (31 January + 1 day is 1 February).
    LocalDateTime AddDays(int days) const;
    LocalDateTime AddHours(int hours) const;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The calendar clock the game reads for "the current local date and time"; the frame clocks of the runtime
// know nothing of dates. Real time in the process's time zone by default.
//
// Tests stop or move the clock, and pin the zone to a fixed offset from UTC so that a result never depends
// on the machine's TZ setting (and no test has to change the process environment, which other threads
// read). Every call is synchronised, so any thread may read the clock.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalDateTime LocalNow() { return ToLocal(Now()); }

    // Stops the clock at `time` until Reset.
    static void SetFixed(TimePoint time);
    // Moves the clock by `by` (back when negative); a stopped clock stays stopped at the new time.
    static void Advance(std::chrono::system_clock::duration by);

    // The zone of the local fields: a fixed offset east of UTC without daylight saving, or the process's
    // zone (localtime_r / mktime with the system's rules), the default.
    static void SetUtcOffset(std::chrono::minutes offset);
    static void UseSystemTimeZone();

    // Whole seconds; the fraction of a second is dropped.
    static LocalDateTime ToLocal(TimePoint time);
    // The instant the fields name in the current zone; fields out of range carry over. In the system's
    // zone a clock time skipped or repeated by a daylight-saving change resolves as the C library decides.
    static TimePoint FromLocal(const LocalDateTime& local);

    // Real time in the process's zone again.
    static void Reset();
};

}  // namespace engine
