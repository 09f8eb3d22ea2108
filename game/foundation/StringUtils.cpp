/*
 * Formats currency amounts by passing them, with the group separator held in Nfi, to
 * NumericPattern::Grouped; GetNfi builds that format at static initialization.
 */
#include "game/foundation/StringUtils.h"

#include "game/foundation/NumericPattern.h"

namespace Script::Profile {

const NumberFormatInfo StringUtils::Nfi = StringUtils::GetNfi();

std::string StringUtils::ToCurrencyString(int value) {
    return Script::Utils::NumericPattern::Grouped(value, Nfi.NumberGroupSeparator);
}

NumberFormatInfo StringUtils::GetNfi() {
    NumberFormatInfo format;
    format.NumberGroupSeparator = " ";
    return format;
}

}  // namespace Script::Profile
