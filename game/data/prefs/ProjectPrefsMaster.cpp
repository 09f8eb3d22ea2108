/*
 * Keeps the offline player profile in PlayerPrefs and applies the rules that turn battle results
 * into experience, levels, talent points and coins. PlayerWinBattle and PlayerLoseBattle take the
 * damage from the current battle record, update the counters and pass the new experience to
 * SetPlayerExperience, which may raise the level. Values with a computed or generated default are
 * forwarded to ProjectPrefs so that both classes answer alike. Since each step writes its own key
 * at once, the order of steps decides which level a reward is based on.
 */
#include "game/data/prefs/ProjectPrefsMaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/LegacyKeys.h"
#include "game/data/prefs/PrefsFormat.h"
#include "game/data/prefs/ProjectPrefs.h"

namespace Script::Utils {
namespace {

using engine::PlayerPrefs;
namespace Keys = LegacyKeys;

// Indexed by level id like the price table in ProjectPrefs: id 0 has 395 health, id 6 has 920. The
// array size is the upper bound in GetCharacterHp.
constexpr std::array<int32_t, 7> CharacterHps{395, 420, 470, 545, 645, 770, 920};

// The damage of the current battle; none before the first battle record exists.
float CurrentBattleDamage() {
    // A missing record counts as 0 damage. Both result methods then take their low-damage branch,
    // and CoinsFor yields no coins.
    const auto& battle = Managers::GameState::CurrentBattleInfo;
    return battle ? battle->PlayerDamage() : 0.f;
}

// The offline game divided its rewards by the stored level; a damaged or zero level must not divide
// by zero (or turn a reward negative), so it counts as the first level.
int32_t LevelDivisor() {
    // Level 4 divides by 4, while 0 or -2 divides by 1.
    return std::max(ProjectPrefsMaster::PlayerLevel(), 1);
}

// ceil(damage / per) as coins, kept inside the int range however large the damage.
int32_t CoinsFor(float damage, float per) {
    // Rounds up, so a started portion pays a full coin: 250 damage gives 3 coins at 100 per coin
    // and 1 coin at 300 per coin. Exactly 0 damage gives 0.
    const double coins = std::ceil(static_cast<double>(damage) / per);
    // The comparison fails only for NaN, which has to leave here because clamping does not remove
    // it and converting it to an integer is undefined.
    if (!(coins == coins)) {
        return 0;
    }
    // The clamp must come before the cast, since converting a double outside the int32_t range is
    // undefined. Both limits are exact as doubles, and an infinite value ends at one of them.
    return static_cast<int32_t>(std::clamp(coins, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

std::string ProjectPrefsMaster::RatedVersion() {
    return PlayerPrefs::GetString(Keys::RatedVersion, "");
}
void ProjectPrefsMaster::SetRatedVersion(const std::string& value) {
    PlayerPrefs::SetString(Keys::RatedVersion, value);
}
int32_t ProjectPrefsMaster::PlayerHaveOfferAtBattles() {
    return PlayerPrefs::GetInt(Keys::PlayerHaveOfferAtBattles, 0);
}
void ProjectPrefsMaster::SetPlayerHaveOfferAtBattles(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerHaveOfferAtBattles, value);
}

// With a base of 20, selected level 2 and a list ending in weapon 4, the result is 20 + (2 + 4) *
// 2 = 32. The order of the weapon list matters, because its last entry counts and not its highest
// or the selected one.
int32_t ProjectPrefsMaster::PlayerCriticalChance() {
    const std::vector<int32_t> weapons = PlayerWeaponsList();
    // Calling back() on an empty vector is undefined, so the empty list is handled first.
    const int32_t lastWeapon = weapons.empty() ? 0 : weapons.back();
    return PlayerPrefs::GetInt(Keys::PlayerCriticalChance, Keys::DefaultPlayerCriticalChance) +
           (PlayerCharacterSelectedLevel() + lastWeapon) * 2;
}
// Stores the base alone; the level and weapon bonus is added again on each read, so a value from
// the getter must not be written back.
void ProjectPrefsMaster::SetPlayerCriticalChance(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCriticalChance, value);
}
bool ProjectPrefsMaster::IsTutorialCompleted() {
    return PlayerPrefs::GetBool(Keys::IsTutorialCompleted, false);
}
void ProjectPrefsMaster::SetIsTutorialCompleted(bool value) {
    PlayerPrefs::SetBool(Keys::IsTutorialCompleted, value);
}
// Forwarded so that the fraction and the default weapon derived from it come from one place.
Enums::Fraction ProjectPrefsMaster::PlayerCharacterFraction() {
    return ProjectPrefs::PlayerCharacterFraction();
}
void ProjectPrefsMaster::SetPlayerCharacterFraction(Enums::Fraction value) {
    ProjectPrefs::SetPlayerCharacterFraction(value);
}
bool ProjectPrefsMaster::PlayerHaveFraction() {
    return PlayerPrefs::GetBool(Keys::PlayerHaveFraction, false);
}
void ProjectPrefsMaster::SetPlayerHaveFraction(bool value) {
    PlayerPrefs::SetBool(Keys::PlayerHaveFraction, value);
}
int32_t ProjectPrefsMaster::PlayerCharacterSelectedLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerCharacterSelectedLevel, 0);
}
void ProjectPrefsMaster::SetPlayerCharacterSelectedLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCharacterSelectedLevel, value);
}
int32_t ProjectPrefsMaster::PlayerCharacterMaxLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerCharacterMaxLevel, 0);
}
void ProjectPrefsMaster::SetPlayerCharacterMaxLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCharacterMaxLevel, value);
}
// The list format and the fallback for a missing list live in ProjectPrefs; PlayerCriticalChance
// above depends on that fallback too.
std::vector<int32_t> ProjectPrefsMaster::PlayerWeaponsList() {
    return ProjectPrefs::PlayerWeaponsList();
}
void ProjectPrefsMaster::SetPlayerWeaponsList(const std::vector<int32_t>& value) {
    ProjectPrefs::SetPlayerWeaponsList(value);
}
int32_t ProjectPrefsMaster::PlayerSelectedWeapon() {
    return ProjectPrefs::PlayerSelectedWeapon();
}
void ProjectPrefsMaster::SetPlayerSelectedWeapon(int32_t value) {
    ProjectPrefs::SetPlayerSelectedWeapon(value);
}
int32_t ProjectPrefsMaster::PlayerTotalBattles() {
    return PlayerPrefs::GetInt(Keys::PlayerTotalBattles, 0);
}
void ProjectPrefsMaster::SetPlayerTotalBattles(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerTotalBattles, value);
}
int32_t ProjectPrefsMaster::PlayerWins() {
    return PlayerPrefs::GetInt(Keys::PlayerWins, 0);
}
void ProjectPrefsMaster::SetPlayerWins(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerWins, value);
}
int32_t ProjectPrefsMaster::PlayerLoses() {
    return PlayerPrefs::GetInt(Keys::PlayerLoses, 0);
}
void ProjectPrefsMaster::SetPlayerLoses(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerLoses, value);
}
int32_t ProjectPrefsMaster::PlayerLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerLevel, Keys::DefaultPlayerLevel);
}
void ProjectPrefsMaster::SetPlayerLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerLevel, value);
}
int32_t ProjectPrefsMaster::PlayerNotifiedLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerNotifiedLevel, 0);
}
void ProjectPrefsMaster::SetPlayerNotifiedLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerNotifiedLevel, value);
}
int32_t ProjectPrefsMaster::PlayerGrenadeMaxCount() {
    return PlayerPrefs::GetInt(Keys::PlayerGrenadeMaxCount, Keys::DefaultPlayerGrenadeMaxCount);
}
void ProjectPrefsMaster::SetPlayerGrenadeMaxCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerGrenadeMaxCount, value);
}
int32_t ProjectPrefsMaster::PlayerAidMaxCount() {
    return PlayerPrefs::GetInt(Keys::PlayerAidMaxCount, Keys::DefaultPlayerAidMaxCount);
}
void ProjectPrefsMaster::SetPlayerAidMaxCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerAidMaxCount, value);
}
int32_t ProjectPrefsMaster::PlayerCoinMultiplier() {
    return PlayerPrefs::GetInt(Keys::PlayerCoinMultiplier, Keys::DefaultPlayerCoinMultiplier);
}
void ProjectPrefsMaster::SetPlayerCoinMultiplier(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCoinMultiplier, value);
}
int32_t ProjectPrefsMaster::PlayerTalentsPoints() {
    return PlayerPrefs::GetInt(Keys::PlayerTalentsPoints, Keys::DefaultPlayerTalentsPoints);
}
void ProjectPrefsMaster::SetPlayerTalentsPoints(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerTalentsPoints, value);
}
int32_t ProjectPrefsMaster::PlayerExperience() {
    return PlayerPrefs::GetInt(Keys::PlayerExperience, Keys::DefaultPlayerExperience);
}
// Experience is saved even when the level does not change. From level 4, a value of 5200 gives
// level 5 and one talent point.
void ProjectPrefsMaster::SetPlayerExperience(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerExperience, value);
    // Integer division drops the remainder: 900 gives 0 and is lifted to 1, 5200 gives 5, and
    // 120000 is held at 99.
    const int32_t level = std::clamp(value / 1000, 1, 99);
    // Lowering the experience does not lower the level. Stopping on an equal level also keeps a
    // repeated call from granting the same talent point again.
    if (PlayerLevel() >= level) {
        return;
    }
    SetPlayerLevel(level);
    // Tests the level reached, not the levels passed: 3 to 5 earns a point, 4 to 6 earns none.
    if (level % 5 == 0) {
        SetPlayerTalentsPoints(PlayerTalentsPoints() + 1);
    }
}
std::string ProjectPrefsMaster::PlayerName() {
    return ProjectPrefs::PlayerName();
}
void ProjectPrefsMaster::SetPlayerName(const std::string& value) {
    ProjectPrefs::SetPlayerName(value);
}
int32_t ProjectPrefsMaster::PlayerSoftCurrency() {
    return PlayerPrefs::GetInt(Keys::PlayerSoftCurrency, Keys::DefaultPlayerSoftCurrency);
}
void ProjectPrefsMaster::SetPlayerSoftCurrency(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerSoftCurrency, value);
}
int32_t ProjectPrefsMaster::PlayerDeadWithoutAds() {
    return PlayerPrefs::GetInt(Keys::PlayerDeadWithoutAds, 0);
}
void ProjectPrefsMaster::SetPlayerDeadWithoutAds(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerDeadWithoutAds, value);
}
int32_t ProjectPrefsMaster::PlayerWindWithoutAds() {
    return PlayerPrefs::GetInt(Keys::PlayerWindWithoutAds, 0);
}
void ProjectPrefsMaster::SetPlayerWindWithoutAds(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerWindWithoutAds, value);
}
int32_t ProjectPrefsMaster::WinStreakCount() {
    return PlayerPrefs::GetInt(Keys::WinStreakCount, 0);
}
void ProjectPrefsMaster::SetWinStreakCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::WinStreakCount, value);
}

