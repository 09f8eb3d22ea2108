/*
 * Checks how costs are shortened for display, how integers are grouped with blanks, and how the
 * NumericPattern helpers round and group digits. CostToString chooses its format by the size of
 * the number, and its float form first cuts the value down to an int. The tables concentrate on
 * the edges of these ranges, on rounding that carries into another digit and on the limits of the
 * number types.
 */
#include "game/foundation/UiUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/foundation/NumericPattern.h"

namespace {

using Script::Utils::UiUtility;
namespace NumericPattern = Script::Utils::NumericPattern;

struct CostCase {
    int cost;
    const char* text;
};

// Values below 1000 are plain, those below 100000 grouped. From there k has up to one decimal, kk
// up to two below ten million, one below a hundred million and none above, and kkk one. The range
// is chosen before rounding, so 999950 becomes 1000k and not 1kk. Exactly -1 gives the empty text,
// while other negative costs are written without grouping.
TEST(UiUtilityTest, CostToStringByRange) {
    const CostCase cases[] = {
        {0, "0"},
        {-1, ""},
        {1, "1"},
        {250, "250"},
        {999, "999"},
        {-5, "-5"},
        {-2, "-2"},
        {-1000, "-1000"},
        {std::numeric_limits<int>::min(), "-2147483648"},
        {1000, "1 000"},
        {1005, "1 005"},
        {12345, "12 345"},
        {99999, "99 999"},
        {100000, "100k"},
        {120500, "120.5k"},
        {150000, "150k"},
        {123449, "123.4k"},
        {123450, "123.5k"},  // half away from zero
        {999949, "999.9k"},
        {999950, "1000k"},
        {999999, "1000k"},  // the carry widens the text
        {1000000, "1kk"},
        {1500000, "1.5kk"},
        {1234567, "1.23kk"},
        {1235000, "1.24kk"},
        {9999999, "10kk"},
        {10000000, "10kk"},
        {12500000, "12.5kk"},
        {99999999, "100kk"},
        {100000000, "100kk"},
        {123000000, "123kk"},
        {123500000, "124kk"},
        {999999999, "1000kk"},
        {1000000000, "1kkk"},
        {1500000000, "1.5kkk"},
        {std::numeric_limits<int>::max(), "2.1kkk"},
    };
    for (const CostCase& c : cases) {
        EXPECT_EQ(UiUtility::CostToString(c.cost), c.text) << c.cost;
    }
}

struct FloatCostCase {
    float cost;
    const char* text;
};

TEST(UiUtilityTest, FloatCostIsTruncatedTowardZero) {
    const FloatCostCase cases[] = {
        {0.f, "0"},  {-0.f, "0"},      {0.9f, "0"},        {-0.9f, "0"},        {-1.f, ""},
        {-1.5f, ""}, {999.99f, "999"}, {1000.7f, "1 000"}, {150000.9f, "150k"},
    };
    for (const FloatCostCase& c : cases) {
        EXPECT_EQ(UiUtility::CostToString(c.cost), c.text) << c.cost;
    }
}

// In C++ converting NaN or a float outside the int range to int is undefined, so these values must
// be caught before the conversion. 2147483648 is one above the largest int, whereas -2147483648
// still fits.
TEST(UiUtilityTest, FloatCostOutsideIntSaturatesAndNaNReadsAsZero) {
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(UiUtility::CostToString(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(UiUtility::CostToString(infinity), "2.1kkk");
    EXPECT_EQ(UiUtility::CostToString(1e20f), "2.1kkk");
    EXPECT_EQ(UiUtility::CostToString(2147483648.f), "2.1kkk");
    EXPECT_EQ(UiUtility::CostToString(-infinity), "-2147483648");
    EXPECT_EQ(UiUtility::CostToString(-1e20f), "-2147483648");
    EXPECT_EQ(UiUtility::CostToString(-2147483648.f), "-2147483648");
    // The largest float below 2^31 is still an int.
    EXPECT_EQ(UiUtility::CostToString(2147483520.f), "2.1kkk");
}

// Negative numbers are grouped here as well, unlike in CostToString.
TEST(UiUtilityTest, NumberGroupSpaceSeparator) {
    const CostCase cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {1234567, "1 234 567"},
        {-1234, "-1 234"},
        {-999, "-999"},
        {std::numeric_limits<int>::max(), "2 147 483 647"},
        {std::numeric_limits<int>::min(), "-2 147 483 648"},
    };
    for (const CostCase& c : cases) {
        EXPECT_EQ(UiUtility::NumberGroupSpaceSeparator(c.cost), c.text) << c.cost;
    }
}

struct PatternCase {
    float value;
    int fractionDigits;
    const char* text;
};

// The value is first taken to seven significant digits and only then rounded to the requested
// number of decimals. That number is an upper limit, since trailing zeros are dropped.
TEST(NumericPatternTest, OptionalDigitsRoundHalfAwayFromZeroOnSevenDigits) {
    const PatternCase cases[] = {
        {1.25f, 1, "1.3"},
        {-1.25f, 1, "-1.3"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {1.5f, 2, "1.5"},  // no trailing zero
        {2.f, 2, "2"},     // no point without a fraction digit
        {0.5f, 1, ".5"},   // an optional integer digit writes nothing for 0
        {0.04f, 1, ""},    // rounds to nothing at all
        {-0.04f, 1, ""},   // and then has no sign
        {0.05f, 1, ".1"},
        {0.0123f, 3, ".012"},
        {0.f, 2, ""},
        {9.995f, 2, "10"},  // 9.99499988 as a float, 9.995000 at seven digits
        {999.999f, 1, "1000"},
        {123456.7f, 0, "123457"},
        {16777216.f, 0, "16777220"},  // beyond seven digits the rest reads as zeros
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(NumericPattern::OptionalDigits(c.value, c.fractionDigits), c.text)
            << c.value << " with " << c.fractionDigits;
    }
}

TEST(NumericPatternTest, NonFiniteValuesGiveTheEmptyText) {
    EXPECT_EQ(NumericPattern::OptionalDigits(std::numeric_limits<float>::quiet_NaN(), 1), "");
    EXPECT_EQ(NumericPattern::OptionalDigits(std::numeric_limits<float>::infinity(), 1), "");
    EXPECT_EQ(NumericPattern::OptionalDigits(-std::numeric_limits<float>::infinity(), 1), "");
}

// The argument is 64 bits wide. Its smallest value has no positive counterpart in that type, so
// simply negating it before writing the digits would overflow.
TEST(NumericPatternTest, GroupedTakesAnySeparator) {
    EXPECT_EQ(NumericPattern::Grouped(1234567, ","), "1,234,567");
    EXPECT_EQ(NumericPattern::Grouped(100, "."), "100");
    EXPECT_EQ(NumericPattern::Grouped(std::numeric_limits<std::int64_t>::min(), " "),
              "-9 223 372 036 854 775 808");
}

}  // namespace
