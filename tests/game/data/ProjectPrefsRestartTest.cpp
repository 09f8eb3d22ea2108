/*
 * Checks that preferences outlive the process, both when it is killed in the middle of writing and
 * when Restart() plays a normal end and start. In the kill test a child process writes a profile
 * and then an endless stream of wins, reporting each one after its write returned. The parent
 * follows the reports, kills the child and then reads the same data directory through the same
 * classes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using Script::Enums::Fraction;
using Script::Utils::ProjectPrefs;
using Script::Utils::ProjectPrefsMaster;
using Script::Utils::ProjectPrefsV2;

// The child: the game as it writes a profile answer, the device settings and the legacy profile, then
// a stream of wins written through the mirror; every write is reported after it returned.
void PlayUntilKilled(const std::string& dataDirectory) {
    // Must come before the first write, so that the store is opened in the parent's directory.
    engine::Application::SetDataDirectory(dataDirectory);
    ProjectPrefsV2::SetProfileToken("user-token-1");
    ProjectPrefsV2::Player::SetName(std::string("Killed Player"));
    ProjectPrefsV2::Player::SetLevel(14);
    ProjectPrefsV2::Player::SetIsTutorialCompleted(true);
    ProjectPrefsV2::Character::SetFraction(Fraction::England);
    ProjectPrefsV2::Wallet::SetSoftCurrency(30000);
    ProjectPrefs::SetAllowSound(false);
    ProjectPrefs::SetBattleQualityLevel(0);
    ProjectPrefs::SetRatedVersion("1.1.0");
    // On a fresh device this also lifts the level from 1 to 5 and adds a talent point to the
    // default 1, which the parent checks as 5 and 2.
    ProjectPrefsMaster::SetPlayerExperience(5000);
    // Sent once the whole profile is written, so the parent may expect all of it after this line.
    prefs_testing::Report("ready");
    // There is no way out of this loop; only the kill ends it.
    for (int wins = 1;; ++wins) {
        ProjectPrefsV2::Player::SetWins(wins);
        prefs_testing::Report(std::to_string(wins));
    }
}

// Registered during static initialization, before any test runs; GoogleTest owns the environment.
// The role name must match the one given to KilledChild.
const auto* const childRole = testing::AddGlobalTestEnvironment(
    new prefs_testing::ChildRoleEnvironment("game-writer", PlayUntilKilled));

class ProjectPrefsRestartTest : public prefs_testing::PrefsTest {};

TEST_F(ProjectPrefsRestartTest, WritesThatReturnedSurviveTheGameBeingKilled) {
    int lastReported = 0;
    {
        // The inner block ends the child object's life before this process opens the store.
        prefs_testing::KilledChild child("game-writer", DataDirectory().string());
        ASSERT_EQ(child.NextLine(), "ready");
        while (lastReported < 200) {
            const auto line = child.NextLine();
            ASSERT_TRUE(line.has_value()) << "the child stopped before it was killed";
            lastReported = std::stoi(*line);
        }
        ASSERT_TRUE(child.Kill());
        // Lines sent before the kill can still be waiting, so they are read to the end to learn
        // the last reported win.
        while (const auto line = child.NextLine()) {
            lastReported = std::stoi(*line);
        }
    }

    // This process is the next run of the game on the same device.
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "user-token-1");
    EXPECT_TRUE(ProjectPrefsV2::IsProfileCreated());
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), "Killed Player");
    EXPECT_EQ(ProjectPrefsV2::Player::Level(), 14);
    EXPECT_TRUE(ProjectPrefsV2::Player::IsTutorialCompleted());
    EXPECT_EQ(ProjectPrefsV2::Character::Fraction(), Fraction::England);
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), 30000);
    EXPECT_FALSE(ProjectPrefs::AllowSound());
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 0);
    EXPECT_EQ(ProjectPrefs::RatedVersion(), "1.1.0");
    EXPECT_EQ(ProjectPrefsMaster::PlayerExperience(), 5000);
    EXPECT_EQ(ProjectPrefsMaster::PlayerLevel(), 5);
    EXPECT_EQ(ProjectPrefsMaster::PlayerTalentsPoints(), 2);

    const int wins = ProjectPrefsV2::Player::Wins();
    EXPECT_GE(wins, lastReported);
    // The kill can fall between a write and its report: with 200 reported last, the store may hold
    // 200 or 201.
    EXPECT_LE(wins, lastReported + 1);
    EXPECT_EQ(engine::PlayerPrefs::OpenError(), std::nullopt);
}

TEST_F(ProjectPrefsRestartTest, TheNextRunReadsWhatThisOneWroteAndKeepsTheDevice) {
    ProjectPrefsV2::SetProfileToken("token");
    ProjectPrefsV2::Character::SetWeaponsList({9, 5});
    ProjectPrefsV2::Quests::SetDailyRewardLevel(4);
    ProjectPrefs::SetAllowVibration(false);
    ProjectPrefsMaster::SetIsTutorialCompleted(true);
    const std::string deviceId = ProjectPrefsV2::DeviceId();
    // The first read makes the name and stores it, so the next run must find the same one.
    const std::string name = ProjectPrefsV2::Player::Name();

    Restart();
    EXPECT_EQ(ProjectPrefsV2::DeviceId(), deviceId);  // opens the store, leaves the token unread
    // Has to come before ProfileToken(), which would fill the cache; here the value can only come
    // from the opened store.
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), "token");
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "token");
    EXPECT_EQ(ProjectPrefsV2::Character::WeaponsList(), (std::vector<int32_t>{9, 5}));
    EXPECT_EQ(ProjectPrefsV2::Quests::DailyRewardLevel(), 4);
    EXPECT_FALSE(ProjectPrefs::AllowVibration());
    EXPECT_TRUE(ProjectPrefs::IsTutorialCompleted());  // the two classes share the flat key
    EXPECT_EQ(ProjectPrefsV2::Player::Name(), name);
}

}  // namespace
