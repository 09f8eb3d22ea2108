/*
 * Packs a talent's type and level into one decimal number and unpacks it again, refusing text that
 * ToText would not write for a valid talent.
 */
#include "game/profile/records/BuyCharacterTalentRequest.h"

#include <charconv>

namespace Script::Profile {

namespace {

constexpr int32_t LevelsPerType = 10000;

}  // namespace

// The level must stay below 10000, or it would run into the type. Type 2 with level 15 gives
// "20015".
std::string TalentId::ToText() const {
    return std::to_string(static_cast<int64_t>(type) * LevelsPerType + level);
}

std::optional<TalentId> TalentId::Parse(std::string_view text) {
    // from_chars alone would take a leading '-' and stop quietly before trailing junk.
    if (text.empty() || text.size() > 9 || text.front() < '1' || text.front() > '9') {
        return std::nullopt;
    }
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    const int32_t type = number / LevelsPerType;
    const int32_t level = number % LevelsPerType;
    // "20000" is refused because its level is 0.
    if (type < static_cast<int32_t>(TalentType::Grenade) || type > static_cast<int32_t>(TalentType::Aid) ||
        level < 1) {
        return std::nullopt;
    }
    return TalentId{.type = static_cast<TalentType>(type), .level = level};
}

}  // namespace Script::Profile
