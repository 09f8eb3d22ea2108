/*
 * Converts id lists to and from their stored text and supplies fallback values for a profile.
 * Stored text is treated as possibly damaged: ParseIntList keeps the pieces it can read, and
 * DefaultWeaponForStoredFraction replaces an unknown fraction, both logging the key instead of
 * failing.
 */
#include "game/data/prefs/PrefsFormat.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/catalogue/WeaponViewMap.h"

namespace Script::Utils::PrefsFormat {

std::string FormatIntList(const std::vector<int32_t>& values) {
    std::string text;
    for (const int32_t value : values) {
        text += std::to_string(value);
        text += ',';
    }
    // Removes the separator left by the last value: 3, 5, 7 first becomes "3,5,7," and then
    // "3,5,7".
    while (!text.empty() && text.back() == ',') {
        text.pop_back();
    }
    return text;
}

std::vector<int32_t> ParseIntList(std::string_view text, std::string_view key) {
    std::vector<int32_t> values;
    // Without this exit an empty text would count as one unreadable piece and log a warning.
    if (text.empty()) {
        return values;
    }
    int skipped = 0;
    std::size_t start = 0;
    // The <= lets a text ending in a comma yield a last, empty piece: "3,5," gives 3 and 5 with
    // one skipped.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) {
            piece.remove_suffix(1);
        }
        // std::from_chars accepts a minus sign but no plus sign.
        if (!piece.empty() && piece.front() == '+') {
            piece.remove_prefix(1);
        }
        int32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The end check rejects "7x", of which from_chars would read the 7; a number too large for
        // 32 bits sets the error.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) {
            ++skipped;
        } else {
            values.push_back(value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (skipped > 0) {
        engine::Log::Warning(
            "[ProjectPrefs] The stored list \"{0}\" has {1} piece(s) that are no number; skipped.", key,
            skipped);
    }
    return values;
}

int32_t DefaultWeaponForStoredFraction(Enums::Fraction fraction, std::string_view key) {
    using CharacterView::WeaponViewMap;
    try {
        return WeaponViewMap::GetDefaultWeaponForFraction(fraction);
    } catch (const std::out_of_range&) {
        engine::Log::Error(
            "[ProjectPrefs] The fraction {0} read for \"{1}\" is no fraction; using the default one.",
            static_cast<int32_t>(fraction), key);
        // Cannot throw again, since Ussr has a list.
        return WeaponViewMap::GetDefaultWeaponForFraction(Enums::Fraction::Ussr);
    }
}

std::string MakePlayerName() {
    return "Player_" + std::to_string(engine::Random::Range(10000, 1000000));
}

}  // namespace Script::Utils::PrefsFormat
