#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/Enums.h"

// Text forms shared by the profile mirror and the legacy preference classes.
namespace Script::Utils::PrefsFormat {

// "3,5,7": the decimal ids joined by "," with no blanks and no trailing separator; "" for no ids.
std::string FormatIntList(const std::vector<int32_t>& values);

// The ids of a stored list, in stored order. An empty text is an empty list. A piece that is no
// decimal 32-bit number (blanks around it are allowed) is skipped; the skipping is logged once per call
// naming `key`.
std::vector<int32_t> ParseIntList(std::string_view text, std::string_view key);

// The starter rifle of a stored fraction. A stored value outside the four fractions (damaged, or from
// another version) has none: it is logged naming `key`, and the default fraction's (Ussr) is used.
int32_t DefaultWeaponForStoredFraction(Enums::Fraction fraction, std::string_view key);

// A fresh nickname, "Player_" and a uniform draw from 10000 to 999999, both included.
std::string MakePlayerName();

}  // namespace Script::Utils::PrefsFormat
