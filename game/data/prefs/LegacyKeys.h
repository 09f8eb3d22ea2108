/*
 * Gathers the key strings of the flat preferences, together with the defaults that differ from
 * zero, false or empty, so that classes reading the same stored value agree on both. The strings
 * are the names under which values are already saved on devices. Changing one, even just its
 * spelling, would make the saved value unreachable and the reader fall back to its default. A
 * constant may be renamed freely as long as its text stays the same.
 */
#pragma once

#include <string_view>

// The flat keys (no prefix) of the device settings and of the earlier, purely local profile. Both
// ProjectPrefs and ProjectPrefsMaster read them; the profile mirror never does.
namespace Script::Utils::LegacyKeys {

constexpr std::string_view AllowSound = "AllowSound";
constexpr std::string_view AllowVibration = "AllowVibration";
constexpr std::string_view BattleQualityLevel = "BattleQualityLevel";
constexpr std::string_view RatedVersion = "RatedVersion";
constexpr std::string_view PlayerHaveOfferAtBattles = "PlayerHaveOfferAtBattles";
constexpr std::string_view PlayerCriticalChance = "PlayerCriticalChance";
constexpr std::string_view IsTutorialCompleted = "IsTutorialCompleted";
constexpr std::string_view PlayerCharacterFraction = "PlayerCharacterFraction";
constexpr std::string_view PlayerHaveFraction = "PlayerHaveFraction";
constexpr std::string_view PlayerCharacterSelectedLevel = "PlayerCharacterSelectedLevel";
constexpr std::string_view PlayerCharacterMaxLevel = "PlayerCharacterMaxLevel";
constexpr std::string_view PlayerWeaponsList = "PlayerWeaponsList";
constexpr std::string_view PlayerSelectedWeapon = "PlayerSelectedWeapon";
constexpr std::string_view PlayerTotalBattles = "PlayerTotalBattles";
constexpr std::string_view PlayerWins = "PlayerWins";
constexpr std::string_view PlayerLoses = "PlayerLoses";
constexpr std::string_view PlayerLevel = "PlayerLevel";
constexpr std::string_view PlayerNotifiedLevel = "PlayerNotifiedLevel";
constexpr std::string_view PlayerGrenadeMaxCount = "PlayerGrenadeMaxCount";
constexpr std::string_view PlayerAidMaxCount = "PlayerAidMaxCount";
constexpr std::string_view PlayerCoinMultiplier = "PlayerCoinMultiplier";
constexpr std::string_view PlayerTalentsPoints = "PlayerTalentsPoints";
constexpr std::string_view PlayerExperience = "PlayerExperience";
constexpr std::string_view PlayerName = "PlayerName";
constexpr std::string_view PlayerSoftCurrency = "PlayerSoftCurrency";
constexpr std::string_view PlayerDeadWithoutAds = "PlayerDeadWithoutAds";
// The text must keep this exact spelling, because it is the stored key.
constexpr std::string_view PlayerWindWithoutAds = "PlayerWindWithoutAds";
constexpr std::string_view WinStreakCount = "WinStreakCount";

// The defaults of the keys whose default is not 0, false or "".
constexpr int DefaultBattleQualityLevel = 1;
constexpr int DefaultPlayerCriticalChance = 20;
// A plain number, so the compiler does not tie it to the enum: renumbering Fraction means changing
// it by hand. DefaultWeaponForStoredFraction falls back to Ussr as well, and the two should stay
// in step.
constexpr int DefaultPlayerCharacterFraction = 2;  // Fraction::Ussr
// Levels count from 1. At this level the bot draws give the starter rifle and no skin.
constexpr int DefaultPlayerLevel = 1;
constexpr int DefaultPlayerGrenadeMaxCount = 1;
constexpr int DefaultPlayerAidMaxCount = 1;
constexpr int DefaultPlayerCoinMultiplier = 1;
constexpr int DefaultPlayerTalentsPoints = 1;
constexpr int DefaultPlayerExperience = 1;
constexpr int DefaultPlayerSoftCurrency = 500;

}  // namespace Script::Utils::LegacyKeys
