/*
 * Turns durations, levels and ownership into short UI texts. SecondsToString picks the two largest
 * units, reads their symbols from LocalizationManager on each call and joins them in TwoUnits.
 * ToRoman works greedily down a value table, and GetLevelPostfix wraps its result.
 */
#include "game/foundation/UiExtensions.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <string_view>

#include "game/foundation/LocalizationManager.h"

namespace Script::Utils {
namespace {

constexpr std::uint32_t SecondsPerMinute = 60;
constexpr std::uint32_t SecondsPerHour = 60 * SecondsPerMinute;
constexpr std::uint32_t SecondsPerDay = 24 * SecondsPerHour;

std::string TwoUnits(std::uint32_t major, const std::string& majorSymbol, std::uint32_t minor,
                     const std::string& minorSymbol) {
    return fmt::format(" {0}{1}:{2:02}{3}", major, majorSymbol, minor, minorSymbol);
}

struct RomanDigit {
    int value;
    std::string_view text;
};

// Must stay in descending order with the subtractive pairs in place: if 5 came before 9, 9 would
// be written "VIIII".
constexpr std::array<RomanDigit, 13> RomanDigits{{
    {1000, "M"},
    {900, "CM"},
    {500, "D"},
    {400, "CD"},
    {100, "C"},
    {90, "XC"},
    {50, "L"},
    {40, "XL"},
    {10, "X"},
    {9, "IX"},
    {5, "V"},
    {4, "IV"},
    {1, "I"},
}};

}  // namespace

// Hours are the total count, so they are reduced modulo 24 once days are shown: 90061 seconds is 1
// day and 25 hours in all, giving 1 day and "01" hours.
std::string UiExtensions::SecondsToString(std::uint32_t seconds) {
    const std::uint32_t days = seconds / SecondsPerDay;
    const std::uint32_t hours = seconds / SecondsPerHour;
    if (days >= 1) {
        const std::string daySymbol = LocalizationManager::Localize("day_symbol");
        return TwoUnits(days, daySymbol, hours % 24, LocalizationManager::Localize("hour_symbol"));
    }
    if (hours >= 1) {
        const std::string hourSymbol = LocalizationManager::Localize("hour_symbol");
        return TwoUnits(hours, hourSymbol, seconds / SecondsPerMinute % 60,
                        LocalizationManager::Localize("minute_symbol"));
    }
    const std::string minuteSymbol = LocalizationManager::Localize("minute_symbol");
    return TwoUnits(seconds / SecondsPerMinute, minuteSymbol, seconds % 60,
                    LocalizationManager::Localize("second_symbol"));
}

std::string UiExtensions::SecondsToString(int seconds) {
    return SecondsToString(static_cast<std::uint32_t>(seconds < 0 ? 0 : seconds));
}

// 1994 takes M, CM, XC and IV in turn, giving "MCMXCIV". For 0 no entry fits and the text stays
// empty.
std::string UiExtensions::ToRoman(int number) {
    if (number < 0 || number > 3999) {
        throw std::out_of_range("insert value betwheen 1 and 3999");
    }
    std::string text;
    for (const RomanDigit& digit : RomanDigits) {
        while (number >= digit.value) {
            text.append(digit.text);
            number -= digit.value;
        }
    }
    return text;
}

std::string UiExtensions::GetLevelPostfix(int level, bool owned) {
    return owned ? " (" + ToRoman(level) + ")" : std::string();
}

}  // namespace Script::Utils
