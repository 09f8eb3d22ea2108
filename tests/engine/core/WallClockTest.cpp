/*
 * Checks a replaceable clock: the real time, a fixed time, moving either by a span, and turning
 * instants into local date and time fields and back. Zones are tried as fixed offsets, as the
 * system's own zone and as a daylight-saving zone set through the environment. Calendar arithmetic
 * is tested apart from zones, on the fields alone. The clock is static state shared by the whole
 * process, so the fixture resets it after each test.
 */
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using engine::LocalDateTime;
using engine::WallClock;
using namespace std::chrono;
using namespace std::chrono_literals;

class WallClockTest : public testing::Test {
  protected:
    void TearDown() override { WallClock::Reset(); }
};

TEST_F(WallClockTest, RealByDefaultStoppedWhenFixedAndMovedByAdvance) {
    // The two clocks are read at slightly different moments, so exact equality can't be asked for
    // while time runs.
    const auto tolerance = 5s;
    EXPECT_LT(abs(WallClock::Now() - system_clock::now()), tolerance);

    WallClock::Advance(48h);
    EXPECT_LT(abs(WallClock::Now() - (system_clock::now() + 48h)), tolerance);

    const system_clock::time_point fixed = sys_days{year{2030} / 6 / 1} + 10h;
    // Fixing the time also drops the earlier 48 hours: Now gives exactly this instant, and it
    // stands still until Advance moves it.
    WallClock::SetFixed(fixed);
    EXPECT_EQ(WallClock::Now(), fixed);
    WallClock::Advance(-90min);
    EXPECT_EQ(WallClock::Now(), fixed - 90min);

    WallClock::Reset();
    EXPECT_LT(abs(WallClock::Now() - system_clock::now()), tolerance);
}

struct OffsetCase {
    minutes offset;
    LocalDateTime local;  // of 2027-12-31 23:30:15 UTC
};

TEST_F(WallClockTest, FixedOffsetZonesBreakTheInstantDownAndBack) {
    // The 400 ms have no field in LocalDateTime, so the way back gives the instant rounded down to
    // the second.
    const system_clock::time_point instant = sys_days{year{2027} / 12 / 31} + 23h + 30min + 15s + 400ms;
    // With 330 minutes, 23:30 plus 5:30 is 29:00, so the day, month and year all roll over to
    // 05:00 on 1 January 2028. With -480 minutes it is 15:30 on the same day.
    const OffsetCase cases[] = {
        {0min, {2027, 12, 31, 23, 30, 15}},
        {330min, {2028, 1, 1, 5, 0, 15}},
        {-480min, {2027, 12, 31, 15, 30, 15}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.offset.count());
        WallClock::SetUtcOffset(c.offset);
        EXPECT_EQ(WallClock::ToLocal(instant), c.local);
        EXPECT_EQ(WallClock::FromLocal(c.local), floor<seconds>(instant));
    }

    WallClock::SetFixed(instant);
    WallClock::SetUtcOffset(60min);
    EXPECT_EQ(WallClock::LocalNow(), (LocalDateTime{2028, 1, 1, 0, 30, 15}));
}

TEST_F(WallClockTest, SystemZoneRoundTripsAClockTimeFarFromAnyDaylightSavingChange) {
    WallClock::UseSystemTimeZone();
    // Two of the dates lie after January 2038, where a signed 32-bit count of seconds since 1970
    // runs out.
    const LocalDateTime dates[] = {{2027, 1, 15, 12, 15, 0}, {2038, 7, 15, 12, 0, 59}, {2044, 3, 5, 9, 1, 2}};
    for (const LocalDateTime& local : dates) {
        SCOPED_TRACE(local.year);
        EXPECT_EQ(WallClock::ToLocal(WallClock::FromLocal(local)), local);
    }
}

