/*
 * Checks the texts for durations, Roman numerals and level postfixes. Durations take their unit
 * symbols from LocalizationManager, which reads the JSON that the fixture registers as the
 * Localization text and picks the entry for the device language. The manager and the registered
 * text are static, so the fixture resets them around each test. The level postfix wraps a Roman
 * numeral in brackets and passes on the exception for numbers that have none.
 */
#include "game/foundation/UiExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/foundation/LocalizationManager.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::Resources;
using engine::SystemLanguage;
using Script::Utils::LocalizationManager;
using Script::Utils::UiExtensions;

constexpr const char* UnitSymbols = R"({
    "day_symbol": {"en": "d", "ru": "д"},
    "hour_symbol": {"en": "h", "ru": "ч"},
    "minute_symbol": {"en": "m", "ru": "м"},
    "second_symbol": {"en": "s", "ru": "с"}
})";

class SecondsToStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first, so that lookups in this test do not depend on what an earlier one
        // left in the manager.
        LocalizationManager::ResetForTests();
        Resources::RegisterText("Localization", UnitSymbols);
    }
    void TearDown() override {
        LocalizationManager::ResetForTests();
        Resources::UnregisterText("Localization");
    }

    engine::testing::SteppedRuntime _runtime;
};

struct DurationCase {
    std::uint32_t seconds;
    const char* text;
};

// With at least a day the text shows days and hours, with at least an hour hours and minutes, and
// otherwise minutes and seconds. The smaller unit has two digits and the rest is dropped, not
// rounded: 3725 seconds are 1 h 2 min 5 s and read " 1h:02m". The leading blank is part of the
// result.
TEST_F(SecondsToStringTest, ShowsTheTwoLargestUnits) {
    const DurationCase cases[] = {
        {0, " 0m:00s"},
        {5, " 0m:05s"},
        {59, " 0m:59s"},
        {60, " 1m:00s"},
        {3599, " 59m:59s"},
        {3600, " 1h:00m"},
        {3720, " 1h:02m"},
        {3725, " 1h:02m"},
        {86399, " 23h:59m"},
        {86400, " 1d:00h"},
        {93784, " 1d:02h"},  // one day, two hours, three minutes, four seconds
        {10 * 86400 + 23 * 3600, " 10d:23h"},
        {std::numeric_limits<std::uint32_t>::max(), " 49710d:06h"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(UiExtensions::SecondsToString(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(SecondsToStringTest, SignedCountsAreClampedToZeroFirst) {
    // The int argument selects the signed overload. Converted straight to unsigned, -10 would
    // become a duration of more than 49000 days.
    EXPECT_EQ(UiExtensions::SecondsToString(-10), UiExtensions::SecondsToString(0));
    EXPECT_EQ(UiExtensions::SecondsToString(-10), " 0m:00s");
    EXPECT_EQ(UiExtensions::SecondsToString(std::numeric_limits<int>::min()), " 0m:00s");
    EXPECT_EQ(UiExtensions::SecondsToString(59), " 0m:59s");
    EXPECT_EQ(UiExtensions::SecondsToString(std::numeric_limits<int>::max()), " 24855d:03h");
}

TEST_F(SecondsToStringTest, SymbolsFollowTheDeviceLanguage) {
    Application::SetSystemLanguage(SystemLanguage::Russian);
    EXPECT_EQ(UiExtensions::SecondsToString(93784u), " 1д:02ч");
    EXPECT_EQ(UiExtensions::SecondsToString(3720u), " 1ч:02м");
    EXPECT_EQ(UiExtensions::SecondsToString(59u), " 0м:59с");
}

TEST_F(SecondsToStringTest, MissingSymbolsShowTheirKeys) {
    // Replaces the fixture's table before the first lookup, leaving minutes as the only known
    // unit.
    Resources::RegisterText("Localization", R"({"minute_symbol": {"en": "m"}})");
    engine::testing::LogCapture log;

    EXPECT_EQ(UiExtensions::SecondsToString(59u), " 0m:59second_symbol");
    // The single call above accounts for both messages.
    EXPECT_EQ(log.CountContaining("second_symbol for language en not found."), 2);
}

struct RomanCase {
    int number;
    const char* text;
};

// Subtractive pairs count as numerals of their own: 1994 is M, CM, XC and IV. Zero has no numeral
// and gives the empty text.
TEST(UiExtensionsTest, ToRomanWritesTheLargestNumeralsFirst) {
    const RomanCase cases[] = {
        {0, ""},
        {1, "I"},
        {2, "II"},
        {3, "III"},
        {4, "IV"},
        {5, "V"},
        {9, "IX"},
        {14, "XIV"},
        {40, "XL"},
        {49, "XLIX"},
        {90, "XC"},
        {400, "CD"},
        {900, "CM"},
        {1994, "MCMXCIV"},
        {2024, "MMXXIV"},
        {3888, "MMMDCCCLXXXVIII"},
        {3999, "MMMCMXCIX"},
    };
    for (const RomanCase& c : cases) {
        EXPECT_EQ(UiExtensions::ToRoman(c.number), c.text) << c.number;
    }
}

TEST(UiExtensionsTest, ToRomanRefusesNumbersOutsideItsRange) {
    // The values -1 and 4000 lie directly beside the accepted range, which includes 0.
    for (const int number : {-1, 4000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        try {
            UiExtensions::ToRoman(number);
            // Reports the missing exception without ending the loop, so the remaining numbers are
            // still tried.
            ADD_FAILURE() << number << " did not throw";
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("insert value betwheen 1 and 3999"), std::string::npos);
        }
    }
}

TEST(UiExtensionsTest, LevelPostfixOnlyForOwnedItems) {
    EXPECT_EQ(UiExtensions::GetLevelPostfix(3, false), "");
    EXPECT_EQ(UiExtensions::GetLevelPostfix(3, true), " (III)");
    EXPECT_EQ(UiExtensions::GetLevelPostfix(5, true), " (V)");
    // The numeral for 0 is empty, but the blank and the brackets are still written.
    EXPECT_EQ(UiExtensions::GetLevelPostfix(0, true), " ()");
    EXPECT_THROW(UiExtensions::GetLevelPostfix(4000, true), std::out_of_range);
    // An item the player does not own never shows a level, so nothing is converted.
    EXPECT_EQ(UiExtensions::GetLevelPostfix(4000, false), "");
}

}  // namespace
