#pragma once

#include <string>

namespace Script::Profile {

// The few number-format settings the UI texts vary: invariant digits with a chosen group separator.
struct NumberFormatInfo {
    std::string NumberGroupSeparator = ",";
    std::string NumberDecimalSeparator = ".";
};

class StringUtils {
  public:
    // The invariant format with a blank between thousands groups; built once for the process.
    static const NumberFormatInfo Nfi;

    // "#,0" through Nfi: 1200000 is "1 200 000", -1000 is "-1 000", 0 is "0".
    static std::string ToCurrencyString(int value);

    // A fresh copy of the invariant format with the group separator set to a blank.
    static NumberFormatInfo GetNfi();
};

}  // namespace Script::Profile
