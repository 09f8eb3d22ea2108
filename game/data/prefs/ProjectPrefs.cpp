/*
 * Gives static access to flat preference keys, mostly by going straight to PlayerPrefs with a
 * default for a missing key. The sound and vibration switches are read from the store once and
 * then kept in a process-wide cache, which their setters update together with the store. Weapon
 * reads go through the stored fraction when no weapon was saved, and two values combine or scale
 * numbers held by ProjectPrefsV2. ProjectPrefsMaster forwards its fraction, weapon, name and price
 * calls here, so a change to those rules affects both classes.
 */
#include "game/data/prefs/ProjectPrefs.h"

#include <array>
#include <optional>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/LegacyKeys.h"
#include "game/data/prefs/PrefsFormat.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Utils {
namespace {

using engine::PlayerPrefs;
namespace Keys = LegacyKeys;

// Indexed directly by level id, so the order of the entries is the meaning: id 0 costs 0 and id 6
// costs 10000. GetCharacterPrice takes its upper bound from the array size.
constexpr std::array<int32_t, 7> CharacterPrices{0, 200, 750, 1250, 5000, 7250, 10000};

// An empty optional means the switch has not been read yet, which must stay distinct from a stored
// false.
struct Switches {
    std::optional<bool> allowSound;
    std::optional<bool> allowVibration;
};

// The static is built on the first call and handed out by reference, so getters, setters and
// ResetProcessState work on the same object.
Switches& CachedSwitches() {
    static Switches switches;
    return switches;
}

// Worked out from the stored fraction on each call. While no weapon is saved, changing the
// fraction therefore also changes what PlayerWeaponsList and PlayerSelectedWeapon answer.
int32_t DefaultWeapon() {
    return PrefsFormat::DefaultWeaponForStoredFraction(ProjectPrefs::PlayerCharacterFraction(),
                                                       Keys::PlayerCharacterFraction);
}

}  // namespace

bool ProjectPrefs::AllowSound() {
    // Bound by reference, so filling it below fills the shared cache and later calls skip the
    // store.
    std::optional<bool>& cached = CachedSwitches().allowSound;
    if (!cached) {
        cached = PlayerPrefs::GetBool(Keys::AllowSound, true);
    }
    return *cached;
}
// Updates the cache, the store and the audio listener together. A write to the store that bypasses
// this setter would go unnoticed once AllowSound has cached its value.
void ProjectPrefs::SetAllowSound(bool value) {
    CachedSwitches().allowSound = value;
    PlayerPrefs::SetBool(Keys::AllowSound, value);
    // The volume is applied here and not in AllowSound, so reading a stored false does not mute
    // anything by itself.
    engine::AudioListener::SetVolume(value ? 1.f : 0.f);
}
bool ProjectPrefs::AllowVibration() {
    std::optional<bool>& cached = CachedSwitches().allowVibration;
    if (!cached) {
        cached = PlayerPrefs::GetBool(Keys::AllowVibration, true);
    }
    return *cached;
}
// Cache and store change together; with the store alone, AllowVibration would keep answering the
// value it cached earlier.
void ProjectPrefs::SetAllowVibration(bool value) {
    CachedSwitches().allowVibration = value;
    PlayerPrefs::SetBool(Keys::AllowVibration, value);
}

int32_t ProjectPrefs::BattleQualityLevel() {
    return PlayerPrefs::GetInt(Keys::BattleQualityLevel, Keys::DefaultBattleQualityLevel);
}
void ProjectPrefs::SetBattleQualityLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::BattleQualityLevel, value);
}
std::string ProjectPrefs::RatedVersion() {
    return PlayerPrefs::GetString(Keys::RatedVersion, "");
}
void ProjectPrefs::SetRatedVersion(const std::string& value) {
    PlayerPrefs::SetString(Keys::RatedVersion, value);
}
int32_t ProjectPrefs::PlayerHaveOfferAtBattles() {
    return PlayerPrefs::GetInt(Keys::PlayerHaveOfferAtBattles, 0);
}
void ProjectPrefs::SetPlayerHaveOfferAtBattles(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerHaveOfferAtBattles, value);
}

