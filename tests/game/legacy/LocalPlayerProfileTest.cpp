/*
 * Checks the static profile getters and setters against PlayerPrefs, which holds the values, and
 * two numbers computed from them: the difficulty coefficient and the base move speed. The fixture
 * empties the store around each test, so an unset value reads as its default.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/legacy/LocalPlayerProfile.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Player::LocalPlayerProfile;

using LocalPlayerProfileTest = legacy_testing::LegacyFixture;

// Ties a storage key to the getter that should read it, so one loop can check the key name and the
// default together.
struct Key {
    const char* name;
    int (*read)();
    int defaultValue;
};

TEST_F(LocalPlayerProfileTest, ReadsTheEarlierGameDefaultsAndItsStoredKeys) {
    const Key keys[] = {
        {"Money", &LocalPlayerProfile::Money, 30000},
        {"ShotgunLevel", &LocalPlayerProfile::ShotgunLevel, 1},
        {"MachineGunLevel", &LocalPlayerProfile::MachineGunLevel, 1},
        {"RifleLevel", &LocalPlayerProfile::RifleLevel, 1},
        {"BfgLevel", &LocalPlayerProfile::BfgLevel, 1},
        {"HealthLevel", &LocalPlayerProfile::HealthLevel, 1},
        {"SpeedLevel", &LocalPlayerProfile::SpeedLevel, 1},
        {"CriticalLevel", &LocalPlayerProfile::CriticalLevel, 1},
        {"DashLevel", &LocalPlayerProfile::DashLevel, 3},
        {"RoundsWithOutLose", &LocalPlayerProfile::RoundsWithOutLose, 0},
        {"RoundsWithOutWin", &LocalPlayerProfile::RoundsWithOutWin, 0},
        {"TotalRounds", &LocalPlayerProfile::TotalRounds, 0},
    };
    for (const Key& key : keys) {
        // The default has to be read before the next write, since from then on the key exists.
        EXPECT_EQ(key.read(), key.defaultValue) << key.name;
        // Nothing is cached: a value the device holds under the key is what the next read answers.
        engine::PlayerPrefs::SetInt(key.name, 77);
        EXPECT_EQ(key.read(), 77) << key.name;
    }
}

TEST_F(LocalPlayerProfileTest, WritesGoToTheStore) {
    LocalPlayerProfile::SetMoney(120);
    LocalPlayerProfile::SetSpeedLevel(4);
    EXPECT_EQ(engine::PlayerPrefs::FindInt("Money"), 120);
    EXPECT_EQ(engine::PlayerPrefs::FindInt("SpeedLevel"), 4);
}

// On an empty store the four weapon levels, health and speed add up to 6, and 6 * 0.075 = 0.45 is
// raised to 1. The levels set below give 35 * 0.075 = 2.625, inside the range. Critical and dash
// levels do not enter the sum, or it would be more than 35.
TEST_F(LocalPlayerProfileTest, DifficultyCoefficientIsClampedToOneToThree) {
    EXPECT_FLOAT_EQ(LocalPlayerProfile::DifficultyCoefficient(), 1.f);
    // 5 * 5 + 10 = 35 levels plus 10 rounds without a loss: 45 * 0.075 = 3.375, clamped to 3.
    for (const char* key : {"ShotgunLevel", "MachineGunLevel", "RifleLevel", "BfgLevel"}) {
        engine::PlayerPrefs::SetInt(key, 5);
    }
    LocalPlayerProfile::SetHealthLevel(10);
    LocalPlayerProfile::SetSpeedLevel(5);
    EXPECT_FLOAT_EQ(LocalPlayerProfile::DifficultyCoefficient(), 35 * 0.075f);
    LocalPlayerProfile::SetRoundsWithOutLose(10);
    EXPECT_FLOAT_EQ(LocalPlayerProfile::DifficultyCoefficient(), 3.f);
}

TEST_F(LocalPlayerProfileTest, BaseMoveSpeedGrowsWithTheSpeedLevel) {
    // Indexed by level - 1. Levels 1 to 9 all give 3, and only level 10 moves the result, to 6.
    const int expected[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 6};
    for (int level = 1; level <= 10; ++level) {
        LocalPlayerProfile::SetSpeedLevel(level);
        EXPECT_EQ(LocalPlayerProfile::PlayerBaseMoveSpeed(), expected[level - 1]) << level;
    }
}

}  // namespace
