#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two shapes of custom numeric pattern the UI texts use, written the way the game's number
// formatting has always written them (invariant digits, "." as the decimal separator).
namespace Script::Utils::NumericPattern {

// A finite float through a pattern of optional digits only ("#.##", "###.#", "###"): the value is first
// taken to 7 significant digits (as single-precision values always are before a custom pattern), then
// rounded half away from zero to `fractionDigits` places. Trailing zeros of the fraction are dropped, the
// point is written only when a fraction digit follows, and a zero integer part writes no digit (0.5 with
// "#.#" is ".5"; 0.04 is the empty text). Non-finite values give the empty text.
std::string OptionalDigits(float value, int fractionDigits);

// An integer through "#,0": thousands groups joined by `separator`, no decimals, "-" in front when
// negative; zero is "0".
std::string Grouped(std::int64_t value, std::string_view separator);

}  // namespace Script::Utils::NumericPattern
