#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/Enums.h"

namespace Script::Utils {

// The earlier, purely offline profile of the player, kept under the same flat keys as ProjectPrefs.
// A device that played the offline game and has no backend profile yet uploads it once through these
// getters (the profile provider's import). It also carries the offline game's progression rules,
// which nothing calls any more. Every call reads or writes the store; nothing is cached.
// Main thread only.
class ProjectPrefsMaster {
  public:
    ProjectPrefsMaster() = delete;

    static std::string RatedVersion();
    static void SetRatedVersion(const std::string& value);
    static int32_t PlayerHaveOfferAtBattles();
    static void SetPlayerHaveOfferAtBattles(int32_t value);
    // The stored base (default 20) plus 2 times the sum of the selected level and the last id of
    // PlayerWeaponsList; an empty list counts its last id as 0.
    static int32_t PlayerCriticalChance();
    static void SetPlayerCriticalChance(int32_t value);
    static bool IsTutorialCompleted();
    static void SetIsTutorialCompleted(bool value);
    static Enums::Fraction PlayerCharacterFraction();
    static void SetPlayerCharacterFraction(Enums::Fraction value);
    static bool PlayerHaveFraction();
    static void SetPlayerHaveFraction(bool value);
    static int32_t PlayerCharacterSelectedLevel();
    static void SetPlayerCharacterSelectedLevel(int32_t value);
    static int32_t PlayerCharacterMaxLevel();
    static void SetPlayerCharacterMaxLevel(int32_t value);
    static std::vector<int32_t> PlayerWeaponsList();
    static void SetPlayerWeaponsList(const std::vector<int32_t>& value);
    static int32_t PlayerSelectedWeapon();
    static void SetPlayerSelectedWeapon(int32_t value);
    static int32_t PlayerTotalBattles();
    static void SetPlayerTotalBattles(int32_t value);
    static int32_t PlayerWins();
    static void SetPlayerWins(int32_t value);
    static int32_t PlayerLoses();
    static void SetPlayerLoses(int32_t value);
    static int32_t PlayerLevel();
    static void SetPlayerLevel(int32_t value);
    static int32_t PlayerNotifiedLevel();
    static void SetPlayerNotifiedLevel(int32_t value);
    static int32_t PlayerGrenadeMaxCount();
    static void SetPlayerGrenadeMaxCount(int32_t value);
    static int32_t PlayerAidMaxCount();
    static void SetPlayerAidMaxCount(int32_t value);
    static int32_t PlayerCoinMultiplier();
    static void SetPlayerCoinMultiplier(int32_t value);
    static int32_t PlayerTalentsPoints();
    static void SetPlayerTalentsPoints(int32_t value);
    static int32_t PlayerExperience();
    // Stores the experience, then levels up: the level is experience / 1000 clamped to 1..99; when the
    // stored level is lower it becomes that level, and a new level that is a multiple of 5 adds one
    // talent point (one per call, however many levels were passed).
    static void SetPlayerExperience(int32_t value);
    // As ProjectPrefs::PlayerName: a missing name is made and stored first.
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

    // (PlayerExperience modulo 1000) / 1000.
    static float PlayerLevelExperienceProgress();
    // PlayerLevel below 3.
    static bool IsSandBoxPlayer();

    // The offline game's battle results, from the damage of the current battle record. Experience
    // gains are divided by the stored level; a stored level of 0 or less counts as 1.
    static bool PlayerWinBattle();
    static void PlayerLoseBattle();

    // The earlier soldier health and price by level id 0 to 6; another id answers 0 (logged).
    static int32_t GetCharacterHp(int32_t id);
    static int32_t GetCharacterPrice(int32_t id);
    static void DeletePlayerWeaponsData();
};

}  // namespace Script::Utils
