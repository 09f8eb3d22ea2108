#pragma once

#include <cstdint>
#include <string>

namespace Script::Utils {

class UiExtensions {
  public:
    // The two largest units of a duration, after one leading blank: " 1d:02h", " 1h:02m", " 0m:59s",
    // with the unit symbols from the localization table ("day_symbol", "hour_symbol", "minute_symbol",
    // "second_symbol"). The second unit always has two digits.
    static std::string SecondsToString(std::uint32_t seconds);
    // Negative counts read as 0.
    static std::string SecondsToString(int seconds);

    // 1..3999 in Roman numerals; 0 gives the empty text. Throws std::out_of_range below 0 or above 3999.
    static std::string ToRoman(int number);

    // " (" + ToRoman(level) + ")" for an owned item, the empty text otherwise.
    static std::string GetLevelPostfix(int level, bool owned);
};

}  // namespace Script::Utils