// Sets the process's zone for one test. POSIX rules in the text itself, so no zone database is needed.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* rules) {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("TZ")) {
            _previous = old;
        }
        ::setenv("TZ", rules, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        // An unset variable is kept apart from an empty one, so the destructor can restore either
        // state.
        if (_previous) {
            ::setenv("TZ", _previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> _previous;
};

TEST_F(WallClockTest, SystemZoneFollowsItsDaylightSavingRulesWhileClockFaceDaysStayWhole) {
    // The rules read: five hours behind UTC, daylight time from the second Sunday in March to the
    // first Sunday in November.
    const ScopedTimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
    WallClock::UseSystemTimeZone();

    const LocalDateTime winter{2027, 1, 15, 12, 0, 0};
    const LocalDateTime summer{2027, 7, 15, 12, 0, 0};
    // Noon is 17:00 UTC in winter, five hours behind, and 16:00 UTC in summer, four hours behind.
    EXPECT_EQ(WallClock::FromLocal(winter), sys_days{year{2027} / 1 / 15} + 17h);
    EXPECT_EQ(WallClock::FromLocal(summer), sys_days{year{2027} / 7 / 15} + 16h);
    EXPECT_EQ(WallClock::ToLocal(sys_days{year{2027} / 7 / 15} + 16h), summer);

    // Clocks go forward on 14 March 2027: the next day at the same clock time is 23 hours on.
    const LocalDateTime before{2027, 3, 13, 12, 15, 0};
    // 12:15 on the 13th is 17:15 UTC and 12:15 on the 14th is 16:15 UTC. AddDays moves the date on
    // the clock face, not 24 hours of elapsed time.
    EXPECT_EQ(WallClock::FromLocal(before.AddDays(1)) - WallClock::FromLocal(before), 23h);
    EXPECT_EQ(WallClock::ToLocal(WallClock::FromLocal(before.AddDays(1))),
              (LocalDateTime{2027, 3, 14, 12, 15, 0}));
}

struct ArithmeticCase {
    LocalDateTime from;
    int days;
    int hours;
    LocalDateTime expected;
};

TEST_F(WallClockTest, CalendarArithmeticCarriesOverMonthsYearsAndLeapDays) {
    // Days are added first, then hours. The last row crosses three leap days: 4005 days are ten
    // years of 3653 days in all, plus 352 days into 2037.
    const ArithmeticCase cases[] = {
        {{2027, 1, 31, 8, 15, 0}, 1, 0, {2027, 2, 1, 8, 15, 0}},
        {{2028, 2, 28, 12, 0, 0}, 1, 0, {2028, 2, 29, 12, 0, 0}},
        {{2027, 2, 28, 12, 0, 0}, 1, 0, {2027, 3, 1, 12, 0, 0}},
        {{2027, 12, 31, 23, 30, 0}, 0, 1, {2028, 1, 1, 0, 30, 0}},
        {{2027, 3, 1, 2, 0, 0}, 0, -3, {2027, 2, 28, 23, 0, 0}},
        {{2027, 3, 28, 1, 30, 0},
         1,
         12,
         {2027, 3, 29, 13, 30, 0}},  // a daylight-saving night is not seen here
        {{2027, 1, 1, 0, 0, 0}, 4005, 0, {2037, 12, 19, 0, 0, 0}},
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day);
        EXPECT_EQ(c.from.AddDays(c.days).AddHours(c.hours), c.expected);
    }
}

TEST_F(WallClockTest, FieldsOutOfRangeCarryOverWhenConvertedToAnInstant) {
    // A zero offset keeps the machine's zone out of these comparisons.
    WallClock::SetUtcOffset(0min);
    EXPECT_EQ(WallClock::FromLocal({2027, 13, 1, 0, 0, 0}), WallClock::FromLocal({2028, 1, 1, 0, 0, 0}));
    EXPECT_EQ(WallClock::FromLocal({2027, 2, 30, 0, 0, 0}), WallClock::FromLocal({2027, 3, 2, 0, 0, 0}));
    // Month 0 is December of the year before, and hour 24 is midnight of the next day, so this is
    // 2 December 2026.
    EXPECT_EQ(WallClock::FromLocal({2027, 0, 1, 24, 0, 0}), WallClock::FromLocal({2026, 12, 2, 0, 0, 0}));
}

}  // namespace
