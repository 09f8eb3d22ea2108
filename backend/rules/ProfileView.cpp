/*
 * Builds the wire form of a profile from rows read through the caller's transaction. Response
 * loads the profile row once and hands it to Player, which gathers wallets, skins and characters;
 * CharacterOf in turn reads the weapons, equipment and soldiers of one character. Nothing is
 * written here, and the time is passed in, so every time-dependent field of one answer agrees on
 * the same second.
 */
#include "backend/rules/ProfileView.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "backend/rules/DailyRewardRules.h"
#include "backend/rules/Economy.h"
#include "backend/rules/LeaderboardRules.h"

namespace backend::rules {

using namespace Script::Profile;

GetProfileResponseDto ProfileView::Response(storage::Transaction& transaction, int64_t profileId,
                                            const std::string& token, int64_t now) {
    const auto profile = transaction.LoadProfile(profileId);
    if (!profile.has_value()) {
        // Thrown and not returned as an error, since the id comes from a token already matched to
        // a profile: a missing row means inconsistent data, not a bad request.
        throw std::runtime_error("a token names a profile that does not exist");
    }
    // The same now drives the daily reward, the VIP time and the leaderboard reward, so an answer
    // built around midnight does not mix two days.
    const auto daily = DailyRewardRules::StateOf(*profile, Economy::DayOf(now));

    GetProfileResponseDto response;
    response.token = token;
    response.isHaveDailyReward = daily.available;
    response.dailyRewardLevel = daily.dayNumber;
    response.player = Player(transaction, *profile, now);
    response.isHaveLeaderBoardReward =
        LeaderboardRules::PendingReward(transaction, profileId, now).has_value();
    return response;
}

// Some fields are derived from others set earlier in this method: the critical chance needs the
// level, and the crown needs the VIP seconds. Keep those assignments in order.
GetProfileResponseDtoPlayer ProfileView::Player(storage::Transaction& transaction,
                                                const storage::ProfileRow& profile, int64_t now) {
    GetProfileResponseDtoPlayer player;
    player.name = profile.name;
    player.isNameChanged = profile.isNameChanged;
    player.isTutorialCompleted = profile.isTutorialCompleted;
    player.playerHaveFraction = profile.haveFraction;
    player.playerWins = profile.wins;
    player.playerLoses = profile.loses;
    player.totalBattles = profile.totalBattles;
    player.level = Economy::LevelOf(profile.experience);
    player.totalExperience = profile.experience;
    // One point per level on a base of 20: level 5 gives 25.
    player.playerCriticalChance = 20 + player.level;
    player.deadWithoutAds = profile.deadWithoutAds;
    player.winsWithoutAds = profile.winsWithoutAds;
    player.wallets = Wallets(transaction, profile.id);
    player.levelProgress = Economy::LevelProgressPercent(profile.experience);
    player.vip7ExpirationSeconds = VipSecondsLeft(profile, now);
    player.skins = Skins(transaction, profile.id);
    // The crown is worn only while VIP time is left.
    player.isCrownEquiped = profile.isCrownEquiped && player.vip7ExpirationSeconds > 0;
    player.isFbBinded = profile.socialId.has_value();

    std::vector<Character> characters;
    // Each character costs three further loads in CharacterOf, for weapons, equipment and
    // soldiers.
    for (const storage::CharacterRow& row : transaction.LoadCharacters(profile.id)) {
        characters.push_back(CharacterOf(transaction, row));
        // The player's summary fields copy the selected character. With none selected they keep
        // their defaults, and the weapon level also does when the selected weapon is not among the
        // owned ones.
        if (row.isSelected) {
            player.playerCharacterFraction = row.fraction;
            player.playerCharacterLevel = row.level;
            // CharacterOf fills weapons even when the list is empty, which is what allows the
            // dereference here.
            for (const CharacterWeaponDto& weapon : *characters.back().weapons) {
                if (weapon.id == row.selectedWeaponId) {
                    player.playerWeaponLevel = weapon.level;
                }
            }
        }
    }
    player.characters = std::move(characters);
    return player;
}

std::vector<Dto::PlayerWalletDto> ProfileView::Wallets(storage::Transaction& transaction, int64_t profileId) {
    const storage::Wallets balances = transaction.LoadWallets(profileId);
    std::vector<Dto::PlayerWalletDto> wallets;
    for (int32_t type = storage::FirstCurrency; type <= storage::LastCurrency; ++type) {
        // Currency types count from 1 and the balances from 0, so type 1 reads balances[0].
        wallets.push_back(
            {static_cast<Dto::CurrencyType>(type), balances[static_cast<std::size_t>(type - 1)]});
    }
    return wallets;
}

Character ProfileView::CharacterOf(storage::Transaction& transaction, const storage::CharacterRow& row) {
    Character character;
    character.fraction = row.fraction;
    character.level = row.level;
    character.maxBuyedLevel = row.maxBuyedLevel;
    character.id = row.id;
    // The selected weapon id goes out twice, here and as selectedWeaponId below; both must come
    // from the same column.
    character.selectedWeapon = row.selectedWeaponId;
    character.talents = Talents{row.talentAid, row.talentCoin, row.talentGrenade};
    character.isSelected = row.isSelected;
    character.weapons = Weapons(transaction, row.id);
    // The bare ids repeat the weapons list in the same order, derived from it so that the two
    // cannot disagree.
    std::vector<int32_t> weaponsList;
    for (const CharacterWeaponDto& weapon : *character.weapons) {
        weaponsList.push_back(weapon.id);
    }
    character.weaponsList = std::move(weaponsList);
    character.equipment = Equipment(transaction, row.id);
    character.soldiers = Soldiers(transaction, row.id);
    character.selectedSoldierId = row.selectedSoldierId;
    character.selectedWeaponId = row.selectedWeaponId;
    character.selectedAidId = row.selectedAidId;
    character.selectedGrenadeId = row.selectedGrenadeId;
    character.selectedArmorId = row.selectedArmorId;
    return character;
}

std::vector<CharacterWeaponDto> ProfileView::Weapons(storage::Transaction& transaction,
                                                     const std::string& characterId) {
    std::vector<CharacterWeaponDto> weapons;
    for (const storage::OwnedWeapon& weapon : transaction.LoadWeapons(characterId)) {
        weapons.push_back({weapon.id, weapon.level});
    }
    return weapons;
}

std::vector<CharacterEquipmentDto> ProfileView::Equipment(storage::Transaction& transaction,
                                                          const std::string& characterId) {
    std::vector<CharacterEquipmentDto> items;
    for (const storage::OwnedEquipment& item : transaction.LoadEquipment(characterId)) {
        // The stored type number is cast without a check, so the stored values must match the wire
        // enum.
        items.push_back({item.id, item.level, static_cast<CharacterEquipmentType>(item.type)});
    }
    return items;
}

std::vector<CharacterSoldierDto> ProfileView::Soldiers(storage::Transaction& transaction,
                                                       const std::string& characterId) {
    std::vector<CharacterSoldierDto> soldiers;
    for (const storage::OwnedSoldier& soldier : transaction.LoadSoldiers(characterId)) {
        soldiers.push_back({soldier.id, soldier.level, soldier.skinId});
    }
    return soldiers;
}

std::vector<SoldierSkinDto> ProfileView::Skins(storage::Transaction& transaction, int64_t profileId) {
    std::vector<SoldierSkinDto> skins;
    for (const int32_t id : transaction.LoadSkins(profileId)) {
        skins.push_back({id});
    }
    return skins;
}

// Clamped in 64 bits before narrowing, so neither an expired nor a very distant end time wraps
// around. With vipUntil 1000, a now of 400 gives 600 and a now of 1500 gives 0.
int32_t ProfileView::VipSecondsLeft(const storage::ProfileRow& profile, int64_t now) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(profile.vipUntil - now, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace backend::rules
