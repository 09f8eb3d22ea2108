#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/Enums.h"

namespace Script::Utils {

// The device settings (sound, vibration, battle graphics quality, the version the rate-us window was
// shown at, the battle count of the last offer) and the few values of the earlier local profile that
// the game still reads. Flat keys, read and written straight through the preference store on every
// call; only AllowSound and AllowVibration stay in memory after their first read.
// Main thread only.
class ProjectPrefs {
  public:
    ProjectPrefs() = delete;

    // Default true. Setting it also sets the master audio volume: 1 when on, 0 when off.
    static bool AllowSound();
    static void SetAllowSound(bool value);
    // Default true.
    static bool AllowVibration();
    static void SetAllowVibration(bool value);

    // The graphics quality level of battle maps; default 1.
    static int32_t BattleQualityLevel();
    static void SetBattleQualityLevel(int32_t value);
    // The application version at which the rate-us window was last shown; default "".
    static std::string RatedVersion();
    static void SetRatedVersion(const std::string& value);
    // The player's total battles when the offer window was last shown; default 0.
    static int32_t PlayerHaveOfferAtBattles();
    static void SetPlayerHaveOfferAtBattles(int32_t value);

    // The main player's critical-hit chance: the stored base (default 20) plus the player level of the
    // profile mirror.
    static int32_t PlayerCriticalChance();
    static void SetPlayerCriticalChance(int32_t value);
    static bool IsTutorialCompleted();
    static void SetIsTutorialCompleted(bool value);

    // The earlier local profile; nothing live reads these.
    static Enums::Fraction PlayerCharacterFraction();
    static void SetPlayerCharacterFraction(Enums::Fraction value);
    static bool PlayerHaveFraction();
    static void SetPlayerHaveFraction(bool value);
    static int32_t PlayerCharacterSelectedLevel();
    static void SetPlayerCharacterSelectedLevel(int32_t value);
    static int32_t PlayerCharacterMaxLevel();
    static void SetPlayerCharacterMaxLevel(int32_t value);
    // Stored as "3,5,7"; without a stored list, the one default weapon of PlayerCharacterFraction.
    static std::vector<int32_t> PlayerWeaponsList();
    static void SetPlayerWeaponsList(const std::vector<int32_t>& value);
    // Default: the default weapon of PlayerCharacterFraction.
    static int32_t PlayerSelectedWeapon();
    static void SetPlayerSelectedWeapon(int32_t value);
    static int32_t PlayerTotalBattles();
    static void SetPlayerTotalBattles(int32_t value);
    static int32_t PlayerWins();
    static int32_t PlayerLoses();
    static int32_t PlayerLevel();
    static void SetPlayerLevel(int32_t value);
    static int32_t PlayerNotifiedLevel();
    static int32_t PlayerGrenadeMaxCount();
    static void SetPlayerGrenadeMaxCount(int32_t value);
    static int32_t PlayerAidMaxCount();
    static void SetPlayerAidMaxCount(int32_t value);
    static int32_t PlayerCoinMultiplier();
    static void SetPlayerCoinMultiplier(int32_t value);
    static int32_t PlayerTalentsPoints();
    static void SetPlayerTalentsPoints(int32_t value);
    static int32_t PlayerExperience();
    // Without a stored name, makes "Player_" + a number from 10000 to 999999 and stores it first.
    static std::string PlayerName();
    static void SetPlayerName(const std::string& value);
    static int32_t PlayerSoftCurrency();
    static void SetPlayerSoftCurrency(int32_t value);
    static int32_t PlayerDeadWithoutAds();
    static void SetPlayerDeadWithoutAds(int32_t value);
    static int32_t PlayerWindWithoutAds();
    static void SetPlayerWindWithoutAds(int32_t value);
    static int32_t WinStreakCount();
    static void SetWinStreakCount(int32_t value);

    // The mirror's level progress as a fraction (percent / 100).
    static float PlayerLevelExperienceProgress();

    // Deletes "PlayerSelectedWeapon" and "PlayerWeaponsList".
    static void DeletePlayerWeaponsData();
    // The earlier version's soldier price by level id 0 to 6; another id answers 0 (logged).
    static int32_t GetCharacterPrice(int32_t id);

    // Forgets the two cached switches, as a new process would (tests playing a restart).
    static void ResetProcessState();
};

}  // namespace Script::Utils
