/*
 * Answers which client versions are accepted and what the shop and fight settings are, using only
 * the server settings and the Economy constants. It opens no session and touches no storage, so
 * these calls work without credentials. The version check and the version list read the same
 * acceptedVersions map, so what clients are told and what is let in cannot drift apart.
 */
#include "backend/rules/VersionRules.h"

#include "backend/rules/Economy.h"

namespace backend::rules {

using namespace Script::Profile;
using Dto::CurrencyType;
using Dto::FightLuckyType;
using Dto::PlayerWalletDto;

// Accepted versions are prefixes: an entry "1.2." admits "1.2.7" but not "1.3.0". With no entries,
// nothing is accepted.
bool VersionRules::IsAcceptedGameVersion(std::string_view version) const {
    if (version.empty()) {
        return false;
    }
    for (const auto& [os, prefixes] : _context.settings.acceptedVersions) {
        for (const std::string& prefix : prefixes) {
            // Every string starts with the empty string, so one blank entry in the settings would
            // let in every version.
            if (!prefix.empty() && version.starts_with(prefix)) {
                return true;
            }
        }
    }
    return false;
}

Outcome<VersionResponse> VersionRules::ActualVersions(const VersionRequest& request) const {
    if (request.osType != OsType::Android && request.osType != OsType::Ios) {
        return Fail(ErrorCode::BadRequest, "osType must be 1 (Android) or 2 (iOS)", "Unknown platform");
    }
    VersionResponse response;
    // The map is keyed by the number of the platform. A known platform without an entry gets an
    // empty list, not an error.
    const auto found = _context.settings.acceptedVersions.find(static_cast<int32_t>(request.osType));
    response.actualVersions =
        found != _context.settings.acceptedVersions.end() ? found->second : std::vector<std::string>{};
    return response;
}

VersionSettingsResponse VersionRules::Settings() const {
    const auto soft = [](int32_t value) { return PlayerWalletDto{CurrencyType::Silver, value}; };

    VersionSettingsResponse settings;
    settings.lottery = std::vector<LotterySettings>{
        {FightLuckyType::Free, true, false, soft(0)},
        {FightLuckyType::Pay, true, false, soft(Economy::PaidCardPrice)},
        {FightLuckyType::Ad, true, true, soft(0)},
    };
    // Each of the four fight modes is listed with its flag set, whatever allowMultiPlayer says
    // below.
    settings.fights = std::vector<FightSettings>{
        {Script::Enums::PlayersCount::OneXOne, true},
        {Script::Enums::PlayersCount::ThreeXThree, true},
        {Script::Enums::PlayersCount::EightXEight, true},
        {Script::Enums::PlayersCount::DeathMatch, true},
    };
    settings.characters =
        CharactersSettings{soft(Economy::CharacterPrices[0]), soft(Economy::CharacterPrices[1]),
                           soft(Economy::CharacterPrices[2]), soft(Economy::CharacterPrices[3])};
    settings.allowMultiPlayer = _context.settings.allowMultiPlayer;
    settings.allowFaceBook = _context.settings.allowFaceBook;
    // The prices go in by position, in the order 3, 1, 2, so reordering them would swap prices
    // silently. They are dereferenced without a check: FightItemPrice must have a price for all
    // three.
    settings.fightEquipment =
        EquipmentSettingsDto{soft(*Economy::FightItemPrice(3)), soft(*Economy::FightItemPrice(1)),
                             soft(*Economy::FightItemPrice(2))};
    return settings;
}

}  // namespace backend::rules
