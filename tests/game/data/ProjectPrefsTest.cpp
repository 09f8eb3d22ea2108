/*
 * Checks ProjectPrefs, which holds the device settings and the flat-key profile, side by side with
 * ProjectPrefsMaster, which reads the same keys. Sound and vibration are kept in memory after
 * their first read, while the other settings and the profile are looked up in PlayerPrefs. The
 * tests tell the two apart by writing to PlayerPrefs directly and by calling Restart() to drop
 * what is in memory. Critical chance and level progress also draw on the ProjectPrefsV2 mirror, so
 * a few expectations move when the mirror changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::AudioListener;
using engine::PlayerPrefs;
using Script::Enums::Fraction;
using Script::Utils::ProjectPrefs;
using Script::Utils::ProjectPrefsMaster;
using Script::Utils::ProjectPrefsV2;

class ProjectPrefsTest : public prefs_testing::PrefsTest {};

// One legacy key read by both classes, with its default on a fresh device.
struct LegacyDefault {
    const char* key;
    // The getter of ProjectPrefs, with `master` as its counterpart in ProjectPrefsMaster; both
    // answer int32_t so that one table can hold numbers, flags and enums.
    std::function<int32_t()> settings;
    std::function<int32_t()> master;
    int32_t defaultValue;
};

TEST_F(ProjectPrefsTest, AFreshDeviceHasSoundVibrationQualityOneAndNoRatingOrOffer) {
    EXPECT_TRUE(ProjectPrefs::AllowSound());
    EXPECT_TRUE(ProjectPrefs::AllowVibration());
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 1);
    EXPECT_EQ(ProjectPrefs::RatedVersion(), "");
    EXPECT_EQ(ProjectPrefs::PlayerHaveOfferAtBattles(), 0);
    EXPECT_FALSE(ProjectPrefs::IsTutorialCompleted());
    EXPECT_EQ(ProjectPrefs::PlayerCriticalChance(), 21);  // 20 plus the mirror's level 1
    // The chance takes the mirror's level on each call: 20 + 7 = 27.
    ProjectPrefsV2::Player::SetLevel(7);
    EXPECT_EQ(ProjectPrefs::PlayerCriticalChance(), 27);
    EXPECT_FLOAT_EQ(ProjectPrefs::PlayerLevelExperienceProgress(), 0.f);
    // The mirror keeps the progress as a whole percentage, so 55 reads as 55 / 100 = 0.55.
    ProjectPrefsV2::Player::SetLevelProgress(55);
    EXPECT_FLOAT_EQ(ProjectPrefs::PlayerLevelExperienceProgress(), 0.55f);
}

TEST_F(ProjectPrefsTest, TheLegacyProfileDefaultsAreTheSameThroughBothClasses) {
    // Number getters go in as they are; the enum and bool getters need a lambda that converts
    // them. PlayerName has no row because reading it stores a value, which the HasKey check below
    // forbids. Weapon 7 is the default that belongs to the default fraction 2.
    const std::vector<LegacyDefault> cases = {
        {"PlayerCharacterFraction",
         [] { return static_cast<int32_t>(ProjectPrefs::PlayerCharacterFraction()); },
         [] { return static_cast<int32_t>(ProjectPrefsMaster::PlayerCharacterFraction()); }, 2},
        {"PlayerHaveFraction", [] { return int32_t{ProjectPrefs::PlayerHaveFraction()}; },
         [] { return int32_t{ProjectPrefsMaster::PlayerHaveFraction()}; }, 0},
        {"PlayerCharacterSelectedLevel", ProjectPrefs::PlayerCharacterSelectedLevel,
         ProjectPrefsMaster::PlayerCharacterSelectedLevel, 0},
        {"PlayerCharacterMaxLevel", ProjectPrefs::PlayerCharacterMaxLevel,
         ProjectPrefsMaster::PlayerCharacterMaxLevel, 0},
        {"PlayerSelectedWeapon", ProjectPrefs::PlayerSelectedWeapon, ProjectPrefsMaster::PlayerSelectedWeapon,
         7},
        {"PlayerTotalBattles", ProjectPrefs::PlayerTotalBattles, ProjectPrefsMaster::PlayerTotalBattles, 0},
        {"PlayerWins", ProjectPrefs::PlayerWins, ProjectPrefsMaster::PlayerWins, 0},
        {"PlayerLoses", ProjectPrefs::PlayerLoses, ProjectPrefsMaster::PlayerLoses, 0},
        {"PlayerLevel", ProjectPrefs::PlayerLevel, ProjectPrefsMaster::PlayerLevel, 1},
        {"PlayerNotifiedLevel", ProjectPrefs::PlayerNotifiedLevel, ProjectPrefsMaster::PlayerNotifiedLevel,
         0},
        {"PlayerGrenadeMaxCount", ProjectPrefs::PlayerGrenadeMaxCount,
         ProjectPrefsMaster::PlayerGrenadeMaxCount, 1},
        {"PlayerAidMaxCount", ProjectPrefs::PlayerAidMaxCount, ProjectPrefsMaster::PlayerAidMaxCount, 1},
        {"PlayerCoinMultiplier", ProjectPrefs::PlayerCoinMultiplier, ProjectPrefsMaster::PlayerCoinMultiplier,
         1},
        {"PlayerTalentsPoints", ProjectPrefs::PlayerTalentsPoints, ProjectPrefsMaster::PlayerTalentsPoints,
         1},
        {"PlayerExperience", ProjectPrefs::PlayerExperience, ProjectPrefsMaster::PlayerExperience, 1},
        {"PlayerSoftCurrency", ProjectPrefs::PlayerSoftCurrency, ProjectPrefsMaster::PlayerSoftCurrency, 500},
        {"PlayerDeadWithoutAds", ProjectPrefs::PlayerDeadWithoutAds, ProjectPrefsMaster::PlayerDeadWithoutAds,
         0},
        {"PlayerWindWithoutAds", ProjectPrefs::PlayerWindWithoutAds, ProjectPrefsMaster::PlayerWindWithoutAds,
         0},
        {"WinStreakCount", ProjectPrefs::WinStreakCount, ProjectPrefsMaster::WinStreakCount, 0},
        {"PlayerHaveOfferAtBattles", ProjectPrefs::PlayerHaveOfferAtBattles,
         ProjectPrefsMaster::PlayerHaveOfferAtBattles, 0},
    };
    for (const LegacyDefault& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.settings(), c.defaultValue);
        EXPECT_EQ(c.master(), c.defaultValue);
        // Checked after both getters ran: a default is only answered, not written, by either
        // class.
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
    }
    // A list does not fit the int32_t table, so it gets the same three checks here.
    EXPECT_EQ(ProjectPrefs::PlayerWeaponsList(), std::vector<int32_t>{7});
    EXPECT_EQ(ProjectPrefsMaster::PlayerWeaponsList(), std::vector<int32_t>{7});
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerWeaponsList"));
}

TEST_F(ProjectPrefsTest, TheDefaultWeaponFollowsTheStoredFraction) {
    ProjectPrefs::SetPlayerCharacterFraction(Fraction::Usa);
    EXPECT_EQ(ProjectPrefs::PlayerSelectedWeapon(), 11);
    // With no list stored, the default is a list of just the fraction's weapon.
    EXPECT_EQ(ProjectPrefs::PlayerWeaponsList(), std::vector<int32_t>{11});
    ProjectPrefs::SetPlayerCharacterFraction(Fraction::England);  // not cached: read on every call
    // Both classes look up the same fraction key, so a write through one changes the default
    // weapon of the other.
    EXPECT_EQ(ProjectPrefsMaster::PlayerSelectedWeapon(), 9);
}

TEST_F(ProjectPrefsTest, SoundIsReadOnceAndItsSetterSetsTheMasterVolume) {
    // This first read puts the default true in memory, which is why the direct write below goes
    // unnoticed.
    EXPECT_TRUE(ProjectPrefs::AllowSound());
    PlayerPrefs::SetBool("AllowSound", false);  // another writer
    EXPECT_TRUE(ProjectPrefs::AllowSound());

    // The setter updates the value in memory, the stored key and the listener's volume together.
    // The fixture starts the volume at 1, so the 0 can only come from here.
    ProjectPrefs::SetAllowSound(false);
    EXPECT_FALSE(ProjectPrefs::AllowSound());
    EXPECT_EQ(AudioListener::Volume(), 0.f);
    EXPECT_EQ(PlayerPrefs::FindBool("AllowSound"), false);
    ProjectPrefs::SetAllowSound(true);
    EXPECT_EQ(AudioListener::Volume(), 1.f);

    // The memory still says true from the setter; only after the restart is the stored false read.
    PlayerPrefs::SetBool("AllowSound", false);
    Restart();
    EXPECT_FALSE(ProjectPrefs::AllowSound());
}

TEST_F(ProjectPrefsTest, VibrationIsReadOnceAndSurvivesARestart) {
    EXPECT_TRUE(ProjectPrefs::AllowVibration());
    PlayerPrefs::SetBool("AllowVibration", false);
    EXPECT_TRUE(ProjectPrefs::AllowVibration());
    // At this point memory holds true and the store false. The setters go back and forth, and the
    // last value, false, must be the one the next run finds.
    ProjectPrefs::SetAllowVibration(false);
    ProjectPrefs::SetAllowVibration(true);
    ProjectPrefs::SetAllowVibration(false);
    Restart();
    EXPECT_FALSE(ProjectPrefs::AllowVibration());
}

TEST_F(ProjectPrefsTest, OtherDeviceSettingsAreReadStraightThrough) {
    ProjectPrefs::SetBattleQualityLevel(0);
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 0);
    // Written past ProjectPrefs and seen at once, so this setting has no copy in memory.
    PlayerPrefs::SetInt("BattleQualityLevel", 1);
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 1);

    ProjectPrefs::SetRatedVersion("1.1.0");
    PlayerPrefs::SetString("RatedVersion", "1.2.0");
    EXPECT_EQ(ProjectPrefs::RatedVersion(), "1.2.0");
    // The version is one shared key, so the other class sees the direct write as well.
    EXPECT_EQ(ProjectPrefsMaster::RatedVersion(), "1.2.0");
}

TEST_F(ProjectPrefsTest, DeviceSettingsAndTheLegacyProfileReadBackAfterARestart) {
    ProjectPrefs::SetAllowSound(false);
    ProjectPrefs::SetAllowVibration(false);
    ProjectPrefs::SetBattleQualityLevel(0);
    ProjectPrefs::SetRatedVersion("1.1.0");
    ProjectPrefs::SetPlayerHaveOfferAtBattles(12);
    // Only the base is stored; the getter adds the mirror's level to it.
    ProjectPrefs::SetPlayerCriticalChance(25);
    ProjectPrefs::SetIsTutorialCompleted(true);
    ProjectPrefs::SetPlayerCharacterFraction(Fraction::Germany);
    ProjectPrefs::SetPlayerHaveFraction(true);
    ProjectPrefs::SetPlayerCharacterSelectedLevel(2);
    ProjectPrefs::SetPlayerCharacterMaxLevel(3);
    ProjectPrefs::SetPlayerWeaponsList({4, 3, 8});
    ProjectPrefs::SetPlayerSelectedWeapon(8);
    ProjectPrefs::SetPlayerTotalBattles(40);
    ProjectPrefs::SetPlayerLevel(9);
    ProjectPrefs::SetPlayerGrenadeMaxCount(3);
    ProjectPrefs::SetPlayerAidMaxCount(2);
    ProjectPrefs::SetPlayerCoinMultiplier(2);
    ProjectPrefs::SetPlayerTalentsPoints(4);
    ProjectPrefs::SetPlayerName("Offline");
    ProjectPrefs::SetPlayerSoftCurrency(1234);
    ProjectPrefs::SetPlayerDeadWithoutAds(5);
    ProjectPrefs::SetPlayerWindWithoutAds(6);
    ProjectPrefs::SetWinStreakCount(7);
    // These four are written through ProjectPrefsMaster and read below through ProjectPrefs, which
    // shows that both use the same keys.
    ProjectPrefsMaster::SetPlayerWins(30);
    ProjectPrefsMaster::SetPlayerLoses(10);
    ProjectPrefsMaster::SetPlayerNotifiedLevel(8);
    // 9100 / 1000 = 9 equals the level set above, so nothing rises and the 4 talent points stay as
    // written.
    ProjectPrefsMaster::SetPlayerExperience(9100);

    // Drops the sound and vibration values held in memory, so that everything below comes from the
    // file.
    Restart();
    EXPECT_FALSE(ProjectPrefs::AllowSound());
    EXPECT_FALSE(ProjectPrefs::AllowVibration());
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 0);
    EXPECT_EQ(ProjectPrefs::RatedVersion(), "1.1.0");
    EXPECT_EQ(ProjectPrefs::PlayerHaveOfferAtBattles(), 12);
    // The added 1 is the default level of the mirror, not the 9 stored under the flat PlayerLevel
    // key.
    EXPECT_EQ(ProjectPrefs::PlayerCriticalChance(), 25 + 1);
    EXPECT_TRUE(ProjectPrefs::IsTutorialCompleted());
    EXPECT_EQ(ProjectPrefs::PlayerCharacterFraction(), Fraction::Germany);
    EXPECT_TRUE(ProjectPrefs::PlayerHaveFraction());
    EXPECT_EQ(ProjectPrefs::PlayerCharacterSelectedLevel(), 2);
    EXPECT_EQ(ProjectPrefs::PlayerCharacterMaxLevel(), 3);
    // The list is kept as one comma-separated text in the order given, not sorted.
    EXPECT_EQ(PlayerPrefs::FindString("PlayerWeaponsList"), "4,3,8");
    EXPECT_EQ(ProjectPrefs::PlayerWeaponsList(), (std::vector<int32_t>{4, 3, 8}));
    EXPECT_EQ(ProjectPrefs::PlayerSelectedWeapon(), 8);
    EXPECT_EQ(ProjectPrefs::PlayerTotalBattles(), 40);
    EXPECT_EQ(ProjectPrefs::PlayerLevel(), 9);
    EXPECT_EQ(ProjectPrefs::PlayerGrenadeMaxCount(), 3);
    EXPECT_EQ(ProjectPrefs::PlayerAidMaxCount(), 2);
    EXPECT_EQ(ProjectPrefs::PlayerCoinMultiplier(), 2);
    EXPECT_EQ(ProjectPrefs::PlayerTalentsPoints(), 4);
    EXPECT_EQ(ProjectPrefs::PlayerName(), "Offline");
    EXPECT_EQ(ProjectPrefs::PlayerSoftCurrency(), 1234);
    EXPECT_EQ(ProjectPrefs::PlayerDeadWithoutAds(), 5);
    EXPECT_EQ(ProjectPrefs::PlayerWindWithoutAds(), 6);
    EXPECT_EQ(ProjectPrefs::WinStreakCount(), 7);
    EXPECT_EQ(ProjectPrefs::PlayerWins(), 30);
    EXPECT_EQ(ProjectPrefs::PlayerLoses(), 10);
    EXPECT_EQ(ProjectPrefs::PlayerNotifiedLevel(), 8);
    EXPECT_EQ(ProjectPrefs::PlayerExperience(), 9100);
}

TEST_F(ProjectPrefsTest, AMissingNameIsMadeAndStoredOnceForBothClasses) {
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    // Unlike the other defaults, a missing name is written to the store by the read that makes it.
    // Otherwise each read could answer a different one.
    const std::string name = ProjectPrefsMaster::PlayerName();
    EXPECT_TRUE(std::regex_match(name, std::regex("Player_[0-9]{5,6}"))) << name;
    EXPECT_EQ(PlayerPrefs::FindString("PlayerName"), name);
    // A second import attempt sends the same name.
    EXPECT_EQ(ProjectPrefsMaster::PlayerName(), name);
    // The other class finds the stored name and does not make its own.
    EXPECT_EQ(ProjectPrefs::PlayerName(), name);
}

TEST_F(ProjectPrefsTest, DeletingTheWeaponsDataDropsBothKeysOnly) {
    ProjectPrefs::SetPlayerWeaponsList({4, 8});
    ProjectPrefs::SetPlayerSelectedWeapon(8);
    // An unrelated key that must still be there after the deletion.
    ProjectPrefs::SetPlayerLevel(3);
    ProjectPrefs::DeletePlayerWeaponsData();
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerWeaponsList"));
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerSelectedWeapon"));
    EXPECT_EQ(ProjectPrefs::PlayerLevel(), 3);
    // With its key gone, the weapon is back at the default of the default fraction.
    EXPECT_EQ(ProjectPrefs::PlayerSelectedWeapon(), 7);
}

TEST_F(ProjectPrefsTest, CharacterPricesByLevelId) {
    // The position in this list is the level id, and both classes must give the same price for it.
    const std::vector<int32_t> prices{0, 200, 750, 1250, 5000, 7250, 10000};
    for (int32_t id = 0; id < 7; ++id) {
        EXPECT_EQ(ProjectPrefs::GetCharacterPrice(id), prices[static_cast<std::size_t>(id)]) << id;
        EXPECT_EQ(ProjectPrefsMaster::GetCharacterPrice(id), prices[static_cast<std::size_t>(id)]) << id;
    }
    EXPECT_EQ(ProjectPrefs::GetCharacterPrice(7), 0);
    // Ids below the table answer 0 just like ids above it.
    EXPECT_EQ(ProjectPrefs::GetCharacterPrice(-1), 0);
    // The line names the id, so only the single call with 7 is counted here and not the one with
    // -1.
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, "[ProjectPrefs] No character price for id 7."), 1);
}

}  // namespace
