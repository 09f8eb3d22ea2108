#include "game/foundation/NumericPattern.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Script::Utils::NumericPattern {
namespace {

// A decimal number as digits d1 d2 ... with the point after `scale` digits (scale may be <= 0).
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty means zero
    int scale = 0;
};

// The float's exact value correctly rounded to 7 significant digits.
Decimal SevenSignificantDigits(float value) {
    Decimal number;
    if (value == 0.f) {
        return number;
    }
    char buffer[32];
    // "-d.dddddde+XX"
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    const char* p = buffer;
    if (*p == '-') {
        number.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            number.digits.push_back(*p);
        }
    }
    number.scale = std::atoi(p + 1) + 1;
    return number;
}

// Rounds half away from zero so that at most `fractionDigits` digits follow the point, then drops
// trailing zeros. Works on the digit string, as the pattern formatter does, so 999.999 becomes 1000.
void Round(Decimal& number, int fractionDigits) {
    std::string& d = number.digits;
    const int pos = number.scale + fractionDigits;
    int kept = 0;
    while (kept < pos && kept < static_cast<int>(d.size())) {
        ++kept;
    }
    if (kept == pos && kept < static_cast<int>(d.size()) && d[kept] >= '5') {
        while (kept > 0 && d[kept - 1] == '9') {
            --kept;
        }
        if (kept > 0) {
            ++d[kept - 1];
        } else {
            ++number.scale;
            d[0] = '1';
            kept = 1;
        }
    } else {
        while (kept > 0 && d[kept - 1] == '0') {
            --kept;
        }
    }
    d.resize(kept);
    if (d.empty()) {
        number.scale = 0;
        number.negative = false;
    }
}

}  // namespace

std::string OptionalDigits(float value, int fractionDigits) {
    if (!std::isfinite(value)) {
        return {};
    }
    Decimal number = SevenSignificantDigits(value);
    Round(number, fractionDigits);

    const std::string& d = number.digits;
    const int length = static_cast<int>(d.size());
    std::string text;
    if (number.negative) {
        text.push_back('-');
    }
    for (int i = 0; i < number.scale; ++i) {
        text.push_back(i < length ? d[i] : '0');
    }
    // After rounding every remaining digit is significant, so digits beyond the integer part are
    // exactly the fraction to write (with zeros for a negative scale).
    if (length > number.scale) {
        text.push_back('.');
        for (int i = number.scale; i < length; ++i) {
            text.push_back(i < 0 ? '0' : d[i]);
        }
    }
    return text;
}

std::string Grouped(std::int64_t value, std::string_view separator) {
    const bool negative = value < 0;
    // Through unsigned so that the smallest value has a magnitude too.
    std::uint64_t magnitude =
        negative ? 0ull - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);

    std::string text;
    if (negative) {
        text.push_back('-');
    }
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    text.append(digits, 0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) {
        text.append(separator);
        text.append(digits, i, 3);
    }
    return text;
}

}  // namespace Script::Utils::NumericPattern
