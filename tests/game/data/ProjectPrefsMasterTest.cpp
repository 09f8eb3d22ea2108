/*
 * Checks the rules ProjectPrefsMaster applies on top of the flat keys in PlayerPrefs: levelling by
 * experience, critical chance, and the pay for a won or lost battle. Most tests walk a table of
 * rows, write the starting values through the setters, run one action and read the results back
 * through the getters. The battle tests also feed damage in through the global
 * GameState::CurrentBattleInfo, which the fixture saves and restores. The order of the setters
 * matters, because writing the experience can itself raise the level and grant a talent point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::PlayerPrefs;
using Script::Data::BattleInfo;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Managers::GameState;
using Script::Utils::ProjectPrefsMaster;

class ProjectPrefsMasterTest : public prefs_testing::PrefsTest {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        _battle = GameState::CurrentBattleInfo;
    }
    void TearDown() override {
        // The record is a process-wide global, so a replaced or reset one would otherwise reach
        // the tests that run after this one.
        GameState::CurrentBattleInfo = _battle;
        PrefsTest::TearDown();
    }

    // Puts a new record in place of the current one; mode and player count stay the same, so
    // damage is all that differs between rows.
    static void BattleWithDamage(float damage) {
        GameState::CurrentBattleInfo =
            std::make_shared<BattleInfo>(MatchMode::TeamMatch, PlayersCount::EightXEight);
        GameState::CurrentBattleInfo->SetPlayerDamage(damage);
    }

  private:
    // Shares ownership of the record found at the start, which may be null, and keeps it alive
    // while a test replaces or resets the global.
    std::shared_ptr<BattleInfo> _battle;
};

TEST_F(ProjectPrefsMasterTest, ExperienceLevelsUpAndEveryFifthLevelGivesOneTalentPoint) {
    struct Case {
        const char* name;
        int32_t level;
        int32_t experience;
        int32_t newLevel;
        // Counted on top of the 2 points each row starts with.
        int32_t talentGain;
    };
    // The level becomes experience / 1000, held within 1 to 99 and never lowered. A talent point
    // comes only when the level rises and the level reached is a multiple of five: 10000 on level
    // 1 gives level 10 and one point, although level 5 is passed on the way, while 10500 on level
    // 10 gives none because the level does not rise.
    const std::vector<Case> cases = {
        {"10000 on level 1", 1, 10000, 10, 1},
        {"10500 on level 10", 10, 10500, 10, 0},
        {"5000 on level 1", 1, 5000, 5, 1},
        {"7999 on level 1", 1, 7999, 7, 0},
        {"999 on level 1 stays level 1", 1, 999, 1, 0},
        {"a stored level 0 rises to 1", 0, 0, 1, 0},
        {"beyond level 99 is clamped", 50, 500000, 99, 0},
        {"95000 on level 90", 90, 95000, 95, 1},
        {"a lower level is never taken", 20, 3000, 20, 0},
        {"negative experience", 1, -5000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PlayerPrefs::DeleteAll();
        // The level must be stored before the experience, since SetPlayerExperience() compares
        // against it to decide on a rise.
        ProjectPrefsMaster::SetPlayerLevel(c.level);
        ProjectPrefsMaster::SetPlayerTalentsPoints(2);

        ProjectPrefsMaster::SetPlayerExperience(c.experience);
        EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), c.experience);
        EXPECT_EQ(ProjectPrefsMaster::PlayerLevel(), c.newLevel);
        EXPECT_EQ(ProjectPrefsMaster::PlayerTalentsPoints(), 2 + c.talentGain);
    }
}

TEST_F(ProjectPrefsMasterTest, LevelProgressIsTheExperienceWithinItsThousand) {
    // 2550 % 1000 = 550, and 550 / 1000 = 0.55; the full thousands belong to the level.
    ProjectPrefsMaster::SetPlayerExperience(2550);
    EXPECT_FLOAT_EQ(ProjectPrefsMaster::PlayerLevelExperienceProgress(), 0.55f);
    // The import record sends it as a percentage, truncated.
    EXPECT_EQ(static_cast<int32_t>(ProjectPrefsMaster::PlayerLevelExperienceProgress() * 100), 55);
    EXPECT_FLOAT_EQ(ProjectPrefsMaster::PlayerLevelExperienceProgress(), 0.55f);
    PlayerPrefs::DeleteKey("PlayerExperience");
    EXPECT_FLOAT_EQ(ProjectPrefsMaster::PlayerLevelExperienceProgress(), 0.001f);  // default experience 1
}

TEST_F(ProjectPrefsMasterTest, CriticalChanceAddsTwiceTheSelectedLevelAndTheLastWeapon) {
    struct Case {
        const char* name;
        const char* storedList;  // nullptr: nothing stored
        int32_t selectedLevel;
        int32_t chance;
    };
    // The chance is 20 + (selected level + last weapon id) * 2. A missing list falls back to the
    // default weapon 7, but a stored list without a usable id counts as 0, so "x,y" at level 0
    // gives just 20.
    const std::vector<Case> cases = {
        {"fresh device", nullptr, 0, 34},  // 20 + (0 + 7) * 2
        {"stored list", "4,3,8", 2, 40},   // 20 + (2 + 8) * 2
        {"empty list", "", 1, 22},         // the last id of no list counts as 0
        {"list of no numbers", "x,y", 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // A missing key and an empty text give different results, so the null row must write
        // nothing at all.
        if (c.storedList != nullptr) {
            PlayerPrefs::SetString("PlayerWeaponsList", c.storedList);
        }
        ProjectPrefsMaster::SetPlayerCharacterSelectedLevel(c.selectedLevel);
        EXPECT_EQ(ProjectPrefsMaster::PlayerCriticalChance(), c.chance);
    }
}

TEST_F(ProjectPrefsMasterTest, SandboxIsBelowLevelThree) {
    ProjectPrefsMaster::SetPlayerLevel(2);
    EXPECT_TRUE(ProjectPrefsMaster::IsSandBoxPlayer());
    ProjectPrefsMaster::SetPlayerLevel(3);
    EXPECT_FALSE(ProjectPrefsMaster::IsSandBoxPlayer());
}

// Shared by the win and the loss table; both gains are relative to 100 experience and the default
// 500 soft currency.
struct BattleCase {
    const char* name;
    int32_t level;
    float damage;
    int32_t experienceGain;
    int32_t coinGain;  // with a coin multiplier of 2
};

TEST_F(ProjectPrefsMasterTest, AWinCountsTheBattleAndPaysByDamageAndLevel) {
    // A win pays 500 / level experience when |damage| is at least 1 and 100 / level otherwise. The
    // coins are ceil(damage / 100) times the multiplier, so negative damage takes coins away.
    const std::vector<BattleCase> cases = {
        {"no damage", 1, 0.f, 100, 0},
        {"damage below one", 2, 0.5f, 50, 2},     // ceil(0.005) = 1 coin, times 2
        {"damage", 5, 250.f, 100, 6},             // 500 / 5; ceil(2.5) = 3, times 2
        {"high level", 10, 1000.f, 50, 20},       // 500 / 10; 10 coins, times 2
        {"negative damage", 1, -250.f, 500, -4},  // |damage| >= 1; ceil(-2.5) = -2, times 2
        {"stored level 0", 0, 250.f, 500, 6},     // divides by 1, not by 0
        {"stored level -3", -3, 0.f, 100, 0},     // divides by 1, not by a negative level
    };
    for (const BattleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        ProjectPrefsMaster::SetPlayerLevel(c.level);
        ProjectPrefsMaster::SetPlayerCoinMultiplier(2);
        ProjectPrefsMaster::SetPlayerExperience(100);  // below the first level-up
        // Writing the experience lifts a stored level 0 to 1, so the level is written again to
        // have the row's own value in the store when the battle is paid.
        ProjectPrefsMaster::SetPlayerLevel(c.level);
        BattleWithDamage(c.damage);

        EXPECT_TRUE(ProjectPrefsMaster::PlayerWinBattle());
        EXPECT_EQ(ProjectPrefsMaster::PlayerWins(), 1);
        EXPECT_EQ(ProjectPrefsMaster::PlayerTotalBattles(), 1);
        EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), 100 + c.experienceGain);
        // DeleteAll() removed the currency key, so the sum starts from the default 500.
        EXPECT_EQ(ProjectPrefsMaster::PlayerSoftCurrency(), 500 + c.coinGain);
        EXPECT_EQ(ProjectPrefsMaster::PlayerWindWithoutAds(), 1);
        EXPECT_EQ(ProjectPrefsMaster::WinStreakCount(), 1);
    }
}

TEST_F(ProjectPrefsMasterTest, ALossCountsTheBattlePaysLessAndEndsTheStreak) {
    // A loss with damage pays 50 / level experience, one without damage pays none. The coins are
    // ceil(damage / 300) times the multiplier: 301 gives ceil(1.003) = 2, then 4.
    const std::vector<BattleCase> cases = {
        {"no damage", 1, 0.f, 0, 0},
        {"damage", 2, 600.f, 25, 4},          // 50 / 2; ceil(2) = 2, times 2
        {"some damage", 1, 301.f, 50, 4},     // ceil(1.003) = 2, times 2
        {"stored level 0", 0, 600.f, 50, 4},  // divides by 1, not by 0
    };
    for (const BattleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        ProjectPrefsMaster::SetPlayerCoinMultiplier(2);
        ProjectPrefsMaster::SetPlayerExperience(100);
        // Set after the experience, which would turn the stored level 0 of the last row into 1.
        ProjectPrefsMaster::SetPlayerLevel(c.level);
        // Starts above zero so that the reset by the loss can be seen.
        ProjectPrefsMaster::SetWinStreakCount(3);
        BattleWithDamage(c.damage);

        ProjectPrefsMaster::PlayerLoseBattle();
        EXPECT_EQ(ProjectPrefsMaster::PlayerLoses(), 1);
        EXPECT_EQ(ProjectPrefsMaster::PlayerTotalBattles(), 1);
        EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), 100 + c.experienceGain);
        EXPECT_EQ(ProjectPrefsMaster::PlayerSoftCurrency(), 500 + c.coinGain);
        EXPECT_EQ(ProjectPrefsMaster::WinStreakCount(), 0);
        EXPECT_EQ(ProjectPrefsMaster::PlayerWindWithoutAds(), 0);
    }
}

TEST_F(ProjectPrefsMasterTest, AWinThatCrossesAThousandLevelsUp) {
    ProjectPrefsMaster::SetPlayerExperience(1900);
    // 1900 / 1000 is still level 1, which the full gain of 500 / 1 below depends on.
    ASSERT_EQ(ProjectPrefsMaster::PlayerLevel(), 1);
    BattleWithDamage(50.f);
    ProjectPrefsMaster::PlayerWinBattle();  // + 500 / 1
    EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), 2400);
    EXPECT_EQ(ProjectPrefsMaster::PlayerLevel(), 2);
}

TEST_F(ProjectPrefsMasterTest, WithoutABattleRecordTheDamageIsZero) {
    // With a null record a win counts as one with zero damage: 100 / 1 experience on top of the
    // default 1, and no coins.
    GameState::CurrentBattleInfo.reset();
    ProjectPrefsMaster::PlayerWinBattle();
    EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), 1 + 100);
    EXPECT_EQ(ProjectPrefsMaster::PlayerSoftCurrency(), 500);
}

TEST_F(ProjectPrefsMasterTest, CharacterHealthByLevelId) {
    const std::vector<int32_t> health{395, 420, 470, 545, 645, 770, 920};
    for (int32_t id = 0; id < 7; ++id) {
        EXPECT_EQ(ProjectPrefsMaster::GetCharacterHp(id), health[static_cast<std::size_t>(id)]) << id;
    }
    // An id past the end of the table answers 0 and logs instead of failing.
    EXPECT_EQ(ProjectPrefsMaster::GetCharacterHp(7), 0);
    EXPECT_TRUE(_log.Contains("No character health for id 7."));
}

TEST_F(ProjectPrefsMasterTest, SettersOfTheLegacyOnlyKeysWriteTheFlatKeys) {
    ProjectPrefsMaster::SetPlayerWins(3);
    ProjectPrefsMaster::SetPlayerLoses(4);
    ProjectPrefsMaster::SetPlayerNotifiedLevel(5);
    ProjectPrefsMaster::SetPlayerWindWithoutAds(6);
    // Read from the store by literal key, because a key spelled differently would lose the values
    // already saved on a device.
    EXPECT_EQ(PlayerPrefs::FindInt("PlayerWins"), 3);
    EXPECT_EQ(PlayerPrefs::FindInt("PlayerLoses"), 4);
    EXPECT_EQ(PlayerPrefs::FindInt("PlayerNotifiedLevel"), 5);
    EXPECT_EQ(PlayerPrefs::FindInt("PlayerWindWithoutAds"), 6);
}

}  // namespace