// Uses the same 1000 per level as SetPlayerExperience, so the two must change together: 5200
// leaves 200 and gives 0.2. Level 1 covers 0 to 1999, so the fraction returns to 0 at 1000 without
// a level gain.
float ProjectPrefsMaster::PlayerLevelExperienceProgress() {
    return static_cast<float>(PlayerExperience() % 1000) / 1000.f;
}

bool ProjectPrefsMaster::IsSandBoxPlayer() {
    return PlayerLevel() < 3;
}

// Adds the win to the counters and pays experience and coins. At level 4 with 250 damage and a
// multiplier of 2, it adds 500 / 4 = 125 experience and 3 * 2 = 6 coins. The method has one way
// out and returns true.
bool ProjectPrefsMaster::PlayerWinBattle() {
    SetPlayerWins(PlayerWins() + 1);
    SetPlayerTotalBattles(PlayerTotalBattles() + 1);
    const float damage = CurrentBattleDamage();
    // Damage below 1 in size, including a missing battle record, earns the smaller gain.
    const int32_t gain = std::fabs(damage) < 1.f ? 100 : 500;
    // The divisor is read before SetPlayerExperience runs, so a level gained by this win does not
    // shrink its own reward.
    SetPlayerExperience(PlayerExperience() + gain / LevelDivisor());
    SetPlayerSoftCurrency(PlayerSoftCurrency() + CoinsFor(damage, 100.f) * PlayerCoinMultiplier());
    SetPlayerWindWithoutAds(PlayerWindWithoutAds() + 1);
    SetWinStreakCount(WinStreakCount() + 1);
    return true;
}