// With a stored base of 20 and a mirror level of 5 the answer is 25. The level is added at read
// time, so it follows level changes without a write.
int32_t ProjectPrefs::PlayerCriticalChance() {
    return PlayerPrefs::GetInt(Keys::PlayerCriticalChance, Keys::DefaultPlayerCriticalChance) +
           ProjectPrefsV2::Player::Level();
}
// Stores the base without the level. Passing back a value from the getter would count the level
// twice: 25 written at level 5 reads as 30.
void ProjectPrefs::SetPlayerCriticalChance(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCriticalChance, value);
}
bool ProjectPrefs::IsTutorialCompleted() {
    return PlayerPrefs::GetBool(Keys::IsTutorialCompleted, false);
}
void ProjectPrefs::SetIsTutorialCompleted(bool value) {
    PlayerPrefs::SetBool(Keys::IsTutorialCompleted, value);
}

// The enum's number is the stored format, so renumbering the enumerators would change the meaning
// of profiles already saved.
Enums::Fraction ProjectPrefs::PlayerCharacterFraction() {
    return static_cast<Enums::Fraction>(
        PlayerPrefs::GetInt(Keys::PlayerCharacterFraction, Keys::DefaultPlayerCharacterFraction));
}
void ProjectPrefs::SetPlayerCharacterFraction(Enums::Fraction value) {
    PlayerPrefs::SetInt(Keys::PlayerCharacterFraction, static_cast<int32_t>(value));
}
bool ProjectPrefs::PlayerHaveFraction() {
    return PlayerPrefs::GetBool(Keys::PlayerHaveFraction, false);
}
void ProjectPrefs::SetPlayerHaveFraction(bool value) {
    PlayerPrefs::SetBool(Keys::PlayerHaveFraction, value);
}
int32_t ProjectPrefs::PlayerCharacterSelectedLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerCharacterSelectedLevel, 0);
}
void ProjectPrefs::SetPlayerCharacterSelectedLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCharacterSelectedLevel, value);
}
int32_t ProjectPrefs::PlayerCharacterMaxLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerCharacterMaxLevel, 0);
}
void ProjectPrefs::SetPlayerCharacterMaxLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCharacterMaxLevel, value);
}
// The default is passed as text, so a saved list and the fallback run through the same parser. A
// fallback weapon of 3 becomes "3" and then a list with one entry.
std::vector<int32_t> ProjectPrefs::PlayerWeaponsList() {
    const std::string defaultText = std::to_string(DefaultWeapon());
    return PrefsFormat::ParseIntList(PlayerPrefs::GetString(Keys::PlayerWeaponsList, defaultText),
                                     Keys::PlayerWeaponsList);
}
void ProjectPrefs::SetPlayerWeaponsList(const std::vector<int32_t>& value) {
    PlayerPrefs::SetString(Keys::PlayerWeaponsList, PrefsFormat::FormatIntList(value));
}
// Read independently of PlayerWeaponsList: nothing here checks that the selected weapon is in the
// list.
int32_t ProjectPrefs::PlayerSelectedWeapon() {
    return PlayerPrefs::GetInt(Keys::PlayerSelectedWeapon, DefaultWeapon());
}
void ProjectPrefs::SetPlayerSelectedWeapon(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerSelectedWeapon, value);
}
int32_t ProjectPrefs::PlayerTotalBattles() {
    return PlayerPrefs::GetInt(Keys::PlayerTotalBattles, 0);
}
void ProjectPrefs::SetPlayerTotalBattles(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerTotalBattles, value);
}
// Read access only in this class; ProjectPrefsMaster::SetPlayerWins writes the same key.
int32_t ProjectPrefs::PlayerWins() {
    return PlayerPrefs::GetInt(Keys::PlayerWins, 0);
}
int32_t ProjectPrefs::PlayerLoses() {
    return PlayerPrefs::GetInt(Keys::PlayerLoses, 0);
}
// PlayerCriticalChance does not use this level; it takes the one from ProjectPrefsV2::Player.
int32_t ProjectPrefs::PlayerLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerLevel, Keys::DefaultPlayerLevel);
}
void ProjectPrefs::SetPlayerLevel(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerLevel, value);
}
int32_t ProjectPrefs::PlayerNotifiedLevel() {
    return PlayerPrefs::GetInt(Keys::PlayerNotifiedLevel, 0);
}
int32_t ProjectPrefs::PlayerGrenadeMaxCount() {
    return PlayerPrefs::GetInt(Keys::PlayerGrenadeMaxCount, Keys::DefaultPlayerGrenadeMaxCount);
}
void ProjectPrefs::SetPlayerGrenadeMaxCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerGrenadeMaxCount, value);
}
int32_t ProjectPrefs::PlayerAidMaxCount() {
    return PlayerPrefs::GetInt(Keys::PlayerAidMaxCount, Keys::DefaultPlayerAidMaxCount);
}
void ProjectPrefs::SetPlayerAidMaxCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerAidMaxCount, value);
}
int32_t ProjectPrefs::PlayerCoinMultiplier() {
    return PlayerPrefs::GetInt(Keys::PlayerCoinMultiplier, Keys::DefaultPlayerCoinMultiplier);
}
void ProjectPrefs::SetPlayerCoinMultiplier(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerCoinMultiplier, value);
}
int32_t ProjectPrefs::PlayerTalentsPoints() {
    return PlayerPrefs::GetInt(Keys::PlayerTalentsPoints, Keys::DefaultPlayerTalentsPoints);
}
void ProjectPrefs::SetPlayerTalentsPoints(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerTalentsPoints, value);
}
int32_t ProjectPrefs::PlayerExperience() {
    return PlayerPrefs::GetInt(Keys::PlayerExperience, Keys::DefaultPlayerExperience);
}
std::string ProjectPrefs::PlayerName() {
    // Tests for the key and not for an empty text, so a name saved as "" is returned as it is.
    // Storing the made name before reading it back gives later calls the same name.
    if (!PlayerPrefs::HasKey(Keys::PlayerName)) {
        PlayerPrefs::SetString(Keys::PlayerName, PrefsFormat::MakePlayerName());
    }
    return PlayerPrefs::GetString(Keys::PlayerName, "");
}
void ProjectPrefs::SetPlayerName(const std::string& value) {
    PlayerPrefs::SetString(Keys::PlayerName, value);
}
int32_t ProjectPrefs::PlayerSoftCurrency() {
    return PlayerPrefs::GetInt(Keys::PlayerSoftCurrency, Keys::DefaultPlayerSoftCurrency);
}
void ProjectPrefs::SetPlayerSoftCurrency(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerSoftCurrency, value);
}
int32_t ProjectPrefs::PlayerDeadWithoutAds() {
    return PlayerPrefs::GetInt(Keys::PlayerDeadWithoutAds, 0);
}
void ProjectPrefs::SetPlayerDeadWithoutAds(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerDeadWithoutAds, value);
}
int32_t ProjectPrefs::PlayerWindWithoutAds() {
    return PlayerPrefs::GetInt(Keys::PlayerWindWithoutAds, 0);
}
void ProjectPrefs::SetPlayerWindWithoutAds(int32_t value) {
    PlayerPrefs::SetInt(Keys::PlayerWindWithoutAds, value);
}
int32_t ProjectPrefs::WinStreakCount() {
    return PlayerPrefs::GetInt(Keys::WinStreakCount, 0);
}
void ProjectPrefs::SetWinStreakCount(int32_t value) {
    PlayerPrefs::SetInt(Keys::WinStreakCount, value);
}

