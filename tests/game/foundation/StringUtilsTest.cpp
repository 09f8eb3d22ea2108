/*
 * Checks that integers of the whole int range are written in groups of three digits with a blank
 * between them, and that the shared number format carries the same separator.
 */
#include "game/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Script::Profile::StringUtils;

TEST(StringUtilsTest, ToCurrencyStringGroupsThousandsWithABlank) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {999, "999"},
        {1000, "1 000"},
        {10500, "10 500"},
        {1200000, "1 200 000"},
        {-1000, "-1 000"},
        {std::numeric_limits<int>::max(), "2 147 483 647"},
        {std::numeric_limits<int>::min(), "-2 147 483 648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::ToCurrencyString(c.value), c.text) << c.value;
    }
}

TEST(StringUtilsTest, FormatIsTheInvariantOneWithABlankGroupSeparator) {
    // The field and the getter are checked separately, because callers can reach the format
    // through either one.
    EXPECT_EQ(StringUtils::Nfi.NumberGroupSeparator, " ");
    EXPECT_EQ(StringUtils::Nfi.NumberDecimalSeparator, ".");
    EXPECT_EQ(StringUtils::GetNfi().NumberGroupSeparator, " ");
    EXPECT_EQ(StringUtils::GetNfi().NumberDecimalSeparator, ".");
}

}  // namespace
