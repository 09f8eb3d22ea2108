/*
 * Supplies the current instant and converts between instants and local calendar fields, all from
 * one state guarded by a mutex. With a pinned offset the conversions are plain calendar
 * arithmetic; without one they go through the C library's zone rules. Both directions copy the
 * offset under the lock and calculate after releasing it.
 */
#include "engine/core/WallClock.h"

#include <ctime>
#include <mutex>
#include <optional>

namespace engine {
namespace {

using namespace std::chrono;

// A default-constructed state means real time in the system's zone, which is what Reset relies on.
struct ClockState {
    std::optional<WallClock::TimePoint> fixed;
    system_clock::duration shift{};  // added to the real clock while it is not stopped
    std::optional<minutes> utcOffset;
};

std::mutex stateMutex;
ClockState state;

// The fields as one count of seconds on the local calendar. Month first, so that a month out of range
// moves the year before the day count is taken.
local_seconds ToLocalSeconds(const LocalDateTime& local) {
    // Counts months from year 0 with January as 0. Year 2024, month 14 gives 24301, which splits
    // into year 2025 and index 1, February.
    const long long months = static_cast<long long>(local.year) * 12 + (local.month - 1);
    long long yearNumber = months / 12;
    long long monthIndex = months % 12;
    // Integer division truncates toward zero, so a negative count needs moving into 0..11: -1
    // becomes December of year -1.
    if (monthIndex < 0) {
        monthIndex += 12;
        --yearNumber;
    }
    const local_days firstOfMonth{year{static_cast<int>(yearNumber)} /
                                  month{static_cast<unsigned>(monthIndex + 1)} / 1};
    // The day is added as a distance from the first, so day 0 is the last day of the month before
    // and 32 January is 1 February.
    return firstOfMonth + days{local.day - 1} + hours{local.hour} + minutes{local.minute} +
           seconds{local.second};
}

LocalDateTime FromLocalSeconds(local_seconds time) {
    // Rounding down, not toward zero, keeps the time of day non-negative for dates before 1970.
    const local_days date = floor<days>(time);
    const year_month_day ymd{date};
    const hh_mm_ss clock{time - date};
    return LocalDateTime{
        .year = static_cast<int>(ymd.year()),
        .month = static_cast<int>(static_cast<unsigned>(ymd.month())),
        .day = static_cast<int>(static_cast<unsigned>(ymd.day())),
        .hour = static_cast<int>(clock.hours().count()),
        .minute = static_cast<int>(clock.minutes().count()),
        .second = static_cast<int>(clock.seconds().count()),
    };
}

}  // namespace

LocalDateTime LocalDateTime::AddDays(int days) const {
    return FromLocalSeconds(ToLocalSeconds(*this) + std::chrono::days{days});
}

LocalDateTime LocalDateTime::AddHours(int hours) const {
    return FromLocalSeconds(ToLocalSeconds(*this) + std::chrono::hours{hours});
}

WallClock::TimePoint WallClock::Now() {
    const std::lock_guard lock(stateMutex);
    if (state.fixed) {
        return *state.fixed;
    }
    return system_clock::now() + state.shift;
}

void WallClock::SetFixed(TimePoint time) {
    const std::lock_guard lock(stateMutex);
    state.fixed = time;
}

void WallClock::Advance(system_clock::duration by) {
    const std::lock_guard lock(stateMutex);
    // A stopped clock moves its own fixed time and leaves the shift alone, as Now() ignores the
    // shift while a fixed time is set.
    if (state.fixed) {
        *state.fixed += by;
    } else {
        state.shift += by;
    }
}

void WallClock::SetUtcOffset(minutes offset) {
    const std::lock_guard lock(stateMutex);
    state.utcOffset = offset;
}

void WallClock::UseSystemTimeZone() {
    const std::lock_guard lock(stateMutex);
    state.utcOffset.reset();
}

LocalDateTime WallClock::ToLocal(TimePoint time) {
    // Floor takes half a second before the epoch to -1, not 0, so instants before 1970 also drop
    // to the earlier second.
    const sys_seconds whole = floor<seconds>(time);
    std::optional<minutes> offset;
    {
        const std::lock_guard lock(stateMutex);
        offset = state.utcOffset;
    }
    if (offset) {
        // The offset is added to get clock-face time: 22:30 UTC at +120 minutes reads 00:30 on the
        // next day. FromLocal subtracts it again.
        return FromLocalSeconds(local_seconds{whole.time_since_epoch() + *offset});
    }

    const auto sinceEpoch = static_cast<std::time_t>(whole.time_since_epoch().count());
    std::tm fields{};
    localtime_r(&sinceEpoch, &fields);
    // The C structure counts years from 1900 and months from 0, hence the two corrections.
    return LocalDateTime{
        .year = fields.tm_year + 1900,
        .month = fields.tm_mon + 1,
        .day = fields.tm_mday,
        .hour = fields.tm_hour,
        .minute = fields.tm_min,
        .second = fields.tm_sec,
    };
}

WallClock::TimePoint WallClock::FromLocal(const LocalDateTime& local) {
    std::optional<minutes> offset;
    {
        const std::lock_guard lock(stateMutex);
        offset = state.utcOffset;
    }
    if (offset) {
        return sys_seconds{ToLocalSeconds(local).time_since_epoch() - *offset};
    }

    // Normalised first, so that mktime only has to find the zone's offset for a valid date.
    const LocalDateTime normal = FromLocalSeconds(ToLocalSeconds(local));
    std::tm fields{};
    fields.tm_year = normal.year - 1900;
    fields.tm_mon = normal.month - 1;
    fields.tm_mday = normal.day;
    fields.tm_hour = normal.hour;
    fields.tm_min = normal.minute;
    fields.tm_sec = normal.second;
    fields.tm_isdst = -1;  // the zone's rules decide whether daylight saving applies
    return system_clock::from_time_t(std::mktime(&fields));
}

void WallClock::Reset() {
    const std::lock_guard lock(stateMutex);
    state = ClockState{};
}

}  // namespace engine