// The mirror holds whole percent, so 45 becomes 0.45. The cast and the float divisor avoid integer
// division, which would drop the fraction.
float ProjectPrefs::PlayerLevelExperienceProgress() {
    return static_cast<float>(ProjectPrefsV2::Player::LevelProgress()) / 100.f;
}

// Both keys go together, so the list and the selection fall back to the same default weapon
// afterwards. The stored fraction stays.
void ProjectPrefs::DeletePlayerWeaponsData() {
    PlayerPrefs::DeleteKey(Keys::PlayerSelectedWeapon);
    PlayerPrefs::DeleteKey(Keys::PlayerWeaponsList);
}

int32_t ProjectPrefs::GetCharacterPrice(int32_t id) {
    // The signed check for negative ids has to come before the cast to size_t, which would turn -1
    // into a huge index.
    if (id < 0 || id >= static_cast<int32_t>(CharacterPrices.size())) {
        engine::Log::Error("[ProjectPrefs] No character price for id {0}.", id);
        // Id 0 has the price 0 as well, so a caller cannot tell an unknown id from the result
        // alone.
        return 0;
    }
    return CharacterPrices[static_cast<std::size_t>(id)];
}

// Empties the cache without touching the store, so the next read of either switch fetches the
// saved value again. The audio volume stays as it was.
void ProjectPrefs::ResetProcessState() {
    CachedSwitches() = Switches{};
}

}  // namespace Script::Utils