// Pays less than a win: at level 4 with 250 damage, 50 / 4 = 12 experience and 1 coin before the
// multiplier. The count of wins without ads is left alone.
void ProjectPrefsMaster::PlayerLoseBattle() {
    SetPlayerLoses(PlayerLoses() + 1);
    SetPlayerTotalBattles(PlayerTotalBattles() + 1);
    const float damage = CurrentBattleDamage();
    // Integer division makes the gain 0 from level 51 on.
    const int32_t gain = std::fabs(damage) < 1.f ? 0 : 50 / LevelDivisor();
    // Called even for a gain of 0, so a stored level that lags behind the experience is still
    // brought up to it.
    SetPlayerExperience(PlayerExperience() + gain);
    SetPlayerSoftCurrency(PlayerSoftCurrency() + CoinsFor(damage, 300.f) * PlayerCoinMultiplier());
    SetWinStreakCount(0);
}

// The range check protects the array access. No table entry is 0, so here a result of 0 does mark
// an unknown id.
int32_t ProjectPrefsMaster::GetCharacterHp(int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(CharacterHps.size())) {
        engine::Log::Error("[ProjectPrefsMaster] No character health for id {0}.", id);
        return 0;
    }
    return CharacterHps[static_cast<std::size_t>(id)];
}

// Has the same bounds and the same answer for an unknown id as ProjectPrefs, whose table it uses.
int32_t ProjectPrefsMaster::GetCharacterPrice(int32_t id) {
    return ProjectPrefs::GetCharacterPrice(id);
}

void ProjectPrefsMaster::DeletePlayerWeaponsData() {
    ProjectPrefs::DeletePlayerWeaponsData();
}

}  // namespace Script::Utils
