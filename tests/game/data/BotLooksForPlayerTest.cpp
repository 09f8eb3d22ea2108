/*
 * Checks how the skins, weapons and looks drawn for bots depend on the player's stored levels.
 * Each test writes levels through the preferences, draws many times from the catalogues and
 * compares the set of results with the set allowed. The fixture gives each test an empty store on
 * disk and a fixed random seed, so the draws do not depend on earlier tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/catalogue/CharacterViewMaps.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace {

using Script::CharacterView::CharacterViewMap;
using Script::CharacterView::CharacterViewMaps;
using Script::CharacterView::WeaponViewMap;
using Script::Enums::Fraction;
using Script::Storages::SkinStorage;
using Script::Utils::ProjectPrefsV2;

// Tests that expect an exact set need every allowed value to turn up. Over 2000 draws, even a
// value with a chance of 1 in 100 is missed only about twice in a billion runs.
constexpr int Draws = 2000;

// The bot looks read the player's level and maximum character level from the mirror; each test starts
// from a fresh store and a fresh mirror, with the game's random source seeded.
class BotLooksForPlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's store.
        _directory = std::filesystem::temp_directory_path() /
                     ("bot-looks-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_directory);
        std::filesystem::create_directories(_directory);
        engine::PlayerPrefs::Open(_directory / "prefs.db");
        // The mirror is reset after the new store is open and before a test writes its levels, so
        // nothing from an earlier store is carried over.
        ProjectPrefsV2::ResetProcessState();
        engine::Random::InitState(1234);
    }

    void TearDown() override {
        ProjectPrefsV2::ResetProcessState();
        // The store is closed before its directory is deleted, as its file lies inside it.
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_directory);
    }

    std::filesystem::path _directory;
};

TEST_F(BotLooksForPlayerTest, BotsWearNoSkinBelowPlayerLevelEight) {
    // Level 7 is the last one without skins. The next test uses 8, so the two together pin the
    // border.
    ProjectPrefsV2::Player::SetLevel(7);
    for (int i = 0; i < Draws; ++i) {
        ASSERT_EQ(SkinStorage::GetSkinForBot(), 0);
    }
}

TEST_F(BotLooksForPlayerTest, FromLevelEightAboutOneBotInFiveWearsAnySkin) {
    ProjectPrefsV2::Player::SetLevel(8);
    std::map<int32_t, int> seen;
    for (int i = 0; i < Draws; ++i) {
        ++seen[SkinStorage::GetSkinForBot()];
    }
    std::set<int32_t> skins;
    for (const auto& [skin, count] : seen) {
        ASSERT_GE(skin, 0);
        ASSERT_LE(skin, 5);
        skins.insert(skin);
    }
    EXPECT_EQ(skins, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    // 21 in 101 wear a skin: about 416 of 2000; far from both none and all.
    const int withSkin = Draws - seen[0];
    // The standard deviation of this count is about 18, so both bounds lie more than six of them
    // from 416. Another seed would still pass, while a clearly different share would not.
    EXPECT_GT(withSkin, 300);
    EXPECT_LT(withSkin, 550);
}

TEST_F(BotLooksForPlayerTest, BotWeaponFollowsThePlayersLevel) {
    ProjectPrefsV2::Player::SetLevel(1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(WeaponViewMap::GetRandomWeapon(Fraction::Ussr), 7);
    }

    ProjectPrefsV2::Player::SetLevel(25);
    const auto england = WeaponViewMap::GetFraction(Fraction::England);
    std::set<int32_t> weapons;
    for (int i = 0; i < Draws; ++i) {
        weapons.insert(WeaponViewMap::GetRandomWeapon(Fraction::England));
    }
    // The expected weapons are named by their positions in the fraction's list, not by number.
    // Positions 2 to 5 must all appear and nothing else may, so a draw from positions 0 or 1 fails
    // unless it repeats one of these weapons.
    EXPECT_EQ(weapons, (std::set<int32_t>{england[2], england[3], england[4], england[5]}));
}

TEST_F(BotLooksForPlayerTest, SandBoxBotsWearTheFirstLookOnly) {
    ProjectPrefsV2::Player::SetLevel(2);
    // The maximum character level is set well above the first rank, so the result shows that the
    // low player level alone holds bots to look 0.
    ProjectPrefsV2::Character::SetMaxLevel(5);
    std::set<Fraction> fractions;
    for (int i = 0; i < Draws; ++i) {
        Fraction fraction = Fraction::Germany;
        // Level is an output of the call. Starting at -1, which is no valid rank, exposes a call
        // that leaves it unset.
        int32_t level = -1;
        const CharacterViewMap map = CharacterViewMaps::GetRandomViewMapBalancedToPlayer(fraction, level);
        ASSERT_EQ(level, 0);
        ASSERT_EQ(map, CharacterViewMaps::GetViewMapOfFractionForLevel(fraction, 0));
        fractions.insert(fraction);
    }
    // The fixed look must not fix the fraction as well: four different ones have to come up.
    EXPECT_EQ(fractions.size(), 4u);
}

TEST_F(BotLooksForPlayerTest, BotLooksStayWithinThreeRanksAboveTheMaxLevel) {
    ProjectPrefsV2::Player::SetLevel(5);
    ProjectPrefsV2::Character::SetMaxLevel(1);
    std::set<int32_t> levels;
    for (int i = 0; i < Draws; ++i) {
        Fraction fraction = Fraction::Germany;
        int32_t level = -1;
        (void)CharacterViewMaps::GetRandomViewMapBalancedToPlayer(fraction, level);
        levels.insert(level);
    }
    // Set equality works both ways: each of the ranks 0 to 3 must be drawn, and none above 3.
    EXPECT_EQ(levels, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(BotLooksForPlayerTest, AnyRandomLookCanBeTheLastRank) {
    std::set<int32_t> levels;
    for (int i = 0; i < Draws; ++i) {
        Fraction fraction = Fraction::Germany;
        int32_t level = -1;
        const CharacterViewMap map = CharacterViewMaps::GetRandomViewMap(fraction, level);
        // The look is fetched again by the reported fraction and level, so the outputs must
        // describe the very look that was returned.
        ASSERT_EQ(map, CharacterViewMaps::GetViewMapOfFractionForLevel(fraction, level));
        levels.insert(level);
    }
    // Rank 6 is the one at risk: a draw that leaves out its upper bound would stop at 5 and fail
    // here.
    EXPECT_EQ(levels, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
