/*
 * Checks, normalizes and generates player names. Chosen names become upper case, while imported
 * ones are only checked and may be longer. Generated names are drawn at random and offered to the
 * caller's isTaken test; the name found is not reserved.
 */
#include "backend/rules/NameRule.h"

#include <fmt/format.h>

#include "backend/rules/Tokens.h"

namespace backend::rules {

// True for an empty name, so callers check the length as well.
bool NameRule::HasAllowedCharacters(std::string_view name) {
    for (const char c : name) {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> NameRule::Normalize(std::string_view name) {
    if (name.size() < MinLength || name.size() > MaxLength || !HasAllowedCharacters(name)) {
        return std::nullopt;
    }
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool NameRule::IsAcceptableImported(std::string_view name) {
    return name.size() >= MinLength && name.size() <= MaxImportedLength && HasAllowedCharacters(name);
}

std::string NameRule::Generated() {
    // The bound is the size of the range, so numbers run from 10000 to 999999; "Player_999999" has
    // 13 characters, above MaxLength but within MaxImportedLength.
    return fmt::format("Player_{}", 10000 + Tokens::RandomBelow(999999 - 10000 + 1));
}

std::optional<std::string> NameRule::FreeGenerated(
    const std::function<bool(std::string_view name)>& isTaken) {
    for (int32_t draw = 0; draw < DrawsPerSpace; ++draw) {
        std::string name = Generated();
        if (!isTaken(name)) {
            return name;
        }
    }
    constexpr uint32_t First = 100000000;
    constexpr uint32_t Last = 999999999;
    for (int32_t draw = 0; draw < DrawsPerSpace; ++draw) {
        // Seven characters and nine digits make 16, exactly MaxImportedLength.
        std::string name = fmt::format("Player_{}", First + Tokens::RandomBelow(Last - First + 1));
        if (!isTaken(name)) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace backend::rules
